// The player's controls controller: every rule with a number or a branch. The title comes
// from a scripted service that refuses the play address, so the page holds a player without
// an engine and the position and duration are the ones each case feeds: what is checked is
// what the controls decide and ask for. The real engine and the reference service are in
// tst_playercontrolspage.
#include "UiTestSupport.h"

#include "core/EventBus.h"
#include "core/UserModelChangeEvent.h"
#include "model/UserModel.h"
#include "pages/player/MoviePlayerV3Model.h"
#include "pages/player/PlayerControlsModel.h"
#include "pages/player/PlayerKeyMap.h"
#include "pages/player/PlayerTexts.h"
#include "player/DiyPlayer.h"
#include "player/VideoFitChannel.h"
#include "router/AppRoter.h"
#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"
#include "support/TestProfile.h"
#include "window/Toast.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

using namespace tamrix;
using namespace tamrix::test;
using namespace std::chrono_literals;
using Fit = VideoFitChannel::Fit;

namespace {

// The upper limit for the waits in Player. A wait ends as soon as its condition holds, so a
// generous limit costs time only when a test fails.
constexpr int kWaitMs = 10000;
// Means that no seek was asked for. It is negative because 0 is a real target, the start of the
// episode.
constexpr qint64 kNoSeek = -1;

// The answer on this path changes with the title a test needs, through describe(); the two below
// are scripted once for the whole run.
const QString pathDetail = QStringLiteral("/api/movieController/getDetailV5");
const QString pathUrlInfo = QStringLiteral("/tvapi/movieController/getUrlInfoV2");
const QString pathPlayUrl = QStringLiteral("/api/movieController/getUrlV4");

// A title of `type` with `episodes` episodes and two qualities.
QByteArray detailJson(int type, int episodes)
{
    // Entries are numbered from 1 and a comma precedes each but the first: three episodes give
    // {"index":1},{"index":2},{"index":3}.
    QString list;
    for (int i = 1; i <= episodes; ++i)
        list += QStringLiteral("%1{\"index\":%2}").arg(i > 1 ? QStringLiteral(",") : QString()).arg(i);
    // The first arg() fills the type, the second the finished episode list. The list has no place
    // markers of its own left that a later arg() could fill.
    return QStringLiteral(R"({"code":1,"data":{"id":41,"type":%1,"name":"سىناق","v_pos":"cdn/poster/41.jpg",
        "set_list":[%2],"url_info":[{"name":"a","quality":"480P"},{"name":"b","quality":"720P"}]}})")
        .arg(type)
        .arg(list)
        .toUtf8();
}

// The page and its controls in a shown window, on a title the scripted service describes.
class Player
{
public:
    // Only wires the parts together; nothing is loaded until open(). The episode travels in the
    // route, as it does when another page opens the player. The window size is the one
    // miniWindowAndBack expects to get back.
    explicit Player(int episode = 1)
    {
        window.resize(1070, 720);
        view = new DiyPlayer(window.contentItem());
        model.setRoute(QStringLiteral("/player?id=41&curKisimIndex=%1").arg(episode));
        model.setView(view);
        controls.setPage(&model);
        controls.setWindow(&window);
    }

    // Shows the window, starts the page and then the controls, and waits until the page holds a
    // player. False means the window was never exposed or the time ran out, so every caller checks
    // it.
    [[nodiscard]] bool open()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        model.start();
        controls.start();
        return QTest::qWaitFor([&] { return model.hasPlayer(); }, kWaitMs);
    }

    // Plays the engine's part by calling the page's two handlers directly. The duration goes
    // first, so the position is judged against the new duration and not an earlier one.
    void feed(qint64 durationSeconds, qint64 positionSeconds)
    {
        model.onEngineDuration(std::chrono::seconds(durationSeconds));
        model.onEnginePosition(std::chrono::seconds(positionSeconds));
    }

    // Press and release, as a tap of the key.
    void key(int qtKey)
    {
        // The arguments are the key, whether it is pressed, and whether it is an automatic repeat.
        // Both halves are needed: aHeldKeyActsOnEveryRepeat shows that a first press alone does
        // nothing.
        controls.onKey(qtKey, true, false);
        controls.onKey(qtKey, false, false);
    }

    // Lets the hide timer run out at once, so a later restart shows as an active timer.
    [[nodiscard]] bool timerRunOut()
    {
        // Shortens the delay and waits for the timer to stop, then puts the normal delay back.
        // Without that last step a timer restarted by a test could run out again before the test
        // looks at it. The result is true only if the bar has gone too.
        controls.setHideDelayForTests(1);
        const bool out = QTest::qWaitFor([&] { return !controls.toolBarTimerActive(); }, kWaitMs);
        controls.setHideDelayForTests(PlayerControlsModel::toolBarHideMs);
        return out && !controls.toolBarShown();
    }

    // The target of the latest seek, in seconds, from the signal's first argument, or kNoSeek
    // while none was recorded.
    [[nodiscard]] qint64 lastSeek() const { return seeks.isEmpty() ? kNoSeek : seeks.last().at(0).toLongLong(); }

    // The open panels by name, in a fixed order.
    [[nodiscard]] QStringList panels() const
    {
        // Lists are compared with their order, so the test tables must name the panels in the
        // order used here: speed, volume, quality, kisim, subtitle.
        QStringList out;
        if (controls.speedListShown())
            out << QStringLiteral("speed");
        if (controls.volumeShown())
            out << QStringLiteral("volume");
        if (controls.qualityListShown())
            out << QStringLiteral("quality");
        if (controls.kisimListShown())
            out << QStringLiteral("kisim");
        if (controls.subtitlePanelShown())
            out << QStringLiteral("subtitle");
        return out;
    }
    void openPanels(const QStringList &names)
    {
        // Sets all five states, so a panel that is not named is closed. The setters skip the rules
        // of the buttons, which lets a test begin with combinations the buttons themselves would
        // not leave open. Quality and episodes are set on the page model but read back through the
        // controls in panels().
        controls.setSpeedListShown(names.contains(QStringLiteral("speed")));
        controls.setVolumeShown(names.contains(QStringLiteral("volume")));
        model.setQualityListShown(names.contains(QStringLiteral("quality")));
        model.setKisimListShown(names.contains(QStringLiteral("kisim")));
        controls.setSubtitlePanelShown(names.contains(QStringLiteral("subtitle")));
    }

    QQuickWindow window; // first in, last out: the view lives in it
    DiyPlayer *view = nullptr;
    MoviePlayerV3Model model;
    // Holds the addresses of the model and the window, so it is declared after them and destroyed
    // before them.
    PlayerControlsModel controls;
    // Takes the address of controls, so it has to come after it. It records from construction on,
    // so a seek made while the page opens would be counted too.
    QSignalSpy seeks{&controls, &PlayerControlsModel::seeked};
};

// Empty parts are skipped so that an empty cell gives an empty list, equal to panels() with
// nothing open. A plain split would give a list holding one empty string.
QStringList names(const QString &spaced)
{
    return spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// One scripted service serves the whole run, while each data row builds a new Player, so no row
// inherits panels, position or window state. Rows named "nothing" or "stays" matter as much as the
// others: they fix where an action must have no effect.
class TestPlayerControlsModel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Must live as long as the tests, because the profile set in initTestCase() points the client
    // at its address.
    HttpsTestServer m_service;

    // Sets the title the next page will load, so it has to be called before Player::open().
    void describe(int type, int episodes)
    {
        m_service.script(pathDetail, ScriptedAnswer::json(detailJson(type, episodes)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Quick wants its graphics API chosen before the first window is set up. The software
        // renderer needs no graphics hardware.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QVERIFY(m_home.isValid());
        // Set before the store is first used, so that settings looked up through this variable
        // land in a folder removed after the run.
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        useTestStore();
        // The server has to be listening before its address can go into the profile below.
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        ServiceProfile::setCurrent(testProfile(m_service.baseUrl(), m_service.baseUrl(), m_service.baseUrl(),
                                               HttpsTestServer::trustedCaFile()));
        // The test server's certificate comes from its own authority, which the client has to be
        // told to accept.
        HttpRequest::instance().configureTls(HttpsTestServer::trustedCaFile());
        m_service.script(pathUrlInfo, ScriptedAnswer::json(R"({"code":1,"data":{"url_info":[
            {"name":"a","quality":"480P"},{"name":"b","quality":"720P"}]}})"));
        m_service.script(pathPlayUrl, ScriptedAnswer::json(R"({"code":0,"msg":"no source"})"));
        // Episode and quality choices ask for sign-in first; someone is signed in here.
        EventBus::instance().fire(UserModelChangeEvent(
            UserModel::fromJson(QJsonDocument::fromJson(R"({"id":10001,"token":"t","name":"x"})").object())));
        AppRoter::router()->reset();
    }

    // The default title is a series of ten, so the episode panel is available. It runs before
    // every data row, which also undoes what a row described for itself.
    void init() { describe(2, 10); }

    // ---- The hide timer ----

    void hideTimerClosesTheBarAndItsPanelsButNotEpisodesOrSubtitles_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("left");
        // Names every panel, so the row shows both halves of the rule at once: three go with the
        // bar, two stay.
        QTest::newRow("everything") << "speed volume quality kisim subtitle"
                                    << "kisim subtitle";
        QTest::newRow("the bar's panels") << "speed volume quality"
                                          << "";
        QTest::newRow("episodes") << "kisim"
                                  << "kisim";
    }
    void hideTimerClosesTheBarAndItsPanelsButNotEpisodesOrSubtitles()
    {
        QFETCH(QString, open);
        QFETCH(QString, left);
        Player p;
        QVERIFY(p.open());
        QVERIFY(p.controls.toolBarShown());
        // Opening the page starts the timer by itself. timerRunOut() relies on that, as it only
        // waits for the timer to stop.
        QVERIFY(p.controls.toolBarTimerActive());
        p.openPanels(names(open));
        // Checked before the timer runs out; otherwise a panel that never opened would pass for
        // one the timer closed.
        QCOMPARE(p.panels(), names(open));
        QVERIFY(p.timerRunOut());
        QVERIFY(!p.controls.toolBarShown());
        QCOMPARE(p.panels(), names(left));
    }

    void whichActionsRestartTheTimer_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("restarts");
        // The names double as keys into the table of actions in the test, where a name without an
        // entry fails the row.
        for (const char *yes :
             {"back 15", "forward 15", "play button", "volume slider", "episode button", "episode picked", "tap",
              "hover over the bar", "hover over a panel", "timeline released"})
            QTest::newRow(yes) << yes << true;
        // Up leaves the timer alone although it changes the volume, while the volume slider
        // restarts it. Left and Right do restart it, as the test of the 15-second steps shows.
        for (const char *no : {"speed button", "quality button", "volume button", "pin", "fit", "Space", "Up"})
            QTest::newRow(no) << no << false;
    }
    void whichActionsRestartTheTimer()
    {
        QFETCH(QString, action);
        QFETCH(bool, restarts);
        Player p;
        QVERIFY(p.open());
        // Ten minutes into forty-five: far enough from both ends for a step of 15 seconds either
        // way.
        p.feed(2700, 600);
        // With the timer stopped beforehand, an active timer afterwards can only come from the
        // action under test.
        QVERIFY(p.timerRunOut());

        // The functions capture the player by reference and only the one the row names is called,
        // so the table can be built in full for each row.
        const QHash<QString, std::function<void()>> actions{
            {"back 15", [&] { p.controls.goBackward(); }},
            {"forward 15", [&] { p.controls.goForward(); }},
            {"play button", [&] { p.controls.onPlayPauseButton(); }},
            {"volume slider", [&] { p.controls.onVolumeSlider(40); }},
            {"episode button", [&] { p.controls.onKisimButton(); }},
            {"episode picked", [&] { p.controls.onKisimPicked(1); }},
            {"tap", [&] { p.controls.onTapScreen(); }},
            {"hover over the bar", [&] { p.controls.onHoverBar(); }},
            {"hover over a panel", [&] { p.controls.onHoverPanel(); }},
            {"timeline released", [&] { p.controls.onSliderValueChangeEnd(100); }},
            {"speed button", [&] { p.controls.onSpeedButton(); }},
            {"quality button", [&] { p.controls.onShowQualtyList(); }},
            {"volume button", [&] { p.controls.onVolumeButton(); }},
            {"pin", [&] { p.controls.onPinButton(); }},
            {"fit", [&] { p.controls.toggleVideoFit(); }},
            {"Space", [&] { p.key(Qt::Key_Space); }},
            {"Up", [&] { p.key(Qt::Key_Up); }},
        };
        QVERIFY(actions.contains(action));
        actions.value(action)();
        // Read at once. The normal delay is back in force, so a restarted timer is still running
        // here.
        QCOMPARE(p.controls.toolBarTimerActive(), restarts);
    }

    // ---- Panels: what each action opens and closes ----

    void panelsOpenAndCloseTogether_data()
    {
        // The columns give the panels open before, the action, the panels open after, and whether
        // the bar is still shown.
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("barAfter");
        const QString all = QStringLiteral("speed volume quality kisim subtitle");
        // The tap hides the bar because it is up when the page opens; with the bar hidden, a tap
        // shows it.
        QTest::newRow("tap closes every panel, hides the bar") << all << "tap"
                                                               << "" << false;
        QTest::newRow("speed button: volume and quality close") << all << "speed"
                                                                << "kisim subtitle" << true;
        QTest::newRow("speed button toggles") << "speed"
                                              << "speed"
                                              << "" << true;
        // Volume is left out of the starting panels so that the button opens it. Speed and
        // subtitles stay, the episodes and the quality give way.
        QTest::newRow("volume button opening: episodes and quality close") << "speed quality kisim subtitle"
                                                                           << "volume"
                                                                           << "speed volume subtitle" << true;
        // The same button with volume already open: closing it leaves the others as they are,
        // quality and episodes included.
        QTest::newRow("volume button closing leaves the rest") << all << "volume"
                                                               << "speed quality kisim subtitle" << true;
        // Quality is open here, so the button closes it as well, and only the subtitles are left.
        QTest::newRow("quality button: episodes, volume, speed close") << all << "quality"
                                                                       << "subtitle" << true;
        QTest::newRow("quality button opens") << ""
                                              << "quality"
                                              << "quality" << true;
        // Starts with the episodes open, so the button closes them too. Unlike the quality button
        // it leaves the speed panel open.
        QTest::newRow("episode button: volume and quality close") << all << "kisim"
                                                                  << "speed subtitle" << true;
        QTest::newRow("episode button opens") << "speed"
                                              << "kisim"
                                              << "speed kisim" << true;
        QTest::newRow("full-screen button closes the volume") << all << "full screen"
                                                              << "speed quality kisim subtitle" << true;
        QTest::newRow("S opens subtitles") << ""
                                           << "S"
                                           << "subtitle" << true;
        QTest::newRow("S does not toggle") << "subtitle"
                                           << "S"
                                           << "subtitle" << true;
        QTest::newRow("a speed picked keeps its panel open") << "speed"
                                                             << "speed 1.5"
                                                             << "speed" << true;
        // The choice is over, so the episode panel goes, and quality with it; the speed panel is
        // not touched.
        QTest::newRow("an episode picked closes episodes and quality") << "speed quality kisim"
                                                                       << "episode 1"
                                                                       << "speed" << true;
    }
    void panelsOpenAndCloseTogether()
    {
        QFETCH(QString, open);
        QFETCH(QString, action);
        QFETCH(QString, after);
        QFETCH(bool, barAfter);
        Player p;
        QVERIFY(p.open());
        p.openPanels(names(open));

        // Quality and subtitles are driven by their keys, Q and S, and the others by the handlers
        // behind the buttons. The index 5 for a speed is 1.5x in the list checked by
        // speedsAndTheirLabels().
        if (action == QLatin1String("tap"))
            p.controls.onTapScreen();
        else if (action == QLatin1String("speed"))
            p.controls.onSpeedButton();
        else if (action == QLatin1String("volume"))
            p.controls.onVolumeButton();
        else if (action == QLatin1String("quality"))
            p.key(Qt::Key_Q);
        else if (action == QLatin1String("kisim"))
            p.controls.onKisimButton();
        else if (action == QLatin1String("full screen"))
            p.controls.onFullScreenButton();
        else if (action == QLatin1String("S"))
            p.key(Qt::Key_S);
        else if (action == QLatin1String("speed 1.5"))
            p.controls.onSpeedPicked(5);
        else if (action == QLatin1String("episode 1"))
            p.controls.onKisimPicked(1);
        else
            QFAIL("unknown action");
        QCOMPARE(p.panels(), names(after));
        QCOMPARE(p.controls.toolBarShown(), barAfter);
    }

    // Follows qualityPanelShown(), which depends on the bar as well as on the panel's own state,
    // whereas panels() reads qualityListShown().
    void tapShowsTheBarAgainAndTheQualityPanelNeedsTheBar()
    {
        Player p;
        QVERIFY(p.open());
        p.key(Qt::Key_Q);
        QVERIFY(p.controls.qualityPanelShown());
        QVERIFY(p.timerRunOut());
        QVERIFY(!p.controls.qualityPanelShown());
        p.controls.onTapScreen();
        QVERIFY(p.controls.toolBarShown());
        // Set on the page model with no button involved: the panel has to appear as soon as its
        // state is set while the bar is up.
        p.model.setQualityListShown(true);
        QVERIFY(p.controls.qualityPanelShown());
        p.controls.onTapScreen();
        QVERIFY(!p.controls.toolBarShown());
        QVERIFY(!p.controls.qualityPanelShown());
    }

    // ---- Seeking by 15 seconds ----

    void stepsOfFifteenSecondsStayInsideTheEpisode_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("sought");
        // A step is made only if its target lies strictly between the start and the end. Left from
        // 14 would give -1 and from 15 gives 0, both refused; from 16 it gives 1.
        QTest::newRow("Left at 0:00:14: nothing") << int(Qt::Key_Left) << qint64(100) << qint64(14) << kNoSeek;
        QTest::newRow("Left at 0:00:15: nothing") << int(Qt::Key_Left) << qint64(100) << qint64(15) << kNoSeek;
        QTest::newRow("Left at 0:00:16: 0:00:01") << int(Qt::Key_Left) << qint64(100) << qint64(16) << qint64(1);
        // The same rule at the other end, with 100 seconds: 84 + 15 = 99 is allowed, 85 + 15 = 100
        // is the end itself and is refused. The step is not shortened to fit.
        QTest::newRow("Right with 16 s left") << int(Qt::Key_Right) << qint64(100) << qint64(84) << qint64(99);
        QTest::newRow("Right with 15 s left: nothing") << int(Qt::Key_Right) << qint64(100) << qint64(85) << kNoSeek;
        QTest::newRow("Right with 10 s left: nothing") << int(Qt::Key_Right) << qint64(100) << qint64(90) << kNoSeek;
    }
    void stepsOfFifteenSecondsStayInsideTheEpisode()
    {
        QFETCH(int, key);
        QFETCH(qint64, duration);
        QFETCH(qint64, position);
        QFETCH(qint64, sought);
        Player p;
        QVERIFY(p.open());
        p.feed(duration, position);
        // The timer is stopped first, so the next check can tell that the key restarted it even
        // when no seek follows.
        QVERIFY(p.timerRunOut());

        p.key(key);
        QVERIFY(p.controls.toolBarTimerActive()); // restarted, seek or not
        QCOMPARE(p.lastSeek(), sought);
        // After a seek the shown position moves to the target at once, without waiting for an
        // engine to report it; a refused step leaves it alone.
        QCOMPARE(p.controls.positionSeconds(), sought == kNoSeek ? position : sought);
    }

    void aHeldKeyActsOnEveryRepeat_data()
    {
        QTest::addColumn<QString>("events"); // P press, R release; lower case: automatic repeat
        QTest::addColumn<int>("seeks");
        QTest::newRow("a tap: on the release") << "PR" << 1;
        QTest::newRow("the press alone: nothing") << "P" << 0;
        // The first press does nothing, each of the two repeats steps once, and the final release
        // steps once more: three.
        QTest::newRow("held, repeats as presses") << "PppR" << 3;
        // Here each repeat arrives as a release and a press. The pair must count once, so the
        // total is again three and not five.
        QTest::newRow("held, repeats as release and press") << "PrprpR" << 3;
    }
    void aHeldKeyActsOnEveryRepeat()
    {
        QFETCH(QString, events);
        QFETCH(int, seeks);
        Player p;
        QVERIFY(p.open());
        p.feed(2700, 600);
        // One letter holds both flags: p in either case is a press, and lower case marks a repeat.
        // The key must be reported as taken each time, even for the first press that has no
        // effect.
        for (const QChar c : events)
            QVERIFY(p.controls.onKey(Qt::Key_Right, c.toLower() == QLatin1Char('p'), c.isLower()));
        QCOMPARE(int(p.seeks.count()), seeks);
        // Three steps from 600 end at 645. Had each step started from the engine's last position,
        // still 600, the result would be 615.
        QCOMPARE(p.controls.positionSeconds(), 600 + 15 * seeks); // each step from where the last went
    }

    void onlyThePlayersKeysAreTaken_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("taken");
        // Return and Enter are separate keys in Qt, the main one and the keypad's, and Shift+Tab
        // arrives as Backtab, so each needs its own entry in the map.
        for (const int key :
             {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space,
              Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Q, Qt::Key_N, Qt::Key_S})
            QTest::newRow(qPrintable(QKeySequence(key).toString())) << key << true;
        QTest::newRow("A") << int(Qt::Key_A) << false;
        QTest::newRow("F11") << int(Qt::Key_F11) << false;
    }
    void onlyThePlayersKeysAreTaken()
    {
        QFETCH(int, key);
        QFETCH(bool, taken);
        // Asks the key map alone; no page or window is needed.
        QCOMPARE(PlayerKeyMap::keyOf(key) != PlayerKey::None, taken);
    }

    // ---- Volume ----

    void volumeKeysStepByFiveWithinTheEnds_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("after");
        // 97 + 5 would be 102, so the result is held at 100.
        QTest::newRow("Up at 97: 100") << 97.0 << int(Qt::Key_Up) << 100.0;
        QTest::newRow("Up at 100: stays") << 100.0 << int(Qt::Key_Up) << 100.0;
        QTest::newRow("Up at 50: 55") << 50.0 << int(Qt::Key_Up) << 55.0;
        QTest::newRow("Down at 3: 0") << 3.0 << int(Qt::Key_Down) << 0.0;
        // 5.5 - 5 = 0.5, and a result below 1 becomes 0. The next row is the edge: 6 - 5 = 1 is
        // kept.
        QTest::newRow("Down at 5.5: below 1, so 0") << 5.5 << int(Qt::Key_Down) << 0.0;
        QTest::newRow("Down at 6: 1") << 6.0 << int(Qt::Key_Down) << 1.0;
        QTest::newRow("Down at 0: stays") << 0.0 << int(Qt::Key_Down) << 0.0;
    }
    void volumeKeysStepByFiveWithinTheEnds()
    {
        QFETCH(double, before);
        QFETCH(int, key);
        QFETCH(double, after);
        Player p;
        QVERIFY(p.open());
        p.model.setVolume(before);
        // Made after the starting volume is set, so only the change caused by the key is counted.
        QSignalSpy changed(&p.controls, &PlayerControlsModel::volumeChanged);
        p.key(key);
        QCOMPARE(p.controls.volume(), after);
        // At an end nothing changes, so nothing may be signalled. A step that is cut short, such
        // as 97 to 100, signals once and not once per correction.
        QCOMPARE(changed.count(), before == after ? 0 : 1);
    }

    void volumeIconFollowsTheLevel_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("icon");
        // A boundary value belongs to the lower icon: 70 is still medium and 30 still low. Any
        // sound at all, even 0.5, keeps the low icon; off is for 0.
        QTest::newRow("100") << 100.0 << "volume-high";
        QTest::newRow("71") << 71.0 << "volume-high";
        QTest::newRow("70") << 70.0 << "volume-medium";
        QTest::newRow("31") << 31.0 << "volume-medium";
        QTest::newRow("30") << 30.0 << "volume-low";
        QTest::newRow("0.5") << 0.5 << "volume-low";
        QTest::newRow("0") << 0.0 << "volume-off";
    }
    void volumeIconFollowsTheLevel()
    {
        QFETCH(double, volume);
        QFETCH(QString, icon);
        QCOMPARE(PlayerTexts::volumeIcon(volume), icon);
    }

    // ---- Full screen, fit, pin, mini window ----

    void fullScreenKeysAndPinch_data()
    {
        // Each letter is one step, so a row can check what an action does from the state the
        // earlier ones left.
        QTest::addColumn<QString>("steps"); // E Enter, X Escape, D double click, +/- pinch 1.5 / 0.4, ~ pinch 1.2
        QTest::addColumn<bool>("fullScreen");
        // Escape only ever leaves full screen, while Enter switches both ways, as the rows below
        // show.
        QTest::newRow("Escape when not in full screen") << "X" << false;
        QTest::newRow("Enter") << "E" << true;
        QTest::newRow("Enter, Escape") << "EX" << false;
        QTest::newRow("Enter, Enter") << "EE" << false;
        QTest::newRow("double click") << "D" << true;
        QTest::newRow("pinch out") << "+" << true;
        // A scale of 1.2 is too little to count while 1.5 is enough, so a small movement of the
        // fingers does not change the window.
        QTest::newRow("pinch out a little: nothing") << "~" << false;
        QTest::newRow("pinch in while not in full screen: nothing") << "-" << false;
        QTest::newRow("pinch out, pinch in") << "+-" << false;
        QTest::newRow("in full screen, pinch out again: stays") << "E+" << true;
    }
    void fullScreenKeysAndPinch()
    {
        QFETCH(QString, steps);
        QFETCH(bool, fullScreen);
        Player p;
        QVERIFY(p.open());
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'E':
                p.key(Qt::Key_Return);
                break;
            case 'X':
                p.key(Qt::Key_Escape);
                break;
            case 'D':
                p.controls.onFullScreen();
                break;
            case '+':
                p.controls.onPinch(1.5);
                break;
            case '-':
                p.controls.onPinch(0.4);
                break;
            case '~':
                p.controls.onPinch(1.2);
                break;
            }
        }
        QCOMPARE(p.controls.fullScreen(), fullScreen);
        // The controls' own flag is compared at once, the window's state with some patience, since
        // the window system has a part in that change.
        QTRY_COMPARE(bool(p.window.windowStates() & Qt::WindowFullScreen), fullScreen);
    }

    void tabCyclesTheFitWithItsToasts()
    {
        Player p;
        QVERIFY(p.open());
        // Made after the page has opened, so the count begins at 0 and toast number i + 1 belongs
        // to step i.
        QSignalSpy toasts(Toast::instance(), &Toast::shown);
        QCOMPARE(p.view->fit(), Fit::Contain);

        const QList<std::pair<Fit, QString>> expected{
            {Fit::Fill, QStringLiteral("مەجبۇرى تولدۇرۇپ كۆرسىتىلدى")},
            {Fit::Cover, QStringLiteral("نىسبەت ساقلاپ تولدۇرۇلدى")},
            {Fit::Contain, QStringLiteral("ئەسلى نىسبەتتە كۆرسىتىلدى")},
        };
        // The second step uses Backtab and must still go forward, from Fill to Cover; a step
        // backwards would land on Contain.
        for (int i = 0; i < expected.size(); ++i) {
            // Shift+Tab comes as Backtab: the same key.
            p.key(i == 1 ? Qt::Key_Backtab : Qt::Key_Tab);
            // Gives 1, 2 and then 0, so the third step is back at the fit the page started with.
            QCOMPARE(p.controls.fitIndex(), (i + 1) % 3);
            QCOMPARE(p.view->fit(), expected.at(i).first);
            QCOMPARE(toasts.count(), i + 1);
            QCOMPARE(toasts.last().at(0).toString(), expected.at(i).second);
            QCOMPARE(toasts.last().at(1).toReal(), -0.9);
            QCOMPARE(toasts.last().at(2).toInt(), 1500);
        }
    }

    // Pins and unpins once, then pins again and enters full screen, so that disposal has both to
    // undo.
    void pinFollowsTheWindowAndDisposalTakesItDown()
    {
        Player p;
        QVERIFY(p.open());
        p.controls.onPinButton();
        QVERIFY(p.controls.alwaysOnTop());
        QVERIFY(p.window.flags() & Qt::WindowStaysOnTopHint);
        p.controls.onPinButton();
        QVERIFY(!p.controls.alwaysOnTop());
        QVERIFY(!(p.window.flags() & Qt::WindowStaysOnTopHint));

        p.controls.onPinButton();
        p.key(Qt::Key_Return);
        QVERIFY(p.window.windowStates() & Qt::WindowFullScreen);
        // The window outlives the page, so what the player did to it must be taken back here. The
        // hide timer stops as well and cannot fire for a page that has gone.
        p.controls.dispose();
        QVERIFY(!(p.window.flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(p.window.windowStates() & Qt::WindowFullScreen));
        QVERIFY(!p.controls.toolBarTimerActive());
    }

    void miniWindowAndBack()
    {
        Player p;
        QVERIFY(p.open());
        // Counts moves of the window: one after entering the mini window, two in all after leaving
        // it.
        QSignalSpy moved(&p.controls.windowControl(), &WindowControl::moved);
        p.key(Qt::Key_Return); // the mini window leaves full screen first
        p.openPanels(names(QStringLiteral("speed volume quality kisim")));
        p.controls.enterMiniMode();
        QCOMPARE(p.panels(), names(QStringLiteral("kisim"))); // the bar's panels go with the bar
        QVERIFY(p.controls.miniMode());
        QVERIFY(!p.controls.toolBarShown());
        QVERIFY(!p.controls.fullScreen());
        QVERIFY(!(p.window.windowStates() & Qt::WindowFullScreen));
        QCOMPARE(p.window.size(), QSize(300, 200));
        // The minimum has to shrink with the window; a minimum left at 1070 by 720 would not allow
        // a size of 300 by 200.
        QCOMPARE(p.window.minimumSize(), QSize(300, 200));
        QVERIFY(p.window.flags() & Qt::WindowStaysOnTopHint);
        // The move is waited for, and the position compared after it, as the window need not be in
        // its corner when enterMiniMode() returns.
        QTRY_COMPARE(moved.count(), 1);
        QCOMPARE(p.window.position(), p.controls.windowControl().bottomRightPosition());

        // A click on the picture, or the mouse over the bar, brings nothing back.
        p.controls.onTapScreen();
        p.controls.onHoverBar();
        QVERIFY(!p.controls.toolBarShown());
        // Nor does a drag seek.
        p.feed(2700, 600);
        // A drag of 100 pixels, far over the threshold; in the normal window it would seek to 700.
        // The false result says that the release did not end a drag.
        p.controls.onPointerPress(100);
        QVERIFY(!p.controls.onPointerRelease(200));
        QVERIFY(p.seeks.isEmpty());
        // Keys still act.
        p.key(Qt::Key_Right);
        // Playback stood at 600 when the key stepped by 15, so the mini window blocks the mouse
        // only.
        QCOMPARE(p.lastSeek(), 615);

        // Leads back to the normal window at its usual size, not to the full screen that was left
        // on the way in.
        p.controls.leaveMiniMode();
        QVERIFY(!p.controls.miniMode());
        QVERIFY(p.controls.toolBarShown());
        QCOMPARE(p.window.size(), QSize(1070, 720));
        QCOMPARE(p.window.minimumSize(), QSize(1070, 720));
        QVERIFY(!(p.window.flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!p.controls.alwaysOnTop()); // the pin icon says what the window does
        QTRY_COMPARE(moved.count(), 2);
        // The offscreen screen is smaller than the window; its platform may nudge it a little.
        QVERIFY((p.window.position() - p.controls.windowControl().centerPosition()).manhattanLength() <= 4);
    }

    // ---- Dragging on the picture and on the timeline ----

    void dragAcrossThePictureSeeksASecondAPixel_data()
    {
        // Every row starts at 600 seconds. The target column is compared only where the indicator
        // is shown, so it is empty elsewhere.
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<bool>("indicator");
        QTest::addColumn<qint64>("sought");
        QTest::addColumn<QString>("shownTarget");
        QTest::newRow("3 px: nothing") << qint64(2700) << 3.0 << false << kNoSeek << "";
        QTest::newRow("-3 px: nothing") << qint64(2700) << -3.0 << false << kNoSeek << "";
        // The smallest movement that counts. A pixel is worth a second from the point of the
        // press, so the target is 604 and the first three pixels are not deducted.
        QTest::newRow("4 px") << qint64(2700) << 4.0 << true << qint64(604) << "0:10:04";
        QTest::newRow("60 px at 0:10:00: 0:11:00") << qint64(2700) << 60.0 << true << qint64(660) << "0:11:00";
        QTest::newRow("-60 px: 0:09:00") << qint64(2700) << -60.0 << true << qint64(540) << "0:09:00";
        // Parts of a pixel are dropped, not rounded: 60.9 gives 60, so 660 and not 661.
        QTest::newRow("60.9 px counts 60") << qint64(2700) << 60.9 << true << qint64(660) << "0:11:00";
        // 600 - 700 = -100 is held at 0, and the seek is made. The Left key, by contrast, refuses
        // a target at or before the start.
        QTest::newRow("before the start: the start") << qint64(2700) << -700.0 << true << qint64(0) << "0:00:00";
        // 600 + 2100 = 2700, exactly the duration. The indicator shows that time, but the release
        // does not seek to the end.
        QTest::newRow("to the end: nothing") << qint64(2700) << 2100.0 << true << kNoSeek << "0:45:00";
        // Without a duration a target cannot be held inside the episode, so the drag does not even
        // begin.
        QTest::newRow("no duration yet: nothing") << qint64(0) << 60.0 << false << kNoSeek << "";
    }
    void dragAcrossThePictureSeeksASecondAPixel()
    {
        QFETCH(qint64, duration);
        QFETCH(qreal, distance);
        QFETCH(bool, indicator);
        QFETCH(qint64, sought);
        QFETCH(QString, shownTarget);
        Player p;
        QVERIFY(p.open());
        p.feed(duration, 600);

        const qreal start = 500;
        p.controls.onPointerPress(start);
        // Goes in two halves, so the distance must be measured from the press. In the 4 px row
        // each half is 2 px and would stay under the threshold by itself.
        p.controls.onPointerMove(start + distance / 2);
        p.controls.onPointerMove(start + distance);
        QCOMPARE(p.controls.dragSeeking(), indicator);
        if (indicator) {
            QCOMPARE(p.controls.dragTargetText(), shownTarget);
            // Checks the direction only: the offset may be below 1 just when the drag went to the
            // left.
            QCOMPARE(p.controls.dragOffset() < 1, distance < 1);
        }
        const bool dragged = p.controls.onPointerRelease(start + distance);
        QCOMPARE(dragged, indicator); // a drag is not a click as well
        // The indicator must go with the release in every case, including the drag to the end that
        // does not seek.
        QVERIFY(!p.controls.dragSeeking());
        QCOMPARE(p.lastSeek(), sought);
    }

    void timelineShowsWhileDraggingAndSeeksOnRelease_data()
    {
        QTest::addColumn<double>("released");
        QTest::addColumn<qint64>("sought");
        // The fraction is dropped, as for a drag on the picture: 100.7 seeks to 100.
        QTest::newRow("released at 0:01:40.7") << 100.7 << qint64(100);
        QTest::newRow("released at the start") << 0.0 << qint64(0);
        // The target equals the duration of 2700, which is refused here as it is for the keys and
        // the drag on the picture.
        QTest::newRow("released at its very end: no seek") << 2700.0 << kNoSeek;
    }
    void timelineShowsWhileDraggingAndSeeksOnRelease()
    {
        QFETCH(double, released);
        QFETCH(qint64, sought);
        Player p;
        QVERIFY(p.open());
        p.feed(2700, 600);

        p.controls.onSliderValueChangeStart();
        QVERIFY(p.model.sliderDragging());
        p.controls.onSliderValueChange(1234.5);
        // 1234.5 is cut to 1234, which is 20 minutes and 34 seconds. The slider's own value is the
        // whole number too, so the text and the handle agree.
        QCOMPARE(p.controls.positionText(), QStringLiteral("0:20:34"));
        QCOMPARE(p.controls.sliderValue(), 1234.0);
        p.model.onEnginePosition(601s); // playback goes on beneath the drag
        // The engine's 601 must not pull the handle away from under the pointer while the drag
        // lasts.
        QCOMPARE(p.controls.positionSeconds(), 1234);
        QVERIFY(p.seeks.isEmpty());

        p.controls.onSliderValueChangeEnd(released);
        QCOMPARE(p.lastSeek(), sought);
        QCOMPARE(int(p.seeks.count()), sought == kNoSeek ? 0 : 1);
        // The drag is over either way: the shown position follows playback again.
        QVERIFY(!p.model.sliderDragging());
        // A report from the engine counts again. If the drag flag were left set after a refused
        // seek, the shown position would stay frozen.
        p.model.onEnginePosition(700s);
        QCOMPARE(p.controls.positionSeconds(), 700);
    }

    // ---- Episodes ----

    void episodesOnlyForASeriesOfMoreThanOne_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("episodes");
        QTest::addColumn<bool>("shown");
        // Type 1 shows no episode button even with several entries; types 2 and 3 need more than
        // one.
        QTest::newRow("a film") << 1 << 1 << false;
        QTest::newRow("a film in parts") << 1 << 3 << false;
        QTest::newRow("a single-episode series") << 2 << 1 << false;
        QTest::newRow("a series of ten") << 2 << 10 << true;
        QTest::newRow("a show of two") << 3 << 2 << true;
    }
    void episodesOnlyForASeriesOfMoreThanOne()
    {
        QFETCH(int, type);
        QFETCH(int, episodes);
        QFETCH(bool, shown);
        // Replaces the title set by init(), before the player is built and loads it.
        describe(type, episodes);
        Player p;
        QVERIFY(p.open());
        QCOMPARE(p.controls.episodeButtonShown(), shown);
        QVERIFY(p.timerRunOut());
        p.key(Qt::Key_N);
        QCOMPARE(p.controls.kisimListShown(), shown);
        // The timer was run out above, so this shows that N restarts it only when there is a list
        // to open.
        QCOMPARE(p.controls.toolBarTimerActive(), shown);
        // For a series the second N closes the list again; for the others it must still have
        // opened nothing.
        p.key(Qt::Key_N);
        QVERIFY(!p.controls.kisimListShown());
    }

    void mediaKeysSeekAndMoveOn_data()
    {
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("call");
        QTest::addColumn<qint64>("sought");
        QTest::addColumn<int>("episodeAfter");
        QTest::newRow("seek by +30") << 3 << "by 30" << qint64(630) << 3;
        // 600 - 700 lies before the start and is held at 0, as for a drag.
        QTest::newRow("seek by -700: the start") << 3 << "by -700" << qint64(0) << 3;
        // 600 + 2100 = 2700 is the duration itself and is refused, and so is the absolute 3600 in
        // the row below.
        QTest::newRow("seek by past the end: nothing") << 3 << "by 2100" << kNoSeek << 3;
        QTest::newRow("seek to 1:00:00 of 0:45:00: nothing") << 3 << "to 3600" << kNoSeek << 3;
        QTest::newRow("seek to 0:01:00") << 3 << "to 60" << qint64(60) << 3;
        QTest::newRow("next from 3 of 10") << 3 << "next" << kNoSeek << 4;
        // The last episode neither wraps round to the first nor starts again.
        QTest::newRow("next from 10 of 10: nothing") << 10 << "next" << kNoSeek << 10;
    }
    void mediaKeysSeekAndMoveOn()
    {
        QFETCH(int, episode);
        QFETCH(QString, call);
        QFETCH(qint64, sought);
        QFETCH(int, episodeAfter);
        Player p(episode);
        QVERIFY(p.open());
        p.feed(2700, 600);
        // Ten is the number of episodes init() describes, so only the row that starts at 10 has no
        // next one.
        QCOMPARE(p.controls.canGoNext(), episode < 10);
        // Splits "by -700" into the kind of call and its number. "next" has no number and falls
        // through to the last branch.
        const QStringList parts = call.split(QLatin1Char(' '));
        if (parts.first() == QLatin1String("by"))
            p.controls.seekBy(parts.last().toLongLong());
        else if (parts.first() == QLatin1String("to"))
            p.controls.seekTo(parts.last().toLongLong());
        else
            p.controls.next();
        QCOMPARE(p.lastSeek(), sought);
        // Counts from 1, like the index values in the scripted list and the number in the route.
        QCOMPARE(p.controls.episodeIndex(), episodeAfter);
        QCOMPARE(p.controls.titleName(), QStringLiteral("سىناق"));
        // The title has a relative picture path; the width is added to it as a query. Only the end
        // is compared, whatever address stands in front.
        QVERIFY2(p.controls.posterUrl().endsWith(QStringLiteral("cdn/poster/41.jpg?w=300")),
                 qPrintable(p.controls.posterUrl()));
    }

    // ---- Texts ----

    void timesAreHoursMinutesSeconds_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0:00:00";
        QTest::newRow("307") << qint64(307) << "0:05:07";
        // 6130 = 3600 + 42 * 60 + 10. Minutes and seconds always take two digits, while hours are
        // not padded and may grow to two, as the next row shows.
        QTest::newRow("6130") << qint64(6130) << "1:42:10";
        QTest::newRow("ten hours") << qint64(36000) << "10:00:00";
        // A negative time is shown as zero, so no minus sign reaches the screen.
        QTest::newRow("below zero") << qint64(-5) << "0:00:00";
    }
    void timesAreHoursMinutesSeconds()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(PlayerTexts::formatTime(seconds), text);
    }

    // Needs no open(): the list and the choice work before a title is loaded. Index 3 is 1.0x, the
    // normal speed, and 6 is 2.0x.
    void speedsAndTheirLabels()
    {
        Player p;
        QCOMPARE(p.controls.speedLabels(), (QStringList{"0.5x", "0.67x", "0.8x", "1.0x", "1.25x", "1.5x", "2.0x"}));
        QCOMPARE(p.controls.speedIndex(), 3);
        p.controls.onSpeedPicked(6);
        QCOMPARE(p.controls.speedIndex(), 6);
        // The choice must reach the page model as well, not only the controls' own index.
        QCOMPARE(p.model.speedIndex(), 6);
    }

    void sliderValueIsZeroPastTheDuration()
    {
        Player p;
        QVERIFY(p.open());
        p.feed(100, 40);
        QCOMPARE(p.controls.sliderValue(), 40.0);
        QCOMPARE(p.controls.sliderMaximum(), 100.0);
        // The position of 40 now lies past a duration of 30. The value falls to 0 and is not held
        // at the maximum of 30.
        p.feed(30, 40);
        QCOMPARE(p.controls.sliderValue(), 0.0);
    }
};

// Makes the main function, with the application object the windows need. The include after it
// brings in moc's output, which a class with Q_OBJECT declared in a .cpp file requires.
QTEST_MAIN(TestPlayerControlsModel)
#include "tst_playercontrolsmodel.moc"
