#pragma once

#include "PlayerReportChain.h"

#include "model/MovieDetail.h"
#include "platform/DisplaySleep.h"
#include "player/DiyPlayer.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <optional>

namespace tamrix {

class DiyPlayerState;

// The player page: from a title id to a playing engine, which quality to ask for and
// remember, where to start, episode and quality switches, the move to the next episode
// at the end and what leaving saves; its report chain tells the service how far playback got.
// QML draws; this decides.
class MoviePlayerV3Model : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)
    // The view every new engine is shown in (the page's picture layer).
    Q_PROPERTY(tamrix::DiyPlayer *view READ view WRITE setView NOTIFY viewChanged)

    Q_PROPERTY(int curKisimIndex READ curKisimIndex NOTIFY stateChanged)
    Q_PROPERTY(QString curQualty READ curQualty NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasPlayer READ hasPlayer NOTIFY stateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY stateChanged)
    Q_PROPERTY(QString name READ name NOTIFY stateChanged)
    Q_PROPERTY(int type READ type NOTIFY stateChanged)
    // {index, current} per episode and {name, quality, current} per source, for the panels.
    Q_PROPERTY(QVariantList setList READ setList NOTIFY stateChanged)
    Q_PROPERTY(QVariantList urlInfo READ urlInfo NOTIFY stateChanged)
    Q_PROPERTY(bool kisimListShown READ kisimListShown NOTIFY stateChanged)
    Q_PROPERTY(bool qualityListShown READ qualityListShown NOTIFY stateChanged)

    // Whole seconds, as the controls show them.
    Q_PROPERTY(qint64 positionSeconds READ positionSeconds NOTIFY positionChanged)
    Q_PROPERTY(qint64 durationSeconds READ durationSeconds NOTIFY durationChanged)
    Q_PROPERTY(bool sliderDragging READ sliderDragging WRITE setSliderDragging NOTIFY stateChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(int speedIndex READ speedIndex WRITE setSpeedIndex NOTIFY speedChanged)

public:
    using Duration = std::chrono::microseconds;

    explicit MoviePlayerV3Model(QObject *parent = nullptr);
    ~MoviePlayerV3Model() override;

    // The playback speeds offered; speedIndex points into it (3 is normal speed).
    static const QList<double> &speeds();

    [[nodiscard]] QString route() const { return m_route; }
    // Reads "id", "curKisimIndex" and "curSec"; a missing or unreadable one counts as 0.
    void setRoute(const QString &route);
    [[nodiscard]] DiyPlayer *view() const { return m_view; }
    void setView(DiyPlayer *view);

    [[nodiscard]] qint64 routeId() const { return m_routeId; }
    [[nodiscard]] int curKisimIndex() const { return m_curKisimIndex; }
    [[nodiscard]] QString curQualty() const { return m_curQualty; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool hasPlayer() const { return m_hasPlayer; }
    [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
    [[nodiscard]] bool hasDetail() const { return m_movieDetail.has_value(); }
    [[nodiscard]] const std::optional<MovieDetail> &movieDetail() const { return m_movieDetail; }
    [[nodiscard]] QString name() const;
    [[nodiscard]] int type() const;
    [[nodiscard]] QVariantList setList() const;
    [[nodiscard]] QVariantList urlInfo() const;
    [[nodiscard]] bool kisimListShown() const { return m_kisimListShown; }
    [[nodiscard]] bool qualityListShown() const { return m_qualityListShown; }
    void setKisimListShown(bool shown);
    void setQualityListShown(bool shown);
    // The controller of the player on screen; null before the first one (commands are skipped then).
    [[nodiscard]] DiyPlayerController *playerController() const;
    // There is an episode after this one to move on to (the end-of-episode rule).
    [[nodiscard]] bool hasNextKisim() const;

    [[nodiscard]] Duration position() const { return m_position; }
    [[nodiscard]] Duration duration() const { return m_duration; }
    [[nodiscard]] qint64 positionSeconds() const;
    [[nodiscard]] qint64 durationSeconds() const;
    [[nodiscard]] bool sliderDragging() const { return m_sliderDragging; }
    void setSliderDragging(bool dragging);
    // Changes the shown position without seeking (a drag under way, or a seek just asked for).
    void showPosition(Duration position);
    [[nodiscard]] double volume() const { return m_volume; }
    // Stored and sent to the engine (as a whole percentage).
    void setVolume(double volume);
    [[nodiscard]] int speedIndex() const { return m_speedIndex; }
    void setSpeedIndex(int index);

    // Whole-second position over whole-second duration, in percent; 0 without a duration.
    [[nodiscard]] int progress() const;
    [[nodiscard]] bool syncTimerPending() const { return m_reports.pending(); }
    [[nodiscard]] bool displayKeptAwake() const { return m_awake.preventing(); }

    // Opening the page: keep the display awake, take the remembered quality and the
    // route's episode, then load the title.
    Q_INVOKABLE void start();
    void getMovieDetail();
    // `actionKey` is "" (first load), "kisim" (episode change) or "quality".
    void playerSuorceUpdate(const QString &actionKey = {});
    // The address to play, "" when there is none.
    QFuture<QString> getPlayUrl();
    // Subscribes the page to a new player's streams.
    void playerInitSeccess(DiyPlayer *player, Duration startPosition);

    // Asks for sign-in when nobody is signed in, then switches episode.
    Q_INVOKABLE void onKisimPress(int index);
    // An entry of the quality list: asks for sign-in when nobody is signed in, then switches.
    Q_INVOKABLE void chooseQuality(const QString &quality);
    Q_INVOKABLE void onQualtyPress(const QString &quality);

    // One progress report; `reload` and `stop` cancel the pending follow-up first.
    void playingSync(bool reload = false, bool stop = false);

    // The back button: save the position, send the final report, close the page.
    Q_INVOKABLE void goBack();
    // The page leaves the stack some other way (a newer player page takes its place, the
    // router pops it): the same save and final report, once.
    Q_INVOKABLE void leavePage();
    // However the page goes: no more reports, the display may sleep again.
    void dispose();
    // The view shows the current engine's first picture.
    Q_INVOKABLE void onFirstFrame();

    // What the engine streams deliver (public so tests can play long episodes in a moment).
    void onEngineInitialize(const QPointer<DiyPlayer> &player, Duration startPosition);
    void onEnginePosition(Duration position);
    void onEngineDuration(std::optional<Duration> duration);
    void onEngineStatus(const DiyPlayerState &state);

Q_SIGNALS:
    void routeChanged();
    void viewChanged();
    void stateChanged();
    void positionChanged();
    void durationChanged();
    void volumeChanged();
    void speedChanged();
    // A new engine was put in the view for `url` ("" when there was no address).
    void playerCreated(const QString &url);
    // An episode was pressed (or the end of one reached): the controls restart their timer.
    void kisimPressed(int index);
    // A report went out with these fields (before signing); none when nobody is stored.
    void reportSent(const QVariantMap &report);
    // The answer to a report (or its failure) has been dealt with.
    void reportAnswered();
    // The subtitle track list is due: the detail arrived, or the episode changed.
    void subtitleListWanted();

private:
    // The sign-in dialog first when nobody is signed in; `then` runs only when signed in.
    void whenSignedIn(std::function<void()> then);
    void applyQualityCheck();
    void createPlayer(const QString &url, Duration startPosition);
    void closeLists();
    // What a progress report says now.
    [[nodiscard]] PlayerReportChain::Playback playback() const;
    // Saves the position and sends the final report; false when that was done already.
    bool leavePageOnce();

    QString m_route;
    qint64 m_routeId = 0;
    qint64 m_routeKisim = 0;
    qint64 m_routeCurSec = 0;

    QPointer<DiyPlayer> m_view;
    int m_curKisimIndex = 1;
    QString m_curQualty = QStringLiteral("480P");
    std::optional<MovieDetail> m_movieDetail;
    bool m_detailRequested = false;
    bool m_hasPlayer = false;
    bool m_loading = true;
    bool m_isPlaying = false;
    Duration m_duration{0};
    Duration m_position{0};
    bool m_sliderDragging = false;
    double m_volume = 100;
    int m_speedIndex = 3;
    bool m_kisimListShown = false;
    bool m_qualityListShown = false;

    // Numbers every player; only the events of the one numbered m_listening count. None do
    // while a new source is being resolved, so the engine being replaced cannot overwrite
    // the new episode's start position.
    quint64 m_playerSerial = 0;
    quint64 m_listening = 0;

    PlayerReportChain m_reports;
    bool m_disposed = false;
    bool m_firstFrameSeen = false;
    bool m_leaving = false;
    DisplaySleep m_awake;
};

} // namespace tamrix
