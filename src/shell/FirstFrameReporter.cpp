/*
 * Times the start-up by passing readiness from the UI thread to the render callbacks through
 * atomics. check() copies the feed state and the count of pending pictures, the sync callback arms
 * the reporter when both are satisfied, and the next swap prints the time and emits the signal.
 * Splitting arming from reporting ties the figure to a frame that contains the finished content.
 */
#include "FirstFrameReporter.h"

#include "window/ImageActivity.h"

#include <QQuickWindow>

#include <cstdio>

namespace tamrix {

namespace {

void printPart(const char *name, qint64 ms)
{
    std::fprintf(stdout, "startup-part: %s %lld\n", name, static_cast<long long>(ms));
}

} // namespace

FirstFrameReporter::FirstFrameReporter(QQuickWindow *window, QElapsedTimer clock, QObject *parent)
    : QObject(parent), m_window(window), m_clock(clock)
{
    // The window's "homeReady" is true once the shown home feed has its first page up.
    const int index = window->metaObject()->indexOfProperty("homeReady");
    if (index >= 0) {
        const QMetaProperty property = window->metaObject()->property(index);
        if (property.hasNotifySignal())
            connect(window, property.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("check()")));
    }
    connect(ImageActivity::instance(), &ImageActivity::pendingChanged, this, &FirstFrameReporter::check);
    // Sync runs while the UI thread waits: what is armed here is in the frame that follows.
    connect(
        window, &QQuickWindow::afterSynchronizing, this,
        [this] {
            if (m_homeReady.load() && m_pending.load() == 0)
                m_armed.store(true);
        },
        Qt::DirectConnection);
    // Direct, so the clock is read at the swap itself; a queued call would add the wait for the UI
    // thread's event loop.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (!m_firstSwap.exchange(true))
                printPart("first-swap", m_clock.elapsed());
            // The order of the two tests matters: m_done is set only once armed. Reversed, the
            // first unarmed swap would use it up and the time would not be printed.
            if (!m_armed.load() || m_done.exchange(true))
                return;
            const qint64 ms = m_clock.elapsed();
            std::fprintf(stdout, "first-frame-ms: %lld\n", static_cast<long long>(ms));
            std::fflush(stdout);
            Q_EMIT reported(ms);
        },
        Qt::DirectConnection);
    // Covers a window that was ready before the connections were made.
    check();
}

void FirstFrameReporter::check()
{
    if (!m_window || m_done.load())
        return;
    const bool homeReady = m_window->property("homeReady").toBool();
    // Compares with the previous value, so it must run before the store below.
    if (homeReady && !m_homeReady.load())
        printPart("feed-shown", m_clock.elapsed());
    m_homeReady.store(homeReady);
    m_pending.store(ImageActivity::instance()->pending());
    if (m_homeReady.load() && m_pending.load() == 0)
        m_window->update(); // make sure a frame follows
}

} // namespace tamrix
