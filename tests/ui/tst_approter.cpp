// Route strings, query defaults, replace versus push, and dialog results.
#include "core/AppState.h"
#include "core/RouteLink.h"
#include "core/RouteTable.h"
#include "model/UserModel.h"
#include "router/AppRoter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using tamrix::AppRoter;

// The router is a single shared object, and these tests drive it without building a page or a
// dialog: they read its stack and its signals, play the dialog host themselves through
// finishDialog(), and check of the QML only that the files are in the resources.
class TestAppRoter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After the reset the stack holds just "/index", so one push gives depth 2. Resetting AppState
    // signs the user out, which decides whether showPlay() asks for the login.
    void init()
    {
        AppRoter::router()->reset();
        tamrix::AppState::reset();
    }

    void routeArgsTakeDefaults_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("expected");
        // An id that is not a number reads as 0. The values left out get their defaults, which are
        // not all 0: setIndex begins at 1.
        QTest::newRow("detail, letters for id")
            << "/movieDetail?id=abc" << QVariantMap{{"id", 0}, {"setIndex", 1}, {"isToplam", 0}, {"curSec", 0}};
        QTest::newRow("detail, all given") << "/movieDetail?id=7&isToplam=1&setIndex=4&curSec=120"
                                           << QVariantMap{{"id", 7}, {"setIndex", 4}, {"isToplam", 1}, {"curSec", 120}};
        QTest::newRow("player, only id") << "/player?id=5"
                                         << QVariantMap{{"id", 5}, {"curSec", 0}, {"curKisimIndex", 0}};
        QTest::newRow("index has none") << "/index" << QVariantMap{};
    }
    void routeArgsTakeDefaults()
    {
        QFETCH(QString, route);
        QFETCH(QVariantMap, expected);
        const QVariantMap args = AppRoter::routeArgs(route);
        // The keys are compared as a whole, so an argument too many fails as well as one missing.
        // The values are then compared as numbers, because one taken from the route may be text
        // where the expected one is an int.
        QCOMPARE(args.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(args.value(it.key()).toLongLong(), it.value().toLongLong());
    }

    void detailReplacesDetailButPushesOverOthers()
    {
        AppRoter *r = AppRoter::router();
        QSignalSpy pushed(r, &AppRoter::pushed);
        QSignalSpy replaced(r, &AppRoter::replaced);
        r->showMovieDetail(7);
        QCOMPARE(r->currentRoute(), QStringLiteral("/movieDetail?id=7"));
        QCOMPARE(r->depth(), 2);
        r->showMovieDetail(9, {{"isToplam", 1}});
        QCOMPARE(r->depth(), 2);
        QCOMPARE(r->currentRoute(), QStringLiteral("/movieDetail?id=9&isToplam=1"));
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(replaced.count(), 1);
        // Detail 7 was replaced and not covered, so a single pop from detail 9 leads straight to
        // the main page.
        r->pop();
        QCOMPARE(r->currentRoute(), QStringLiteral("/index"));
        r->pop(); // never below the main page
        QCOMPARE(r->depth(), 1);
    }

    void namedArgumentsKeepTheirOrder()
    {
        AppRoter *r = AppRoter::router();
        r->showMovieDetail(3, {{"curSec", 30}, {"setIndex", 2}, {"isToplam", 0}});
        // The arguments come out in an order of the router's own, neither that of the call nor the
        // alphabetical one. An argument that was given is written even when it equals its default,
        // as isToplam=0 is here.
        QCOMPARE(r->currentRoute(), QStringLiteral("/movieDetail?id=3&isToplam=0&setIndex=2&curSec=30"));
    }

    void routesWithoutPagesOpenNothing()
    {
        AppRoter *r = AppRoter::router();
        // A path without a page is dropped, and the stack stays at the main page alone.
        r->push(QStringLiteral("/elsewhere?id=4"));
        QCOMPARE(r->depth(), 1);
    }

    // Unlike a movie detail opened from a movie detail, these pages are each put on top of the one
    // before, so that going back leads through them one by one.
    void peoplePagesStackOnEachOther()
    {
        AppRoter *r = AppRoter::router();
        r->showActorList();
        r->showActorDetail(4);
        r->showStudioDetail(5);
        QCOMPARE(r->stack(), (QStringList{"/index", "/actorList", "/actorDetail?id=4", "/studioDetail?id=5"}));
        r->pop();
        QCOMPARE(r->currentRoute(), QStringLiteral("/actorDetail?id=4"));
    }

    void playAsksForSignInFirst_data()
    {
        QTest::addColumn<bool>("signedIn");
        // An empty variant stands for a dismissed dialog. Depth 2 means that the player was
        // opened, depth 1 that it was not.
        QTest::addColumn<QVariant>("dialogResult");
        QTest::addColumn<int>("expectedDepth");
        QTest::newRow("signed in: pushed at once") << true << QVariant() << 2;
        QTest::newRow("sign-in ok") << false << QVariant(QStringLiteral("ok")) << 2;
        QTest::newRow("sign-in dismissed") << false << QVariant() << 1;
    }
    void playAsksForSignInFirst()
    {
        QFETCH(bool, signedIn);
        QFETCH(QVariant, dialogResult);
        QFETCH(int, expectedDepth);
        AppRoter *r = AppRoter::router();
        r->setDialogBuilt(QStringLiteral("login"), true);
        if (signedIn) {
            tamrix::UserModel user;
            user.id = 1;
            tamrix::AppState::setCurrentUser(user);
        }
        QSignalSpy asked(r, &AppRoter::dialogRequested);
        // The second to resume at comes first, then the movie and the episode: (0, 12, 3) becomes
        // "/player?id=12&curKisimIndex=3". The 0 leaves curSec out of the route.
        QFuture<void> done = r->showPlay(0, 12, 3);
        if (!signedIn) {
            QCOMPARE(asked.count(), 1);
            QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("login"));
            // The future stays open as long as the dialog does. It ends in both cases, signed in
            // or dismissed, so only the depth tells whether the player was opened.
            QVERIFY(!done.isFinished());
            r->finishDialog(asked.at(0).at(0).toInt(), dialogResult);
        } else {
            QCOMPARE(asked.count(), 0);
        }
        // What follows the dialog's result may run from the event loop, so the end is awaited and
        // not demanded at once.
        QTRY_VERIFY(done.isFinished());
        QCOMPARE(r->depth(), expectedDepth);
        if (expectedDepth == 2)
            QCOMPARE(r->currentRoute(), QStringLiteral("/player?id=12&curKisimIndex=3"));
    }

    // Passing 120 adds curSec as the last argument, while playAsksForSignInFirst passes 0 and gets
    // a route without it. The user is set first, so that the player is pushed at once, without the
    // dialog.
    void resumeSecondOnlyWhenAboveZero()
    {
        tamrix::UserModel user;
        user.id = 1;
        tamrix::AppState::setCurrentUser(user);
        AppRoter *r = AppRoter::router();
        (void)r->showPlay(120, 5, 4);
        QCOMPARE(r->currentRoute(), QStringLiteral("/player?id=5&curKisimIndex=4&curSec=120"));
    }

    void routeTableGivesPagesAndFrames_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("main page brings its own frame") << "/index"
                                                        << "qrc:/Tamrix/Ui/pages/index/IndexPage.qml" << false;
        QTest::newRow("detail") << "/movieDetail?id=3"
                                << "qrc:/Tamrix/Ui/pages/detail/MovieDetailPage.qml" << true;
        QTest::newRow("player") << "/player?id=3&curKisimIndex=2"
                                << "qrc:/Tamrix/Ui/pages/player/MoviePlayerV3.qml" << true;
        // The path has a route and can be opened, but the page behind it is the empty one.
        QTest::newRow("studio list is empty") << "/studioList"
                                              << "qrc:/Tamrix/Ui/pages/index/EmptyPage.qml" << true;
        QTest::newRow("search") << "/search"
                                << "qrc:/Tamrix/Ui/pages/search/SearchPageV2.qml" << true;
        QTest::newRow("actor list") << "/actorList"
                                    << "qrc:/Tamrix/Ui/pages/actor/ActorListPage.qml" << true;
        QTest::newRow("actor page brings its own frame") << "/actorDetail?id=1"
                                                         << "qrc:/Tamrix/Ui/pages/actor/ActorDetailPage.qml" << false;
        QTest::newRow("studio page brings its own frame")
            << "/studioDetail?id=1"
            << "qrc:/Tamrix/Ui/pages/studio/StudioDetailPage.qml" << false;
        // An unknown path gives an empty source and no frame, and the resource check is skipped
        // for it.
        QTest::newRow("unknown path") << "/elsewhere?id=1"
                                      << "" << false;
    }
    void routeTableGivesPagesAndFrames()
    {
        QFETCH(QString, route);
        QFETCH(QString, source);
        QFETCH(bool, wrapped);
        QCOMPARE(AppRoter::pageSource(route), source);
        QCOMPARE(AppRoter::wrapsPage(route), wrapped);
        // QUrl::path() drops the "qrc" scheme and QFile wants a leading colon, so
        // "qrc:/Tamrix/Ui/pages/search/SearchPageV2.qml" is looked up as
        // ":/Tamrix/Ui/pages/search/SearchPageV2.qml".
        if (!source.isEmpty()) // every page the table names is in the resources
            QVERIFY(QFile::exists(QLatin1Char(':') + QUrl(source).path()));
    }

    // Each row of the one route table, as the router, the links and the stack see it: the page
    // is in the resources, the route's values default as the row says, a link to the route is
    // taken as it is, and pushing it opens it.
    void everyRouteOfTheTableOpens_data()
    {
        QTest::addColumn<qsizetype>("row");
        // The rows are made from the table itself, so a route added there is tested without a
        // change here. Only the index is passed on, and the test fetches the entry again.
        for (qsizetype i = 0; i < tamrix::RouteTable::routes().size(); ++i)
            QTest::newRow(qPrintable(tamrix::RouteTable::routes().at(i).path)) << i;
    }
    void everyRouteOfTheTableOpens()
    {
        QFETCH(qsizetype, row);
        const tamrix::RouteTable::Route &entry = tamrix::RouteTable::routes().at(row);
        QVariantMap defaults;
        for (const tamrix::RouteTable::Param &p : entry.params)
            defaults.insert(p.name, p.defaultValue);
        // A page about one thing needs its id; 1 is the least a link may give.
        const QString route =
            entry.path + (defaults.contains(QStringLiteral("id")) ? QStringLiteral("?id=1") : QString());

        QVERIFY(AppRoter::hasPage(entry.path));
        QCOMPARE(AppRoter::pageSource(route), entry.page);
        QVERIFY(entry.page.startsWith(QStringLiteral("qrc:/Tamrix/Ui/pages/")));
        QVERIFY2(QFile::exists(QLatin1Char(':') + QUrl(entry.page).path()), qPrintable(entry.page));
        QCOMPARE(AppRoter::wrapsPage(route), entry.framed);

        // The bare path is used here and not `route`, since the id=1 in the latter would hide the
        // id's default. Equal sizes and every default found mean that there is no argument beyond
        // those the row lists.
        const QVariantMap args = AppRoter::routeArgs(entry.path);
        QCOMPARE(args.size(), defaults.size());
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
            QVERIFY2(args.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(args.value(it.key()).toLongLong(), it.value().toLongLong());
        }

        // For the actor page the address is "tamrix:/actorDetail?id=1", and the check has to hand
        // back "/actorDetail?id=1" unchanged.
        const tamrix::RouteLink::Checked link = tamrix::RouteLink::fromAddress(QStringLiteral("tamrix:") + route);
        QVERIFY2(link.ok(), qPrintable(link.error));
        QCOMPARE(link.route, route);

        AppRoter::router()->push(route);
        // The route on top is compared and not the depth, because pushing "/index" adds nothing to
        // the stack.
        QCOMPARE(AppRoter::router()->currentRoute(), route);
    }

    void dialogSizeLimits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("maxHeight");
        QTest::addColumn<bool>("dismissable");
        QTest::newRow("login") << "login" << 368 << 756 << true;
        QTest::newRow("user centre") << "userCenter" << 368 << 756 << true;
        // A limit of 0 means that there is none in that direction.
        QTest::newRow("update: no height limit") << "update" << 800 << 0 << true;
        QTest::newRow("captcha: its own size") << "smsCaptcha" << 0 << 0 << true;
        QTest::newRow("customer service") << "qrContent" << 368 << 756 << true;
        QTest::newRow("blocked notice: only its button ends it") << "blackNotice" << 700 << 560 << false;
    }
    void dialogSizeLimits()
    {
        QFETCH(QString, kind);
        QFETCH(int, maxWidth);
        QFETCH(int, maxHeight);
        QFETCH(bool, dismissable);
        // A value missing from the spec reads as 0 too, so the rows with 0 hold whether the router
        // leaves the limit out or sets it to 0.
        const QVariantMap spec = AppRoter::router()->dialogSpec(kind);
        QCOMPARE(spec.value("maxWidth").toInt(), maxWidth);
        QCOMPARE(spec.value("maxHeight").toInt(), maxHeight);
        QCOMPARE(spec.value("dismissable").toBool(), dismissable);
        QVERIFY(spec.value("source").toString().startsWith("qrc:/Tamrix/Ui/dialogs/"));
        // A kind the router does not know gives an empty spec.
        QVERIFY(AppRoter::router()->dialogSpec(QStringLiteral("nothing")).isEmpty());
    }

    // Named here, not worked out the way the router does it: a dialog missing from the
    // resources must fail this test.
    void everyDialogIsInTheResources()
    {
        AppRoter *r = AppRoter::router();
        // The call gives the kinds it found, here in alphabetical order, and also marks them as
        // built. Without that, the calls below would end at once as dismissed and the future would
        // not be left waiting.
        QCOMPARE(r->registerBuiltDialogs(),
                 (QStringList{"blackNotice", "login", "qrContent", "smsCaptcha", "update", "userCenter"}));
        for (const QString &kind : {QStringLiteral("login"), QStringLiteral("userCenter"), QStringLiteral("update")}) {
            QSignalSpy asked(r, &AppRoter::dialogRequested);
            QFuture<std::optional<QString>> f = kind == QLatin1String("login") ? r->showLogin()
                : kind == QLatin1String("update")                              ? r->showUpdate()
                                                                               : r->showUserCenter();
            // A registered view is asked for and waits for its host.
            QCOMPARE(asked.count(), 1);
            QCOMPARE(asked.at(0).at(1).toString(), kind);
            QVERIFY(!f.isFinished());
            // Each dialog is ended as dismissed before the next one is asked for, so none is left
            // waiting for its host.
            r->finishDialog(asked.at(0).at(0).toInt(), QVariant());
        }
    }

    // Two pushes are followed by three pops. The first two each emit popped and lead back to the
    // main page; the third finds "/index" alone and emits nothing.
    void pageStackSignalsFollowTheStack()
    {
        AppRoter *r = AppRoter::router();
        QSignalSpy pushed(r, &AppRoter::pushed);
        QSignalSpy popped(r, &AppRoter::popped);
        r->push(QStringLiteral("/studioList"));
        r->push(QStringLiteral("/player?id=2"));
        QCOMPARE(r->stack(), (QStringList{"/index", "/studioList", "/player?id=2"}));
        r->pop();
        r->pop();
        r->pop();
        QCOMPARE(pushed.count(), 2);
        QCOMPARE(popped.count(), 2); // nothing to pop below the main page
    }

    // What a route opened over a stack leaves: one player at most, and nothing new for the
    // page already on top with the same values.
    void pushKeepsOnePlayerAndNoTwins_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("signals"); // p: pushed, r: replaced, o: popped
        // Routes are the same when their values are, whatever the text: the order of the arguments
        // and a default that is spelled out make no difference. The stack keeps the text that was
        // pushed first.
        QTest::newRow("same player again, values in another order")
            << QStringList{"/player?id=7&curKisimIndex=2"} << "/player?curKisimIndex=2&id=7"
            << QStringList{"/index", "/player?id=7&curKisimIndex=2"} << "";
        QTest::newRow("same player again, a default spelled out")
            << QStringList{"/player?id=7&curKisimIndex=2"} << "/player?id=7&curKisimIndex=2&curSec=0"
            << QStringList{"/index", "/player?id=7&curKisimIndex=2"} << "";
        QTest::newRow("another episode replaces the player")
            << QStringList{"/player?id=7&curKisimIndex=2"} << "/player?id=7&curKisimIndex=3"
            << QStringList{"/index", "/player?id=7&curKisimIndex=3"} << "r";
        // Before the call the stack is main page, detail 3, player 3, detail 7. Detail 7 is popped
        // to reach the player ("o"), then player 3 is replaced by player 7 ("r"), which leaves
        // detail 3 below the new player.
        QTest::newRow("a player under a detail page: both go")
            << QStringList{"/movieDetail?id=3", "/player?id=3", "/movieDetail?id=7"} << "/player?id=7"
            << QStringList{"/index", "/movieDetail?id=3", "/player?id=7"} << "or";
        QTest::newRow("no player open: pushed") << QStringList{"/movieDetail?id=7"} << "/player?id=7"
                                                << QStringList{"/index", "/movieDetail?id=7", "/player?id=7"} << "p";
        QTest::newRow("same detail page again") << QStringList{"/movieDetail?id=7"} << "/movieDetail?id=7"
                                                << QStringList{"/index", "/movieDetail?id=7"} << "";
        QTest::newRow("same search page again")
            << QStringList{"/search"} << "/search" << QStringList{"/index", "/search"} << "";
        QTest::newRow("the main page is not stacked on itself")
            << QStringList{} << "/index" << QStringList{"/index"} << "";
        // This is where push() and showMovieDetail() differ: showMovieDetail(8) would replace
        // detail 7, while push() stacks the new page over it.
        QTest::newRow("another detail page is pushed over a detail page")
            << QStringList{"/movieDetail?id=7"} << "/movieDetail?id=8"
            << QStringList{"/index", "/movieDetail?id=7", "/movieDetail?id=8"} << "p";
    }
    void pushKeepsOnePlayerAndNoTwins()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, route);
        QFETCH(QStringList, after);
        QFETCH(QString, signals);
        AppRoter *r = AppRoter::router();
        for (const QString &page : before)
            r->push(page);
        QString seen;
        // The router outlives this test and the lambdas refer to the local `seen`. The connections
        // end with `context`, which is declared after `seen` and therefore destroyed before it.
        QObject context;
        // Connected after the pushes that build the starting stack, so `seen` records the tested
        // push alone, with its signals in the order they came.
        connect(r, &AppRoter::pushed, &context, [&seen] { seen += u'p'; });
        connect(r, &AppRoter::replaced, &context, [&seen] { seen += u'r'; });
        connect(r, &AppRoter::popped, &context, [&seen] { seen += u'o'; });
        r->push(route);
        QCOMPARE(r->stack(), after);
        QCOMPARE(seen, signals);
    }

    // Detail 7 with the same setIndex leaves the page alone; a setIndex of 3 in place of 2 makes
    // it another route and replaces the page. The depth stays 2 throughout.
    void sameDetailIsNotRebuilt()
    {
        AppRoter *r = AppRoter::router();
        r->showMovieDetail(7, {{"setIndex", 2}});
        QSignalSpy replaced(r, &AppRoter::replaced);
        r->showMovieDetail(7, {{"setIndex", 2}});
        QCOMPARE(replaced.count(), 0);
        r->showMovieDetail(7, {{"setIndex", 3}});
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(r->depth(), 2);
    }

    // The router is shared with everyDialogIsInTheResources, which marks "update" as built, so
    // this needs the reset in init() to drop that mark. The future is finished when the call
    // returns, with no result inside, just as if the user had closed the dialog.
    void dialogNotBuiltReadsAsDismissed()
    {
        QFuture<std::optional<QString>> f = AppRoter::router()->showUpdate();
        QVERIFY(f.isFinished());
        QVERIFY(!f.result().has_value());
    }
};

// A core application is enough, as nothing here opens a window, so the test needs no display.
QTEST_GUILESS_MAIN(TestAppRoter)
#include "tst_approter.moc"
