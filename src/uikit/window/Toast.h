#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tamrix {

// Short notices: any part calls show(); the window's toast layer draws them.
class Toast : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString lastText READ lastText NOTIFY shown)

public:
    static constexpr int durationMs = 1500;

    static Toast *instance();
    static Toast *create(QQmlEngine *, QJSEngine *);

    // alignY: -1 is the top edge, 1 the bottom edge, 0 the middle.
    Q_INVOKABLE void show(const QString &text, qreal alignY = 0.8);
    [[nodiscard]] QString lastText() const { return m_lastText; }

Q_SIGNALS:
    void shown(const QString &text, qreal alignY, int durationMs);

private:
    explicit Toast(QObject *parent = nullptr) : QObject(parent) {}
    QString m_lastText;
};

} // namespace tamrix
