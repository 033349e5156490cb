/*
 * Filters the window's mouse events to turn a left-button drag from the top strip into a system
 * move. A press records where it began and whether it counts, a move past the drag threshold
 * starts the system move, and a release forgets the press.
 */
#include "WindowDragStrip.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace tamrix {

void WindowDragStrip::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    Q_EMIT windowChanged();
}

void WindowDragStrip::setStripHeight(qreal height)
{
    if (qFuzzyCompare(height, m_height))
        return;
    m_height = height;
    Q_EMIT stripHeightChanged();
}

bool WindowDragStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_pressed = e->button() == Qt::LeftButton && e->position().y() < m_height;
        m_pressPos = e->position();
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(e->buttons() & Qt::LeftButton))
            break;
        // With a drag distance of 10, an offset of (6, 3) adds up to 9 and is still a click, while
        // (6, 4) reaches 10 and starts the move.
        if ((e->position() - m_pressPos).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
            break;
        // Cleared first, so one press starts at most one move even if its release is not delivered
        // here.
        m_pressed = false;
        Q_EMIT moveStarted();
        m_window->startSystemMove();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace tamrix
