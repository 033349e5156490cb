#pragma once

#include "MoviePlayerV3Model.h"
#include "PlayerKeyMap.h"
#include "PlayerTexts.h"
#include "platform/WindowControl.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>
#include <QWindow>

namespace tamrix {

// The player page's controls: which of the bar and its panels are shown and the timer that
// hides them, the buttons, the keys, dragging on the picture and on the timeline, the fit,
// full screen, the pin and the mini window. Sources, episodes and reports stay with the page
// model; this acts on it and on its current player. Also what media keys call.
class PlayerControlsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tamrix::MoviePlayerV3Model *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)

    Q_PROPERTY(bool toolBarShown READ toolBarShown NOTIFY stateChanged)
    Q_PROPERTY(bool qualityListShown READ qualityListShown NOTIFY stateChanged)
    // The quality panel needs the bar as well.
    Q_PROPERTY(bool qualityPanelShown READ qualityPanelShown NOTIFY stateChanged)
    Q_PROPERTY(bool kisimListShown READ kisimListShown NOTIFY stateChanged)
    Q_PROPERTY(bool speedListShown READ speedListShown NOTIFY stateChanged)
    Q_PROPERTY(bool volumeShown READ volumeShown NOTIFY stateChanged)
    Q_PROPERTY(bool subtitlePanelShown READ subtitlePanelShown NOTIFY stateChanged)
    Q_PROPERTY(int fitIndex READ fitIndex NOTIFY stateChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY stateChanged)
    Q_PROPERTY(bool miniMode READ miniMode NOTIFY stateChanged)
    Q_PROPERTY(bool alwaysOnTop READ alwaysOnTop NOTIFY stateChanged)
    Q_PROPERTY(bool dragSeeking READ dragSeeking NOTIFY stateChanged)
    Q_PROPERTY(int dragOffset READ dragOffset NOTIFY stateChanged)
    Q_PROPERTY(QString dragTargetText READ dragTargetText NOTIFY stateChanged)
    Q_PROPERTY(bool episodeButtonShown READ episodeButtonShown NOTIFY mediaChanged)

    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(QString volumeIcon READ volumeIcon NOTIFY volumeChanged)
    Q_PROPERTY(int speedIndex READ speedIndex NOTIFY speedChanged)
    Q_PROPERTY(QStringList speedLabels READ speedLabels CONSTANT)

    Q_PROPERTY(QString positionText READ positionText NOTIFY timesChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY timesChanged)
    // The timeline: 0 to the duration in seconds; the position, or 0 past the duration.
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY timesChanged)
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY timesChanged)

    // What a desktop media-key service shows.
    Q_PROPERTY(QString titleName READ titleName NOTIFY mediaChanged)
    Q_PROPERTY(int episodeIndex READ episodeIndex NOTIFY mediaChanged)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY mediaChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY mediaChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY mediaChanged)
    Q_PROPERTY(qint64 positionSeconds READ positionSeconds NOTIFY timesChanged)
    Q_PROPERTY(qint64 durationSeconds READ durationSeconds NOTIFY timesChanged)

public:
    static constexpr int toolBarHideMs = 8000;
    static constexpr qint64 stepSeconds = 15;
    static constexpr int dragDeadZone = 3;
    static constexpr QSize miniSize{300, 200};
    static constexpr QSize normalSize{1070, 720};

    explicit PlayerControlsModel(QObject *parent = nullptr);
    ~PlayerControlsModel() override;

    [[nodiscard]] MoviePlayerV3Model *page() const { return m_page; }
    void setPage(MoviePlayerV3Model *page);
    [[nodiscard]] QWindow *window() const { return m_windowControl.window(); }
    void setWindow(QWindow *window);

    [[nodiscard]] bool toolBarShown() const { return m_toolBarShown; }
    [[nodiscard]] bool qualityListShown() const { return m_page && m_page->qualityListShown(); }
    [[nodiscard]] bool qualityPanelShown() const { return m_toolBarShown && qualityListShown(); }
    [[nodiscard]] bool kisimListShown() const { return m_page && m_page->kisimListShown(); }
    [[nodiscard]] bool speedListShown() const { return m_speedListShown; }
    [[nodiscard]] bool volumeShown() const { return m_volumeShown; }
    [[nodiscard]] bool subtitlePanelShown() const { return m_subtitlePanelShown; }
    [[nodiscard]] int fitIndex() const { return m_fitIndex; }
    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    [[nodiscard]] bool miniMode() const { return m_miniMode; }
    [[nodiscard]] bool alwaysOnTop() const { return m_alwaysOnTop; }
    [[nodiscard]] bool dragSeeking() const { return m_dragSeeking; }
    [[nodiscard]] int dragOffset() const { return m_dragOffset; }
    [[nodiscard]] QString dragTargetText() const;
    [[nodiscard]] bool episodeButtonShown() const;
    [[nodiscard]] double volume() const;
    [[nodiscard]] QString volumeIcon() const { return PlayerTexts::volumeIcon(volume()); }
    [[nodiscard]] int speedIndex() const;
    [[nodiscard]] QStringList speedLabels() const;
    [[nodiscard]] QString positionText() const { return PlayerTexts::formatTime(positionSeconds()); }
    [[nodiscard]] QString durationText() const { return PlayerTexts::formatTime(durationSeconds()); }
    [[nodiscard]] double sliderValue() const;
    [[nodiscard]] double sliderMaximum() const { return double(durationSeconds()); }
    [[nodiscard]] QString titleName() const;
    [[nodiscard]] int episodeIndex() const;
    [[nodiscard]] QString posterUrl() const;
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool canGoNext() const;
    [[nodiscard]] qint64 positionSeconds() const;
    [[nodiscard]] qint64 durationSeconds() const;

    // Panels opened or closed outright (the subtitle panel's own close button; tests).
    Q_INVOKABLE void setSubtitlePanelShown(bool shown) { setShown(m_subtitlePanelShown, shown); }
    void setSpeedListShown(bool shown) { setShown(m_speedListShown, shown); }
    void setVolumeShown(bool shown) { setShown(m_volumeShown, shown); }

    [[nodiscard]] bool toolBarTimerActive() const { return m_toolBarTimer.isActive(); }
    void setHideDelayForTests(int ms) { m_toolBarTimer.setInterval(ms); }
    [[nodiscard]] WindowControl &windowControl() { return m_windowControl; }

    // Opening the page: the bar is shown and its timer runs.
    Q_INVOKABLE void start();
    // (Re)starts the hide timer.
    Q_INVOKABLE void checkToolBar();

    // Pointer on the picture, the bar and the panels.
    Q_INVOKABLE void onTapScreen();
    Q_INVOKABLE void onHoverBar();
    Q_INVOKABLE void onHoverPanel();
    Q_INVOKABLE void onPointerPress(qreal x);
    Q_INVOKABLE void onPointerMove(qreal x);
    // True when the press was a drag (so it is not a click as well).
    Q_INVOKABLE bool onPointerRelease(qreal x);
    Q_INVOKABLE void onPinch(qreal scale);

    // Buttons.
    Q_INVOKABLE void goBackward();
    Q_INVOKABLE void goForward();
    Q_INVOKABLE void onPlayPauseButton();
    Q_INVOKABLE void onSpeedButton();
    Q_INVOKABLE void onSpeedPicked(int index);
    Q_INVOKABLE void onVolumeButton();
    Q_INVOKABLE void onVolumeSlider(double value);
    Q_INVOKABLE void onShowQualtyList();
    Q_INVOKABLE void onQualtyPicked(const QString &quality);
    Q_INVOKABLE void onKisimButton();
    Q_INVOKABLE void onKisimPicked(int index);
    Q_INVOKABLE void onSubtitleButton();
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
    void pageChanged();
    void windowChanged();
    void stateChanged();
    void mediaChanged();
    void timesChanged();
    void volumeChanged();
    void speedChanged();
    // A seek went to the engine (whole seconds).
    void seeked(qint64 seconds);

private:
    using Duration = MoviePlayerV3Model::Duration;

    void act(PlayerKey key);

    void seek(Duration position);
    void volumeStep(double delta);
    void togglePlaying();
    void onToolBarTimeout();
    void setFullScreen(bool on);
    // Closes the panels named; redraws when something changed.
    void setShown(bool &flag, bool shown);
    void closeQualityAndKisim();
    void restoreWindow(bool animated);

    QPointer<MoviePlayerV3Model> m_page;
    QList<QMetaObject::Connection> m_pageConnections;
    WindowControl m_windowControl;
    QTimer m_toolBarTimer;

    bool m_toolBarShown = true;
    bool m_speedListShown = false;
    bool m_volumeShown = false;
    bool m_subtitlePanelShown = false;
    int m_fitIndex = 0;
    bool m_fullScreen = false;
    bool m_miniMode = false;
    bool m_alwaysOnTop = false;
    qreal m_dragStartX = 0;
    int m_dragOffset = 0;
    bool m_dragSeeking = false;
    bool m_disposed = false;
};

} // namespace tamrix
