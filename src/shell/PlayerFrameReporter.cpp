/*
 * Listens on the event bus for the player's first-frame event, prints the time elapsed on the
 * given clock and passes it on through a signal, ignoring later events.
 */
#include "PlayerFrameReporter.h"

#include "core/EventBus.h"
#include "core/PlayerFirstFrameEvent.h"

#include <cstdio>

namespace tamrix {

PlayerFrameReporter::PlayerFrameReporter(QElapsedTimer clock, QObject *parent) : QObject(parent), m_clock(clock)
{
    EventBus::instance().on<PlayerFirstFrameEvent>(this, [this](const PlayerFirstFrameEvent &) {
        if (m_done)
            return;
        m_done = true;
        const qint64 ms = m_clock.elapsed();
        std::fprintf(stdout, "player-first-frame-ms: %lld\n", static_cast<long long>(ms));
        std::fflush(stdout);
        Q_EMIT reported(ms);
    });
}

} // namespace tamrix
