/*
 * Checks how Utile turns a stored path into a full https address. Certain words in the path send
 * it to the static server, other relative paths go to the API server, and complete addresses keep
 * their host. Rating and label lookups find a path in the current configuration and pass it
 * through the same rules, so their results have the same form. Both base addresses come from the
 * current ServiceProfile, which must be set before any test runs.
 */
#include "core/AppState.h"
#include "core/ServiceProfile.h"
#include "core/UtileLinks.h"
#include "model/AppConfigData.h"

#include <QJsonDocument>
#include <QtTest>

using namespace tamrix;

class TestUtileLinks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Only the two base addresses are filled in, since the links use nothing else. Both end in
        // a slash, because the path is joined straight on.
        ServiceProfile p;
        p.apiBaseUrl = QStringLiteral("https://api.example/");
        p.staticBaseUrl = QStringLiteral("https://static.example/");
        ServiceProfile::setCurrent(p);
    }

    void handleSrc_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("expected");
        QTest::newRow("static path with width") << "upload/movie/a.jpg?w=300"
                                                << "https://static.example/upload/movie/a.jpg?w=300";
        // The base ends in a slash and the path starts with one; the pair becomes one. A question
        // mark is added even when no query follows.
        QTest::newRow("leading slash collapses") << "/tv/b.jpg"
                                                 << "https://static.example/tv/b.jpg?";
        QTest::newRow("no marker goes to the API server") << "img/qr.png"
                                                          << "https://api.example/img/qr.png?";
        // Only the scheme changes; the host stays, and the two slashes after it must survive the
        // collapsing of doubled slashes.
        QTest::newRow("http becomes https") << "http://cdn.other/x.jpg"
                                            << "https://cdn.other/x.jpg?";
        QTest::newRow("complete https kept") << "https://cdn.other/x.jpg?w=1"
                                             << "https://cdn.other/x.jpg?w=1";
        QTest::newRow("empty text") << ""
                                    << "https://api.example/?";
        QTest::newRow("letters http in a file name") << "img/http_logo.png"
                                                     << "img/http_logo.png?";
        // The text is split at each question mark into "actor/a.jpg", "w=200" and "h=100". The
        // first joint becomes a question mark, the later one an ampersand.
        QTest::newRow("three parts") << "actor/a.jpg?w=200?h=100"
                                     << "https://static.example/actor/a.jpg?w=200&h=100";
        // The parts are "cdn/a.jpg", an empty one and "w=1". Before the query has begun an empty
        // part adds nothing, so one question mark remains.
        QTest::newRow("empty part before the query starts") << "cdn/a.jpg??w=1"
                                                            << "https://static.example/cdn/a.jpg?w=1";
        // Here "w=1" has already begun the query, so the empty part still brings its own ampersand
        // and two stand in a row.
        QTest::newRow("empty part after the query started") << "cdn/a.jpg?w=1??h=2"
                                                            << "https://static.example/cdn/a.jpg?w=1&&h=2";
        QTest::newRow("doubled slashes inside the path") << "short//x//y.jpg"
                                                         << "https://static.example/short/x/y.jpg?";
        // The word that selects the static server may stand anywhere: img/ alone goes to the API
        // server, as the qr.png row shows, but anime inside the path changes that.
        QTest::newRow("marker anywhere") << "img/anime/z.png"
                                         << "https://static.example/img/anime/z.png?";
    }
    void handleSrc()
    {
        QFETCH(QString, src);
        QFETCH(QString, expected);
        QCOMPARE(Utile::getHandleSrc(src), expected);
    }

    void ratingAndLabelLookups()
    {
        // Without a configuration the lookup has no path to give, and the result is the same as
        // for empty text in the table above: the API base and a question mark.
        AppState::setCurrentConfig(std::nullopt);
        QCOMPARE(Utile::getMovieRatingUrl(QStringLiteral("1")), QStringLiteral("https://api.example/?"));

        // Ratings keep their path under "icon" and labels under "src", so a mix-up of the two
        // fields would show in the checks below.
        const QJsonObject data = QJsonDocument::fromJson(R"({"config": {
            "RATINGS": {"1": {"icon": "cdn/r1.png", "title": "A"}, "2": {"title": "B"}},
            "LABELS": {"hot": {"src": "movie/hot.png"}}}})")
                                     .object();
        AppState::setCurrentConfig(AppConfigData::fromJson(data));
        QCOMPARE(Utile::getMovieRatingUrl(QStringLiteral("1")), QStringLiteral("https://static.example/cdn/r1.png?"));
        QCOMPARE(Utile::getMovieRatingUrl(QStringLiteral("2")), QStringLiteral("https://api.example/?")); // no icon
        QCOMPARE(Utile::getMovieRatingUrl(QStringLiteral("9")), QStringLiteral("https://api.example/?"));
        QCOMPARE(Utile::getMovieLableUrl(QStringLiteral("hot")),
                 QStringLiteral("https://static.example/movie/hot.png?"));
        // The key "1" exists among the ratings only; finding it here would mean that the two
        // tables are mixed.
        QCOMPARE(Utile::getMovieLableUrl(QStringLiteral("1")), QStringLiteral("https://api.example/?"));
        // The configuration belongs to the whole process, so it is dropped before another test can
        // see it.
        AppState::reset();
    }
};

QTEST_GUILESS_MAIN(TestUtileLinks)
#include "tst_utilelinks.moc"
