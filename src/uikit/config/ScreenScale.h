#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tamrix {

// Design lengths (1070 × 720) to window lengths: factor = window width / 1070.
// The window writes its width; `dp` is for one-off sizes, bind to `factor * x` to follow resizes.
class ScreenScale : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY factorChanged)
    Q_PROPERTY(qreal factor READ factor NOTIFY factorChanged)

public:
    static constexpr qreal designWidth = 1070;
    static constexpr qreal designHeight = 720;

    static ScreenScale *instance();
    static ScreenScale *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] qreal windowWidth() const { return m_width; }
    void setWindowWidth(qreal width);
    [[nodiscard]] qreal factor() const { return m_width > 0 ? m_width / designWidth : 1.0; }
    Q_INVOKABLE qreal dp(qreal x) const { return x * factor(); }

Q_SIGNALS:
    void factorChanged();

private:
    explicit ScreenScale(QObject *parent = nullptr) : QObject(parent) {}
    qreal m_width = designWidth;
};

} // namespace tamrix
