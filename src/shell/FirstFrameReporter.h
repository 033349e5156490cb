#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <atomic>

class QQuickWindow;

namespace tamrix {

// Prints "first-frame-ms: N" once: on the first frame swapped after the window's home feed
// is on screen and no network picture is still loading. N counts from `clock`'s start.
// Before it, "startup-part: first-swap N" and "startup-part: feed-shown N" mark the window's
// first frame and the moment the feed's first page is in the window.
class FirstFrameReporter : public QObject
{
    Q_OBJECT
public:
    FirstFrameReporter(QQuickWindow *window, QElapsedTimer clock, QObject *parent = nullptr);

Q_SIGNALS:
    // Emitted on the render thread, right after the line is printed.
    void reported(qint64 ms);

private Q_SLOTS:
    void check();

private:
    QPointer<QQuickWindow> m_window;
    QElapsedTimer m_clock;
    // Written by the UI thread; read at scene sync, while the UI thread waits, so that
    // items created during polish have already been counted.
    std::atomic<bool> m_homeReady{false};
    std::atomic<int> m_pending{0};
    // Set at a sync that saw everything ready; reported at the swap that follows.
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_firstSwap{false};
};

} // namespace tamrix
