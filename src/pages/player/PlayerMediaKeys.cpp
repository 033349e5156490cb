/*
 * Two one-way flows meet here. Requests from the session are connected once, in the constructor,
 * and each looks up the current controls at the moment it fires. Signals of the controls are
 * connected in setControls for one controls object at a time and cut when another takes its place.
 * Setting controls starts the session and pushes media and times; setting null stops it, which is
 * all that dispose does.
 */
#include "PlayerMediaKeys.h"

#include <cmath>

namespace tamrix {

// m_controls is a QPointer and turns null by itself when the controls are destroyed, so each
// handler tests it at call time instead of capturing the pointer.
PlayerMediaKeys::PlayerMediaKeys(QObject *parent) : QObject(parent)
{
    // Requests reach the controls only through their own checks (no player, no next episode).
    connect(&m_session, &MediaSession::playRequested, this, [this] {
        if (m_controls)
            m_controls->play();
    });
    connect(&m_session, &MediaSession::pauseRequested, this, [this] {
        if (m_controls)
            m_controls->pause();
    });
    connect(&m_session, &MediaSession::playPauseRequested, this, [this] {
        if (m_controls)
            m_controls->playPause();
    });
    connect(&m_session, &MediaSession::nextRequested, this, [this] {
        if (m_controls)
            m_controls->next();
    });
    // The controls seek in whole seconds. std::llround rounds halves away from zero, so 9.6
    // becomes 10 and -2.5 becomes -3.
    connect(&m_session, &MediaSession::seekRequested, this, [this](double offset) {
        if (m_controls)
            m_controls->seekBy(std::llround(offset));
    });
    connect(&m_session, &MediaSession::setPositionRequested, this, [this](double seconds) {
        if (m_controls)
            m_controls->seekTo(std::llround(seconds));
    });
    // Only the upper end is limited here: 130 becomes 100, while 40 passes unchanged.
    connect(&m_session, &MediaSession::volumeRequested, this, [this](double percent) {
        if (m_controls)
            m_controls->onVolumeSlider(std::min(percent, 100.0));
    });
    // The desktop picks among the page's own speeds, as the speed panel does.
    m_session.setRates(MoviePlayerV3Model::speeds());
    // The rate must equal a listed speed exactly. Any other value gives index -1 and is ignored,
    // not moved to the nearest speed.
    connect(&m_session, &MediaSession::rateRequested, this, [this](double rate) {
        const qsizetype index = MoviePlayerV3Model::speeds().indexOf(rate);
        if (m_controls && index >= 0)
            m_controls->onSpeedPicked(int(index));
    });
}

void PlayerMediaKeys::setControls(PlayerControlsModel *controls)
{
    // Without this return, setting the same controls again would start the session a second time
    // and emit controlsChanged for no change.
    if (m_controls == controls)
        return;
    // The old controls must be cut off before m_controls changes: the volume and speed handlers
    // read m_controls without a test, so a late signal from the old object would meet a null or a
    // different one.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_controls = controls;
    if (m_controls) {
        m_connections << connect(m_controls, &PlayerControlsModel::mediaChanged, this, &PlayerMediaKeys::pushMedia)
                      << connect(m_controls, &PlayerControlsModel::timesChanged, this, &PlayerMediaKeys::pushTimes)
                      << connect(m_controls, &PlayerControlsModel::volumeChanged, this,
                                 [this] { m_session.setVolume(m_controls->volume()); })
                      << connect(m_controls, &PlayerControlsModel::speedChanged, this, [this] {
                             // The index is checked because QList::at requires one inside the
                             // list; for an index outside it the session keeps its last rate.
                             const auto &speeds = MoviePlayerV3Model::speeds();
                             const int i = m_controls->speedIndex();
                             if (i >= 0 && i < speeds.size())
                                 m_session.setRate(speeds.at(i));
                         });
        m_session.start();
        // The signals only tell of later changes, so what already holds is pushed once by hand.
        pushMedia();
        pushTimes();
    } else {
        m_session.stop();
    }
    Q_EMIT controlsChanged();
}

void PlayerMediaKeys::dispose()
{
    setControls(nullptr);
}

void PlayerMediaKeys::pushMedia()
{
    if (!m_controls)
        return;
    // While the title has no name yet the track is left as it was, but the next button and the
    // play state still go out.
    if (!m_controls->titleName().isEmpty()) {
        // A series names its episode the way the title page's chips do; a film has none.
        const int episode = m_controls->episodeButtonShown() ? m_controls->episodeIndex() : 0;
        // Episode 3 gives "3-قىسىم"; 0, which also stands for a title without the episode button,
        // gives an empty label.
        const QString label = episode > 0 ? QString::number(episode) + QStringLiteral("-قىسىم") : QString();
        m_session.setTrack(m_controls->titleName(), episode, label, m_controls->posterUrl());
    }
    m_session.setCanGoNext(m_controls->canGoNext());
    m_session.setStatus(m_controls->isPlaying() ? MediaSession::Status::Playing : MediaSession::Status::Paused);
}

void PlayerMediaKeys::pushTimes()
{
    if (!m_controls)
        return;
    m_session.setDuration(double(m_controls->durationSeconds()));
    m_session.setPosition(double(m_controls->positionSeconds()));
}

} // namespace tamrix
