// The actor list and the actor page against the real reference service: what a chip change
// sends, paging to the end, the toggles signed out and in, the busy flag, the tabs the
// detail's "list" gives, and each tab keeping its list while the user switches.
#include "UiTestSupport.h"

#include "../devservice/AccountKit.h"
#include "config/AppSession.h"
#include "core/AppState.h"
#include "detail/FollowToggles.h"
#include "filter/FilterTitlesModel.h"
#include "model/AppConfigData.h"
#include "model/UserModel.h"
#include "pages/actor/ActorDetailPageModel.h"
#include "pages/actor/ActorFilterBarModel.h"
#include "pages/actor/ActorListPageModel.h"
#include "pages/actor/ActorTabPageModel.h"
#include "paging/MapListModel.h"
#include "router/AppRoter.h"
#include "services/ActorServer.h"
#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"
#include "support/ServiceUnderTest.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tamrix;

namespace {

constexpr qint64 showcaseActor = 601; // two pages or more on every tab

// Runs `action` and waits up to 20 seconds for loadFinished, whose first argument must equal
// `expectOk`. QSignalSpy::wait() counts only signals that arrive while it waits, so the action has
// to finish its load later, from the event loop; a model that emitted within the call would time
// out here.
template <class Model, class F> bool loads(Model &model, F action, bool expectOk = true)
{
    QSignalSpy done(&model, &Model::loadFinished);
    action();
    return done.wait(20000) && done.first().first().toBool() == expectOk;
}

// Loads pages until the last one; false when a load fails or there are more than `limit`.
bool loadToEnd(PagedList &list, int limit = 20)
{
    // With page 1 of 2 loaded this makes one loadMore(); a list already on its last page gives
    // true without any load. The limit keeps a list whose page number does not advance from
    // looping for ever.
    for (int i = 0; i < limit && list.currentPage() < list.lastPage(); ++i) {
        if (!loads(list, [&] { list.loadMore(); }))
            return false;
    }
    return list.currentPage() == list.lastPage();
}

// "V" is the inverse of `allowed`: allowTabs(true) stores V false. The session is refreshed after
// the config is stored, and a page that is already open has to follow, as
// tabsNeedTheConfigurationWithVFalse checks.
void allowTabs(bool allowed)
{
    AppConfigData config;
    config.V = !allowed;
    AppState::setCurrentConfig(config);
    AppSession::instance()->refresh();
}

// Changes only the user in AppState. The token the client sends is separate, so a test that
// toggles against the service signs in with signInWithPassword as well.
void setSignedIn(bool signedIn)
{
    if (signedIn) {
        UserModel user;
        user.id = 1;
        AppState::setCurrentUser(user);
    } else {
        AppState::setCurrentUser(std::nullopt);
    }
}

// Gives the page once its detail load has ended, well or badly: the signal's argument is not
// looked at, and failedDetailLeavesAnEmptyHeader relies on that. Null means that no loadFinished
// came within 20 seconds, so callers check the pointer before anything else.
std::unique_ptr<ActorDetailPageModel> openActor(qint64 id)
{
    auto page = std::make_unique<ActorDetailPageModel>();
    QSignalSpy done(page.get(), &ActorDetailPageModel::loadFinished);
    page->setRoute(QStringLiteral("/actorDetail?id=%1").arg(id));
    if (!done.wait(20000))
        return {};
    return page;
}

} // namespace

// One service runs for the whole class, while the client side is reset around every test function
// and data row. What a test changes on the account stays in the service for the tests after it, so
// the toggle tests either put the state back or first bring it to a known value.
class TestActorPageModels : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;

private Q_SLOTS:
    // When this fails, Qt Test skips the test functions, so the text in `error` is the one message
    // to look at if the service does not start.
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Runs before each test function and each data row. The client is pointed at the service again
    // every time because tabsFromOddLists leaves it pointed at a server of its own. The common
    // start is tabs allowed and nobody signed in; a test that needs another state sets it itself.
    void init()
    {
        m_env.service.pointClientHere();
        AppRoter::router()->reset();
        allowTabs(true);
        setSignedIn(false);
    }

    // Runs after a failed test too, so a token, a user or an open route left halfway does not
    // reach the next one. Nothing is undone in the service.
    void cleanup()
    {
        AppRoter::router()->reset();
        Utile::setToken(std::nullopt);
        AppState::reset();
    }

    // ---- the actor list

    void listPagesToTheEnd()
    {
        test::LogCapture log;
        ActorListPageModel list;
        // The tester follows the model's signals from here on and turns an inconsistent insert or
        // reset into a test failure. It is set up before the first load so that the refresh, the
        // second page and the later replacement are all watched.
        QAbstractItemModelTester tester(list.actors(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(loads(list, [&] { list.refresh(); }));
        QCOMPARE(list.filterRows().size(), 2);
        QCOMPARE(list.filterRows().first().toMap().value("key").toString(), QStringLiteral("gender"));
        // The service has 15 actors: 12 on page 1 and the other 3 on page 2.
        QCOMPARE(list.actors()->count(), 12);
        QCOMPARE(list.lastPage(), 2);
        QVERIFY(loadToEnd(list));
        QCOMPARE(list.actors()->count(), 15);
        QVERIFY(list.actors()->get(0).value("actorId").toLongLong() > 0);

        // At the last page the footer says so and nothing is sent.
        log.clear();
        list.loadMore();
        QCOMPARE(list.loadState(), QStringLiteral("noMore"));
        QCOMPARE(test::tracedBodies(log, "/api/actor/lists"), QStringList());

        // Pulling down starts again from page 1, replacing the list.
        QVERIFY(loads(list, [&] { list.refresh(); }));
        // A refresh that appended instead of replacing would give 27 rows here, 15 and 12.
        QCOMPARE(list.actors()->count(), 12);
        QCOMPARE(list.loadState(), QStringLiteral("idle"));
    }

    // A tap travels from the bar's changed signal through the connection to chipChanged, which
    // reloads the list with one body field for each row key. The list is first paged to its end,
    // so "page: 1" in the body shows that the chip change starts the paging again and does not go
    // on from page 2.
    void chipChangeSendsTheRowKeysAndPageOne()
    {
        ActorListPageModel list;
        ActorFilterBarModel bar;
        connect(&bar, &FilterBarModel::changed, &list, &ActorListPageModel::chipChanged);
        QVERIFY(loads(list, [&] { list.refresh(); }));
        QVERIFY(loadToEnd(list));
        // The bar takes the rows the list sends, with a row without chips added.
        QVariantList rows = list.filterRows();
        rows << QVariantMap{{"key", "empty"}, {"data", QVariantList()}};
        bar.setFilters(rows);
        // A row without chips has nothing to select. Its key must stay out of the selection, or
        // "empty" would turn up as a field in the bodies compared below.
        QVERIFY(!bar.selection().contains("empty"));

        test::LogCapture log;
        // The chips as the bar lays them out (each knows its row).
        const QVariantList genders = bar.rows().first().toList();
        const QVariantMap female = genders.at(2).toMap();
        QCOMPARE(female.value("id").toLongLong(), 2);
        QVERIFY(loads(list, [&] { bar.tap(female); }));
        // "region" is sent as -1 though no region chip was tapped: an untouched row counts as
        // "all".
        QCOMPARE(test::tracedBodies(log, "/api/actor/lists"), QStringList{"{gender: 2, region: -1, page: 1}"});
        QCOMPARE(list.currentPage(), 1);
        QVERIFY(list.actors()->count() >= 5);
        QVERIFY(bar.checkSelect(female));

        // The "all" chip selects −1; a tap on the chip already chosen reloads as well.
        log.clear();
        const QVariantMap all = genders.first().toMap();
        QCOMPARE(all.value("is_all").toLongLong(), 1);
        QVERIFY(loads(list, [&] { bar.tap(all); }));
        QVERIFY(loads(list, [&] { bar.tap(all); }));
        QCOMPARE(test::tracedBodies(log, "/api/actor/lists"),
                 (QStringList{"{gender: -1, region: -1, page: 1}", "{gender: -1, region: -1, page: 1}"}));
        // Back to the 12 rows of an unfiltered first page, as after the first refresh.
        QCOMPARE(list.actors()->count(), 12);
    }

    // ---- the actor page

    void headerAndTabsOfTheActor()
    {
        const auto page = openActor(showcaseActor);
        QVERIFY(page);
        QVERIFY(!page->loading());
        QVERIFY(!page->name().isEmpty());
        QVERIFY(page->facts().size() >= 3);
        QVERIFY(page->tabsShown());
        const QVariantList tabs = page->tabs();
        QCOMPARE(tabs.size(), 7); // all, five kinds, the gallery
        // Entry i of tabs() and tabPage(i) have to describe the same tab, since the one index is
        // used for both: for what is shown and for what selectTab() loads.
        for (int i = 0; i < tabs.size(); ++i) {
            const QVariantMap tab = tabs.at(i).toMap();
            const bool gallery = tab.value("type").toInt() == ActorTabPageModel::galleryType;
            QCOMPARE(tab.value("gallery").toBool(), gallery);
            QCOMPARE(page->tabPage(i)->gallery(), gallery);
            // The gallery is left out because its requests carry no "m_type"; it asks another
            // address, as the bodies in everyTabPagesToTheEnd_data show.
            if (!gallery)
                QCOMPARE(page->tabPage(i)->mType(), tab.value("type").toInt());
            QVERIFY(!tab.value("count").toString().isEmpty());
        }
        // The first tab loads as the page opens; the others wait to be shown.
        QVERIFY(page->tabPage(0)->started());
        // Tabs 1 and 6 stand for the rest: an ordinary kind and the gallery, both without a load
        // until they are selected.
        QVERIFY(!page->tabPage(1)->started());
        QVERIFY(!page->tabPage(6)->started());
    }

    void tabsNeedTheConfigurationWithVFalse_data()
    {
        QTest::addColumn<int>("config"); // 0 none, 1 "V" false, 2 "V" true
        QTest::addColumn<bool>("shown");
        QTest::newRow("no configuration yet") << 0 << false;
        QTest::newRow("V false") << 1 << true;
        QTest::newRow("V true") << 2 << false;
    }
    void tabsNeedTheConfigurationWithVFalse()
    {
        QFETCH(int, config);
        QFETCH(bool, shown);
        if (config == 0) {
            // init() has already stored a config that allows the tabs, so the row without a
            // configuration has to take it away again.
            AppState::setCurrentConfig(std::nullopt);
            AppSession::instance()->refresh();
        } else {
            // Row value 1 gives allowTabs(true), which stores V false; row value 2 gives
            // allowTabs(false), which stores V true.
            allowTabs(config == 1);
        }
        const auto page = openActor(602);
        QVERIFY(page);
        QCOMPARE(page->tabsShown(), shown);
        // The tabs are built from the detail in every row, hidden or not. Only showing and loading
        // them waits for the configuration.
        QVERIFY(!page->tabs().isEmpty());
        // Hidden tabs load nothing; a configuration that arrives later shows and loads them.
        QCOMPARE(page->tabPage(0)->started(), shown);
        if (!shown) {
            // There is no wait after this call: the open page has to react to the refreshed
            // session within it, showing the tabs and starting the first one.
            allowTabs(true);
            QVERIFY(page->tabsShown());
            QVERIFY(page->tabPage(0)->started());
        }
    }

    // Loads two pages of the first tab and one of the gallery, then moves between them and checks
    // that the page objects, their rows and their paging positions stay as they were.
    void tabsKeepTheirListsAcrossSwitches()
    {
        test::LogCapture log;
        const auto page = openActor(showcaseActor);
        QVERIFY(page);
        ActorTabPageModel *all = page->tabPage(0);
        // The first tab starts by itself as the page opens, so its load may or may not be over by
        // now. A wait without this check would time out on a load that has already finished.
        if (all->refreshing())
            QVERIFY(QSignalSpy(all, &PagedList::loadFinished).wait(20000));
        QVERIFY(loads(*all, [&] { all->loadMore(); }));
        const int kept = all->titles()->count();
        // Two pages are loaded at this point, 12 titles together; the count is compared again
        // after the switch.
        QCOMPARE(kept, 12);

        // The gallery is the last tab, index 6 of the 7 this actor has.
        const int galleryIndex = int(page->tabs().size()) - 1;
        ActorTabPageModel *gallery = page->tabPage(galleryIndex);
        QVERIFY(loads(*gallery, [&] { page->selectTab(galleryIndex); }));
        QCOMPARE(page->selectedTab(), galleryIndex);
        QVERIFY(gallery->pictures()->count() > 0);

        // Back on the first tab: the same list, nothing asked again.
        log.clear();
        // Both tabs have loaded and the log was just emptied, so the two checks for no requests at
        // the end cover every step from here on: the tap back, the swipe and the repeated tap.
        page->selectTab(0);
        QCOMPARE(page->selectedTab(), 0);
        QCOMPARE(page->tabPage(0), all);
        QCOMPARE(all->titles()->count(), kept);
        // The paging position is kept with the rows. A tab that started afresh would be back on
        // page 1, and its next loadMore() would fetch rows it already holds.
        QCOMPARE(all->currentPage(), 2);
        // A swipe moves the selection too, and a tap on the selected tab does nothing.
        page->pagerMoved(galleryIndex);
        QCOMPARE(page->selectedTab(), galleryIndex);
        // Created after the swipe, so that the count holds only what the tap on the selected tab
        // emits.
        QSignalSpy selected(page.get(), &ActorDetailPageModel::selectedTabChanged);
        page->selectTab(galleryIndex);
        QCOMPARE(selected.count(), 0);
        QCOMPARE(gallery->pictures()->count(), 6);
        QCOMPARE(test::tracedBodies(log, "/api/actor/getMoviesByMovieType"), QStringList());
        QCOMPARE(test::tracedBodies(log, "/api/actor/getGalleryV2"), QStringList());
    }

    // `lastBody` names the last page there is: 8 for all titles, 3 for films, 2 for the gallery.
    // Bodies are compared as text, so the order of the fields counts too: the gallery sends "page"
    // first, the title tabs send "m_type" first.
    void everyTabPagesToTheEnd_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lastBody");
        QTest::newRow("all titles") << 0 << "/api/actor/getMoviesByMovieType"
                                    << "{m_type: 0, actor_id: 601, page: 8}";
        QTest::newRow("films") << 1 << "/api/actor/getMoviesByMovieType"
                               << "{m_type: 1, actor_id: 601, page: 3}";
        QTest::newRow("gallery") << 6 << "/api/actor/getGalleryV2"
                                 << "{page: 2, actor_id: 601}";
    }
    void everyTabPagesToTheEnd()
    {
        QFETCH(int, tab);
        QFETCH(QString, path);
        QFETCH(QString, lastBody);
        const auto page = openActor(showcaseActor);
        QVERIFY(page);
        ActorTabPageModel *list = page->tabPage(tab);
        QVERIFY(list);
        // The capture begins after the page is open, and by then the first tab may have sent its
        // page 1. Therefore just the last body is compared below and not the whole list of them.
        test::LogCapture log;
        // A tab can be in three states here: not started, where selecting it begins the load;
        // started and still loading, where the end is awaited; or loaded, where there is nothing
        // to wait for.
        if (!list->started())
            QVERIFY(loads(*list, [&] { page->selectTab(tab); }));
        else if (list->refreshing())
            QVERIFY(QSignalSpy(list, &PagedList::loadFinished).wait(20000));
        QVERIFY(list->lastPage() >= 2);
        QVERIFY(loadToEnd(*list));
        // last() needs at least one traced request. The check for two pages or more ensures it, as
        // loadToEnd() then had to send something.
        QCOMPARE(test::tracedBodies(log, path).last(), lastBody);

        log.clear();
        list->loadMore();
        // More rows can be asked for by a direct call or by scrolling; on the last page neither
        // may send a request.
        list->scrolled(1000, 1000);
        QCOMPARE(list->loadState(), QStringLiteral("noMore"));
        QCOMPARE(test::tracedBodies(log, path), QStringList());
        const int shown = list->gallery() ? list->pictures()->count() : list->titles()->count();
        // The gallery holds 6 pictures after its first page, so more than 6 shows that the later
        // page was added to the rows and did not replace them.
        QVERIFY(shown > 6);
    }

    // Replays the layout picture by picture. `bottoms` holds how far down each column is filled;
    // every box must begin exactly there, in a column that no other is shorter than.
    void masonryPutsEachPictureInTheShortestColumn()
    {
        const auto page = openActor(showcaseActor);
        QVERIFY(page);
        ActorTabPageModel *gallery = page->tabPage(6);
        QVERIFY(loads(*gallery, [&] { page->selectTab(6); }));
        const QVariantMap layout = gallery->masonry(1000); // three columns of 333
        const QVariantList items = layout.value("items").toList();
        QCOMPARE(items.size(), gallery->pictures()->count());
        QList<qreal> bottoms(3, 0);
        for (int i = 0; i < items.size(); ++i) {
            const QVariantMap box = items.at(i).toMap();
            // Turns x back into a column index: 666.67 / 333.33 gives 2. The rounding absorbs the
            // error of the floating-point division.
            const int column = qRound(box.value("x").toReal() / (1000.0 / 3));
            QCOMPARE(box.value("width").toReal(), 1000.0 / 3);
            QCOMPARE(box.value("y").toReal(), bottoms.at(column));
            // The heights are compared, not the column numbers, so any of several equally short
            // columns will do. The first picture may go into any of the three, as all of them
            // start at 0.
            QCOMPARE(bottoms.at(column), *std::min_element(bottoms.cbegin(), bottoms.cend()));
            const QVariantMap picture = gallery->pictures()->get(i);
            // The picture is scaled to the column width with its proportions kept: one of 600 by
            // 900 becomes 333.33 wide and 500 high.
            QCOMPARE(box.value("height").toReal(),
                     1000.0 / 3 * picture.value("height").toReal() / picture.value("width").toReal());
            // Moved on only after the checks, which need the column as it was before this picture.
            // The height alone is added, so the pictures of a column follow each other without a
            // gap.
            bottoms[column] += box.value("height").toReal();
        }
        // The layout is as high as its tallest column, so a view scrolled to the end reaches the
        // last picture of each.
        QCOMPARE(layout.value("height").toReal(), *std::max_element(bottoms.cbegin(), bottoms.cend()));
        // The viewer's address: the static server's base and the path, full size.
        const QString path = gallery->pictures()->get(0).value("path").toString();
        QVERIFY(ActorTabPageModel::fullPictureUrl(path).endsWith(QLatin1Char('/') + path));
        QVERIFY(!ActorTabPageModel::fullPictureUrl(path).contains(QLatin1String("?w=")));
    }

    void toggleSignedOutAsksForSignInAndSendsNothing_data()
    {
        QTest::addColumn<bool>("favourite");
        QTest::newRow("favourite") << true;
        QTest::newRow("subscription") << false;
    }
    void toggleSignedOutAsksForSignInAndSendsNothing()
    {
        QFETCH(bool, favourite);
        const auto page = openActor(602);
        QVERIFY(page);
        // The router reads a dialog that is not marked as built as dismissed at once. Marking
        // "login" lets the request be seen and keeps it open.
        AppRoter::router()->setDialogBuilt(QStringLiteral("login"), true);
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        test::LogCapture log;
        FollowToggles *toggles = page->toggles();
        favourite ? toggles->toggleFavourite() : toggles->toggleSubscribe();
        QCOMPARE(asked.count(), 1);
        // Argument 1 of dialogRequested is the kind of dialog. Argument 0 is the number that
        // finishDialog() takes.
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("login"));
        // An open sign-in dialog does not count as busy; the flag stands for a request on its way.
        QVERIFY(!toggles->busy());
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/addFavoriteList"), QStringList());
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/subscribe"), QStringList());
    }

    void togglesSignedInFollowTheServer()
    {
        // Signing in takes two steps: this one gets the token from the service, and setSignedIn()
        // puts a user into AppState.
        QVERIFY(!test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
        setSignedIn(true);
        const auto page = openActor(603);
        QVERIFY(page);
        FollowToggles *toggles = page->toggles();
        // The loop below ends on "remove", so actor 603 is left unsubscribed, as this check
        // expects to find it.
        QVERIFY(!toggles->isSubscribe());
        test::LogCapture log;

        // "add" while not subscribed, "remove" once subscribed.
        for (const bool expected : {true, false}) {
            QSignalSpy done(toggles, &FollowToggles::toggleFinished);
            toggles->toggleSubscribe();
            // The flag is set within the call, before any answer, which is what lets it stop a
            // second tap.
            QVERIFY(toggles->busy());
            QVERIFY(done.wait(20000));
            QVERIFY(!toggles->busy());
            QCOMPARE(toggles->isSubscribe(), expected);
        }
        // The subscription body says which way to go, taken from the state before the tap. The
        // favourite body checked at the end names no direction, so there the service does the
        // flipping.
        QCOMPARE(
            test::tracedBodies(log, "/api/UserMovieControl/subscribe"),
            (QStringList{"{type: add, id: 603, subscribe_type: 3}", "{type: remove, id: 603, subscribe_type: 3}"}));

        // The favourite takes the state the server answers with.
        const bool before = toggles->isCollect();
        // The one spy serves both taps, since each wait() needs a new signal beyond those already
        // recorded. Flipping twice also leaves the favourite as it was found, whichever state that
        // is.
        QSignalSpy done(toggles, &FollowToggles::toggleFinished);
        toggles->toggleFavourite();
        QVERIFY(done.wait(20000));
        QCOMPARE(toggles->isCollect(), !before);
        toggles->toggleFavourite();
        QVERIFY(done.wait(20000));
        QCOMPARE(toggles->isCollect(), before);
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/addFavoriteList").first(),
                 "{content_id: 603, type: 30}");
    }

    // Signed out, the page showed actor 605 as not kept; the user signs in from the toggle and
    // had kept it all along. The states are read again before any tap acts: the favourite
    // shows as kept, and nothing was sent (a tap meanwhile is ignored).
    void signingInFromAToggleRereadsTheStates()
    {
        const QString token = test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123"));
        QVERIFY(!token.isEmpty());
        // The call flips the favourite. If an earlier run of it left actor 605 kept, the first
        // call removes it and the answer has is_collect false; the second call then sets it again.
        QJsonObject kept = test::answerOf(ActorServer::addFavoriteList(605));
        if (!test::dataOf(kept).value(QLatin1String("is_collect")).toBool())
            kept = test::answerOf(ActorServer::addFavoriteList(605));
        QVERIFY(test::dataOf(kept).value(QLatin1String("is_collect")).toBool());
        // The token is only put aside: `token` still holds it for the moment the user signs in.
        // The favourite stays on the account, while the page opened next reads its states as a
        // signed-out visitor.
        Utile::setToken(std::nullopt);

        const auto page = openActor(605);
        QVERIFY(page);
        FollowToggles *toggles = page->toggles();
        QVERIFY(!toggles->isCollect());
        AppRoter *router = AppRoter::router();
        router->setDialogBuilt(QStringLiteral("login"), true);
        QSignalSpy asked(router, &AppRoter::dialogRequested);
        // Begins after the preparation, whose own addFavoriteList calls would otherwise spoil the
        // check that nothing was sent.
        test::LogCapture log;
        toggles->toggleFavourite();
        QCOMPARE(asked.count(), 1);

        // Token, user and spy all have to be in place before finishDialog(), because that call
        // sets off the re-read. Without the token the service would answer as for a signed-out
        // visitor and the favourite would still show as not kept.
        Utile::setToken(token);
        setSignedIn(true);
        QSignalSpy reread(toggles, &FollowToggles::recordReread);
        router->finishDialog(asked.first().first().toInt(), QStringLiteral("ok"));
        // The re-read holds the same busy flag as a toggle, so the two taps that follow are
        // dropped. Were the favourite tap let through, it would remove what the user had kept.
        QVERIFY(toggles->busy());
        toggles->toggleFavourite();
        toggles->toggleSubscribe();
        QVERIFY(reread.wait(20000));
        QCOMPARE(reread.first().first().toBool(), true);
        QVERIFY(!toggles->busy());
        // The state can only have come from the re-read, as the two checks below find no toggle
        // request.
        QVERIFY(toggles->isCollect());
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/addFavoriteList"), QStringList());
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/subscribe"), QStringList());
    }

    // One flag covers both toggles, so the rows try each of them first and each of them second: a
    // favourite on its way must hold back a subscription as well.
    void busyFlagBlocksASecondTap_data()
    {
        QTest::addColumn<bool>("firstFavourite");
        QTest::addColumn<bool>("secondFavourite");
        QTest::newRow("favourite twice") << true << true;
        QTest::newRow("favourite, then subscription") << true << false;
        QTest::newRow("subscription, then favourite") << false << true;
        QTest::newRow("subscription twice") << false << false;
    }
    void busyFlagBlocksASecondTap()
    {
        QFETCH(bool, firstFavourite);
        QFETCH(bool, secondFavourite);
        QVERIFY(!test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
        setSignedIn(true);
        const auto page = openActor(604);
        QVERIFY(page);
        FollowToggles *toggles = page->toggles();
        // The starting states are read, not assumed, and the checks below compare against them.
        const bool collect = toggles->isCollect();
        const bool subscribe = toggles->isSubscribe();
        test::LogCapture log;
        QSignalSpy done(toggles, &FollowToggles::toggleFinished);
        firstFavourite ? toggles->toggleFavourite() : toggles->toggleSubscribe();
        // No event loop runs between the two taps, so the second surely comes before the first is
        // answered.
        secondFavourite ? toggles->toggleFavourite() : toggles->toggleSubscribe();
        QVERIFY(done.wait(20000));
        // Both addresses are added up, so that one count fits the mixed rows too: whichever toggle
        // came first, a single request may be sent.
        const int sent = int(test::tracedBodies(log, "/api/UserMovieControl/addFavoriteList").size()
                             + test::tracedBodies(log, "/api/UserMovieControl/subscribe").size());
        QCOMPARE(sent, 1);
        QCOMPARE(done.count(), 1);
        // Only the first tap took effect.
        QCOMPARE(toggles->isCollect(), firstFavourite ? !collect : collect);
        // For "favourite, then subscription" the favourite has flipped and the subscription is as
        // before; for "subscription twice" it is the other way round, with one flip and not two.
        QCOMPARE(toggles->isSubscribe(), firstFavourite ? subscribe : !subscribe);
        // Back as it was, for the next row.
        done.clear();
        firstFavourite ? toggles->toggleFavourite() : toggles->toggleSubscribe();
        QVERIFY(done.wait(20000));
    }

    // Answers the reference service never gives: tabs without a type or a count, and
    // "list" in shapes that give no tabs.
    void tabsFromOddLists_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("expected"); // "gallery" or "m_type N|count"
        // A tab without a type reads as m_type 0 and one without a count shows an empty text. Type
        // 10 is the gallery. A count may be text or a number: "9" and 4 both come out as text.
        QTest::newRow("no type, no count")
            << QByteArray(R"([{"title":"a"},{"type":10,"title":"g","count":"9"},{"type":3,"title":"c","count":4}])")
            << QStringList{"m_type 0|", "gallery|9", "m_type 3|4"};
        QTest::newRow("not a list") << QByteArray(R"({"type":1})") << QStringList();
        // One bad entry voids the whole list, the good entry before it included.
        QTest::newRow("an entry that is not an object") << QByteArray(R"([{"type":1,"title":"a"},2])") << QStringList();
        QTest::newRow("null") << QByteArray("null") << QStringList();
    }
    void tabsFromOddLists()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, expected);
        test::HttpsTestServer server;
        QVERIFY(test::pointClientAt(server));
        // The row's bytes are put into the answer as they are, so a row can hold any JSON value, a
        // list or not. The "}}" after them closes "data" and the answer itself.
        server.script(QStringLiteral("/api/actor/getDetailV2"),
                      test::ScriptedAnswer::json(
                          R"({"code":1,"msg":"","isJiami":false,"data":{"id":7,"name":"n","list":)" + list + "}}"));
        // The titles are scripted too, because the first tab asks for them by itself as soon as
        // the detail has given it. One empty page that is also the last is enough to end that
        // load.
        server.script(QStringLiteral("/api/actor/getMoviesByMovieType"),
                      test::ScriptedAnswer::json(
                          R"({"code":1,"msg":"","isJiami":false,"data":{"data":[],"current_page":1,"last_page":1}})"));
        const auto page = openActor(7);
        QVERIFY(page);
        QStringList got;
        for (int i = 0; i < page->tabs().size(); ++i) {
            const ActorTabPageModel *tab = page->tabPage(i);
            // Each tab becomes one text, such as "m_type 3|4", so that number, order, kind and
            // count are all compared at once.
            got << (tab->gallery() ? QStringLiteral("gallery") : QStringLiteral("m_type %1").arg(tab->mType())) + u'|'
                    + page->tabs().at(i).toMap().value("count").toString();
        }
        QCOMPARE(got, expected);
        if (!expected.isEmpty()) {
            // The first tab, without a type, asks for "m_type" 0.
            QTRY_VERIFY_WITH_TIMEOUT(!page->tabPage(0)->refreshing(), 20000);
            const QJsonObject body = QJsonDocument::fromJson(server.lastRequest().body).object();
            QCOMPARE(server.lastRequest().path, QStringLiteral("/api/actor/getMoviesByMovieType"));
            // The fallback of -1 tells a body without "m_type" from one that sends 0; with the
            // usual fallback both would read as 0.
            QCOMPARE(body.value("m_type").toInt(-1), 0);
        }
    }

    // The page object exists even so, since loadFinished is emitted for a failed load as well. The
    // tabs are allowed by init(), so their absence here comes from the missing detail and not from
    // the configuration.
    void failedDetailLeavesAnEmptyHeader()
    {
        const auto page = openActor(999);
        QVERIFY(page);
        QVERIFY(!page->loading());
        QVERIFY(page->name().isEmpty());
        QVERIFY(page->tabs().isEmpty());
    }
};

QTEST_MAIN(TestActorPageModels)
#include "tst_actorpagemodels.moc"
