/*
 * Carries out what the player's controls do, from drags and pinches to buttons, keys and media
 * keys. Handlers that seek meet in seek(), which shows the position and then tells the current
 * player, and does nothing without a page or a player. Window changes go through m_windowControl,
 * while setShown() updates the matching flags and signals the change. A drag needs press, move and
 * release in that order, since the press sets the start the others measure from. dispose() undoes
 * the window's modes once, whoever calls it first.
 */
#include "PlayerControlsModel.h"

#include "PlayerTexts.h"

#include "player/DiyPlayer.h"
#include "player/DiyPlayerController.h"
#include "player/VideoFitChannel.h"
#include "window/Toast.h"

#include <cmath>
#include <cstdlib>

namespace tamrix {

namespace {

using std::chrono::duration_cast;
using std::chrono::seconds;

// Near the top of the window.
constexpr qreal kFitToastAlignY = -0.9;
// Pinch scales that enter and leave full screen.
constexpr qreal kPinchEnter = 1.4;
constexpr qreal kPinchLeave = 0.5;
constexpr double kVolumeStep = 5;

// Pairs the fit pushed to the video with the toast shown for it. The text is held as UTF-8 and
// decoded with fromUtf8() when shown.
struct FitStep
{
    VideoFitChannel::Fit fit;
    const char *toast;
};

// By fitIndex after a press: contain, fill, cover.
const FitStep kFits[] = {
    {VideoFitChannel::Fit::Contain, "ئەسلى نىسبەتتە كۆرسىتىلدى"},
    {VideoFitChannel::Fit::Fill, "مەجبۇرى تولدۇرۇپ كۆرسىتىلدى"},
    {VideoFitChannel::Fit::Cover, "نىسبەت ساقلاپ تولدۇرۇلدى"},
};

// Drops the fraction: 1,999,999 microseconds give 1.
qint64 wholeSeconds(std::chrono::microseconds t)
{
    return duration_cast<seconds>(t).count();
}

} // namespace

PlayerControlsModel::PlayerControlsModel(QObject *parent) : PlayerControlsState(parent)
{
}

PlayerControlsModel::~PlayerControlsModel()
{
    dispose();
}

void PlayerControlsModel::setWindow(QWindow *window)
{
    if (window == m_windowControl.window())
        return;
    m_windowControl.setWindow(window);
    Q_EMIT windowChanged();
}

QString PlayerControlsModel::dragTargetText() const
{
    return PlayerTexts::formatTime(positionSeconds() + m_dragOffset);
}

void PlayerControlsModel::onPointerPress(qreal x)
{
    m_dragStartX = x;
    // A new press starts a new drag, whatever the last one left.
    m_dragOffset = 0;
}

void PlayerControlsModel::onPointerMove(qreal x)
{
    if (miniMode() || durationSeconds() == 0)
        return;
    // One pixel of travel counts as one second: a press at 100 moved to 130 gives +30, moved to 70
    // gives -30.
    const int offset = int(x - m_dragStartX);
    const bool seeking = std::abs(offset) > dragDeadZone;
    if (offset == m_dragOffset && seeking == m_dragSeeking)
        return;
    m_dragOffset = offset;
    // Once set it stays for the rest of the drag, so coming back inside the dead zone does not
    // clear it; the release does.
    if (seeking)
        m_dragSeeking = true;
    Q_EMIT stateChanged();
}

bool PlayerControlsModel::onPointerRelease(qreal x)
{
    // Takes in the release point first, so the target is not built from an older move event.
    onPointerMove(x);
    setShown(m_dragSeeking, false);
    if (miniMode() || std::abs(m_dragOffset) <= dragDeadZone)
        return false;
    // At 60 s of 120, +30 seeks to 90 and -80 gives -20, which becomes 0. With +60 the target is
    // the end: nothing is sought, but the press still counts as a drag.
    const qint64 target = positionSeconds() + m_dragOffset;
    if (target < durationSeconds())
        seek(seconds(std::max<qint64>(target, 0)));
    return true;
}

void PlayerControlsModel::onPinch(qreal scale)
{
    // The current mode picks the limit. A pinch at 1.5 enters full screen; growing on to 1.6 then
    // changes nothing, as leaving needs a scale under 0.5.
    if (m_fullScreen ? scale < kPinchLeave : scale > kPinchEnter)
        onFullScreen();
}

void PlayerControlsModel::seek(Duration position)
{
    if (!m_page)
        return;
    DiyPlayerController *controller = m_page->playerController();
    if (!controller)
        return;
    // Shown at once, so a held key steps on from where the last step went.
    m_page->showPosition(position);
    controller->seekTo(position);
    Q_EMIT seeked(wholeSeconds(position));
}

void PlayerControlsModel::goBackward()
{
    // Strictly more than one step: 16 s goes back to 1 s, while 15 s or less stays put. The bar's
    // timer restarts either way.
    if (m_page && m_page->position() > seconds(stepSeconds))
        seek(m_page->position() - seconds(stepSeconds));
    checkToolBar();
}

void PlayerControlsModel::goForward()
{
    // With a duration of 120 s, a step from 104 goes to 119, and one from 105 is dropped because
    // it would reach the end.
    if (m_page && positionSeconds() + stepSeconds < durationSeconds())
        seek(m_page->position() + seconds(stepSeconds));
    checkToolBar();
}

void PlayerControlsModel::togglePlaying()
{
    if (isPlaying())
        pause();
    else
        play();
}

void PlayerControlsModel::onPlayPauseButton()
{
    checkToolBar();
    togglePlaying();
}

void PlayerControlsModel::onSpeedPicked(int index)
{
    if (m_page)
        m_page->setSpeedIndex(index);
}

void PlayerControlsModel::onVolumeSlider(double value)
{
    if (m_page)
        m_page->setVolume(value);
    checkToolBar();
}

void PlayerControlsModel::volumeStep(double delta)
{
    if (!m_page)
        return;
    const double now = m_page->volume();
    if (delta > 0 && now < 100) {
        // Capped at the top: 98 + 5 gives 100.
        m_page->setVolume(std::min(now + delta, 100.0));
    } else if (delta < 0 && now > 0) {
        // Anything under 1 becomes 0, so 5.5 - 5 = 0.5 ends in silence and 3 - 5 = -2 does not go
        // below the range.
        const double lowered = now + delta;
        m_page->setVolume(lowered < 1 ? 0 : lowered);
    }
}

void PlayerControlsModel::onQualtyPicked(const QString &quality)
{
    if (m_page)
        m_page->chooseQuality(quality);
}

void PlayerControlsModel::onKisimPicked(int index)
{
    if (m_page)
        m_page->onKisimPress(index);
}

void PlayerControlsModel::onPinButton()
{
    // The new value is worked out before setShown() writes the flag, so the next line passes the
    // flipped state to the window.
    setShown(m_alwaysOnTop, !m_alwaysOnTop);
    m_windowControl.setAlwaysOnTop(m_alwaysOnTop);
}

void PlayerControlsModel::onFullScreenButton()
{
    setVolumeShown(false);
    onFullScreen();
}

void PlayerControlsModel::onFullScreen()
{
    setFullScreen(!m_fullScreen);
}

// setShown() signals only on a change, but the window is told on every call.
void PlayerControlsModel::setFullScreen(bool on)
{
    setShown(m_fullScreen, on);
    m_windowControl.setFullScreen(on);
}

void PlayerControlsModel::toggleVideoFit()
{
    // Runs 0, 1, 2 and back to 0, and must stay a valid index into kFits. It starts at 0, contain,
    // so the first press gives fill.
    m_fitIndex = m_fitIndex == 2 ? 0 : m_fitIndex + 1;
    Q_EMIT stateChanged();
    const FitStep &step = kFits[m_fitIndex];
    if (m_page && m_page->view() && m_page->view()->fitChannel())
        m_page->view()->fitChannel()->push(step.fit);
    Toast::instance()->show(QString::fromUtf8(step.toast), kFitToastAlignY);
}

void PlayerControlsModel::enterMiniMode()
{
    m_windowControl.applyOptions({miniSize, miniSize, true, std::nullopt});
    m_windowControl.show();
    m_windowControl.focus();
    m_windowControl.moveToBottomRight();
    // Full screen was left with the options; the pin follows the window; the bar's panels
    // go with the bar.
    setShown(m_fullScreen, false);
    setSpeedListShown(false);
    setVolumeShown(false);
    if (m_page)
        m_page->setQualityListShown(false);
    setShown(m_alwaysOnTop, true);
    setToolBarShown(false);
    setMiniMode(true);
}

// Shared by leaveMiniMode(), which moves the window to the centre with animation, and dispose(),
// which sets the position directly.
void PlayerControlsModel::restoreWindow(bool animated)
{
    m_windowControl.applyOptions({normalSize, normalSize, false, QColor(Qt::black)});
    m_windowControl.show();
    m_windowControl.focus();
    if (animated)
        m_windowControl.moveToCenter();
    else if (m_windowControl.window())
        m_windowControl.window()->setPosition(m_windowControl.centerPosition());
}

void PlayerControlsModel::leaveMiniMode()
{
    setMiniMode(false);
    restoreWindow(true);
    // The window is no longer on top: the pin says so too.
    setShown(m_alwaysOnTop, false);
    setToolBarShown(true);
}

void PlayerControlsModel::onSliderValueChangeStart()
{
    if (m_page)
        m_page->setSliderDragging(true);
}

// Moves only the shown position; the player is not asked to seek until the slider is released.
void PlayerControlsModel::onSliderValueChange(double value)
{
    if (m_page && value < double(durationSeconds()))
        m_page->showPosition(seconds(qint64(value)));
}

void PlayerControlsModel::onSliderValueChangeEnd(double value)
{
    setShown(m_dragSeeking, false);
    if (m_page) {
        // The fraction is dropped, so 61.9 seeks to 61 s. The seek comes before the dragging state
        // ends, so the target is already shown when the display follows playback again.
        if (value < double(durationSeconds()) && durationSeconds() > 0)
            seek(seconds(qint64(value)));
        // Released at the very end: nothing to seek, but the drag is over all the same, so
        // the shown position follows playback again.
        m_page->setSliderDragging(false);
    }
    checkToolBar();
}

bool PlayerControlsModel::onKey(int key, bool pressed, bool autoRepeat)
{
    const PlayerKey which = PlayerKeyMap::keyOf(key);
    if (which == PlayerKey::None)
        return false;
    if (PlayerKeyMap::acts(pressed, autoRepeat))
        act(which);
    return true;
}

void PlayerControlsModel::act(PlayerKey key)
{
    switch (key) {
    case PlayerKey::Tab:
        toggleVideoFit();
        break;
    case PlayerKey::Right:
        goForward();
        break;
    case PlayerKey::Left:
        goBackward();
        break;
    case PlayerKey::Up:
        volumeStep(kVolumeStep);
        break;
    case PlayerKey::Down:
        volumeStep(-kVolumeStep);
        break;
    case PlayerKey::Space:
        togglePlaying();
        break;
    case PlayerKey::Enter:
        onFullScreen();
        break;
    case PlayerKey::Escape:
        // Always tells the window to leave full screen, whatever the page thinks it is in.
        m_fullScreen = true;
        // Flips the flag just set to false, so this ends in setFullScreen(false).
        onFullScreen();
        break;
    case PlayerKey::Q:
        onShowQualtyList();
        break;
    case PlayerKey::N:
        // The key obeys the same condition as the button, so a title without the button does not
        // open the list from the keyboard.
        if (episodeButtonShown())
            onKisimButton();
        break;
    case PlayerKey::S:
        // Opens only: a second press leaves the panel up, unlike Q and N, which toggle their
        // lists.
        setSubtitlePanelShown(true);
        break;
    case PlayerKey::None:
        break;
    }
}

void PlayerControlsModel::play()
{
    if (DiyPlayerController *controller = m_page ? m_page->playerController() : nullptr)
        controller->play();
}

void PlayerControlsModel::pause()
{
    if (DiyPlayerController *controller = m_page ? m_page->playerController() : nullptr)
        controller->pause();
}

void PlayerControlsModel::playPause()
{
    togglePlaying();
}

// Counts from the whole second: -20 at 12.7 s gives 12 - 20 = -8, which seekTo() raises to 0.
void PlayerControlsModel::seekBy(qint64 seconds)
{
    if (m_page)
        seekTo(wholeSeconds(m_page->position()) + seconds);
}

// A parameter named seconds would hide the chrono type used in the body.
void PlayerControlsModel::seekTo(qint64 target)
{
    if (target < durationSeconds())
        seek(seconds(std::max<qint64>(target, 0)));
}

void PlayerControlsModel::next()
{
    // Requests made while an episode is loading are dropped, so repeated media keys do not run
    // ahead through the episodes.
    if (m_page && m_page->hasNextKisim() && !m_page->loading())
        m_page->onKisimPress(m_page->curKisimIndex() + 1);
}

void PlayerControlsModel::dispose()
{
    // The destructor calls this as well; a second call must not change the window again.
    if (!retireOnce())
        return;
    m_windowControl.setAlwaysOnTop(false);
    // The window's modes belong to the page and go with it.
    if (miniMode())
        restoreWindow(false);
    else if (m_fullScreen)
        m_windowControl.setFullScreen(false);
}

} // namespace tamrix
