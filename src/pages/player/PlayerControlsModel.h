#pragma once

#include "PlayerControlsState.h"
#include "PlayerKeyMap.h"
#include "platform/WindowControl.h"

#include <QObject>
#include <QQmlEngine>
#include <QWindow>

namespace tamrix {

// The player page's controls: what they show comes from PlayerControlsState; this adds what
// they do: the buttons, the keys, dragging on the picture and on the timeline, the fit,
// full screen, the pin and the mini window. Sources, episodes and reports stay with the page
// model; this acts on it and on its current player. Also what media keys call.
class PlayerControlsModel : public PlayerControlsState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)

    Q_PROPERTY(int fitIndex READ fitIndex NOTIFY stateChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY stateChanged)
    Q_PROPERTY(bool alwaysOnTop READ alwaysOnTop NOTIFY stateChanged)
    Q_PROPERTY(bool dragSeeking READ dragSeeking NOTIFY stateChanged)
    Q_PROPERTY(int dragOffset READ dragOffset NOTIFY stateChanged)
    Q_PROPERTY(QString dragTargetText READ dragTargetText NOTIFY stateChanged)

public:
    static constexpr qint64 stepSeconds = 15;
    static constexpr int dragDeadZone = 3;
    static constexpr QSize miniSize{300, 200};
    static constexpr QSize normalSize{1070, 720};

    explicit PlayerControlsModel(QObject *parent = nullptr);
    ~PlayerControlsModel() override;

    [[nodiscard]] QWindow *window() const { return m_windowControl.window(); }
    void setWindow(QWindow *window);

    [[nodiscard]] int fitIndex() const { return m_fitIndex; }
    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    [[nodiscard]] bool alwaysOnTop() const { return m_alwaysOnTop; }
    [[nodiscard]] bool dragSeeking() const { return m_dragSeeking; }
    [[nodiscard]] int dragOffset() const { return m_dragOffset; }
    [[nodiscard]] QString dragTargetText() const;

    [[nodiscard]] WindowControl &windowControl() { return m_windowControl; }

    // Pointer on the picture.
    Q_INVOKABLE void onPointerPress(qreal x);
    Q_INVOKABLE void onPointerMove(qreal x);
    // True when the press was a drag (so it is not a click as well).
    Q_INVOKABLE bool onPointerRelease(qreal x);
    Q_INVOKABLE void onPinch(qreal scale);

    // Buttons.
    Q_INVOKABLE void goBackward();
    Q_INVOKABLE void goForward();
    Q_INVOKABLE void onPlayPauseButton();
    Q_INVOKABLE void onSpeedPicked(int index);
    Q_INVOKABLE void onVolumeSlider(double value);
    Q_INVOKABLE void onQualtyPicked(const QString &quality);
    Q_INVOKABLE void onKisimPicked(int index);
    Q_INVOKABLE void onPinButton();
    Q_INVOKABLE void onFullScreenButton();
    Q_INVOKABLE void onFullScreen();
    Q_INVOKABLE void toggleVideoFit();
    Q_INVOKABLE void enterMiniMode();
    Q_INVOKABLE void leaveMiniMode();

    // The timeline.
    Q_INVOKABLE void onSliderValueChangeStart();
    Q_INVOKABLE void onSliderValueChange(double value);
    Q_INVOKABLE void onSliderValueChangeEnd(double value);

    // A key event of the page: acts on release and on each automatic repeat. True when the
    // key is one of the player's (the page then keeps it, press and release).
    Q_INVOKABLE bool onKey(int key, bool pressed, bool autoRepeat);

    // However the page goes: the timer stops and the window is no longer on top, nor full
    // screen or small.
    Q_INVOKABLE void dispose();

public Q_SLOTS:
    // For media keys; each does nothing without a player.
    void play();
    void pause();
    void playPause();
    // Relative and absolute seeks in seconds; before the start counts as the start, at or
    // past the end nothing is sought.
    void seekBy(qint64 seconds);
    void seekTo(qint64 seconds);
    // The next episode, when the title has one.
    void next();

Q_SIGNALS:
    void windowChanged();
    // A seek went to the engine (whole seconds).
    void seeked(qint64 seconds);

private:
    using Duration = MoviePlayerV3Model::Duration;

    void act(PlayerKey key);

    void seek(Duration position);
    void volumeStep(double delta);
    void togglePlaying();
    void setFullScreen(bool on);
    void restoreWindow(bool animated);

    WindowControl m_windowControl;

    int m_fitIndex = 0;
    bool m_fullScreen = false;
    bool m_alwaysOnTop = false;
    qreal m_dragStartX = 0;
    int m_dragOffset = 0;
    bool m_dragSeeking = false;
};

} // namespace tamrix
