/*
 * Pins route texts in both directions: the builders turn numbers into a path with a query, and
 * routeArguments turns such a text back into named integers. The builders leave out what was not
 * given, while the reader puts a default in place of a missing or unreadable value, so even a
 * short route gives a full list. Smaller tests cover the set of known paths, the start route and
 * the choice between replacing and keeping the top page. The tests share no state and need no
 * set-up.
 */
#include "core/RouteLogic.h"

#include <QtTest>

using namespace tamrix;

class TestRouteLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The builders already run while the rows are filled; the test itself only compares two
    // finished texts.
    void builtRoutes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("expected");
        QTest::newRow("detail, nothing named") << RouteLogic::movieDetailRoute(7) << "/movieDetail?id=7";
        QTest::newRow("detail, all named, fixed order")
            << RouteLogic::movieDetailRoute(7, 1, 3, 90) << "/movieDetail?id=7&isToplam=1&setIndex=3&curSec=90";
        // A given 0 differs from nothing given: the two std::nullopt values vanish from the query,
        // but curSec=0 is written.
        QTest::newRow("detail, only curSec")
            << RouteLogic::movieDetailRoute(7, std::nullopt, std::nullopt, 0) << "/movieDetail?id=7&curSec=0";
        // Unlike the detail route, a play route drops second 0. Only a positive second is written:
        // 125 appears, 0 and -4 do not.
        QTest::newRow("play from the start") << RouteLogic::playRoute(12, 3, 0) << "/player?id=12&curKisimIndex=3";
        QTest::newRow("play resumed") << RouteLogic::playRoute(12, 3, 125)
                                      << "/player?id=12&curKisimIndex=3&curSec=125";
        QTest::newRow("play, negative second") << RouteLogic::playRoute(12, 1, -4) << "/player?id=12&curKisimIndex=1";
        QTest::newRow("actor") << RouteLogic::actorDetailRoute(5) << "/actorDetail?id=5";
        QTest::newRow("studio") << RouteLogic::studioDetailRoute(6) << "/studioDetail?id=6";
    }
    void builtRoutes()
    {
        QFETCH(QString, route);
        QFETCH(QString, expected);
        QCOMPARE(route, expected);
    }

    void queryDefaults_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("arguments"); // name=value, in table order
        // Text that is no integer gives the default, not a failure. The defaults differ: setIndex
        // falls back to 1, the others to 0.
        QTest::newRow("detail with letters for id") << "/movieDetail?id=abc"
                                                    << "id=0 setIndex=1 isToplam=0 curSec=0";
        QTest::newRow("detail, all given") << "/movieDetail?id=9&setIndex=4&isToplam=1&curSec=30"
                                           << "id=9 setIndex=4 isToplam=1 curSec=30";
        QTest::newRow("player with only id") << "/player?id=12"
                                             << "id=12 curSec=0 curKisimIndex=0";
        // The value 1.5 is dropped as a whole and not cut to 1, and the parameter after it is
        // still read.
        QTest::newRow("player, fraction is not an integer") << "/player?id=12&curSec=1.5&curKisimIndex=2"
                                                            << "id=12 curSec=0 curKisimIndex=2";
        QTest::newRow("empty value") << "/actorDetail?id="
                                     << "id=0";
        QTest::newRow("no query") << "/studioDetail"
                                  << "id=0";
        // A known route without parameters gives an empty list and the stray x is ignored. An
        // unknown path gives no list at all, which the next test checks.
        QTest::newRow("route without parameters") << "/search?x=1"
                                                  << "";
    }
    void queryDefaults()
    {
        QFETCH(QString, route);
        QFETCH(QString, arguments);
        const auto args = RouteLogic::routeArguments(route);
        QVERIFY(args);
        QStringList got;
        // The list is joined in the order it arrives, so a change of order in the route table
        // breaks the expected texts even when every value is right.
        for (const auto &[name, value] : *args)
            got << name + u'=' + QString::number(value);
        QCOMPARE(got.join(u' '), arguments);
    }

    void unknownPathHasNoArguments()
    {
        QVERIFY(!RouteLogic::routeArguments(QStringLiteral("/nowhere?id=3")));
        // Adding or removing a known path means changing this number too.
        QCOMPARE(RouteLogic::knownPaths().size(), 8);
    }

    void replaceOnlyFromADetailPage()
    {
        // The argument is the path now on top, without a query. The player does not count as a
        // detail page, although its route also takes an id.
        QVERIFY(RouteLogic::movieDetailReplacesTop(QStringLiteral("/movieDetail")));
        QVERIFY(!RouteLogic::movieDetailReplacesTop(QStringLiteral("/index")));
        QVERIFY(!RouteLogic::movieDetailReplacesTop(QStringLiteral("/player")));
    }

    void initialRoute()
    {
        // Only the bare slash is swapped for /index here; a real path comes back unchanged.
        QCOMPARE(RouteLogic::initialRoute(QStringLiteral("/")), QStringLiteral("/index"));
        QCOMPARE(RouteLogic::initialRoute(QStringLiteral("/search")), QStringLiteral("/search"));
    }
};

QTEST_GUILESS_MAIN(TestRouteLogic)
#include "tst_routelogic.moc"
