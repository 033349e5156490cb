/*
 * Holds what the player page reports about playback, tells the desktop piece what changed, and
 * turns the desktop's wishes into signals. Setters drop values that change nothing, store the rest
 * and notify. The request calls alter no state: they check the wish and emit a signal, and the
 * stored value moves only when a setter is called. Position is special: it is compared with where
 * steady playback should be, and only a jump is announced. Setters also work while stopped, so
 * start() can show a session that is already filled in.
 */
#include "platform/MediaSession.h"

#include "platform/NowPlaying.h"

#include <algorithm>
#include <cmath>

namespace tamrix {

MediaSession::MediaSession(QObject *parent) : QObject(parent)
{
    m_anchorClock.start();
}

MediaSession::~MediaSession()
{
    // While every value the system piece might read is still there.
    stop();
}

void MediaSession::start()
{
    if (m_active)
        return;
    // Set whatever comes of the next line: on a system that cannot show the session, active() is
    // true while shown() is false.
    m_active = true;
    m_nowPlaying = showNowPlaying(*this);
}

void MediaSession::stop()
{
    m_active = false;
    m_nowPlaying.reset();
}

void MediaSession::setTrack(const QString &name, int episode, const QString &episodeLabel, const QString &artUrl)
{
    // hasTrack() lets the first track through even if its values equal the initial ones.
    if (hasTrack() && name == m_name && episode == m_episode && episodeLabel == m_episodeLabel && artUrl == m_artUrl)
        return;
    ++m_trackSerial;
    m_name = name;
    m_episode = episode;
    m_episodeLabel = episodeLabel;
    m_artUrl = artUrl;
    // Length and position belonged to the old track. The anchor is reset too, so the new track's
    // first position is measured from 0.
    m_duration = 0;
    m_position = 0;
    anchor();
    changed(Change::Track | Change::Duration);
}

void MediaSession::setDuration(double seconds)
{
    seconds = std::max(seconds, 0.0);
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    changed(Change::Duration);
}

void MediaSession::setStatus(Status status)
{
    if (status == m_status)
        return;
    // Playback stopped or started now, from where it had got to.
    m_anchorPosition = expectedPosition();
    m_anchorClock.restart();
    // Has to follow expectedPosition(), which reads the old status. Pausing 10 s after an anchor
    // at 100 s, at rate 1, gives 110; with the status set first it would give 100.
    m_status = status;
    changed(Change::Status);
}

void MediaSession::setPosition(double seconds)
{
    seconds = std::max(seconds, 0.0);
    // Worked out before anchor() overwrites the old anchor. At rate 2, one second after 100 s, 102
    // is expected: a report of 103 is steady playback, 105 is a jump.
    const bool jumped = std::abs(seconds - expectedPosition()) > kJumpTolerance;
    m_position = seconds;
    anchor();
    if (jumped && m_nowPlaying)
        m_nowPlaying->seeked();
}

void MediaSession::setRate(double rate)
{
    if (rate <= 0 || rate == m_rate)
        return;
    // The time so far has to be counted at the old rate before the new one is stored.
    m_anchorPosition = expectedPosition();
    m_anchorClock.restart();
    m_rate = rate;
    changed(Change::Rate);
}

void MediaSession::setRates(const QList<double> &rates)
{
    QList<double> offered;
    for (const double r : rates) {
        if (std::isfinite(r) && r > 0)
            offered.append(r);
    }
    // Sorting makes lists in different order compare equal, and minimumRate(), maximumRate() and
    // requestRate() rely on it.
    std::sort(offered.begin(), offered.end());
    if (offered == m_rates)
        return;
    m_rates = offered;
    changed(Change::Rate);
}

double MediaSession::minimumRate() const
{
    return m_rates.isEmpty() ? m_rate : m_rates.constFirst();
}

double MediaSession::maximumRate() const
{
    return m_rates.isEmpty() ? m_rate : m_rates.constLast();
}

void MediaSession::setVolume(double percent)
{
    if (percent == m_volume)
        return;
    m_volume = percent;
    changed(Change::Volume);
}

void MediaSession::setCanGoNext(bool can)
{
    if (can == m_canGoNext)
        return;
    m_canGoNext = can;
    changed(Change::CanGoNext);
}

void MediaSession::setCanRaise(bool can)
{
    if (can == m_canRaise)
        return;
    m_canRaise = can;
    changed(Change::CanRaise);
}

QString MediaSession::displayTitle() const
{
    if (m_episodeLabel.isEmpty())
        return m_name;
    return m_name + QStringLiteral(" - ") + m_episodeLabel;
}

void MediaSession::requestPlay()
{
    if (canPlay())
        Q_EMIT playRequested();
}

void MediaSession::requestPause()
{
    if (canPlay())
        Q_EMIT pauseRequested();
}

void MediaSession::requestPlayPause()
{
    if (canPlay())
        Q_EMIT playPauseRequested();
}

void MediaSession::requestNext()
{
    if (m_canGoNext)
        Q_EMIT nextRequested();
}

void MediaSession::requestSeek(double offsetSeconds)
{
    if (!canSeek() || !std::isfinite(offsetSeconds))
        return;
    const double target = m_position + offsetSeconds;
    // At 1390 s of 1400, +30 gives 1420 and asks for the next episode. At 5 s, -10 gives -5, so
    // the emitted offset is cut to -5 and lands on 0.
    if (target >= m_duration) {
        requestNext();
        return;
    }
    Q_EMIT seekRequested(target < 0 ? -m_position : offsetSeconds);
}

void MediaSession::requestPosition(double seconds)
{
    if (!canSeek() || !std::isfinite(seconds) || seconds < 0 || seconds > m_duration)
        return;
    Q_EMIT setPositionRequested(seconds);
}

void MediaSession::requestVolume(double percent)
{
    if (std::isfinite(percent))
        Q_EMIT volumeRequested(std::max(percent, 0.0));
}

void MediaSession::requestRate(double rate)
{
    if (!std::isfinite(rate) || rate < 0)
        return;
    if (rate == 0) {
        requestPause();
        return;
    }
    if (m_rates.isEmpty())
        return;
    // The nearest offered speed; halfway between two, the slower.
    double nearest = m_rates.constFirst();
    for (const double r : std::as_const(m_rates)) {
        // The strict comparison keeps the earlier, slower speed on a tie: 1.25 between 1.0 and 1.5
        // gives 1.0.
        if (std::abs(r - rate) < std::abs(nearest - rate))
            nearest = r;
    }
    Q_EMIT rateRequested(nearest);
}

void MediaSession::requestRaise()
{
    if (m_canRaise)
        Q_EMIT raiseRequested();
}

void MediaSession::changed(Changes what)
{
    if (m_nowPlaying)
        m_nowPlaying->changed(what);
}

double MediaSession::expectedPosition() const
{
    if (m_status != Status::Playing)
        return m_anchorPosition;
    return m_anchorPosition + m_rate * static_cast<double>(m_anchorClock.elapsed()) / 1000.0;
}

void MediaSession::anchor()
{
    m_anchorPosition = m_position;
    m_anchorClock.restart();
}

} // namespace tamrix
