// Every page against a service that fails in each of the usual ways: nothing listening, a
// certificate nobody trusts, a dropped connection, 401/404/500, an answer that never comes,
// broken or cut JSON, and scrambled data that does not descramble. Each case: no crash, no
// request storm, no spinner left where the page has a way out, and the page's own way back
// still works. A page whose first load failed offers to load again, and that load works.
#include "FaultRig.h"
#include "PageWindow.h"

#include "config/AppSession.h"
#include "core/AppState.h"
#include "core/UtileStore.h"
#include "detail/FollowToggles.h"
#include "devservice/AccountKit.h"
#include "dialogs/LoginContinerModel.h"
#include "filter/FilterTitlesModel.h"
#include "pages/actor/ActorDetailPageModel.h"
#include "pages/actor/ActorListPageModel.h"
#include "pages/detail/MovieDetailPageModel.h"
#include "pages/filter/FilterPageModel.h"
#include "pages/index/DiyIndexPageModel.h"
#include "pages/index/FeedRowsModel.h"
#include "pages/player/MoviePlayerV3Model.h"
#include "pages/recommed/RecommendPageModel.h"
#include "pages/search/SearchPageV2Model.h"
#include "pages/search/SearchResultsModel.h"
#include "pages/studio/StudioDetailPageModel.h"
#include "paging/MapListModel.h"
#include "player/DiyPlayer.h"
#include "router/AppRoter.h"
#include "services/AppConfigModel.h"
#include "services/AppStartup.h"
#include "services/StartupFeed.h"
#include "window/ImageNetworkFactory.h"

#include <QJsonObject>
#include <QQmlEngine>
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

// The page failed its way: its error state with its button is on screen.
bool showsErrorState(QQuickItem *page)
{
    QQuickItem *state = nullptr;
    if (!QTest::qWaitFor([&] { return (state = PageWindow::shown(page, QStringLiteral("errorState"))) != nullptr; },
                         kWaitMs))
        return false;
    return PageWindow::shown(state, QStringLiteral("errorRetry")) != nullptr;
}

// The main tab page's page area holds the page of that name.
QQuickItem *tabPage(const PageWindow &view, const QString &name)
{
    QQuickItem *page = nullptr;
    (void)QTest::qWaitFor([&] { return (page = PageWindow::shown(view.root(), name)) != nullptr; }, kWaitMs);
    return page;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    FaultRig m_rig;
    ImageNetworkFactory m_pictures;
    QQmlEngine m_engine;

    // The route's page opened over a plain page.
    QQuickItem *openRoute(PageWindow &view, const QString &route)
    {
        if (!view.open(m_engine, PageWindow::Under::Plain))
            return nullptr;
        AppRoter::router()->push(route);
        return view.waitRoutePage();
    }

    // The main tab page with its home feed on screen and at rest.
    bool openTabs(PageWindow &view)
    {
        if (!view.open(m_engine, PageWindow::Under::MainTabs))
            return false;
        QQuickItem *feed = tabPage(view, QStringLiteral("diyIndexPage"));
        return feed
            && QTest::qWaitFor(
                   [&] {
                       auto *model = PageWindow::modelOf<DiyIndexPageModel>(feed);
                       return model && model->loaded() && !model->refreshing();
                   },
                   kWaitMs);
    }

    // The page's own back control takes it off, and the page under it is on screen.
    static bool leaveByBack(const PageWindow &view, const QString &control)
    {
        return view.click(control) && view.previousShown() && backAtRoot(AppRoter::router());
    }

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
        m_engine.setNetworkAccessManagerFactory(&m_pictures);
        addUiImportPath(m_engine);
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
        PageWindow view;
        QVERIFY(openRoute(view, QStringLiteral("/search")));
        QVERIFY(leaveByBack(view, QStringLiteral("barBack")));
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

    // Title detail: the error state instead of a loading page, and the back arrow works.
    void detail_data() { addFaultRows(); }
    void detail()
    {
        m_rig.apply(currentRow());
        PageWindow view;
        QQuickItem *page = openRoute(view, QStringLiteral("/movieDetail?id=1"));
        auto *model = PageWindow::modelOf<MovieDetailPageModel>(page);
        QVERIFY(model);
        QVERIFY(m_rig.waitFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!model->loading(), kWaitMs);
        QTest::qWait(kQuietMs);
        QVERIFY(model->code() != 1);
        QCOMPARE(model->pendingRequests(), 0);
        QVERIFY(showsErrorState(page));
        QVERIFY(!PageWindow::shown(page, QStringLiteral("detailLoading")));
        QVERIFY(m_rig.sent(pathDetail) <= m_rig.budget(1));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
        QVERIFY(leaveByBack(view, QStringLiteral("barBack")));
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

    // Categories (a tab of the main page): no loop of requests; the error state; the side
    // panel's home tab still leaves it.
    void categories_data() { addFaultRows(); }
    void categories()
    {
        PageWindow view;
        QVERIFY(openTabs(view));
        m_rig.apply(currentRow());
        QVERIFY(view.click(QStringLiteral("tab6")));
        QQuickItem *page = tabPage(view, QStringLiteral("filterPage"));
        auto *model = PageWindow::modelOf<FilterPageModel>(page);
        QVERIFY(model);
        QVERIFY(m_rig.waitFinished());
        QTest::qWait(kQuietMs);
        QVERIFY(!model->refreshing());
        QVERIFY(showsErrorState(page));
        QVERIFY(!PageWindow::shown(page, QStringLiteral("filterLoading")));
        QVERIFY(m_rig.sent(pathFilter) <= m_rig.budget(1));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
        QVERIFY(view.click(QStringLiteral("tab1")));
        QVERIFY(tabPage(view, QStringLiteral("diyIndexPage")));
        QVERIFY(!PageWindow::shown(view.root(), QStringLiteral("filterPage")));
    }

    // Search: the hot cards and a submitted text both fail; nothing asks again by itself.
    void search_data() { addFaultRows(); }
    void search()
    {
        m_rig.apply(currentRow());
        PageWindow view;
        QQuickItem *page = openRoute(view, QStringLiteral("/search"));
        auto *model = PageWindow::modelOf<SearchPageV2Model>(page);
        QVERIFY(model);
        model->submit(QStringLiteral("test"));
        // The hot cards, the first page on opening, and the submitted text.
        QVERIFY(m_rig.waitFinished(3));
        QTest::qWait(kQuietMs);
        QVERIFY(!model->refreshing());
        QVERIFY(showsErrorState(page));
        QVERIFY(m_rig.sent(pathSearch) <= m_rig.budget(2));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(3));
        QVERIFY(leaveByBack(view, QStringLiteral("barBack")));
    }

    // Actor list: the pull-down indicator ends; nothing asks again by itself.
    void actorList_data() { addFaultRows(); }
    void actorList()
    {
        m_rig.apply(currentRow());
        PageWindow view;
        QQuickItem *page = openRoute(view, QStringLiteral("/actorList"));
        auto *model = PageWindow::modelOf<ActorListPageModel>(page);
        QVERIFY(model);
        QVERIFY(m_rig.waitFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!model->refreshing(), kWaitMs);
        QTest::qWait(kQuietMs);
        QCOMPARE(model->actors()->count(), 0);
        QVERIFY(showsErrorState(page));
        QVERIFY(m_rig.sent(pathActors) <= m_rig.budget(1));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
        QVERIFY(leaveByBack(view, QStringLiteral("barBack")));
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
        m_rig.apply(currentRow());
        PageWindow view;
        QQuickItem *page = openRoute(view, route);
        QVERIFY(page);
        // Whether loading ended with nothing shown: no name, no tabs or sections.
        QString name;
        bool loading = true;
        bool empty = false;
        if (auto *model = PageWindow::modelOf<ActorDetailPageModel>(page)) {
            QVERIFY(m_rig.waitFinished());
            QTRY_VERIFY_WITH_TIMEOUT(!model->loading(), kWaitMs);
            QTest::qWait(kQuietMs);
            name = model->name();
            loading = model->loading();
            empty = model->tabs().isEmpty();
        } else {
            auto *studio = PageWindow::modelOf<StudioDetailPageModel>(page);
            QVERIFY(studio);
            QVERIFY(m_rig.waitFinished());
            QTRY_VERIFY_WITH_TIMEOUT(!studio->loading(), kWaitMs);
            QTest::qWait(kQuietMs);
            name = studio->name();
            loading = studio->loading();
            empty = studio->sections().isEmpty();
        }
        QVERIFY(!loading);
        QVERIFY(empty);
        QCOMPARE(name, QString());
        QVERIFY(showsErrorState(page));
        // The toggles wait for the record they would change.
        for (const QString &toggle : {QStringLiteral("favouriteToggle"), QStringLiteral("subscribeToggle")}) {
            QQuickItem *button = findItem(page, toggle);
            QVERIFY(button);
            QVERIFY(!button->isEnabled());
        }
        QVERIFY(m_rig.sent(path) <= m_rig.budget(1));
        QVERIFY(m_rig.sentTotal() <= m_rig.budget(2));
        QVERIFY(leaveByBack(view, QStringLiteral("pageBack")));
    }

    // My lists: the loading indicator ends; a 401 asks for sign-in once, nothing else does.
    void myLists_data() { addFaultRows(); }
    void myLists()
    {
        const FaultRow row = currentRow();
        PageWindow view;
        QVERIFY(openTabs(view));
        m_rig.apply(row);
        AppRoter *router = AppRoter::router();
        QSignalSpy dialogs(router, &AppRoter::dialogRequested);
        QVERIFY(view.click(QStringLiteral("tab7")));
        QQuickItem *page = tabPage(view, QStringLiteral("recommendPage"));
        auto *model = PageWindow::modelOf<RecommendPageModel>(page);
        QVERIFY(model);
        QVERIFY(m_rig.waitFinished());
        QTest::qWait(kQuietMs);
        QVERIFY(!model->loading());
        QVERIFY(showsErrorState(page));
        QVERIFY2(m_rig.sentTotal() <= m_rig.budget(2), qPrintable(QString::number(m_rig.sentTotal())));
        const int expectedDialogs = row.fault == Fault::Unauthorized ? 1 : 0;
        QCOMPARE(dialogs.count(), expectedDialogs);
        if (expectedDialogs == 1)
            QCOMPARE(dialogs.first().at(1).toString(), QStringLiteral("login"));
    }

    // Each page whose first load fails: its error state, and one press of its button loads
    // the page once the service answers again. The home feed fails as at a start with the
    // service down: the prefetched first page fails before the window is built.
    void errorStateRetry_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("home feed") << QStringLiteral("home") << pathHome;
        QTest::newRow("categories") << QStringLiteral("categories") << pathFilter;
        QTest::newRow("my lists") << QStringLiteral("myLists")
                                  << QStringLiteral("/api/UserMovieControl/getRecentListV2");
        QTest::newRow("search") << QStringLiteral("/search") << pathSearch;
        QTest::newRow("actor list") << QStringLiteral("/actorList") << pathActors;
        QTest::newRow("actor") << QStringLiteral("/actorDetail?id=601") << pathActor;
        QTest::newRow("studio") << QStringLiteral("/studioDetail?id=702") << pathStudio;
        QTest::newRow("title") << QStringLiteral("/movieDetail?id=1") << pathDetail;
    }
    void errorStateRetry()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        PageWindow view;
        QQuickItem *item = nullptr;
        const FaultRow failing{Peer::Proxy, Fault::ServerError};
        if (page == QLatin1String("home")) {
            m_rig.apply(failing);
            StartupFeed::prefetch(0, 0);
            QVERIFY(view.open(m_engine, PageWindow::Under::MainTabs));
            item = tabPage(view, QStringLiteral("diyIndexPage"));
        } else if (page == QLatin1String("categories") || page == QLatin1String("myLists")) {
            QVERIFY(openTabs(view));
            m_rig.apply(failing);
            const bool categories = page == QLatin1String("categories");
            QVERIFY(view.click(categories ? QStringLiteral("tab6") : QStringLiteral("tab7")));
            item = tabPage(view, categories ? QStringLiteral("filterPage") : QStringLiteral("recommendPage"));
        } else {
            m_rig.apply(failing);
            item = openRoute(view, page);
        }
        QVERIFY(item);
        QObject *model = item->property("model").value<QObject *>();
        QVERIFY(model);
        QVERIFY(showsErrorState(item));
        QVERIFY(model->property("failed").toBool());
        const int before = m_rig.sent(path);
        QVERIFY(before >= 1);

        m_rig.heal();
        QVERIFY(view.click(PageWindow::shown(item, QStringLiteral("errorRetry"))));
        // The page has its data now.
        if (auto *feed = qobject_cast<DiyIndexPageModel *>(model))
            QTRY_VERIFY_WITH_TIMEOUT(feed->rows()->rowCount() > 0 && !feed->refreshing(), kWaitMs);
        else if (auto *filter = qobject_cast<FilterPageModel *>(model))
            QTRY_VERIFY_WITH_TIMEOUT(filter->list().has_value() && filter->titles()->rowCount() > 0, kWaitMs);
        else if (auto *actors = qobject_cast<ActorListPageModel *>(model))
            QTRY_VERIFY_WITH_TIMEOUT(actors->actors()->count() > 0, kWaitMs);
        else if (auto *actor = qobject_cast<ActorDetailPageModel *>(model))
            QTRY_VERIFY_WITH_TIMEOUT(!actor->name().isEmpty() && actor->toggles()->ready(), kWaitMs);
        else if (auto *studio = qobject_cast<StudioDetailPageModel *>(model))
            QTRY_VERIFY_WITH_TIMEOUT(!studio->name().isEmpty() && studio->toggles()->ready(), kWaitMs);
        else if (auto *title = qobject_cast<MovieDetailPageModel *>(model))
            QTRY_COMPARE_WITH_TIMEOUT(title->pageState(), MovieDetailPageModel::Content, kWaitMs);
        else if (auto *search = qobject_cast<SearchPageV2Model *>(model))
            QTRY_VERIFY_WITH_TIMEOUT(search->results()->count() > 0, kWaitMs);
        else if (auto *lists = qobject_cast<RecommendPageModel *>(model))
            QTRY_VERIFY_WITH_TIMEOUT(lists->loaded() && !lists->loading(), kWaitMs);
        else
            QFAIL("no page model");
        QVERIFY(item->property("loaded").toBool());
        QVERIFY(!model->property("failed").toBool());
        if (QQuickItem *toggle = findItem(item, QStringLiteral("favouriteToggle")))
            QVERIFY(toggle->isEnabled());
        QVERIFY(!PageWindow::shown(item, QStringLiteral("errorState")));
        // One press, one load: the feed's two first pages, any other page's one request.
        QCOMPARE(m_rig.sent(path), before + (page == QLatin1String("home") ? 2 : 1));
    }

    void cleanupTestCase() { m_rig.direct(); }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
