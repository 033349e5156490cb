/*
 * Takes a player page from its route to a playing engine. start() loads the title detail;
 * playerSuorceUpdate() then fetches the episode's sources, settles the quality, gets the address
 * and has the view replace its engine. Episode and quality switches re-enter at that second step.
 * Engine events update position, duration and playing state, and reaching the end moves on to the
 * next episode. The requests are asynchronous, so a player serial decides whose events count. The
 * route must be set before start(), and the view before the address arrives.
 */
#include "MoviePlayerV3Model.h"

#include "config/UiLog.h"
#include "core/AppState.h"
#include "core/Async.h"
#include "core/Describe.h"
#include "core/EventBus.h"
#include "core/LocalStore.h"
#include "core/PlayerFirstFrameEvent.h"
#include "core/UtileLinks.h"
#include "model/JsonRead.h"
#include "player/DiyPlayer.h"
#include "player/DiyPlayerController.h"
#include "player/DiyPlayerState.h"
#include "router/AppRoter.h"
#include "services/Movie.h"
#include "services/UserMovieServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace tamrix {

namespace {

using std::chrono::duration_cast;
using std::chrono::seconds;

const QString kDefaultQuality = QStringLiteral("480P");

// Drops the fraction: 59.9 s gives 59. The controls, the reports and the end-of-episode check
// share this rounding, so they agree on the second.
qint64 wholeSeconds(std::chrono::microseconds t)
{
    return duration_cast<seconds>(t).count();
}

// A source without a quality label counts as 480P, both when marking the current entry and when
// checking whether the wanted quality exists.
QString qualityOf(const UrlInfo &info)
{
    return info.quality.value_or(kDefaultQuality);
}

} // namespace

MoviePlayerV3Model::MoviePlayerV3Model(QObject *parent) : QObject(parent), m_reports([this] { return playback(); })
{
    connect(&m_reports, &PlayerReportChain::reportSent, this, &MoviePlayerV3Model::reportSent);
    connect(&m_reports, &PlayerReportChain::reportAnswered, this, &MoviePlayerV3Model::reportAnswered);
}

// Only stops the reports and releases the display. Saving the position is left to goBack() or
// leavePage(), which must run before this.
MoviePlayerV3Model::~MoviePlayerV3Model()
{
    dispose();
}

// Index 3 has to stay 1.0: m_speedIndex starts there and playerInitSeccess() sends no speed for
// it. A new entry in front of it means changing both.
const QList<double> &MoviePlayerV3Model::speeds()
{
    static const QList<double> list{0.5, 0.67, 0.8, 1.0, 1.25, 1.5, 2.0};
    return list;
}

// Only stores the values and loads nothing; start() takes the episode from here and
// getMovieDetail() the title id.
void MoviePlayerV3Model::setRoute(const QString &route)
{
    if (route == m_route)
        return;
    m_route = route;
    const QVariantMap args = AppRoter::routeArgs(route);
    const auto integer = [&args](const char *key) {
        bool ok = false;
        const qint64 n = args.value(QLatin1String(key)).toLongLong(&ok);
        return ok ? n : 0;
    };
    m_routeId = integer("id");
    m_routeKisim = integer("curKisimIndex");
    m_routeCurSec = integer("curSec");
    Q_EMIT routeChanged();
}

void MoviePlayerV3Model::setView(DiyPlayer *view)
{
    if (view == m_view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
}

QString MoviePlayerV3Model::name() const
{
    return m_movieDetail ? m_movieDetail->name.value_or(QString()) : QString();
}

int MoviePlayerV3Model::type() const
{
    return m_movieDetail ? int(m_movieDetail->type.value_or(0)) : 0;
}

QVariantList MoviePlayerV3Model::setList() const
{
    QVariantList out;
    if (m_movieDetail && m_movieDetail->set_list) {
        for (const SetList &s : *m_movieDetail->set_list)
            out.append(QVariantMap{{QStringLiteral("index"), s.index.value_or(1)},
                                   {QStringLiteral("current"), s.index.value_or(1) == m_curKisimIndex}});
    }
    return out;
}

// The quality is shown as delivered but compared through qualityOf(): an unlabelled source has an
// empty quality text, yet is marked current while 480P is chosen.
QVariantList MoviePlayerV3Model::urlInfo() const
{
    QVariantList out;
    if (m_movieDetail && m_movieDetail->url_info) {
        for (const UrlInfo &u : *m_movieDetail->url_info)
            out.append(QVariantMap{{QStringLiteral("name"), u.name.value_or(QString())},
                                   {QStringLiteral("quality"), u.quality.value_or(QString())},
                                   {QStringLiteral("current"), qualityOf(u) == m_curQualty}});
    }
    return out;
}

qint64 MoviePlayerV3Model::positionSeconds() const
{
    return wholeSeconds(m_position);
}

qint64 MoviePlayerV3Model::durationSeconds() const
{
    return wholeSeconds(m_duration);
}

void MoviePlayerV3Model::setSliderDragging(bool dragging)
{
    if (dragging == m_sliderDragging)
        return;
    m_sliderDragging = dragging;
    Q_EMIT stateChanged();
}

// The value set here is also what reports, the save on leaving and the start position after a
// quality switch use, not just what the slider shows.
void MoviePlayerV3Model::showPosition(Duration position)
{
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT positionChanged();
}

void MoviePlayerV3Model::setKisimListShown(bool shown)
{
    if (shown == m_kisimListShown)
        return;
    m_kisimListShown = shown;
    Q_EMIT stateChanged();
}

void MoviePlayerV3Model::setQualityListShown(bool shown)
{
    if (shown == m_qualityListShown)
        return;
    m_qualityListShown = shown;
    Q_EMIT stateChanged();
}

DiyPlayerController *MoviePlayerV3Model::playerController() const
{
    // Both tests are needed: m_hasPlayer stays true once set, while the QPointer turns null when
    // the view is destroyed.
    return m_hasPlayer && m_view ? m_view->controller() : nullptr;
}

// Episode numbers are 1-based and compared with the number of entries: with 12 entries, episode 11
// has a next one and 12 has not. A title without a list counts as one episode.
bool MoviePlayerV3Model::hasNextKisim() const
{
    const qint64 episodes = m_movieDetail && m_movieDetail->set_list ? m_movieDetail->set_list->size() : 1;
    return m_curKisimIndex < episodes;
}

// Out-of-range values are clamped, not refused. The fraction is kept here but cut for the engine:
// 72.9 is stored and 72 is sent. Without a player the value is only stored, and
// playerInitSeccess() applies it later.
void MoviePlayerV3Model::setVolume(double volume)
{
    volume = qBound(0.0, volume, 100.0);
    if (volume == m_volume)
        return;
    m_volume = volume;
    if (m_hasPlayer && m_view)
        m_view->controller()->setVolume(int(m_volume));
    Q_EMIT volumeChanged();
}

void MoviePlayerV3Model::setSpeedIndex(int index)
{
    if (index < 0 || index >= speeds().size() || index == m_speedIndex)
        return;
    m_speedIndex = index;
    if (m_hasPlayer && m_view)
        m_view->controller()->setSpeed(speeds().at(m_speedIndex));
    Q_EMIT speedChanged();
}

int MoviePlayerV3Model::progress() const
{
    const qint64 total = durationSeconds();
    if (total <= 0)
        return 0;
    // Multiplying before dividing keeps the integer result useful: 754 s of 1500 s is 75400 / 1500
    // = 50, rounded down.
    return int(positionSeconds() * 100 / total);
}

void MoviePlayerV3Model::start()
{
    qCDebug(lcPlayerPage) << "page opened";
    m_awake.prevent(QStringLiteral("Playing a video"));
    m_curQualty = LocalStore::curQualtyKey().value_or(kDefaultQuality);
    m_curKisimIndex = int(m_routeKisim);
    Q_EMIT stateChanged();
    // mpv and its picture start while the three requests are out; the first address only opens.
    if (m_view)
        m_view->prepare();
    getMovieDetail();
}

// Does nothing while a request is out or once the detail is loaded. After a failed or unreadable
// answer the flag is clear and the detail still empty, so a later call can try again.
void MoviePlayerV3Model::getMovieDetail()
{
    if (m_movieDetail || m_detailRequested)
        return;
    m_detailRequested = true;
    async::then(
        Movie::getDetailV5(m_routeId), this,
        [this](const QJsonObject &envelope) {
            m_detailRequested = false;
            qCDebug(lcPlayerPage) << "detail answered";
            const QJsonValue data = envelope.value(QLatin1String("data"));
            if (!data.isObject()) {
                qCWarning(lcPlayerPage) << "title" << m_routeId << "has no detail; nothing to play";
                return;
            }
            try {
                // Must be stored before playerSuorceUpdate() runs, which takes the movie id from
                // it and writes the episode's sources into it.
                m_movieDetail = MovieDetail::fromJson(data.toObject());
            } catch (const std::exception &e) {
                qCWarning(lcPlayerPage) << "title detail unreadable:" << e.what();
                return;
            }
            Q_EMIT stateChanged();
            playerSuorceUpdate();
            Q_EMIT subtitleListWanted();
        },
        [this](const std::exception_ptr &error) {
            m_detailRequested = false;
            qCWarning(lcPlayerPage) << "title detail failed:" << describe(error);
        });
}

// Every route to a new engine passes through here. The caller sets m_curKisimIndex or m_curQualty
// first, because the requests read those members rather than arguments.
void MoviePlayerV3Model::playerSuorceUpdate(const QString &actionKey)
{
    m_loading = true;
    // A quality switch keeps the episode and so its subtitles; on the first load getMovieDetail()
    // asks for the list itself.
    if (actionKey == QLatin1String("kisim"))
        Q_EMIT subtitleListWanted();
    // The engine playing now is on its way out: its position is no longer the page's.
    m_listening = 0;
    Q_EMIT stateChanged();
    const qint64 movieId = m_movieDetail ? m_movieDetail->id.value_or(0) : 0;
    // Should no new player come of this, the one on screen goes on being heard.
    const auto keepListening = [this] { m_listening = m_playerSerial; };
    async::then(
        Movie::getUrlInfoV2(movieId, m_curKisimIndex), this,
        [this, actionKey, keepListening](const QJsonObject &data) {
            qCDebug(lcPlayerPage) << "sources answered";
            if (data.isEmpty()) {
                // Refused (an episode that is not out): no player; loading stays on.
                qCWarning(lcPlayerPage) << "no sources for episode" << m_curKisimIndex;
                keepListening();
                return;
            }
            const QJsonValue list = data.value(QLatin1String("url_info"));
            if (list.isArray() && m_movieDetail) {
                try {
                    // Collected in a local list first, so an unreadable entry halfway through
                    // leaves the previous sources whole.
                    QList<UrlInfo> infos;
                    for (const QJsonValue &v : list.toArray()) {
                        if (!v.isObject())
                            throw JsonReadError(QStringLiteral("a source is not an object"));
                        infos.append(UrlInfo::fromJson(v.toObject()));
                    }
                    m_movieDetail->url_info = infos;
                } catch (const std::exception &e) {
                    // Keep what the detail had rather than drop every source.
                    qCWarning(lcPlayerPage) << "episode sources unreadable:" << e.what();
                }
            }
            // Has to come after the new sources are stored and before the quality is saved or sent
            // with the address request.
            applyQualityCheck();

            Duration startPosition{0};
            // Only the user's own quality choice is remembered; a fallback made during an episode
            // change does not overwrite it. Playback resumes from the position shown, which the
            // old engine can no longer move.
            if (actionKey == QLatin1String("quality")) {
                LocalStore::setCurQualtyKey(m_curQualty);
                // The route's position applies only to the first player and only to the episode it
                // was given for. With curKisimIndex=3 and curSec=90, episode 3 opens at 90 s, but
                // returning to it later starts at 0.
                startPosition = m_position;
            } else if (m_routeCurSec > 0 && m_routeKisim == m_curKisimIndex && !m_hasPlayer) {
                startPosition = seconds(m_routeCurSec);
            } else {
                m_position = Duration{0};
                Q_EMIT positionChanged();
            }
            // A zero duration keeps the end check in onEnginePosition() quiet until the new engine
            // reports its own length; the old length could otherwise end the new episode early.
            m_duration = Duration{0};
            Q_EMIT durationChanged();

            async::then(getPlayUrl(), this,
                        [this, startPosition](const QString &url) { createPlayer(url, startPosition); });
        },
        [keepListening](const std::exception_ptr &error) {
            // No player for this resolution; loading stays on, so the end check stays quiet.
            qCWarning(lcPlayerPage) << "episode sources failed:" << describe(error);
            keepListening();
        });
}

// Keeps the wanted quality if a source offers it, otherwise takes the last source's: wanting 1080P
// from 480P and 720P, in that order, gives 720P. An empty list leaves the choice as it is.
void MoviePlayerV3Model::applyQualityCheck()
{
    if (!m_movieDetail || !m_movieDetail->url_info) {
        m_curQualty.clear(); // the server chooses
        return;
    }
    const QList<UrlInfo> &infos = *m_movieDetail->url_info;
    if (infos.isEmpty())
        return;
    for (const UrlInfo &info : infos) {
        if (qualityOf(info) == m_curQualty)
            return;
    }
    m_curQualty = infos.last().quality.value_or(QString());
}

QFuture<QString> MoviePlayerV3Model::getPlayUrl()
{
    const qint64 movieId = m_movieDetail ? m_movieDetail->id.value_or(0) : 0;
    // QPromise can only be moved, while both handlers need it, so they share it through copies of
    // `finish`. Each path calls `finish` exactly once.
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> future = promise->future();
    const auto finish = [promise](const QString &url) {
        promise->addResult(url);
        promise->finish();
    };
    async::then(
        Movie::getUrlV4(movieId, m_curKisimIndex, m_curQualty), this,
        [this, finish](const QJsonObject &envelope) {
            // Any code but 1 is a refusal and ends as an empty address, not as an error, so
            // createPlayer() still runs and announces "".
            if (envelope.value(QLatin1String("code")).toInt() != 1) {
                finish(QString());
                return;
            }
            const QJsonValue data = envelope.value(QLatin1String("data"));
            const QJsonValue url = data.toObject().value(QLatin1String("url"));
            if (!url.isString()) {
                qCWarning(lcPlayerPage) << "play address answer without a url";
                finish(QString());
                return;
            }
            const QString address = Utile::getHandleSrc(url.toString());
            // The server may serve another quality than the one asked for. The page then shows and
            // reports the served one; the stateChanged in createPlayer() publishes it.
            const QJsonValue served = data.toObject().value(QLatin1String("quality"));
            if (served.isString())
                m_curQualty = served.toString();
            else
                qCWarning(lcPlayerPage) << "play address answer without its quality; keeping" << m_curQualty;
            finish(address);
        },
        [finish](const std::exception_ptr &error) {
            qCWarning(lcPlayerPage) << "play address failed:" << describe(error);
            finish(QString());
        });
    // A page gone before the answer drops the promise, which then ends as cancelled.
    return future;
}

void MoviePlayerV3Model::createPlayer(const QString &url, Duration startPosition)
{
    if (m_disposed)
        return;
    if (!m_view) {
        qCWarning(lcPlayerPage) << "no view to play in";
        return;
    }
    qCDebug(lcPlayerPage) << "address answered";
    // Numbered before replace(), so that playerInitSeccess() picks up the new serial even when it
    // is called back at once. Counting starts at 1, which leaves 0 free to mean that nobody is
    // heard.
    m_listening = ++m_playerSerial;
    m_view->replace(QUrl(url), [this, startPosition](DiyPlayer *player) { playerInitSeccess(player, startPosition); });
    m_hasPlayer = true;
    m_loading = false;
    Q_EMIT stateChanged();
    Q_EMIT playerCreated(url);
}

void MoviePlayerV3Model::playerInitSeccess(DiyPlayer *player, Duration startPosition)
{
    // Taken from the player itself: playerController() gives null until m_hasPlayer is set, which
    // for the first player happens only after replace() returns.
    DiyPlayerController *controller = player->controller();
    QPointer<DiyPlayer> guard(player);
    const quint64 serial = m_playerSerial;
    // The serial is captured by value. While player 1 is being replaced m_listening is 0, then 2,
    // so late events of player 1 are dropped; if the sources fail it returns to 1 and they count
    // again.
    const auto heard = [this, serial] { return serial == m_listening; };
    controller->initialize(this, [this, guard, startPosition, heard] {
        if (heard())
            onEngineInitialize(guard, startPosition);
    });
    controller->setVolume(int(m_volume));
    // Users expect their speed to stay when the episode or quality changes.
    if (m_speedIndex != 3)
        controller->setSpeed(speeds().at(m_speedIndex));
    controller->position(this, [this, heard](Duration position) {
        if (heard())
            onEnginePosition(position);
    });
    controller->duration(this, [this, heard](std::optional<Duration> duration) {
        if (heard())
            onEngineDuration(duration);
    });
    controller->playerStatus(this, [this, heard](const DiyPlayerState &state) {
        if (heard())
            onEngineStatus(state);
    });
}

void MoviePlayerV3Model::onEngineInitialize(const QPointer<DiyPlayer> &player, Duration startPosition)
{
    // The player may be gone by the time the engine is ready; then only the seek is skipped.
    if (player)
        player->controller()->seekTo(startPosition);
    playingSync(true);
}

void MoviePlayerV3Model::onEnginePosition(Duration position)
{
    // A drag holds back only the shown position; the end check below uses the engine's own value
    // and goes on working.
    if (!m_sliderDragging && position != m_position) {
        m_position = position;
        Q_EMIT positionChanged();
    }

    // The end of the episode: move on, unless this is the last one or a switch is under way.
    const qint64 total = durationSeconds();
    // Compared in whole seconds, so a 60.9 s episode counts as ended from 60.0 s on. A total of 0
    // means the length is not known yet or is under a second.
    if (total == 0 || wholeSeconds(position) < total)
        return;
    if (hasNextKisim() && !m_loading)
        onKisimPress(m_curKisimIndex + 1);
}

void MoviePlayerV3Model::onEngineDuration(std::optional<Duration> duration)
{
    m_duration = duration.value_or(Duration{0});
    Q_EMIT durationChanged();
}

void MoviePlayerV3Model::onEngineStatus(const DiyPlayerState &state)
{
    if (state.type() != DiyPlayerType::isPlaying)
        return;
    m_isPlaying = state.value();
    Q_EMIT stateChanged();
}

// Runs `then` at once when someone is signed in. Otherwise it waits for the login page, and any
// result but "ok" drops the action.
void MoviePlayerV3Model::whenSignedIn(std::function<void()> then)
{
    if (AppState::currentUser()) {
        then();
        return;
    }
    async::then(AppRoter::router()->showLogin(), this, [then = std::move(then)](const std::optional<QString> &result) {
        if (result && *result == QLatin1String("ok"))
            then();
    });
}

void MoviePlayerV3Model::closeLists()
{
    m_kisimListShown = false;
    m_qualityListShown = false;
    Q_EMIT stateChanged();
}

void MoviePlayerV3Model::onKisimPress(int index)
{
    Q_EMIT kisimPressed(index);
    whenSignedIn([this, index] {
        closeLists();
        // Pressing the current episode only closes the lists; playback is not restarted.
        if (index == m_curKisimIndex)
            return;
        m_curKisimIndex = index;
        Q_EMIT stateChanged();
        playerSuorceUpdate(QStringLiteral("kisim"));
    });
}

void MoviePlayerV3Model::chooseQuality(const QString &quality)
{
    whenSignedIn([this, quality] { onQualtyPress(quality); });
}

void MoviePlayerV3Model::onQualtyPress(const QString &quality)
{
    closeLists();
    if (quality == m_curQualty)
        return;
    m_curQualty = quality;
    Q_EMIT stateChanged();
    playerSuorceUpdate(QStringLiteral("quality"));
}

// Read afresh by the report chain through the callback given in the constructor. The movie type
// stays unset until the detail has arrived.
PlayerReportChain::Playback MoviePlayerV3Model::playback() const
{
    PlayerReportChain::Playback now;
    now.movieId = m_routeId;
    now.setIndex = m_curKisimIndex;
    if (m_movieDetail)
        now.movieType = m_movieDetail->type;
    now.resolution = m_curQualty;
    now.durationSeconds = durationSeconds();
    now.positionSeconds = positionSeconds();
    now.playing = m_isPlaying;
    return now;
}

void MoviePlayerV3Model::playingSync(bool reload, bool stop)
{
    m_reports.send(reload, stop);
}

void MoviePlayerV3Model::goBack()
{
    // A double click on the arrow must not save twice or close the page below as well.
    if (!leavePageOnce())
        return;
    // Last: closing the page may destroy this model.
    AppRoter::router()->pop();
}

void MoviePlayerV3Model::leavePage()
{
    (void)leavePageOnce();
}

bool MoviePlayerV3Model::leavePageOnce()
{
    if (m_leaving || m_disposed)
        return false;
    // Set before anything is sent, so a leavePage() caused by the pop in goBack() finds the work
    // done and does not save again.
    m_leaving = true;
    const int percent = progress();
    const qint64 curSec = positionSeconds();
    // The answer is only logged, and may come after the page is gone.
    async::then(
        UserMovieServer::savePlayData(m_routeId, m_curKisimIndex, percent, int(curSec)), QCoreApplication::instance(),
        [](const QJsonObject &envelope) {
            qCInfo(lcPlayerPage).noquote() << "savePlayData:" << QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        },
        [](const std::exception_ptr &error) { qCInfo(lcPlayerPage) << "savePlayData failed:" << describe(error); });
    playingSync(false, true);
    return true;
}

// Announced once per page: engines created later for another episode or quality do not fire the
// event again.
void MoviePlayerV3Model::onFirstFrame()
{
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    qCDebug(lcPlayerPage) << "first frame on screen";
    EventBus::instance().fire(PlayerFirstFrameEvent{});
}

void MoviePlayerV3Model::dispose()
{
    if (m_disposed)
        return;
    // From here on createPlayer() ignores a late address and leavePageOnce() refuses, so the save
    // and the final report have to come first.
    m_disposed = true;
    m_reports.dispose();
    m_awake.allow();
}

} // namespace tamrix
