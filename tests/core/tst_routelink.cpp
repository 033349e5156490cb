/*
 * Drives RouteLink::fromAddress with two tables, one of addresses that must become a route and one
 * of addresses that must be turned down. Qt Test runs the slot ending in _data first to fill the
 * rows, then runs the slot of the same name once per row, which fetches its columns by name.
 * Accepted rows give the exact route text, so they cover the rewriting of values as well as the
 * acceptance. Refused rows give only a piece of the reason, so the wording around it is free to
 * change.
 */
#include "core/RouteLink.h"

#include <QtTest>

using namespace tamrix;

// Links come from outside (a browser, a chat message): only known routes with whole-number
// values get through, and each refusal says why in one line.
class TestRouteLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void accepted_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("route");
        QTest::newRow("title") << "tamrix:/movieDetail?id=7"
                               << "/movieDetail?id=7";
        QTest::newRow("episode") << "tamrix:/player?id=7&curKisimIndex=2"
                                 << "/player?id=7&curKisimIndex=2";
        // Three slashes mean a host that is present but empty, so the path still starts at the
        // third slash. With two slashes the first word would become the host, which the refused
        // table covers.
        QTest::newRow("empty authority") << "tamrix:///player?id=7&curKisimIndex=2&curSec=90"
                                         << "/player?id=7&curKisimIndex=2&curSec=90";
        // Scheme names ignore case by the URL rules; route names do not, as the refused
        // /MovieDetail shows.
        QTest::newRow("scheme in capitals") << "TAMRIX:/movieDetail?id=7"
                                            << "/movieDetail?id=7";
        // Values are written anew as numbers: 007 becomes 7 and 02 becomes 2.
        QTest::newRow("leading zeros dropped") << "tamrix:/movieDetail?id=007&setIndex=02"
                                               << "/movieDetail?id=7&setIndex=2";
        // curSec stands before id and must stay there, so rebuilding the query in a fixed order
        // would fail this row.
        QTest::newRow("all detail values, order kept") << "tamrix:/movieDetail?curSec=30&id=9&isToplam=1&setIndex=4"
                                                       << "/movieDetail?curSec=30&id=9&isToplam=1&setIndex=4";
        // A route that takes no parameters needs no id, and its text gets no trailing question
        // mark.
        QTest::newRow("route without parameters") << "tamrix:/index"
                                                  << "/index";
        QTest::newRow("actor") << "tamrix:/actorDetail?id=5"
                               << "/actorDetail?id=5";
        // URL rules make an encoded digit the digit itself.
        QTest::newRow("encoded digit") << "tamrix:/movieDetail?id=%37"
                                       << "/movieDetail?id=7";
    }
    void accepted()
    {
        QFETCH(QString, address);
        QFETCH(QString, route);
        const RouteLink::Checked checked = RouteLink::fromAddress(address);
        // A failed check leaves the slot at once and prints the reason, so the route is compared
        // only for an accepted address.
        QVERIFY2(checked.ok(), qPrintable(checked.error));
        QCOMPARE(checked.route, route);
        // What a launch hands on is checked again by the running client: it must pass as it is.
        QCOMPARE(RouteLink::checkRoute(checked.route).route, route);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("why"); // a piece of the one-line reason
        QTest::newRow("unknown route") << "tamrix:/settings"
                                       << "not a known route";
        QTest::newRow("route in another case") << "tamrix:/MovieDetail?id=7"
                                               << "not a known route";
        // The dots must not be resolved first: that would leave /player with a valid id of 7, and
        // the address would get through.
        QTest::newRow("path climbing out") << "tamrix:/movieDetail/../player?id=7"
                                           << "not a known route";
        QTest::newRow("no path") << "tamrix:?id=7"
                                 << "not a known route";
        QTest::newRow("other scheme") << "https://example.org/movieDetail?id=7"
                                      << "not a tamrix: address";
        QTest::newRow("no scheme") << "/movieDetail?id=7"
                                   << "not a tamrix: address";
        // After two slashes movieDetail is the host and the path is empty. The reason has to show
        // the expected form instead of calling the route unknown.
        QTest::newRow("host instead of path") << "tamrix://movieDetail?id=7"
                                              << "tamrix:/ROUTE";
        QTest::newRow("user and host") << "tamrix://me@host/movieDetail?id=7"
                                       << "tamrix:/ROUTE";
        QTest::newRow("fragment") << "tamrix:/movieDetail?id=7#x"
                                  << "tamrix:/ROUTE";
        QTest::newRow("letters for id") << "tamrix:/movieDetail?id=abc"
                                        << "whole number";
        QTest::newRow("negative second") << "tamrix:/player?id=7&curSec=-5"
                                         << "whole number";
        QTest::newRow("fraction") << "tamrix:/player?id=7&curKisimIndex=1.5"
                                  << "whole number";
        // %2B decodes to a plus sign, so the value is "+7". A lenient number parser would read
        // that as 7; here only digits count.
        QTest::newRow("encoded plus sign") << "tamrix:/movieDetail?id=%2B7"
                                           << "whole number";
        QTest::newRow("empty value") << "tamrix:/movieDetail?id="
                                     << "whole number";
        // These 19 digits are still below the signed 64-bit limit of 9223372036854775807, so the
        // refusal must come from a limit on length, not from overflow.
        QTest::newRow("too many digits") << "tamrix:/movieDetail?id=1234567890123456789"
                                         << "whole number";
        // Zero passes as a whole number and fails only on its range, hence a different reason from
        // the rows above.
        QTest::newRow("id zero") << "tamrix:/movieDetail?id=0"
                                 << "1 or more";
        QTest::newRow("missing id") << "tamrix:/player?curKisimIndex=2"
                                    << "needs an \"id\"";
        QTest::newRow("unknown parameter") << "tamrix:/movieDetail?id=7&autoplay=1"
                                           << "no parameter \"autoplay\"";
        // Names are checked per route: curSec is fine for /player and /movieDetail but not here.
        QTest::newRow("parameter of another route") << "tamrix:/actorDetail?id=7&curSec=3"
                                                    << "no parameter \"curSec\"";
        QTest::newRow("query on a route without any") << "tamrix:/search?q=1"
                                                      << "no parameter \"q\"";
        QTest::newRow("given twice") << "tamrix:/movieDetail?id=7&id=8"
                                     << "given twice";
        // The ampersand at the end leaves an empty last item. It counts as a parameter with an
        // empty name and is not skipped.
        QTest::newRow("stray ampersand") << "tamrix:/movieDetail?id=7&"
                                         << "no parameter \"\"";
        // This is a real line break in the address. The expected piece is short on purpose of the
        // match: both "not a known route" and "not a tamrix: address" contain it, so either check
        // may refuse.
        QTest::newRow("line break in the route") << "tamrix:/movie\nDetail?id=7"
                                                 << "not";
        // %0A decodes to a line break inside the name. Since the reason quotes unknown names, it
        // must not copy this one as it is, or it would run over two lines.
        QTest::newRow("line break in a name") << "tamrix:/movieDetail?id=7&a%0Ab=1"
                                              << "no parameter";
        // The id has 3001 digits, yet the reason must be the length of the address and not "whole
        // number", so the length has to be checked before the values.
        QTest::newRow("far too long") << "tamrix:/movieDetail?id=7" + QString(3000, u'0') << "too long";
    }
    void refused()
    {
        QFETCH(QString, address);
        QFETCH(QString, why);
        const RouteLink::Checked checked = RouteLink::fromAddress(address);
        QVERIFY2(!checked.ok(), qPrintable(checked.route));
        // A refusal must not leave a half-checked route behind for a caller that reads the route
        // without asking ok().
        QVERIFY(checked.route.isEmpty());
        QVERIFY2(checked.error.contains(why), qPrintable(checked.error));
        QVERIFY(!checked.error.contains(u'\n'));
    }
};

// The tests need no window, so this main creates only a core application. The moc output is
// included below the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestRouteLink)
#include "tst_routelink.moc"
