// The catalogue endpoints of the reference service, read by the client's own service
// layer and records: every endpoint decodes, the feeds use every row kind and page as the
// home feed expects, scrambled answers decode, and malformed requests are refused.
#include "core/UtileStore.h"
#include "model/ActorFilterModel.h"
#include "model/ActorGalleryModel.h"
#include "model/ActorModel.h"
#include "model/FilterDataModel.h"
#include "model/HomeDataModel.h"
#include "model/JsonMap.h"
#include "model/MovieDetail.h"
#include "model/RecentMovieModel.h"
#include "model/SearchFilterDataModel.h"
#include "model/SearchHotCardModel.h"
#include "model/SearchItemModel.h"
#include "model/StudioDetailModel.h"
#include "model/ToplamDetailModel.h"
#include "net/Http.h"
#include "net/UtileJiemi.h"
#include "services/ActorServer.h"
#include "services/IndexServer.h"
#include "services/Movie.h"
#include "services/StudioServer.h"
#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"
#include "support/FutureWait.h"

#include "DevCatalogue.h"
#include "DevService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace tamrix;

namespace {

using Call = std::function<QFuture<QJsonObject>()>;
using Check = std::function<void(const QJsonObject &)>;

// Works for any record with a static fromJson(). A value that is missing, null or not an array
// gives an empty list, so callers check the size before they use first().
template <class Record> QList<Record> recordsOf(const QJsonValue &array)
{
    QList<Record> out;
    for (const QJsonValue &v : array.toArray())
        out.append(Record::fromJson(v.toObject()));
    return out;
}

// Gives an empty object when the request timed out or failed. walkFeed() then sees a page without
// rows, and the checks on the finished walk report it.
QJsonObject result(const QFuture<QJsonObject> &future)
{
    // The wait comes first, since only a finished future can tell whether it failed.
    if (!test::waitFor(future) || test::failureOf(future))
        return {};
    return future.result();
}

} // namespace

// Lets the table columns hold these function types. The macro has to stand outside any namespace,
// although the aliases live in the unnamed one.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Check)

class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void endpoint_data();
    void endpoint();
    void feedsUseEveryRowKind();
    void endlessGridPagesThroughEveryTitle();
    void scrambledAnswerDecodesToThePlainOne();
    void refusals_data();
    void refusals();
    void cardsForTheUserLists();

private:
    // Posts straight to the service and gives back the undecoded envelope, for tests that need the
    // raw isJiami flag or a request the client's own methods would not build.
    QJsonObject envelope(const QString &path, const QByteArray &body, const QString &query = {});

    // Declared before the service so that it is destroyed after it: the process goes first, then
    // the directory.
    QTemporaryDir m_home;
    test::DevServiceProcess m_service;
};

void TestCatalogue::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the store and the service are touched, so that both start with the temporary
    // directory in place and not with the user's own settings.
    qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
    test::useTestStore();
    QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
    // Only possible once the service runs, as its profile holds the address the client is to use.
    m_service.pointClientHere();
    // The catalogue is read signed out, so no answer depends on an account.
    Utile::setToken(std::nullopt);
}

QJsonObject TestCatalogue::envelope(const QString &path, const QByteArray &body, const QString &query)
{
    // The base address already ends in a slash, so the one that starts the path is dropped:
    // "/api/actor/lists" is added as "api/actor/lists".
    const auto answer = m_service.post(m_service.profile().apiBaseUrl + path.mid(1) + query, body,
                                       QByteArrayLiteral("application/json"),
                                       {{"token", ""}, {"lang", "ug"}, {"terminal", "mac-tv"}, {"version", "1119"}});
    // A body that is not a JSON object becomes an empty object; refusals() tests for that before
    // it looks at the code.
    return QJsonDocument::fromJson(answer.body).object();
}

// Each row pairs a request with the checks on its answer. The functions are only stored here and
// run later in endpoint(). Some client calls give the data alone and others the whole envelope, so
// a check must start from the level its call returns.
void TestCatalogue::endpoint_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<Check>("check");

    QTest::newRow("homeV4: rows of the home feed")
        << Call([] { return IndexServer::getHomeV4(0, 1, 0, 0); }) << Check([](const QJsonObject &data) {
               const HomeDataModel feed = HomeDataModel::fromJson(data);
               QVERIFY(feed.data && !feed.data->isEmpty());
               QCOMPARE(feed.current_page, 1);
               // More than two pages are needed because a refresh already loads two. A missing
               // last_page fails as well, since an empty optional is never greater than a number.
               QVERIFY(feed.last_page > 2);
               QCOMPARE(feed.data->first().ui_type, 1);
               QVERIFY(feed.data->first().data->size() >= 3);
           });
    // The chip values are texts while page and type are numbers, the mix a home link produces.
    QTest::newRow("filterMovieV3: series of the family genre, as a home link opens them") << Call([] {
        return IndexServer::getFilterMovieV2(JsonMap{{QStringLiteral("m_type"), QStringLiteral("2")},
                                                     {QStringLiteral("tag_type_1"), QStringLiteral("15")},
                                                     {QStringLiteral("page"), 1},
                                                     {QStringLiteral("type"), 2}});
    }) << Check([](const QJsonObject &data) {
        FilterDataModel model;
        model.getContent(data);
        QVERIFY(!model.list.isEmpty());
        for (const MovieDetail &m : model.list) {
            QCOMPARE(m.type, 2);
            QVERIFY(m.v_pos && m.v_pos->startsWith(QLatin1String("cdn/")));
        }
        QCOMPARE(model.current_page, 1);
        // The whole selection fits on one page, so the total and the number of titles received
        // must agree.
        QCOMPARE(model.total, model.list.size());
        QCOMPARE(model.filter_data.size(), 4);
        for (const auto &row : model.filter_data) {
            // Each chip row has exactly one entry that stands for no restriction; with none or two
            // of them the count is not 1.
            QCOMPARE(std::count_if(row.cbegin(), row.cend(), [](const auto &c) { return c.is_all == 1; }), 1);
            QVERIFY(std::all_of(row.cbegin(), row.cend(), [&](const auto &c) { return c.type == row.first().type; }));
        }
    });
    QTest::newRow("filterMovieV3: later pages carry null rows, past the end null titles") << Call([] {
        return IndexServer::getFilterMovieV2(JsonMap{{QStringLiteral("page"), 2}, {QStringLiteral("type"), 0}});
    }) << Check([](const QJsonObject &data) {
        // The raw answer is checked for null first, then the model, to show that getContent()
        // turns the null into no rows.
        QVERIFY(data.value(QLatin1String("filter_data")).isNull());
        FilterDataModel model;
        model.getContent(data);
        QCOMPARE(model.current_page, 2);
        QVERIFY(model.filter_data.isEmpty());
    });
    QTest::newRow("filterMovieV3: a page past the end") << Call([] {
        return IndexServer::getFilterMovieV2(JsonMap{{QStringLiteral("page"), 999}, {QStringLiteral("type"), 0}});
    }) << Check([](const QJsonObject &data) {
        // Past the end the list is null and not an empty array, and the model still has to come
        // out empty.
        QVERIFY(data[QLatin1String("list")][QLatin1String("data")].isNull());
        FilterDataModel model;
        model.getContent(data);
        QVERIFY(model.list.isEmpty());
    });
    QTest::newRow("searchV2: a title and an actor by part of the name") << Call(
        [] { return IndexServer::searchV2(QStringLiteral("ئانا"), 1); }) << Check([](const QJsonObject &e) {
        QCOMPARE(e.value(QLatin1String("code")).toInt(), 1);
        const QJsonObject data = e.value(QLatin1String("data")).toObject();
        // The result is not used: decoding is the check, as an exception here fails the test.
        SearchFilterDataModel::fromJson(data.value(QLatin1String("filter")).toObject()); // strict, must not throw
        const QList<SearchItemModel> items =
            recordsOf<SearchItemModel>(data[QLatin1String("data")][QLatin1String("data")]);
        // Searched for anywhere in the list, because a part of a name may match several entries
        // and their order is not at issue.
        QVERIFY(std::any_of(items.cbegin(), items.cend(), [](const auto &i) { return i.id == 3 && i.data_type == 1; }));
        QCOMPARE(data[QLatin1String("data")][QLatin1String("current_page")].toInt(), 1);
    });
    QTest::newRow("searchV2: actors come as data_type 9")
        << Call([] { return IndexServer::searchV2(QStringLiteral("گۈلنار"), 1); }) << Check([](const QJsonObject &e) {
               // Three levels deep: the envelope's data holds the paged block, and that block's
               // own data holds the entries.
               const QList<SearchItemModel> items =
                   recordsOf<SearchItemModel>(e[QLatin1String("data")][QLatin1String("data")][QLatin1String("data")]);
               QCOMPARE(items.size(), 1);
               QCOMPARE(items.first().id, 602);
               QCOMPARE(items.first().data_type, 9);
           });
    QTest::newRow("searchInfoV2: hot cards")
        << Call([] { return IndexServer::getSearchInfoV2(); }) << Check([](const QJsonObject &data) {
               const SearchHotCardModel hot = SearchHotCardModel::fromJson(data);
               QVERIFY(hot.cards && hot.cards->size() >= 3);
               const Cards &first = hot.cards->first();
               QVERIFY(first.list && first.list->size() >= 3);
               QCOMPARE(first.list->first().id, 1);
               QVERIFY(first.list->first().name && !first.list->first().name->isEmpty());
           });
    QTest::newRow("getDetailV5: title 1 is a series of ten episodes")
        << Call([] { return Movie::getDetailV5(1); }) << Check([](const QJsonObject &e) {
               // This call gives the whole envelope, so the code is checked here before the data
               // is decoded.
               QCOMPARE(e.value(QLatin1String("code")).toInt(), 1);
               const MovieDetail m = MovieDetail::fromJson(e.value(QLatin1String("data")).toObject());
               QCOMPARE(m.id, 1);
               QCOMPARE(m.type, 2);
               QCOMPARE(m.set_list->size(), 10);
               // With ten entries and the last index 10, the episodes count from 1 and not from 0.
               QCOMPARE(m.set_list->last().index, 10);
               QCOMPARE(m.max_set, 10);
               QCOMPARE(m.url_info->size(), 3);
               QCOMPARE(m.movie_rating->id, 2);
               QCOMPARE(m.parent_item->id, 501);
               QVERIFY(m.actors && m.actors->size() == 4);
               QVERIFY(m.related && !m.related->isEmpty());
               QVERIFY(m.tags5_text_list && !m.tags5_text_list->isEmpty());
               QCOMPARE(m.year_text, QStringLiteral("2024"));
               QCOMPARE(m.is_collect, false);
           });
    // An unknown id is still a finished request: endpoint() has already made sure the future did
    // not fail, so the refusal has to be in the envelope.
    QTest::newRow("getDetailV5: an unknown title is not code 1")
        << Call([] { return Movie::getDetailV5(9999); }) << Check([](const QJsonObject &e) {
               QVERIFY(e.value(QLatin1String("code")).toInt() != 1);
               QVERIFY(!e.value(QLatin1String("msg")).toString().isEmpty());
           });
    QTest::newRow("getCollectionV4: groups of member titles")
        << Call([] { return Movie::getCollectionV4(501); }) << Check([](const QJsonObject &data) {
               const ToplamDetailModel t = ToplamDetailModel::fromJson(data);
               QCOMPARE(t.info->is_toplam, 1);
               QCOMPARE(t.info->id, 501);
               QCOMPARE(t.child->size(), 2);
               // Title 1 names 501 as its parent_item in the detail row above, so the link is
               // checked from both ends.
               QCOMPARE(t.child->first().data->first().id, 1);
           });
    QTest::newRow("actor lists: women only, with the chip rows") << Call([] {
        // Static, so the map outlives this function, which returns its future before the answer
        // has arrived.
        static JsonMap filter{{QStringLiteral("gender"), 2}};
        return ActorServer::getList(filter, 1);
    }) << Check([](const QJsonObject &data) {
        const QList<ActorFilterModel> rows = recordsOf<ActorFilterModel>(data.value(QLatin1String("filter")));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().key, QStringLiteral("gender"));
        const QList<ActorModel> actors = recordsOf<ActorModel>(data[QLatin1String("data")][QLatin1String("data")]);
        QVERIFY(actors.size() >= 5);
        for (const ActorModel &a : actors)
            QCOMPARE(a.gander_text, QStringLiteral("ئايال"));
    });
    QTest::newRow("actor getDetailV2: facts and tabs with the gallery")
        << Call([] { return ActorServer::getDetailV2(602); }) << Check([](const QJsonObject &data) {
               const ActorModel a = ActorModel::fromJson(data);
               QCOMPARE(a.id, 602);
               QVERIFY(a.icon && a.icon->startsWith(QLatin1String("cdn/actor/")));
               QVERIFY(a.birth_day && a.country_name && a.height);
               const QJsonArray tabs = data.value(QLatin1String("list")).toArray();
               // The tab is found by its type, so its place among the others may change.
               QVERIFY(std::any_of(tabs.begin(), tabs.end(),
                                   [](const QJsonValue &t) { return t[QLatin1String("type")].toInt() == 10; }));
           });
    QTest::newRow("actor getMoviesByMovieType: only the actor's titles")
        << Call([] { return ActorServer::getMoviesByMovieType(0, 602, 1); }) << Check([](const QJsonObject &data) {
               const QList<MovieDetail> titles = recordsOf<MovieDetail>(data.value(QLatin1String("data")));
               QVERIFY(!titles.isEmpty());
               // Title 6 is one this actor is known to be in; it may stand anywhere on the first
               // page.
               QVERIFY(std::any_of(titles.cbegin(), titles.cend(), [](const auto &m) { return m.id == 6; }));
               QVERIFY(data.value(QLatin1String("last_page")).toInt() >= 1);
           });
    // The page is the first argument here and the actor the second, while getMoviesByMovieType()
    // takes the page last.
    QTest::newRow("actor getGalleryV2: the second page holds the rest")
        << Call([] { return ActorServer::getGalleryV2(2, 601); }) << Check([](const QJsonObject &data) {
               const QList<ActorGalleryModel> pictures =
                   recordsOf<ActorGalleryModel>(data.value(QLatin1String("data")));
               QCOMPARE(data.value(QLatin1String("current_page")).toInt(), 2);
               QCOMPARE(data.value(QLatin1String("last_page")).toInt(), 2);
               QVERIFY(!pictures.isEmpty());
               QVERIFY(pictures.first().width > 0 && pictures.first().height > 0);
           });
    QTest::newRow("Studios getDetail: sections of titles")
        << Call([] { return StudioServer::getDetail(703); }) << Check([](const QJsonObject &data) {
               const StudioDetailModel s = StudioDetailModel::fromJson(data);
               QCOMPARE(s.id, 703);
               QVERIFY(s.v_pos_clear && !s.v_pos_clear->isEmpty());
               QCOMPARE(s.is_collect, false);
               QVERIFY(s.list && !s.list->isEmpty());
               QCOMPARE(s.list->first().data->first().type, 4);
           });
}

// Makes the row's request, waits, rules out a failure and only then hands the answer to the row's
// check. A check that fails returns from its own function, but the failure is still recorded for
// this row.
void TestCatalogue::endpoint()
{
    QFETCH(Call, call);
    QFETCH(Check, check);
    const QFuture<QJsonObject> future = call();
    QVERIFY(test::waitFor(future));
    // Tested before result(), which would throw the stored exception instead of giving a readable
    // failure.
    QVERIFY(!test::failureOf(future));
    check(future.result());
}

// The feed page's own paging: pages 1 and 2 on refresh, then one page per arrival at the
// end. A last row of ui_type 11 is adopted as the grid by the first load after it (that
// load's rows are not used); later loads send its id and add their last row's titles.
namespace {

// What a feed page would hold after some scrolling. The grid is a copy of the last row, so titles
// from later loads are added to it while rows stays as it was.
struct FeedWalk
{
    QList<DiyItem> rows;
    std::optional<DiyItem> grid;
    qint64 lastPage = 0;
};

// The two refresh pages are always loaded, and loads counts the ones after them: 2 asks for pages
// 3 and 4. The feed number is sent as the movie type too, because the service refuses a pair that
// differs.
FeedWalk walkFeed(int feed, int loads)
{
    FeedWalk w;
    for (int page = 1; page <= 2; ++page) {
        const HomeDataModel m = HomeDataModel::fromJson(result(IndexServer::getHomeV4(feed, page, feed, 0)));
        w.rows += m.data.value_or(QList<DiyItem>());
        w.lastPage = m.last_page.value_or(0);
    }
    for (int page = 3; page < 3 + loads; ++page) {
        // Stays 0 until a grid has been adopted, then carries its id. When page 2 ends in the grid
        // row, page 3 is still asked for with 0 and page 4 is the first to send the id.
        const qint64 lastId = w.grid ? *w.grid->id : 0;
        const HomeDataModel m = HomeDataModel::fromJson(result(IndexServer::getHomeV4(feed, page, feed, lastId)));
        const QList<DiyItem> rows = m.data.value_or(QList<DiyItem>());
        // Once the last row is a grid this stays true, as nothing is added to rows any more. An
        // empty feed takes the other branch, which also keeps last() from being called on an empty
        // list.
        if (!w.rows.isEmpty() && w.rows.last().ui_type == 11) {
            if (!w.grid)
                w.grid = w.rows.last();
            else if (!rows.isEmpty())
                w.grid->data =
                    w.grid->data.value_or(QList<DiyDataItems>()) + rows.last().data.value_or(QList<DiyDataItems>());
        } else {
            // No grid yet, so the page adds ordinary rows. Should it end in a grid row, the next
            // load adopts it.
            w.rows += rows;
        }
    }
    return w;
}

} // namespace

// Walks all five feeds, checks each row by the fields its kind needs, and collects the kinds seen.
// The final loop asks for each kind somewhere in the five feeds together, not in every single one.
void TestCatalogue::feedsUseEveryRowKind()
{
    QSet<qint64> kinds;
    for (int feed = 0; feed <= 4; ++feed) {
        const FeedWalk walk = walkFeed(feed, 2);
        // Two loads are enough even for a grid that only arrives as the last row of page 3,
        // because page 4 then adopts it.
        QVERIFY2(walk.grid, qPrintable(QStringLiteral("feed %1 has no grid after two loads").arg(feed)));
        QVERIFY(!walk.grid->data->isEmpty());
        for (const DiyItem &row : walk.rows) {
            kinds.insert(*row.ui_type);
            const QList<DiyDataItems> entries = row.data.value_or(QList<DiyDataItems>());
            switch (*row.ui_type) {
            // These three kinds play a stream, so each entry needs an .m3u8 address along with its
            // picture, its text image and the title it leads to.
            case 1:
            case 2:
            case 9:
                QVERIFY(!entries.isEmpty());
                for (const DiyDataItems &e : entries) {
                    QVERIFY(e.src2 && e.src2->endsWith(QLatin1String(".m3u8")));
                    QVERIFY(e.extra->h_pos_clear && e.extra->h_pos_clear->size() > 10);
                    QVERIFY(e.extra->text_png && e.extra->mid);
                }
                break;
            case 7:
                // Works both ways: a row of this kind is empty exactly when its data_type is
                // "more", so an empty row of another data_type fails too.
                QCOMPARE(entries.isEmpty(), row.data_type == QLatin1String("more"));
                break;
            case 12:
            case 13:
                QVERIFY(!entries.isEmpty());
                for (const DiyDataItems &e : entries)
                    QVERIFY(e.src1 && e.src1->startsWith(QLatin1String("cdn/")));
                break;
            // The title's id comes twice, as text in mid and as a number in id, and both must name
            // the same title: "12" goes with 12.
            case 8:
            case 10:
                QVERIFY(!entries.isEmpty());
                for (const DiyDataItems &e : entries) {
                    QVERIFY(e.mid && e.id && e.mid->toLongLong() == *e.id);
                    QVERIFY(e.movie_rating && e.is_collect);
                }
                break;
            case 14:
                QVERIFY(entries.isEmpty());
                break;
            // Kind 11 ends up here; its content was already checked through walk.grid above the
            // loop.
            default:
                break;
            }
        }
    }
    for (qint64 kind : {1, 2, 7, 8, 9, 10, 11, 12, 13, 14})
        QVERIFY2(kinds.contains(kind), qPrintable(QStringLiteral("no row of ui_type %1").arg(kind)));
}

void TestCatalogue::endlessGridPagesThroughEveryTitle()
{
    // Enough loads to reach past the last page: the grid then stops growing.
    const FeedWalk walk = walkFeed(0, 12);
    QVERIFY(walk.grid);
    // Ensures there are several pages to walk; the twelve loads go up to page 14.
    QVERIFY(walk.lastPage >= 5);
    QList<qint64> seen;
    for (const DiyDataItems &e : *walk.grid->data)
        seen.append(*e.id);
    // A set drops duplicates, so equal sizes mean that no title came twice across the page
    // borders.
    QCOMPARE(QSet<qint64>(seen.cbegin(), seen.cend()).size(), seen.size());
    // An exact count, so a title lost between two pages shows. It has to follow when the set of
    // titles the service offers changes.
    QCOMPARE(seen.size(), 45);
    QVERIFY(seen.contains(1) && seen.contains(44));
}

// Fetches one title twice, scrambled and plain, and compares the two after the client has decoded
// the first. The same path and body are used, so only the switch differs.
void TestCatalogue::scrambledAnswerDecodesToThePlainOne()
{
    const QString path = QStringLiteral("/api/movieController/getDetailV5");
    const QByteArray body = R"({"id":1})";
    const QJsonObject scrambled = envelope(path, body);
    QCOMPARE(scrambled.value(QLatin1String("isJiami")), QJsonValue(true));
    QVERIFY(scrambled.value(QLatin1String("data")).isString());

    // Scrambling is switched for this one path. The answer is checked because a switch that did
    // nothing would leave two scrambled answers to compare.
    QCOMPARE(m_service.call(QStringLiteral("/dev/scramble"), {{"path", path}, {"on", false}}).value("code").toInt(), 1);
    const QJsonObject plain = envelope(path, body);
    // Switched back before any further check, so a failure below cannot leave the service changed
    // for the tests that follow.
    m_service.call(QStringLiteral("/dev/scramble"), {{"path", path}, {"on", true}});
    QCOMPARE(plain.value(QLatin1String("isJiami")), QJsonValue(false));

    // server_time moves with the clock; everything else must come out the same, Uyghur text included.
    QJsonObject decoded = Utile::jiemi(scrambled.value(QLatin1String("data")).toString());
    QJsonObject expected = plain.value(QLatin1String("data")).toObject();
    // Removed from both sides; taken from one only, the objects could never be equal.
    decoded.remove(QStringLiteral("server_time"));
    expected.remove(QStringLiteral("server_time"));
    QCOMPARE(decoded, expected);
    // Equality alone would also hold for two empty or equally damaged objects, so one known text
    // is checked by value.
    QCOMPARE(decoded.value(QLatin1String("name")).toString(), QStringLiteral("يىپەك يولىدىكى كارۋان"));
}

// Each row breaks one rule and is otherwise meant to be well formed. Requests that carry their
// fields in the query have an empty body, and the others an empty query.
void TestCatalogue::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("feed without last_id") << "/api/Index/homeV4"
                                          << "?id=0&page=1&movie_type=0" << QByteArray();
    // Feed 0 is asked for with type 2, while the walk above always sends the same number for both.
    QTest::newRow("feed with another feed's type") << "/api/Index/homeV4"
                                                   << "?id=0&page=1&movie_type=2&last_id=0" << QByteArray();
    QTest::newRow("feed with a foreign last_id") << "/api/Index/homeV4"
                                                 << "?id=0&page=4&movie_type=0&last_id=117" << QByteArray();
    // The fields are complete and right for feed 0; only their place is wrong, as this endpoint
    // reads them from the query.
    QTest::newRow("feed fields in a body") << "/api/Index/homeV4"
                                           << "" << QByteArray(R"({"id":0,"page":1,"movie_type":0,"last_id":0})");
    QTest::newRow("filter with an unknown field") << "/api/index/filterMovieV3"
                                                  << "?page=1&type=0&sort=1" << QByteArray();
    QTest::newRow("filter with an unknown chip") << "/api/index/filterMovieV3"
                                                 << "?page=1&type=0&tag_type_1=99" << QByteArray();
    QTest::newRow("filter without type") << "/api/index/filterMovieV3"
                                         << "?page=1" << QByteArray();
    // The same id as a number is accepted in the scrambling test, so it is the type that is
    // refused here.
    QTest::newRow("detail with a text id") << "/api/movieController/getDetailV5"
                                           << "" << QByteArray(R"({"id":"1"})");
    QTest::newRow("search from page 0") << "/api/Index/searchV2"
                                        << "" << QByteArray(R"({"text":"","page":0})");
    QTest::newRow("actor list with an unknown key") << "/api/actor/lists"
                                                    << "" << QByteArray(R"({"page":1,"age":3})");
    QTest::newRow("gallery without actor_id") << "/api/actor/getGalleryV2"
                                              << "" << QByteArray(R"({"page":1})");
    QTest::newRow("studio with a real number") << "/api/Studios/getDetail"
                                               << "" << QByteArray(R"({"id":701.5})");
}

void TestCatalogue::refusals()
{
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    const QJsonObject answer = envelope(path, body, query);
    // Has to come first: an empty object gives code 0, which would pass the next check although
    // the service never answered properly.
    QVERIFY2(!answer.isEmpty(), "no envelope");
    QVERIFY(answer.value(QLatin1String("code")).toInt() != 1);
    QVERIFY(!answer.value(QLatin1String("msg")).toString().isEmpty());
}

// The cards the user lists are built from, read in process as the other endpoint group does.
void TestCatalogue::cardsForTheUserLists()
{
    // This service object lives inside the test and is separate from the process in m_service, so
    // its options do not affect the other tests.
    dev::DevOptions options;
    options.dataDir = m_home.path();
    options.mediaDir = m_home.path();
    // Three made-up titles take the ids firstSynthetic to firstSynthetic + 2, which is why + 3 is
    // the first id that must be unknown below.
    options.syntheticTitles = 3;
    dev::DevService service(options);
    dev::DevCatalogue catalogue(service);
    // Loading reports its error as text, and an empty one means success. The lookups below depend
    // on it.
    QCOMPARE(catalogue.load(), QString());

    // 501 is a collection and still counts as a movie here, unlike the actor 601 and the studio
    // 701 further down.
    QVERIFY(catalogue.hasMovie(1) && catalogue.hasMovie(44) && catalogue.hasMovie(501));
    QVERIFY(catalogue.hasMovie(dev::ids::firstSynthetic + 2) && !catalogue.hasMovie(dev::ids::firstSynthetic + 3));
    QVERIFY(!catalogue.hasMovie(0) && !catalogue.hasMovie(601) && !catalogue.hasMovie(701));
    QCOMPARE(catalogue.episodeCount(1), 10);
    QCOMPARE(catalogue.episodeCount(4), 8); // 20 planned, 8 out so far
    QCOMPARE(catalogue.episodeCount(10), 1);
    // A collection has no episodes of its own, so it gives 0, while the single title 10 gives 1.
    QCOMPARE(catalogue.episodeCount(501), 0);

    const RecenMovieItemModel title = RecenMovieItemModel::fromJson(catalogue.movieCard(1));
    QCOMPARE(title.id, 1);
    QCOMPARE(title.mid, 1);
    QCOMPARE(title.is_toplam, 0);
    QCOMPARE(title.max_set, 10);
    QCOMPARE(title.name, QStringLiteral("يىپەك يولىدىكى كارۋان"));
    QCOMPARE(title.v_pos, QStringLiteral("cdn/poster/1.jpg"));
    QVERIFY(title.score && title.labels && title.type);
    // Collections share the card format of titles and differ in is_toplam, which is 0 for title 1.
    QCOMPARE(RecenMovieItemModel::fromJson(catalogue.movieCard(502)).is_toplam, 1);
    // An unknown id gives an empty object, so a caller can tell it from a card without a separate
    // lookup.
    QVERIFY(catalogue.movieCard(9999).isEmpty());

    const ActorModel actor = ActorModel::fromJson(catalogue.actorCard(601));
    QCOMPARE(actor.id, 601);
    QVERIFY(actor.name && actor.icon && actor.icon->startsWith(QLatin1String("cdn/")));
    // The studio card is read with the same record as a title card, so its picture has to be under
    // v_pos.
    QCOMPARE(RecenMovieItemModel::fromJson(catalogue.studioCard(705)).v_pos, QStringLiteral("cdn/studio/705.png"));
    // Each lookup is given an id of the other kind and must find nothing.
    QVERIFY(catalogue.actorCard(701).isEmpty() && catalogue.studioCard(601).isEmpty());
}

// No window system is needed, as these tests only exchange and decode data.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
