// The player page's controller against the reference service and real libmpv: the quality
// it asks for and remembers, where playback starts, episode and quality switches, the move
// to the next episode, the chained progress reports, what leaving saves and what disposal
// stops. Long episodes are simulated by feeding the engine handlers over a real engine.
#include "UiTestSupport.h"

#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/LocalStore.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "model/UserModel.h"
#include "pages/player/MoviePlayerV3Model.h"
#include "player/DiyPlayer.h"
#include "player/DiyPlayerController.h"
#include "player/DiyPlayerState.h"
#include "player/DiyPlayerType.h"
#include "player/ExtPlayerController.h"
#include "router/AppRoter.h"
#include "services/UserMovieServer.h"
#include "services/UserServer.h"
#include "support/BusFlush.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"
#include "support/TestProfile.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using namespace tamrix;
using namespace tamrix::test;
using namespace std::chrono_literals;
using Model = MoviePlayerV3Model;

namespace {

// Starting an engine, playing a few seconds of a clip: generous for a busy machine.
constexpr int kWaitMs = 20000;
// A chain sends its next report an interval (1 s, the timer may be 5 % early) after the answer.
constexpr qint64 kMinChainGapMs = 900;
// In seconds, 45 minutes. The last five minutes of such an episode begin after 2400 s, far from
// the positions a short real clip reaches, so its reports can form a chain.
constexpr qint64 kLongEpisode = 2700;

const QString pathUrlInfo = QStringLiteral("/tvapi/movieController/getUrlInfoV2");
const QString pathPlayUrl = QStringLiteral("/api/movieController/getUrlV4");
const QString pathDetail = QStringLiteral("/api/movieController/getDetailV5");
const QString pathReport = QStringLiteral("/api/v1/playing/");

// Builds the route the page is given. A curSec of 0 is left out altogether, so route(1, 2, 15)
// ends in "&curSec=15", while route(1, 2) has no resume position.
QString route(qint64 id, int episode, qint64 curSec = 0)
{
    QString r = QStringLiteral("/player?id=%1&curKisimIndex=%2").arg(id).arg(episode);
    if (curSec > 0)
        r += QStringLiteral("&curSec=%1").arg(curSec);
    return r;
}

// An engine value that is not known yet counts as not near, so a retrying check goes on waiting.
// qFuzzyCompare works relative to its operands and is no use against 0; the callers compare with
// 1.5 and 0.4.
bool near(std::optional<double> value, double want)
{
    return value && qFuzzyCompare(*value, want);
}

// A report without an action gives 0, which none of the tests expects, so it fails the comparison.
int actionOf(const QVariantMap &report)
{
    return report.value(QStringLiteral("action")).toInt();
}

// The player page as the app builds it: a shown window, the video view in it, the model.
class Page
{
public:
    // Wires everything before the model starts, so no early signal is missed: the view goes into
    // the window, the model gets its route and view, then the recorders are connected. The clock
    // runs from here, and only differences between its readings are used.
    explicit Page(const QString &route)
    {
        window.resize(480, 270);
        view = new DiyPlayer(window.contentItem());
        model.setRoute(route);
        model.setView(view);
        // Tags each position with the number of engines created so far, which is how
        // firstPositionFrom() tells one engine from the next. The position counts microseconds, so
        // dividing by 1000 stores milliseconds.
        QObject::connect(&model, &Model::positionChanged, &model, [this] {
            positions.append({int(created.count()), qint64(model.position().count() / 1000)});
        });
        // Fed by the same signal as the reports spy, so entry i here is the sending time of report
        // i.
        QObject::connect(&model, &Model::reportSent, &model, [this] { sentAtMs << clock.elapsed(); });
        // Connected after the model's own subscription, so the reload report is already out.
        QObject::connect(&model, &Model::playerCreated, &model, [this] {
            // A reload brings a new engine object, so the initialize connection has to be made
            // again after each playerCreated. The count stored there tells a test which reports
            // were out when that engine became ready.
            if (ExtPlayerController *engine = view->controller()->engine()) {
                QObject::connect(engine, &ExtPlayerController::initialize, &model,
                                 [this] { initialized << int(reports.count()); });
            }
        });
        clock.start();
    }

    // Shows the window without starting the model, for tests that look at the model's state before
    // the start.
    [[nodiscard]] bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // Starts the model only once the window is exposed. False means it never was exposed, and then
    // the model has not been started.
    [[nodiscard]] bool start()
    {
        if (!show())
            return false;
        model.start();
        return true;
    }

    // The engine keeps reporting the clip's real length; the page sees a 45-minute episode.
    void makeLong()
    {
        // The real length overwrites the fed one whenever the engine reports it, so it is put back
        // on each change. Feeding 2700 may emit the signal again; the comparison ends that
        // recursion because the duration is then already 2700.
        QObject::connect(&model, &Model::durationChanged, &model, [this] {
            if (model.durationSeconds() != kLongEpisode)
                model.onEngineDuration(std::chrono::seconds(kLongEpisode));
        });
        // Sets the length at once, before an engine has spoken. Called ahead of start(), it makes
        // even the first report see a long episode.
        model.onEngineDuration(std::chrono::seconds(kLongEpisode));
    }

    // Counts engines from the creation of the page, not from the call: 1 is the first load, 2 the
    // engine after the first switch. The wait succeeds at once if that many are ready already.
    [[nodiscard]] bool waitInitialized(int engines)
    {
        return QTest::qWaitFor([&] { return initialized.size() >= engines; }, kWaitMs);
    }

    // Stops the real engine so its events no longer overwrite what a test feeds.
    [[nodiscard]] bool pauseEngine()
    {
        // The pause is asynchronous, so the model has to show it before the wait for the last
        // events begins. Values fed earlier could be overwritten by positions the engine still had
        // on the way.
        view->controller()->pause();
        if (!QTest::qWaitFor([&] { return !model.isPlaying(); }, kWaitMs))
            return false;
        QTest::qWait(300); // the last position events of the pause
        return true;
    }

    // Hands the model an engine state through the handlers named for engine events. A negative
    // duration stands for "not known" and is passed as an empty optional. The status goes last, so
    // duration and position are already in place when it arrives.
    void feed(qint64 durationSeconds, qint64 positionSeconds, bool playing)
    {
        if (durationSeconds < 0)
            model.onEngineDuration(std::nullopt);
        else
            model.onEngineDuration(std::chrono::seconds(durationSeconds));
        model.onEnginePosition(std::chrono::seconds(positionSeconds));
        model.onEngineStatus(DiyPlayerState(DiyPlayerType::isPlaying, playing));
    }

    // Asks the controller each time, because the engine changes with a reload. A pointer kept
    // across a switch would refer to the replaced engine.
    [[nodiscard]] ExtPlayerController *engine() const { return view->controller()->engine(); }

    // Every report sent so far has had its answer dealt with: a chain can only go on from a
    // timer started there, so what is pending now is all that can still happen.
    [[nodiscard]] bool allAnswered() const
    {
        // With no report sent this is true at once (0 >= 0). Tests call it before checking the
        // timer, since a timer may be set only when the answer arrives and checking sooner would
        // prove nothing.
        return QTest::qWaitFor([this] { return answered.count() >= reports.count(); }, kWaitMs);
    }

    // The first position at or above `atLeastMs` that engine number `engine` (from 1) reported; -1 if none.
    [[nodiscard]] qint64 firstPositionFrom(int engine, qint64 atLeastMs) const
    {
        // Positions are stored in order of arrival, so the first match is the earliest. Tests ask
        // from 1000 ms to skip zeros reported before a resume seek took effect: with 0, 0, 5100
        // the result is 5100.
        for (const auto &[n, ms] : positions) {
            if (n == engine && ms >= atLeastMs)
                return ms;
        }
        return -1;
    }

    [[nodiscard]] QVariantMap report(qsizetype i) const { return reports.at(i).at(0).toMap(); }
    [[nodiscard]] QString createdUrl(qsizetype i) const { return created.at(i).at(0).toString(); }

    QQuickWindow window; // first in, last out: the view lives in it
    DiyPlayer *view = nullptr;
    Model model;
    // The spies are declared after the model because members are initialised in order and each spy
    // connects to it. Moving them above it would hand them an object that does not exist yet.
    QSignalSpy created{&model, &Model::playerCreated};
    QSignalSpy reports{&model, &Model::reportSent};
    QSignalSpy answered{&model, &Model::reportAnswered};
    QList<std::pair<int, qint64>> positions; // (engine number, milliseconds)
    QList<int> initialized;                  // per engine: the reports sent when it was ready
    QList<qint64> sentAtMs;                  // per report
    QElapsedTimer clock;
};

} // namespace

// Each test builds a Page on a route, drives its model and compares three views of the result: the
// model's signals, the requests traced by the HTTP client and the service's own report log. The
// reference service answers by default, with a report interval of one second. Tests needing
// answers it does not give switch to the scripted server, and init() points the client back.
class TestMoviePlayerModel : public QObject
{
    Q_OBJECT

    ServiceUnderTest m_env{{QStringLiteral("--report-interval"), QStringLiteral("1")}};
    // Answers with prepared replies per path and records the requests it receives. It stays up for
    // the whole class, so useScripted() clears the recorded requests first.
    HttpsTestServer m_scripted;
    std::unique_ptr<LogCapture> m_log;
    UserModel m_user;
    // Id of the newest report logged before the current test began. reportsSinceStart() uses it to
    // leave out what earlier tests sent.
    qint64 m_startReportId = 0;

    // Reports the service accepted after the one with `id`, oldest first.
    QList<QJsonObject> reportsAfter(qint64 id)
    {
        // Asks the service for its log, not the client for what it sent, so a report appears here
        // only after it has really arrived.
        const QJsonObject answer =
            m_env.service.call(QStringLiteral("/dev/reports"), {{QStringLiteral("after_id"), id}});
        QList<QJsonObject> out;
        for (const QJsonValue &v : dataOf(answer).value(QLatin1String("list")).toArray())
            out << v.toObject();
        return out;
    }
    QList<QJsonObject> reportsSinceStart() { return reportsAfter(m_startReportId); }
    qint64 lastReportId()
    {
        // Relies on the list running oldest first. An empty log gives 0, and reportsAfter(0) then
        // returns whatever comes later.
        const QList<QJsonObject> all = reportsAfter(0);
        return all.isEmpty() ? 0 : all.last().value(QLatin1String("id")).toInteger();
    }
    // The log keeps the values as text, so tests compare with toString(): action 5 is "5". Reading
    // them as JSON numbers would give the default instead.
    static QJsonObject fieldsOf(const QJsonObject &logged) { return logged.value(QLatin1String("fields")).toObject(); }

    // The "quality" of every play-address request the client traced, in order.
    QStringList requestedQualities() const
    {
        // Takes the text after "quality: " up to the next comma or closing brace, so "quality:
        // 720P, ..." gives "720P".
        static const QRegularExpression quality(QStringLiteral("quality: ([^,}]*)"));
        const QString pathLine = tracedPathLine(pathPlayUrl);
        QStringList out;
        bool next = false;
        for (const QString &line : m_log->lines()) {
            // The path and the data of a request are on separate trace lines. Seeing the path arms
            // the flag and the next data line uses it up, so the data of other requests is not
            // read.
            if (line == pathLine) {
                next = true;
            } else if (next && line.startsWith(QLatin1String("----data:"))) {
                out << quality.match(line).captured(1);
                next = false;
            }
        }
        return out;
    }
    int sent(const QString &path) const { return tracedCount(*m_log, path); }

    // What the history says about a title: "episode E at S s, P %", or why not.
    QString saved(qint64 movieId)
    {
        // Reads the history back through the client, so it shows what the service stored. Failures
        // come back as text too: a retrying comparison simply asks again, and a final mismatch
        // prints the reason.
        const QJsonObject answer = answerOf(UserMovieServer::getRecentListV2());
        if (codeOf(answer) != 1)
            return QStringLiteral("history unavailable");
        // The history is a list of groups, each with its own list of titles, hence the two loops.
        // The first entry with the id decides.
        for (const QJsonValue &group : dataOf(answer).value(QLatin1String("list")).toArray()) {
            for (const QJsonValue &v : group.toObject().value(QLatin1String("list")).toArray()) {
                const QJsonObject item = v.toObject();
                if (item.value(QLatin1String("id")).toInteger() != movieId)
                    continue;
                return QStringLiteral("episode %1 at %2 s, %3 %")
                    .arg(item.value(QLatin1String("set_index")).toInt())
                    .arg(item.value(QLatin1String("cur_sec")).toInt())
                    .arg(item.value(QLatin1String("progress")).toInt());
            }
        }
        return QStringLiteral("not in the history");
    }

    // Signs in through the event, not by setting the state directly, so whatever subscribes to it
    // takes part. The event without a user below signs out in the same way.
    void signIn() { EventBus::instance().fire(UserModelChangeEvent(m_user)); }
    void signOut() { EventBus::instance().fire(UserModelChangeEvent(std::nullopt)); }

    void useScripted()
    {
        // All three base addresses lead to the scripted server. TLS has to be configured with its
        // CA file as well, or the client would refuse the test certificate.
        ServiceProfile::setCurrent(testProfile(m_scripted.baseUrl(), m_scripted.baseUrl(), m_scripted.baseUrl(),
                                               HttpsTestServer::trustedCaFile()));
        HttpRequest::instance().configureTls(HttpsTestServer::trustedCaFile());
        m_scripted.clearRequests();
    }
    QList<RecordedRequest> scriptedRequestsTo(const QString &path) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : m_scripted.requests()) {
            if (r.path == path)
                out << r;
        }
        return out;
    }

private Q_SLOTS:
    // The graphics API has to be chosen before the first window is created, so it comes first. The
    // services are started next, and then one real login supplies the user, with token, that
    // signIn() reuses in each test.
    void initTestCase()
    {
        // Offscreen there is no OpenGL: the engine plays without a picture.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(m_scripted.start(), qPrintable(m_scripted.errorString()));
        // Captures the client's trace, which is where the request counts and requested qualities
        // come from. The login below is traced too; init() clears the lines before each test.
        m_log = std::make_unique<LogCapture>(QByteArrayLiteral("tamrix.http"));

        const QJsonObject answer =
            answerOf(UserServer::loginByPassword(QStringLiteral("tamrix123"), QStringLiteral("13800000001")));
        QCOMPARE(codeOf(answer), 1);
        m_user = UserModel::fromJson(dataOf(answer));
        QCOMPARE(m_user.id, std::optional<qint64>(10001));
        QVERIFY(m_user.token && !m_user.token->isEmpty());
    }

    void init()
    {
        // Comes first because the previous test may have left the client pointing at the scripted
        // server.
        m_env.service.pointClientHere();
        signIn();
        LocalStore::setUserId(10001);
        // A quality remembered by an earlier test would change what the next first load asks for.
        // With the key gone, title 1 starts at 480P, which many tests expect.
        LocalStore::settings().remove(QStringLiteral("curQualtyKey"));
        AppRoter::router()->reset();
        // Has to follow the reset. The signed-out test needs the router to accept a request for
        // the login dialog, though no dialog is built here.
        AppRoter::router()->setDialogBuilt(QStringLiteral("login"), true);
        m_log->clear();
        // Read at the end, so that reports from the previous test which have arrived by now fall
        // before the mark.
        m_startReportId = lastReportId();
    }

    void cleanupTestCase()
    {
        AppRoter::router()->reset();
        m_log.reset();
    }

    // ---- Which quality is asked for ----

    void firstLoadAsksForTheRememberedOrLastOfferedQuality_data()
    {
        // Title 1 shows the difference between a match and the fallback. Its last entry is 1080P,
        // as the 4K row shows, so a stored 720P that is kept can't have come from the fallback.
        // Comparison is exact: "720p" does not match "720P" and leads to the last entry.
        QTest::addColumn<qint64>("title");
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<QString>("requested");
        QTest::newRow("nothing stored: 480P") << qint64(1) << QString() << "480P";
        QTest::newRow("stored 720P is offered: kept, though not last") << qint64(1) << "720P"
                                                                       << "720P";
        QTest::newRow("stored 720p matches nothing exactly: last entry") << qint64(8) << "720p"
                                                                         << "720P";
        QTest::newRow("stored 1080P not offered: last entry") << qint64(8) << "1080P"
                                                              << "720P";
        QTest::newRow("stored 4K on a title with three: last entry") << qint64(1) << "4K"
                                                                     << "1080P";
    }
    void firstLoadAsksForTheRememberedOrLastOfferedQuality()
    {
        QFETCH(qint64, title);
        QFETCH(QString, stored);
        QFETCH(QString, requested);
        // Null means that nothing is stored; an empty string would still be written. It has to be
        // stored before the page loads, since the first load picks its quality from it.
        if (!stored.isNull())
            LocalStore::setCurQualtyKey(stored);

        Page page(route(title, 1));
        QVERIFY(page.start());
        QTRY_COMPARE_WITH_TIMEOUT(page.created.count(), 1, kWaitMs);

        // Comparing the whole list also proves that the first load asked for one address only.
        QCOMPARE(requestedQualities(), QStringList{requested});
        // The slashes on both sides make the quality a complete path segment, so a longer name
        // containing it would not match.
        QVERIFY2(page.createdUrl(0).contains(QLatin1Char('/') + requested + QStringLiteral("/index.m3u8")),
                 qPrintable(page.createdUrl(0)));
        QCOMPARE(page.model.curQualty(), requested);
        QVERIFY(!page.model.loading());
        QVERIFY(page.model.hasPlayer());
        // Only a choice of the user is remembered, not what the first load settled on.
        QCOMPARE(LocalStore::curQualtyKey(), stored.isNull() ? std::nullopt : std::optional<QString>(stored));
    }

    // No seed title has an empty source list or lacks "type": a scripted service gives both.
    void emptySourceListKeepsTheQualityAndNoTypeReportsFilm()
    {
        useScripted();
        // The detail offers 480P and the episode's own list is empty. The stored 1080P is
        // therefore offered nowhere, yet it must be the quality requested, with no fallback to an
        // entry of the detail's list.
        m_scripted.script(pathDetail, ScriptedAnswer::json(R"({"code":1,"data":{"id":31,"name":"x",
            "set_list":[{"index":1},{"index":2}],"url_info":[{"name":"a","quality":"480P"}]}})"));
        m_scripted.script(pathUrlInfo, ScriptedAnswer::json(R"({"code":1,"data":{"url_info":[]}})"));
        m_scripted.script(pathPlayUrl, ScriptedAnswer::json(R"({"code":0,"msg":"no source"})"));
        LocalStore::setCurQualtyKey(QStringLiteral("1080P"));

        Page page(route(31, 2));
        QVERIFY(page.start());
        QTRY_COMPARE_WITH_TIMEOUT(page.created.count(), 1, kWaitMs);
        QCOMPARE(page.createdUrl(0), QString()); // no address: an engine that never starts

        const QList<RecordedRequest> asked = scriptedRequestsTo(pathPlayUrl);
        QCOMPARE(asked.size(), 1);
        // The play address is requested with a JSON body, while the progress report further down
        // is sent as a form. The two are therefore checked in different ways.
        const QJsonObject body = QJsonDocument::fromJson(asked.first().body).object();
        QCOMPARE(body.value(QLatin1String("quality")).toString(), QStringLiteral("1080P"));
        QCOMPARE(body.value(QLatin1String("movie_id")).toInteger(), 31);
        QCOMPARE(body.value(QLatin1String("set_index")).toInteger(), 2);
        QCOMPARE(page.model.curQualty(), QStringLiteral("1080P"));
        QVERIFY(page.model.urlInfo().isEmpty()); // the episode's empty list replaced the detail's

        // A detail without "type" is reported as the text "1".
        QSignalSpy answered(&page.model, &Model::reportAnswered);
        // Called directly because an engine without an address never starts, so no report comes by
        // itself. The count of 1 below also shows that none went out earlier.
        page.model.playingSync();
        QCOMPARE(page.reports.count(), 1);
        const QVariant movieType = page.report(0).value(QStringLiteral("movieType"));
        // The type is checked apart from the value because QVariant converts freely: a number 1
        // would pass the text comparison too.
        QCOMPARE(movieType.typeId(), int(QMetaType::QString));
        QCOMPARE(movieType.toString(), QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(scriptedRequestsTo(pathReport).size(), 1, kWaitMs);
        const QByteArray form = scriptedRequestsTo(pathReport).first().body;
        // The trailing "&" ends the value, so movieType=1 can't be mistaken for the beginning of
        // movieType=10.
        QVERIFY2(form.contains("movieType=1&") && form.contains("resolution=1080P&"), form.constData());
        // The answer has to be processed before the timer is checked. Until then no timer would be
        // pending in any case.
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, kWaitMs);
        QVERIFY(!page.model.syncTimerPending()); // the scripted answer has no interval
    }

    // Whatever the answer, a chain goes on only after "code" 200 with an "interval" above 0.
    void chainStopsUnlessTheAnswerGivesAnInterval_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("scheduled");
        // The row that goes on is the reference. The others change one thing each: the interval,
        // the code in the body or the HTTP status. The last keeps the good body, so the status
        // alone has to stop the chain.
        QTest::newRow("code 200, interval 1: goes on") << QByteArray(R"({"code":200,"interval":1})") << 200 << true;
        QTest::newRow("interval 0") << QByteArray(R"({"code":200,"interval":0})") << 200 << false;
        QTest::newRow("code other than 200") << QByteArray(R"({"code":500,"interval":1})") << 200 << false;
        QTest::newRow("HTTP error") << QByteArray(R"({"code":200,"interval":1})") << 500 << false;
    }
    void chainStopsUnlessTheAnswerGivesAnInterval()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, scheduled);
        useScripted();
        m_scripted.script(pathDetail, ScriptedAnswer::json(R"({"code":1,"data":{"id":33,"type":2,
            "set_list":[{"index":1}],"url_info":[{"name":"a","quality":"480P"}]}})"));
        m_scripted.script(pathUrlInfo, ScriptedAnswer::json(R"({"code":1,"data":{"url_info":[]}})"));
        // Without an address the engine does not play, so no real events disturb the values fed
        // below.
        m_scripted.script(pathPlayUrl, ScriptedAnswer::json(R"({"code":0,"msg":"no source"})"));
        m_scripted.script(pathReport, ScriptedAnswer::json(body, status));

        Page page(route(33, 1));
        QVERIFY(page.start());
        QTRY_COMPARE_WITH_TIMEOUT(page.created.count(), 1, kWaitMs);
        // Mid-episode and playing: a report that would chain.
        page.feed(2700, 100, true);
        // Created after the page is ready and before the report, so the wait below can only be
        // ended by this report's answer or a later one.
        QSignalSpy answered(&page.model, &Model::reportAnswered);
        page.model.playingSync();
        // At 100 of 2700 s there are 2600 s left, more than the last five minutes, so the kind is
        // 2. A final report would not chain whatever the answer said, and the rows would show
        // nothing.
        QCOMPARE(actionOf(page.reports.last().at(0).toMap()), 2);
        QVERIFY(answered.wait(kWaitMs));
        QCOMPARE(page.model.syncTimerPending(), scheduled);
        // Checked right after the answer, before the one-second interval can have run out, so even
        // the row that goes on has sent a single report.
        QCOMPARE(scriptedRequestsTo(pathReport).size(), 1);
    }

    void failedSourcesLeaveThePageLoading()
    {
        useScripted();
        m_scripted.script(pathDetail, ScriptedAnswer::json(R"({"code":1,"data":{"id":32,"type":2,
            "set_list":[{"index":1}],"url_info":[{"name":"a","quality":"480P"}]}})"));
        m_scripted.script(pathUrlInfo, ScriptedAnswer::json(R"({"code":0,"msg":"down"})", 500));

        Page page(route(32, 1));
        QVERIFY(page.start());
        QTRY_COMPARE_WITH_TIMEOUT(scriptedRequestsTo(pathUrlInfo).size(), 1, kWaitMs);
        // The client has traced the failed answer; what it leads to is then on the bus or queued.
        QTRY_VERIFY_WITH_TIMEOUT(m_log->lines().contains(QStringLiteral("~~~~~~~~~~")), kWaitMs);
        // A check that nothing happened needs a moment by which it would have happened. The trace
        // shows the answer was received, and the flush lets its consequences run.
        QVERIFY(flushEventBus());
        QCOMPARE(page.created.count(), 0);
        // The play address is asked for only after the episode's sources have arrived. A failure
        // there ends the load, leaving the page loading and without a player.
        QVERIFY(scriptedRequestsTo(pathPlayUrl).isEmpty());
        QVERIFY(page.model.loading());
        QVERIFY(!page.model.hasPlayer());
    }

    // ---- Where playback starts ----

    void resumeOnlyOnTheFirstLoadOfTheRoutesEpisode()
    {
        Page page(route(1, 1, 5));
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        // Resumed: the first second reported is already at the route's 5 s, not 1, 2, 3 …
        QTRY_VERIFY_WITH_TIMEOUT(page.firstPositionFrom(1, 1000) >= 0, kWaitMs);
        // The window allows for a seek that lands a little early and for some playing before the
        // first event. An engine starting at 0 would report about 1000 ms here and fail.
        QVERIFY2(page.firstPositionFrom(1, 1000) >= 4500 && page.firstPositionFrom(1, 1000) < 8000,
                 qPrintable(QString::number(page.firstPositionFrom(1, 1000))));

        // The second engine must start from 0, although the route still carries curSec=5. Anything
        // from 4500 ms up would mean the resume position was applied to another episode.
        page.model.onKisimPress(2);
        QVERIFY(page.waitInitialized(2));
        QTRY_VERIFY_WITH_TIMEOUT(page.firstPositionFrom(2, 1000) >= 0, kWaitMs);
        QVERIFY2(page.firstPositionFrom(2, 1000) < 4500, qPrintable(QString::number(page.firstPositionFrom(2, 1000))));

        // Back on the route's episode: the resume position has been used.
        page.model.onKisimPress(1);
        // The third engine plays the very episode the route names. This separates "used once" from
        // "used whenever the episode matches".
        QVERIFY(page.waitInitialized(3));
        QTRY_VERIFY_WITH_TIMEOUT(page.firstPositionFrom(3, 1000) >= 0, kWaitMs);
        QVERIFY2(page.firstPositionFrom(3, 1000) < 4500, qPrintable(QString::number(page.firstPositionFrom(3, 1000))));
        QCOMPARE(page.model.curKisimIndex(), 1);
    }

    void qualityChangeContinuesAtThePositionAndIsRemembered()
    {
        Page page(route(1, 2)); // a 24-second clip
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        page.view->controller()->seekTo(15s);
        QTRY_VERIFY_WITH_TIMEOUT(page.model.positionSeconds() >= 15, kWaitMs);
        // Read in milliseconds, the unit of the recorded positions. The old engine may play on
        // after this reading, so the new one can rightly start somewhat later than "at".
        const qint64 at = page.model.position().count() / 1000;

        page.model.chooseQuality(QStringLiteral("1080P"));
        QVERIFY(page.waitInitialized(2));
        QCOMPARE(LocalStore::curQualtyKey(), std::optional<QString>(QStringLiteral("1080P")));
        QCOMPARE(page.model.curQualty(), QStringLiteral("1080P"));
        QCOMPARE(requestedQualities(), (QStringList{QStringLiteral("480P"), QStringLiteral("1080P")}));
        QVERIFY(page.createdUrl(1).contains(QStringLiteral("/1080P/index.m3u8")));
        QTRY_VERIFY_WITH_TIMEOUT(page.firstPositionFrom(2, 1000) >= 0, kWaitMs);
        const qint64 continued = page.firstPositionFrom(2, 1000);
        // With "at" at 15200 ms, an accepted start lies from 14700 up to but not including 20200
        // ms. A restart from the beginning would report about 1000 ms.
        QVERIFY2(continued >= at - 500 && continued < at + 5000,
                 qPrintable(QStringLiteral("left at %1 ms, new engine at %2 ms").arg(at).arg(continued)));
        QCOMPARE(page.model.curKisimIndex(), 2);
    }

    // The engine being replaced plays on until the new one is in place; what it reports
    // meanwhile is not the new episode's position.
    void aSwitchedEpisodeReportsFromItsOwnStart()
    {
        Page page(route(1, 2, 15)); // a 24-second clip, resumed late
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        // The old engine has to be playing well beyond 0 when the switch comes. Otherwise a
        // position carried over from it could not be told from the new episode's start.
        QTRY_VERIFY_WITH_TIMEOUT(page.model.positionSeconds() >= 16 && page.model.isPlaying(), kWaitMs);

        page.model.onKisimPress(3);
        QVERIFY(page.waitInitialized(2));
        // The count stored when the second engine was ready includes the reload report, so its
        // index is one less: with a count of 2 it is report 1. Its curSec must be 0 and not the 16
        // or more of the engine being replaced.
        const QVariantMap first = page.report(page.initialized.at(1) - 1);
        QCOMPARE(first.value(QStringLiteral("setIndex")).toInt(), 3);
        QCOMPARE(first.value(QStringLiteral("curSec")).toLongLong(), 0);
    }

    // ---- The end of an episode ----

    void endOfEpisodeMovesOnUnlessLast_data()
    {
        QTest::addColumn<qint64>("title");
        QTest::addColumn<int>("episode");
        QTest::addColumn<qint64>("curSec"); // near the end of the episode's clip
        QTest::addColumn<int>("next");      // 0: stops
        // Each row resumes about three seconds before the end of the clip, for instance at 9 of 12
        // s, so the real end comes soon without playing it all. The second and third rows stop for
        // different reasons: one is the last episode, the other a film.
        QTest::newRow("episode 3 of 10 (12 s) moves to 4") << qint64(1) << 3 << qint64(9) << 4;
        QTest::newRow("episode 10 of 10 (20 s) stops") << qint64(1) << 10 << qint64(17) << 0;
        QTest::newRow("a film (24 s) stops") << qint64(11) << 1 << qint64(21) << 0;
    }
    void endOfEpisodeMovesOnUnlessLast()
    {
        QFETCH(qint64, title);
        QFETCH(int, episode);
        QFETCH(qint64, curSec);
        QFETCH(int, next);

        Page page(route(title, episode, curSec));
        // The engine's own word that the clip has played to its end.
        int ends = 0;
        // Connected before start() so that no end event can slip by. The signal belongs to the
        // engine object, so the connection is made again for each new engine.
        QObject::connect(&page.model, &Model::playerCreated, &page.model, [&page, &ends] {
            if (ExtPlayerController *engine = page.engine()) {
                QObject::connect(engine, &ExtPlayerController::playerStatus, &page.model,
                                 [&ends](const DiyPlayerState &state) {
                                     ends += state.type() == DiyPlayerType::isCompleted ? 1 : 0;
                                 });
            }
        });
        QVERIFY(page.start());
        if (next) {
            QTRY_COMPARE_WITH_TIMEOUT(page.model.curKisimIndex(), next, kWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(page.created.count(), 2, kWaitMs);
            // Episode 4 of title 1 is clip 2, from its start.
            QVERIFY2(page.createdUrl(1).contains(QStringLiteral("/clip2/")), qPrintable(page.createdUrl(1)));
            QVERIFY(page.waitInitialized(2));
            // The new episode plays on: the old engine's end events are all behind us.
            QTRY_VERIFY_WITH_TIMEOUT(page.model.positionSeconds() >= 1, kWaitMs);
            QCOMPARE(page.created.count(), 2); // one switch, however many end events came
            // Each load asks for the episode's sources once, so two requests mean the first load
            // and one move, not a switch repeated by a second end event.
            QCOMPARE(sent(pathUrlInfo), 2);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(page.model.durationSeconds() > 0
                                         && page.model.positionSeconds() == page.model.durationSeconds(),
                                     kWaitMs);
            // Reaching the last second is not yet the end event, so the test waits for that too.
            // Only then does the flush give a queued move its chance, and the unchanged episode
            // below proves there was none.
            QTRY_VERIFY_WITH_TIMEOUT(ends >= 1, kWaitMs);
            QVERIFY(flushEventBus());
            QCOMPARE(page.model.curKisimIndex(), episode);
            QCOMPARE(page.created.count(), 1);
            QCOMPARE(sent(pathUrlInfo), 1);
        }
    }

    // ---- Pressing what is already chosen, and choosing while signed out ----

    void pressingWhatIsPlayingOnlyClosesTheLists_data()
    {
        QTest::addColumn<bool>("episodeList");
        QTest::newRow("the episode playing") << true;
        QTest::newRow("the quality playing") << false;
    }
    void pressingWhatIsPlayingOnlyClosesTheLists()
    {
        QFETCH(bool, episodeList);
        Page page(route(1, 1));
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        // Counted after the first load has finished, so whatever comes on top was caused by the
        // press.
        const int requests = sent(pathUrlInfo) + sent(pathPlayUrl);
        QSignalSpy redrawn(&page.model, &Model::stateChanged);

        if (episodeList)
            page.model.onKisimPress(1);
        else
            page.model.chooseQuality(QStringLiteral("480P"));
        QVERIFY(redrawn.count() >= 1);
        QVERIFY(!page.model.kisimListShown());
        QVERIFY(!page.model.qualityListShown());
        // Requests are traced as they go out: once what the press queued has run, none came.
        QVERIFY(flushEventBus());
        QCOMPARE(sent(pathUrlInfo) + sent(pathPlayUrl), requests);
        QCOMPARE(page.created.count(), 1);
        QCOMPARE(page.model.curKisimIndex(), 1);
        QCOMPARE(page.model.curQualty(), QStringLiteral("480P"));
        // Choosing the quality that is already playing must not store it either: init() removed
        // the key, and it has to stay absent.
        QCOMPARE(LocalStore::curQualtyKey(), std::optional<QString>());
    }

    void signedOutChoiceAsksForSignInFirst_data()
    {
        QTest::addColumn<bool>("quality"); // else an episode
        // An invalid QVariant is a dialog that was cancelled; "ok" is a completed sign-in.
        QTest::addColumn<QVariant>("dialogResult");
        QTest::addColumn<bool>("switches");
        QTest::newRow("quality, sign-in cancelled") << true << QVariant() << false;
        QTest::newRow("quality, signed in") << true << QVariant(QStringLiteral("ok")) << true;
        QTest::newRow("episode, sign-in cancelled") << false << QVariant() << false;
        QTest::newRow("episode, signed in") << false << QVariant(QStringLiteral("ok")) << true;
    }
    void signedOutChoiceAsksForSignInFirst()
    {
        QFETCH(bool, quality);
        QFETCH(QVariant, dialogResult);
        QFETCH(bool, switches);
        // Signed out before the page is built. The first load still works without a user; only
        // choosing an episode or a quality asks for one. The next init() signs in again.
        signOut();
        QVERIFY(!AppState::currentUser());

        Page page(route(1, 1));
        QVERIFY(page.start());
        QTRY_COMPARE_WITH_TIMEOUT(page.created.count(), 1, kWaitMs);
        AppRoter *router = AppRoter::router();
        QSignalSpy asked(router, &AppRoter::dialogRequested);

        if (quality)
            page.model.chooseQuality(QStringLiteral("720P"));
        else
            page.model.onKisimPress(2);
        // Checked without waiting, so the request for the dialog must go out within the call. Its
        // arguments are the dialog's id, which finishDialog() needs, and then its name.
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("login"));
        QCOMPARE(page.created.count(), 1); // nothing before the dialog ends
        // Nobody is signed in here even in the "ok" rows. The switch therefore has to follow from
        // the dialog's result, not from the current user.
        router->finishDialog(asked.at(0).at(0).toInt(), dialogResult);

        if (switches) {
            QTRY_COMPARE_WITH_TIMEOUT(page.created.count(), 2, kWaitMs);
            // Only what was chosen may change: a new quality keeps episode 1, and a new episode
            // keeps 480P.
            QCOMPARE(page.model.curQualty(), quality ? QStringLiteral("720P") : QStringLiteral("480P"));
            QCOMPARE(page.model.curKisimIndex(), quality ? 1 : 2);
        } else {
            // The dialog's result has been handed on once what it queued has run.
            QVERIFY(flushEventBus());
            QCOMPARE(page.created.count(), 1);
            QCOMPARE(sent(pathUrlInfo), 1);
            QCOMPARE(page.model.curQualty(), QStringLiteral("480P"));
            QCOMPARE(page.model.curKisimIndex(), 1);
            QCOMPARE(LocalStore::curQualtyKey(), std::optional<QString>());
        }
    }

    void speedAndVolumeFollowEveryNewEngine()
    {
        Page page(route(1, 1));
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        page.model.setSpeedIndex(5);
        // The model counts volume from 0 to 100 and the engine as a fraction, so 40 arrives as
        // 0.4.
        page.model.setVolume(40);
        QCOMPARE(Model::speeds().at(5), 1.5);
        QTRY_VERIFY_WITH_TIMEOUT(near(page.engine()->speed(), 1.5), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(near(page.engine()->volume(), 0.4), kWaitMs);

        page.model.onKisimPress(2);
        QVERIFY(page.waitInitialized(2));
        // Makes sure the engine examined next is the new one. The replaced engine already had
        // speed 1.5 and volume 0.4 and would pass without anything having been carried over.
        QCOMPARE(page.engine()->url().toString(), page.createdUrl(1));
        QTRY_VERIFY_WITH_TIMEOUT(near(page.engine()->speed(), 1.5), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(near(page.engine()->volume(), 0.4), kWaitMs);
        QCOMPARE(page.model.speedIndex(), 5);
        QCOMPARE(page.model.volume(), 40.0);
    }

    // ---- Progress reports ----

    void reportKindFollowsTheLastFiveMinutesRule_data()
    {
        QTest::addColumn<qint64>("duration"); // -1: unknown
        QTest::addColumn<qint64>("curSec");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("action");
        // The limit is strict. At 2400 of 2700 s exactly 300 s are left and playing decides
        // between 2 and 3; at 2401 s 299 are left and the report is final. At 10 of 200 s there
        // are 190 left, so a short episode is final from the start.
        QTest::newRow("2400 of 2700, playing: 2") << qint64(2700) << qint64(2400) << true << 2;
        QTest::newRow("2400 of 2700, paused: 3") << qint64(2700) << qint64(2400) << false << 3;
        QTest::newRow("2401 of 2700: last five minutes, 5") << qint64(2700) << qint64(2401) << true << 5;
        QTest::newRow("an episode under 300 s: 5 at once") << qint64(200) << qint64(10) << true << 5;
        QTest::newRow("duration not known yet: 5") << qint64(-1) << qint64(0) << false << 5;
    }
    void reportKindFollowsTheLastFiveMinutesRule()
    {
        QFETCH(qint64, duration);
        QFETCH(qint64, curSec);
        QFETCH(bool, playing);
        QFETCH(int, action);

        Page page(route(1, 1));
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        // The real engine has to be quiet before the feed, or its own position and play state
        // would replace the row's values.
        QVERIFY(page.pauseEngine());
        page.feed(duration, curSec, playing);
        // The real clip is short, so the report sent at engine start was final and no chain is
        // running. What is logged after this id comes from the call below.
        const qint64 before = lastReportId();
        const qsizetype count = page.reports.count();

        page.model.playingSync();
        QCOMPARE(page.reports.count(), count + 1);
        const QVariantMap report = page.reports.last().at(0).toMap();
        QCOMPARE(actionOf(report), action);
        QCOMPARE(report.value(QStringLiteral("movieId")).toLongLong(), 1);
        QCOMPARE(report.value(QStringLiteral("setIndex")).toInt(), 1);
        QCOMPARE(report.value(QStringLiteral("movieType")).toInt(), 2);
        QCOMPARE(report.value(QStringLiteral("resolution")).toString(), QStringLiteral("480P"));
        // An unknown duration is reported as 0, hence the qMax for the -1 row.
        QCOMPARE(report.value(QStringLiteral("duration")).toLongLong(), qMax<qint64>(duration, 0));
        QCOMPARE(report.value(QStringLiteral("curSec")).toLongLong(), curSec);

        if (action == 5) {
            // Final: no timer, and the service hears nothing after it.
            QVERIFY(page.allAnswered());
            QVERIFY(!page.model.syncTimerPending());
            const QList<QJsonObject> logged = reportsAfter(before);
            QCOMPARE(logged.size(), 1);
            QCOMPARE(fieldsOf(logged.first()).value(QLatin1String("action")).toString(), QStringLiteral("5"));
            QCOMPARE(page.reports.count(), count + 1);
        } else {
            // The chain goes on with the same kind while nothing changes.
            QTRY_VERIFY_WITH_TIMEOUT(reportsAfter(before).size() >= 2, kWaitMs);
            const QList<QJsonObject> logged = reportsAfter(before);
            // The engine is paused, so the fed position does not move and each report of the chain
            // repeats it. The paused row chains as well, with kind 3.
            for (const QJsonObject &r : logged) {
                QCOMPARE(fieldsOf(r).value(QLatin1String("action")).toString(), QString::number(action));
                QCOMPARE(fieldsOf(r).value(QLatin1String("curSec")).toString(), QString::number(curSec));
                QCOMPARE(fieldsOf(r).value(QLatin1String("userId")).toString(), QStringLiteral("10001"));
            }
        }
    }

    void aRealShortEpisodeSendsOneFinalReport()
    {
        Page page(route(1, 1)); // 20 s
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        QCOMPARE(page.reports.count(), 1);
        // The whole clip lasts 20 s, so fewer than 300 are left from the beginning and the report
        // at engine start is already the final kind.
        QCOMPARE(actionOf(page.report(0)), 5);
        QTRY_VERIFY_WITH_TIMEOUT(page.model.positionSeconds() >= 1, kWaitMs);
        QVERIFY(page.allAnswered());
        QVERIFY(!page.model.syncTimerPending());
        QCOMPARE(page.reports.count(), 1);
        QCOMPARE(reportsSinceStart().size(), 1);
    }

    void oneChainAtTheServersIntervalAcrossAQualitySwitch()
    {
        Page page(route(1, 1));
        // Has to come before start(). With the clip's real length the first report would be final,
        // and there would be no chain to watch.
        page.makeLong();
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        QCOMPARE(page.initialized.at(0), 1); // the reload report went out with the engine's start
        // The engine may or may not count as playing when the reload report goes out, so both
        // kinds are accepted. A 5 would mean the long duration had not been taken up.
        QVERIFY(actionOf(page.report(0)) == 2 || actionOf(page.report(0)) == 3);
        QTRY_VERIFY_WITH_TIMEOUT(page.reports.count() >= 3, kWaitMs);
        // Switches while a timer is waiting, the moment that matters: if the reload left that
        // timer alive, two chains would run side by side.
        QTRY_VERIFY_WITH_TIMEOUT(page.model.syncTimerPending(), kWaitMs); // once the answer is in

        page.model.chooseQuality(QStringLiteral("720P"));
        QVERIFY(page.waitInitialized(2));
        // Index of the report sent for the new engine. Waiting for reload + 4 reports below gives
        // three gaps inside the new chain.
        const int reload = page.initialized.at(1) - 1;
        QCOMPARE(page.report(reload).value(QStringLiteral("resolution")).toString(), QStringLiteral("720P"));
        QTRY_VERIFY_WITH_TIMEOUT(page.reports.count() >= reload + 4, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(page.model.syncTimerPending(), kWaitMs); // once the answer is in

        // Each chain: one report at a time, the next only an interval after the answer.
        QStringList gaps;
        bool doubled = false;
        for (qsizetype i = 1; i < page.reports.count(); ++i) {
            const qint64 gap = page.sentAtMs.at(i) - page.sentAtMs.at(i - 1);
            gaps << QString::number(gap);
            // The gap before the reload report is exempt because that report goes out at once,
            // whatever the old timer had left. Any other gap under 900 ms means that a second
            // chain is sending in between: reports at 0, 1000 and 1400 ms give gaps of 1000 and
            // 400.
            if (i != reload && gap < kMinChainGapMs)
                doubled = true;
        }
        QVERIFY2(!doubled,
                 qPrintable(QStringLiteral("gaps (ms) %1; new engine from report %2")
                                .arg(gaps.join(QLatin1Char(' ')))
                                .arg(reload)));
        for (qsizetype i = reload; i < page.reports.count(); ++i)
            QCOMPARE(page.report(i).value(QStringLiteral("resolution")).toString(), QStringLiteral("720P"));
        // Every report sent reached the service's log.
        QTRY_COMPARE_WITH_TIMEOUT(qsizetype(reportsSinceStart().size()), page.reports.count(), kWaitMs);
    }

    void noReportWithoutAStoredUser()
    {
        // The user stays signed in; only the stored id is taken away. Reporting therefore depends
        // on the stored id, which init() writes again for the next test.
        LocalStore::settings().remove(QStringLiteral("user_id"));
        Page page(route(1, 1));
        // A long episode makes a chain possible, so the absence of reports can't be put down to a
        // final one having ended it.
        page.makeLong();
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        page.model.playingSync();
        QVERIFY(page.allAnswered());
        QCOMPARE(page.reports.count(), 0);
        QVERIFY(!page.model.syncTimerPending());
        QVERIFY(reportsSinceStart().isEmpty());
    }

    // ---- Leaving and disposal ----

    void leavingSavesTheProgressAndSendsOneFinalReport_data()
    {
        QTest::addColumn<qint64>("title");
        QTest::addColumn<int>("episode");
        QTest::addColumn<qint64>("duration"); // -1: not known yet
        QTest::addColumn<qint64>("curSec");
        QTest::addColumn<QString>("history");
        // 1350 * 100 / 2700 gives 50 %. Without a duration there is nothing to divide by, and the
        // progress saved is 0 % while the position is still kept.
        QTest::newRow("1350 of 2700: 50 %")
            << qint64(1) << 2 << qint64(2700) << qint64(1350) << "episode 2 at 1350 s, 50 %";
        QTest::newRow("duration not known: 0 %")
            << qint64(8) << 3 << qint64(-1) << qint64(7) << "episode 3 at 7 s, 0 %";
    }
    void leavingSavesTheProgressAndSendsOneFinalReport()
    {
        QFETCH(qint64, title);
        QFETCH(int, episode);
        QFETCH(qint64, duration);
        QFETCH(qint64, curSec);
        QFETCH(QString, history);
        // The detail page and the player are pushed onto the reset router, making a depth of 3
        // with the page at the bottom. Two closings from the double goBack() would leave 1, so the
        // expected 2 proves that only the player was closed.
        AppRoter::router()->push(QStringLiteral("/movieDetail?id=%1").arg(title));
        AppRoter::router()->push(route(title, episode));
        QCOMPARE(AppRoter::router()->depth(), 3);

        Page page(route(title, episode));
        QVERIFY(page.start());
        QVERIFY(page.waitInitialized(1));
        QVERIFY(page.pauseEngine());
        page.feed(duration, curSec, true);
        const qint64 before = lastReportId(); // the engine's first report was final: no chain yet
        // Only a known duration can have a chain: an unknown one makes the report final. Waiting
        // for the timer puts goBack() at the moment when it has something to stop.
        if (duration > 0) {
            page.model.playingSync(); // a chain with its timer waiting
            QTRY_VERIFY_WITH_TIMEOUT(page.model.syncTimerPending(), kWaitMs);
        }
        const qsizetype count = page.reports.count();

        page.model.goBack();
        page.model.goBack(); // a double click on the arrow: still one save, one report, one page closed
        QVERIFY(!page.model.syncTimerPending());
        QCOMPARE(AppRoter::router()->depth(), 2);
        // Checked straight after the call, so the leaving report must be sent before goBack()
        // returns. Its kind is 4, unlike the 5 of an episode's last minutes.
        QCOMPARE(page.reports.count(), count + 1);
        QCOMPARE(actionOf(page.reports.last().at(0).toMap()), 4);
        QCOMPARE(page.model.progress(), duration > 0 ? 50 : 0);

        // Retried because the save is still on its way to the service when goBack() returns.
        QTRY_COMPARE_WITH_TIMEOUT(saved(title), history, kWaitMs);
        QVERIFY(page.allAnswered());
        QCOMPARE(page.reports.count(), count + 1);
        // The chain's report, if any, then the final one and nothing after it.
        const QList<QJsonObject> logged = reportsAfter(before);
        // With a known duration the log holds the chain's report and the leaving one, so 2;
        // without it only the leaving one, so 1. The leaving report has to be the last entry.
        QCOMPARE(logged.size(), duration > 0 ? 2 : 1);
        const QJsonObject fields = fieldsOf(logged.last());
        QCOMPARE(fields.value(QLatin1String("action")).toString(), QStringLiteral("4"));
        QCOMPARE(fields.value(QLatin1String("curSec")).toString(), QString::number(curSec));
        QCOMPARE(fields.value(QLatin1String("duration")).toString(), QString::number(qMax<qint64>(duration, 0)));
        QCOMPARE(fields.value(QLatin1String("setIndex")).toString(), QString::number(episode));
        QCOMPARE(fields.value(QLatin1String("movieId")).toString(), QString::number(title));
    }

    void disposalStopsTheReportsAndLetsTheDisplaySleep()
    {
        Page page(route(1, 1));
        page.makeLong();
        // Shown and started separately, so the test can see that the display is kept awake from
        // start() on and not merely because a window is open.
        QVERIFY(page.show());
        QVERIFY(!page.model.displayKeptAwake());
        page.model.start();
        QVERIFY(page.model.displayKeptAwake());
        QVERIFY(page.waitInitialized(1));
        // Disposal is tested with a report waiting on its timer, since that is what would go on
        // sending if it were not stopped.
        QTRY_VERIFY_WITH_TIMEOUT(page.model.syncTimerPending(), kWaitMs);
        QVERIFY(page.model.displayKeptAwake());
        const qsizetype count = page.reports.count();

        page.model.dispose();
        QVERIFY(!page.model.displayKeptAwake());
        QVERIFY(!page.model.syncTimerPending());
        // Even a direct call must send nothing after dispose(). allAnswered() then covers reports
        // sent earlier whose answers could still set a timer.
        page.model.playingSync();
        QVERIFY(page.allAnswered());
        QCOMPARE(page.reports.count(), count);
        QCOMPARE(qsizetype(reportsSinceStart().size()), count); // what was sent before, nothing more
        QVERIFY(!page.model.syncTimerPending());
    }
};

// Supplies main() and runs the slots in the order they are declared. The moc include is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMoviePlayerModel)
#include "tst_movieplayermodel.moc"
