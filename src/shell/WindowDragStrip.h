#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tamrix {

// Lets the top strip of a frameless window move it. It watches the window's mouse events
// without taking any, so controls under the strip still get their clicks; a drag that
// starts in the strip hands the move to the window system.
class WindowDragStrip : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(qreal stripHeight READ stripHeight WRITE setStripHeight NOTIFY stripHeightChanged)

public:
    explicit WindowDragStrip(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    [[nodiscard]] qreal stripHeight() const { return m_height; }
    void setStripHeight(qreal height);

Q_SIGNALS:
    void windowChanged();
    void stripHeightChanged();
    void moveStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
    qreal m_height = 30;
    bool m_pressed = false;
    QPointF m_pressPos;
};

} // namespace tamrix
