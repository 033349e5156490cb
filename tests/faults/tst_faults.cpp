// Every page against a service that fails in each of the usual ways: nothing listening, a
// certificate nobody trusts, a dropped connection, 401/404/500, an answer that never comes,
// broken or cut JSON, and scrambled data that does not descramble. Each case: no crash, no
// request storm, no spinner left where the page has a way out, and the way back still works.
#include "FaultRig.h"

#include "config/AppSession.h"
#include "core/AppState.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "pages/actor/ActorDetailPageModel.h"
#include "pages/actor/ActorListPageModel.h"
#include "pages/actor/MapListModel.h"
#include "pages/detail/MovieDetailPageModel.h"
#include "pages/filter/FilterPageModel.h"
#include "pages/index/DiyIndexPageModel.h"
#include "pages/index/FeedRowsModel.h"
#include "pages/player/MoviePlayerV3Model.h"
#include "pages/recommed/RecommendPageModel.h"
#include "pages/search/SearchPageV2Model.h"
#include "pages/studio/StudioDetailPageModel.h"
#include "player/DiyPlayer.h"
#include "router/AppRoter.h"
#include "services/AppConfigModel.h"
#include "services/AppStartup.h"
#include "widgets/dialog/LoginContinerModel.h"

#include <QJsonObject>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamrix;
using namespace tamrix::test;

namespace {

const QString pathConfig = QStringLiteral("/tvapi/Index/getAppConfig");
const QString pathUpdate = QStringLiteral("/api/version/checkUpdateApp");
const QString pathHome = QStringLiteral("/api/Index/homeV4");
const QString pathDetail = QStringLiteral("/api/movieController/getDetailV5");
const QString pathLogin = QStringLiteral("/api/loginV2/loginByPhone");
const QString pathFilter = QStringLiteral("/api/index/filterMovieV3");
const QString pathSearch = QStringLiteral("/api/Index/searchV2");
const QString pathActors = QStringLiteral("/api/actor/lists");
const QString pathActor = QStringLiteral("/api/actor/getDetailV2");
const QString pathStudio = QStringLiteral("/api/Studios/getDetail");

// The router back at its root after a page was opened on it and left again.
bool backAtRoot(AppRoter *router)
{
    return QTest::qWaitFor([&] { return router->depth() == 1; }, kWaitMs);
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FaultRig m_rig;

private Q_SLOTS:
    void initTestCase()
    {
        // Offscreen there is no OpenGL; no case here gets as far as a picture.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        useTestStore();
        const QString error = m_rig.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
        // Pages read the configuration; load it once while the service answers.
        bool configured = false;
        AppConfigModel::instance().reload([&configured](const QJsonObject &) { configured = true; });
        QVERIFY(QTest::qWaitFor([&] { return configured; }, kWaitMs));
    }

    void init()
    {
        m_rig.direct();
        AppRoter::router()->reset();
        // The dialogs a page may ask for are there, as in the running app.
        for (const QString &kind : {QStringLiteral("login"), QStringLiteral("update")})
            AppRoter::router()->setDialogBuilt(kind, true);
    }

    // Start-up: the configuration fails, so no update check runs and nothing asks again.
    void startUp_data() { addFaultRows(); }
    void startUp()
    {
        m_rig.apply(currentRow());
        bool configured = false;
        AppConfigModel::instance().reload([&configured](const QJsonObject &answer) {
            AppSession::instance()->refresh();
            AppStartup::onConfigLoaded(answer);
            configured = true;
        });
        QVERIFY(m_rig.waitFinished());
        QTest::qWait(kQuietMs);
        QVERIFY(!configured);
        QCOMPARE(m_rig.sent(pathUpdate), 0);
        QVERIFY2(m_rig.sent(pathConfig) <= m_rig.budget(1), qPrintable(QString::number(m_rig.sent(pathConfig))));
        AppRoter::router()->push(QStringLiteral("/search"));
        AppRoter::router()->pop();
        QVERIFY(backAtRoot(AppRoter::router()));
    }

    // Home feed: a failed refresh keeps the rows shown and ends the pull-down indicator.
    void homeFeed_data() { addFaultRows(); }
    void homeFeed()
    {
        DiyIndexPageModel model;
        model.setFeedId(0);
        model.setMovieType(0);
        QSignalSpy refreshed(&model, &DiyIndexPageModel::refreshed);
        model.refresh();
        QVERIFY(refreshed.wait(kWaitMs));
        const int rows = model.rows()->rowCount();
        QVERIFY(rows > 0);

        m_rig.apply(currentRow());
        model.refresh();
        QVERIFY(m_rig.waitFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!model.refreshing(), kWaitMs);
        QTest::qWait(kQuietMs);
        QCOMPARE(model.rows()->rowCount(), rows);
        QVERIFY(m_rig.sent(pathHome) <= m_rig.budget(1));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
    }

    // Title detail: the not-found state instead of a loading page, and the close button works.
    void detail_data() { addFaultRows(); }
    void detail()
    {
        AppRoter *router = AppRoter::router();
        router->push(QStringLiteral("/movieDetail?id=1"));
        m_rig.apply(currentRow());
        MovieDetailPageModel model;
        model.setRoute(QStringLiteral("/movieDetail?id=1"));
        QVERIFY(m_rig.waitFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), kWaitMs);
        QTest::qWait(kQuietMs);
        QVERIFY(model.code() != 1);
        QVERIFY(m_rig.sent(pathDetail) <= m_rig.budget(1));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
        model.close();
        QVERIFY(backAtRoot(router));
    }

    // Player: with no title there is nothing to play; the page stays open only until the user
    // goes back, and going back still works (its saving request fails quietly too).
    void player_data() { addFaultRows(); }
    void player()
    {
        AppRoter *router = AppRoter::router();
        const QString route = QStringLiteral("/player?id=1&curKisimIndex=1");
        router->push(route);
        QQuickWindow window;
        window.resize(320, 180);
        auto *view = new DiyPlayer(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_rig.apply(currentRow());
        {
            MoviePlayerV3Model model;
            model.setRoute(route);
            model.setView(view);
            model.start();
            QVERIFY(m_rig.waitFinished());
            QTest::qWait(kQuietMs);
            QVERIFY(!model.hasPlayer());
            QVERIFY(m_rig.sent(pathDetail) <= m_rig.budget(1));
            QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
            const int before = m_rig.finished();
            model.goBack();
            QVERIFY(backAtRoot(router));
            QVERIFY(m_rig.waitFinished(before + 1)); // the position save gave up too
        }
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(4));
    }

    // Password sign-in: the button is usable again and nobody is signed in.
    void signIn_data() { addFaultRows(); }
    void signIn()
    {
        m_rig.apply(currentRow());
        LoginContinerModel model;
        model.setPollIntervalForTests(200);
        QSignalSpy signedIn(&model, &LoginContinerModel::signedIn);
        // The QR code asked for on opening fails first; its polling must end with it.
        QVERIFY(m_rig.waitFinished());
        model.chooseMode(LoginContinerModel::PasswordMode);
        model.setPhone(QStringLiteral("13800000001"));
        model.setPassword(QStringLiteral("tamrix123"));
        const int before = m_rig.finished();
        model.passwordLogin();
        QVERIFY(m_rig.waitFinished(before + 1));
        QTRY_VERIFY_WITH_TIMEOUT(!model.busy(), kWaitMs);
        QTest::qWait(kQuietMs);
        QCOMPARE(signedIn.count(), 0);
        QVERIFY(m_rig.sent(pathLogin) <= m_rig.budget(1));
        QVERIFY2(m_rig.sentTotal() <= m_rig.budget(4), qPrintable(QString::number(m_rig.sentTotal())));
    }

    // Categories: no loop of requests; the page can be left.
    void categories_data() { addFaultRows(); }
    void categories()
    {
        AppRoter *router = AppRoter::router();
        router->push(QStringLiteral("/filter"));
        m_rig.apply(currentRow());
        FilterPageModel model;
        model.refresh();
        QVERIFY(m_rig.waitFinished());
        QTest::qWait(kQuietMs);
        QVERIFY(m_rig.sent(pathFilter) <= m_rig.budget(1));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
        router->pop();
        QVERIFY(backAtRoot(router));
    }

    // Search: the hot cards and a submitted text both fail; nothing asks again by itself.
    void search_data() { addFaultRows(); }
    void search()
    {
        AppRoter *router = AppRoter::router();
        router->push(QStringLiteral("/search"));
        m_rig.apply(currentRow());
        SearchPageV2Model model;
        model.start();
        model.submit(QStringLiteral("test"));
        // The hot cards, the first page on opening, and the submitted text.
        QVERIFY(m_rig.waitFinished(3));
        QTest::qWait(kQuietMs);
        QVERIFY(m_rig.sent(pathSearch) <= m_rig.budget(2));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(3));
        router->pop();
        QVERIFY(backAtRoot(router));
    }

    // Actor list: the pull-down indicator ends; nothing asks again by itself.
    void actorList_data() { addFaultRows(); }
    void actorList()
    {
        AppRoter *router = AppRoter::router();
        router->push(QStringLiteral("/actorList"));
        m_rig.apply(currentRow());
        ActorListPageModel model;
        model.refresh();
        QVERIFY(m_rig.waitFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!model.refreshing(), kWaitMs);
        QTest::qWait(kQuietMs);
        QCOMPARE(model.actors()->count(), 0);
        QVERIFY(m_rig.sent(pathActors) <= m_rig.budget(1));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
        router->pop();
        QVERIFY(backAtRoot(router));
    }

    // Actor and studio pages: loading ends with an empty header, and the way back works.
    void personPages_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("peer");
        QTest::addColumn<int>("fault");
        const auto rows = [](const char *page, const QString &route, const QString &path) {
            const auto row = [&](const char *name, Peer peer, Fault fault) {
                QTest::addRow("%s, %s", page, name) << route << path << int(peer) << int(fault);
            };
            row("refused", Peer::Closed, Fault::None);
            row("untrusted certificate", Peer::Untrusted, Fault::None);
            row("closed without answer", Peer::Proxy, Fault::Drop);
            row("HTTP 500", Peer::Proxy, Fault::ServerError);
            row("stalled past the time-out", Peer::Proxy, Fault::Stall);
            row("malformed JSON", Peer::Proxy, Fault::Malformed);
            row("scrambled data that does not descramble", Peer::Proxy, Fault::BadScramble);
            row("endless body", Peer::Proxy, Fault::Endless);
            row("body past the cap", Peer::Proxy, Fault::Oversized);
        };
        rows("actor", QStringLiteral("/actorDetail?id=601"), pathActor);
        rows("studio", QStringLiteral("/studioDetail?id=702"), pathStudio);
    }
    void personPages()
    {
        QFETCH(QString, route);
        QFETCH(QString, path);
        AppRoter *router = AppRoter::router();
        router->push(route);
        m_rig.apply(currentRow());
        // Whether loading ended with nothing shown: no name, no tabs or sections.
        QString name;
        bool loading = true;
        bool empty = false;
        if (route.startsWith(QLatin1String("/actorDetail"))) {
            ActorDetailPageModel model;
            model.setRoute(route);
            QVERIFY(m_rig.waitFinished());
            QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), kWaitMs);
            QTest::qWait(kQuietMs);
            name = model.name();
            loading = model.loading();
            empty = model.tabs().isEmpty();
        } else {
            StudioDetailPageModel model;
            model.setRoute(route);
            QVERIFY(m_rig.waitFinished());
            QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), kWaitMs);
            QTest::qWait(kQuietMs);
            name = model.name();
            loading = model.loading();
            empty = model.sections().isEmpty();
        }
        QVERIFY(!loading);
        QVERIFY(empty);
        QCOMPARE(name, QString());
        QVERIFY(m_rig.sent(path) <= m_rig.budget(1));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
        router->pop();
        QVERIFY(backAtRoot(router));
    }

    // My lists: the loading indicator ends; a 401 asks for sign-in once, nothing else does.
    void myLists_data() { addFaultRows(); }
    void myLists()
    {
        const FaultRow row = currentRow();
        m_rig.apply(row);
        AppRoter *router = AppRoter::router();
        QSignalSpy dialogs(router, &AppRoter::dialogRequested);
        RecommendPageModel model;
        model.refresh();
        QVERIFY(m_rig.waitFinished());
        QTest::qWait(kQuietMs);
        QVERIFY(!model.loading());
        QVERIFY2(m_rig.sentTotal() <= m_rig.budget(2), qPrintable(QString::number(m_rig.sentTotal())));
        const int expectedDialogs = row.fault == Fault::Unauthorized ? 1 : 0;
        QCOMPARE(dialogs.count(), expectedDialogs);
        if (expectedDialogs == 1)
            QCOMPARE(dialogs.first().at(1).toString(), QStringLiteral("login"));
    }

    void cleanupTestCase()
    {
        m_rig.direct();
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
