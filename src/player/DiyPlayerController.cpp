/*
 * Passes commands on to an engine that the constructor makes a child of the controller. The
 * QPointer is checked on each call, so once the engine is deleted the calls do nothing.
 */
#include "player/DiyPlayerController.h"

#include <algorithm>
#include <cmath>

namespace tamrix {

DiyPlayerController::DiyPlayerController(ExtPlayerController *engine, QObject *parent)
    : QObject(parent), m_engine(engine)
{
    if (engine)
        engine->setParent(this);
}

DiyPlayerController::~DiyPlayerController() = default;

void DiyPlayerController::play()
{
    if (m_engine)
        m_engine->play();
}

void DiyPlayerController::pause()
{
    if (m_engine)
        m_engine->pause();
}

void DiyPlayerController::seekTo(std::chrono::microseconds position)
{
    if (m_engine)
        m_engine->seekTo(position);
}

void DiyPlayerController::seekToSeconds(double seconds)
{
    // Rounds to the nearest microsecond: 1.5 becomes 1500000.
    seekTo(std::chrono::microseconds(std::llround(seconds * 1e6)));
}

void DiyPlayerController::setVolume(int percent)
{
    // Clamped before scaling: 150 gives 1.0 and 45 gives 0.45.
    if (m_engine)
        m_engine->setVolume(std::clamp(percent, 0, 100) / 100.0);
}

void DiyPlayerController::setSpeed(double speed)
{
    if (m_engine)
        m_engine->setSpeed(speed);
}

void DiyPlayerController::dispose()
{
    if (m_engine)
        m_engine->dispose();
}

} // namespace tamrix
