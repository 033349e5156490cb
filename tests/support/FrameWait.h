#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QTest>

#include <atomic>
#include <memory>

namespace tamrix::test {

// Asks the window for a frame and waits until one made from the scene as it is now (synchronised
// after this call) has been swapped to the screen. True when it came within `timeoutMs`.
// A check of "nothing happened" after it has seen the window draw at least once.
[[nodiscard]] inline bool waitForNextFrame(QQuickWindow *window, int timeoutMs = 5000)
{
    // Both signals may come on the render thread.
    auto synced = std::make_shared<std::atomic<bool>>(false);
    auto swapped = std::make_shared<std::atomic<bool>>(false);
    QObject watch;
    QObject::connect(
        window, &QQuickWindow::afterSynchronizing, &watch, [synced] { synced->store(true); }, Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &watch,
        [synced, swapped] {
            if (synced->load())
                swapped->store(true);
        },
        Qt::DirectConnection);
    window->update();
    return QTest::qWaitFor([&] { return swapped->load(); }, timeoutMs);
}

} // namespace tamrix::test
