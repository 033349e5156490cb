#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>

namespace tamrix {

// The bundled Material Design Icons font: its family and the glyph of each icon name.
class IconFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    static IconFont *instance();
    static IconFont *create(QQmlEngine *, QJSEngine *);

    // Registers the font on first use; "" when it could not be loaded.
    [[nodiscard]] QString family() const { return m_family; }
    // The glyph as text, "" for an unknown name.
    Q_INVOKABLE static QString glyph(const QString &name);
    [[nodiscard]] static bool has(const QString &name);

private:
    explicit IconFont(QObject *parent = nullptr);
    QString m_family;
};

} // namespace tamrix
