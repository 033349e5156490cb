#pragma once

#include "core/EventBus.h"

#include <QObject>
#include <QTest>

namespace tamrix::test {

// Waits until everything fired on the bus before this call has been delivered: the bus
// delivers in order, so a marker fired now arrives after all of it.
[[nodiscard]] inline bool flushEventBus(int timeoutMs = 5000)
{
    struct Marker
    {
    };
    bool arrived = false;
    QObject context;
    EventBus::instance().on<Marker>(&context, [&arrived](const Marker &) { arrived = true; });
    EventBus::instance().fire(Marker{});
    return QTest::qWaitFor([&arrived] { return arrived; }, timeoutMs);
}

} // namespace tamrix::test
