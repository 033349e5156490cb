/*
 * Drives one window held through a QPointer, so a window destroyed elsewhere reads as null and the
 * calls turn into no-ops. Both slides share a single animation: a target is worked out from the
 * screen's free area and the window's size, animateTo() restarts from the current position, and
 * each value emitted becomes the window's position. Attaching another window or applying options
 * stops a running slide first.
 */
#include "WindowControl.h"

#include <QQuickWindow>
#include <QScreen>
#include <QVariantAnimation>

namespace tamrix {

WindowControl::WindowControl(QObject *parent) : QObject(parent), m_move(new QVariantAnimation(this))
{
    m_move->setDuration(moveDurationMs);
    m_move->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_window)
            m_window->setPosition(value.toPoint());
    });
    connect(m_move, &QVariantAnimation::finished, this, &WindowControl::moved);
}

WindowControl::~WindowControl() = default;

void WindowControl::setWindow(QWindow *window)
{
    // A slide still running would go on to push the new window along the old one's path.
    m_move->stop();
    m_window = window;
}

void WindowControl::setFullScreen(bool on)
{
    if (!m_window)
        return;
    // Turning full screen off touches only a full-screen window, so a maximised one stays
    // maximised.
    if (on)
        m_window->showFullScreen();
    else if (m_window->windowStates() & Qt::WindowFullScreen)
        m_window->showNormal();
}

bool WindowControl::isFullScreen() const
{
    return m_window && (m_window->windowStates() & Qt::WindowFullScreen);
}

void WindowControl::setAlwaysOnTop(bool on)
{
    if (!m_window || isAlwaysOnTop() == on)
        return;
    // Read before the flag changes; afterwards a window hidden by the change would look the same
    // as one that was hidden already.
    const bool visible = m_window->isVisible();
    m_window->setFlag(Qt::WindowStaysOnTopHint, on);
    // Some window systems hide a window whose flags change.
    if (visible && !m_window->isVisible())
        m_window->setVisible(true);
}

bool WindowControl::isAlwaysOnTop() const
{
    return m_window && m_window->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void WindowControl::applyOptions(const Options &options)
{
    if (!m_window)
        return;
    // The running slide aims at a target worked out for the old size.
    m_move->stop();
    if (m_window->windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        m_window->showNormal();
    if (options.minimumSize.isValid()) {
        // Lower the floor before shrinking, raise it after growing.
        const QSize floor = options.minimumSize.boundedTo(m_window->minimumSize());
        // With a minimum of 800x600 and 400x700 requested, the floor is 400x600, so neither
        // minimum blocks the resize.
        m_window->setMinimumSize(floor);
    }
    if (options.size.isValid())
        m_window->resize(options.size);
    if (options.minimumSize.isValid())
        m_window->setMinimumSize(options.minimumSize);
    if (options.alwaysOnTop)
        setAlwaysOnTop(*options.alwaysOnTop);
    if (options.background) {
        // Only a QQuickWindow has a colour to set; for other windows the background is ignored.
        if (auto *quick = qobject_cast<QQuickWindow *>(m_window.data()))
            quick->setColor(*options.background);
    }
}

void WindowControl::show()
{
    if (m_window && !m_window->isVisible())
        m_window->show();
}

void WindowControl::focus()
{
    if (m_window)
        m_window->requestActivate();
}

QRect WindowControl::freeArea() const
{
    QScreen *screen = m_window ? m_window->screen() : nullptr;
    return screen ? screen->availableGeometry() : QRect();
}

QPoint WindowControl::bottomRightPosition() const
{
    const QRect area = freeArea();
    if (!m_window || area.isEmpty())
        return {};
    // QRect::right() is x + width - 1, hence the + 1: a 400x300 window in a 1920x1040 area at (0,
    // 0) goes to (1520, 740).
    return {area.right() + 1 - m_window->width(), area.bottom() + 1 - m_window->height()};
}

QPoint WindowControl::centerPosition() const
{
    const QRect area = freeArea();
    if (!m_window || area.isEmpty())
        return {};
    return {area.x() + (area.width() - m_window->width()) / 2, area.y() + (area.height() - m_window->height()) / 2};
}

void WindowControl::moveToBottomRight()
{
    if (m_window)
        animateTo(bottomRightPosition());
}

void WindowControl::moveToCenter()
{
    if (m_window)
        animateTo(centerPosition());
}

void WindowControl::animateTo(const QPoint &target)
{
    // A slide stopped midway does not emit finished, so moved() reports only slides that reach
    // their target.
    m_move->stop();
    m_move->setStartValue(m_window->position());
    m_move->setEndValue(target);
    m_move->start();
}

} // namespace tamrix
