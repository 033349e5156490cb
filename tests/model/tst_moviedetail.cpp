/*
 * Reads movie details and a collection of titles from JSON, then checks the fields, the refusals
 * and what toJson writes back. Two rules run through the MovieDetail cases: a value of the wrong
 * kind just leaves its field empty, while an array of records with a non-object element makes the
 * whole read throw JsonReadError, even from inside a related title. Write-back is checked first by
 * key order and then part by part, by turning nested values into compact JSON text. Collection
 * titles follow a different rating rule from MovieDetail, so the two must not be mixed up.
 */
#include "FixtureJson.h"

#include "model/JsonRead.h"
#include "model/MovieDetail.h"
#include "model/ToplamDetailModel.h"

#include <QtTest/QtTest>

using tamrix::JsonReadError;
using tamrix::MovieDetail;
using tamrix::MovieRating;
using tamrix::ToplamDetailModel;
using tamrix::test::fixtureObject;
using tamrix::test::parseObject;

class TestMovieDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFullTitle();
    void movieRating_data();
    void movieRating();
    void wrongKindsLeaveFieldsEmpty();
    void listWithNonObjectFails_data();
    void listWithNonObjectFails();
    void writesBackInOrder();
    void writesBackAbsentParts();
    void collection();
};

void TestMovieDetail::readsFullTitle()
{
    const MovieDetail m = MovieDetail::fromJson(fixtureObject(QStringLiteral("movie_detail.json")));
    QCOMPARE(m.id, std::optional<qint64>(5021));
    // score is held as text, so "8.6" is compared as a string and no rounding can creep in.
    QCOMPARE(m.score, std::optional<QString>(QStringLiteral("8.6")));
    QCOMPARE(m.is_collect, std::optional<bool>(true));
    QVERIFY(m.set_list);
    QCOMPARE(m.set_list->size(), 2);
    // index is a value from the JSON, not the position in the list: the entry at position 1
    // carries index 2.
    QCOMPARE(m.set_list->at(1).index, std::optional<qint64>(2));
    QCOMPARE(m.set_list->at(1).et, std::optional<qint64>(2600));
    QCOMPARE(m.url_info->at(0).quality, std::optional<QString>(QStringLiteral("hd")));
    QCOMPARE(m.commit->count, std::optional<qint64>(41));
    QCOMPARE(m.parent_item->id, std::optional<qint64>(9));
    QCOMPARE(m.actors->at(0).name, std::optional<QString>(QStringLiteral("Aygul")));
    QCOMPARE(m.year_text, std::optional<QString>(QStringLiteral("2023")));

    // Related titles are titles themselves, with the same rating rules.
    QVERIFY(m.related);
    QCOMPARE(m.related->at(0).id, std::optional<qint64>(77));
    QVERIFY(m.related->at(0).movie_rating);
    // A rating can be present and still have no id, so code that uses one has to test both levels.
    QVERIFY(!m.related->at(0).movie_rating->id);

    // Every tag comes out as text, whatever its kind.
    QCOMPARE(m.tags5_text_list,
             std::optional<QStringList>({QStringLiteral("drama"), QStringLiteral("2023"), QStringLiteral("null"),
                                         QStringLiteral("4.5"), QStringLiteral("true")}));
}

void TestMovieDetail::movieRating_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<MovieRating>>("expected");

    MovieRating full;
    full.link_url = QStringLiteral("r/7");
    full.icon = QStringLiteral("rating/7.png");
    full.id = 7;
    full.labels = QStringLiteral("7+");
    // Only the id is set: keys missing from the object have to stay unset in the result, or the
    // comparison fails.
    MovieRating idOnly;
    idOnly.id = 7;
    // A bare text: empty link and icon, and no id since the text is not an integer.
    MovieRating fromText;
    fromText.link_url = QString();
    fromText.icon = QString();

    QTest::newRow("object") << QByteArray(
        R"({"movie_rating":{"link_url":"r/7","icon":"rating/7.png","id":7,"labels":"7+"}})")
                            << std::optional<MovieRating>(full);
    QTest::newRow("object with id only") << QByteArray(R"({"movie_rating":{"id":7}})")
                                         << std::optional<MovieRating>(idOnly);
    // The text "7" still counts as a rating but is not converted: the result has no id, and the
    // text itself appears in none of the expected fields.
    QTest::newRow("text") << QByteArray(R"({"movie_rating":"7"})") << std::optional<MovieRating>(fromText);
    // This row and the next two expect no rating at all, and no exception either. The array shows
    // that a single object inside brackets is not unwrapped.
    QTest::newRow("number") << QByteArray(R"({"movie_rating":7})") << std::optional<MovieRating>();
    QTest::newRow("null") << QByteArray(R"({"movie_rating":null})") << std::optional<MovieRating>();
    QTest::newRow("array") << QByteArray(R"({"movie_rating":[{"id":7}]})") << std::optional<MovieRating>();
}

void TestMovieDetail::movieRating()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<MovieRating>, expected);
    QCOMPARE(MovieDetail::fromJson(parseObject(json)).movie_rating, expected);
}

void TestMovieDetail::wrongKindsLeaveFieldsEmpty()
{
    // Each value here is of the wrong kind for its field: an integer as text, a fraction, a number
    // for a name, 1 for a flag, an object for a list, an array for an object, and plain null for
    // max_set.
    const MovieDetail m = MovieDetail::fromJson(parseObject(
        R"({"id":"5021","type":2.5,"name":12,"is_collect":1,"set_list":{"index":1},"commit":[],"tags5_text_list":"drama",)"
        R"("parent_item":"toplam/9","max_set":null})"));
    // Equality with a default title means that no value left a trace. set_list, for instance, has
    // to stay unset and may not become an empty list.
    QCOMPARE(m, MovieDetail{});
    // The comparison above reaches into nested titles.
    QVERIFY(MovieDetail::fromJson(parseObject(R"({"related":[{"id":1}]})"))
            != MovieDetail::fromJson(parseObject(R"({"related":[{"id":2}]})")));
}

// The counterpart of the slot above: a set_list that is not an array is ignored, but an array
// containing something other than an object refuses the whole title.
void TestMovieDetail::listWithNonObjectFails_data()
{
    QTest::addColumn<QByteArray>("json");

    // The valid first element does not save the list; there is no partial result.
    QTest::newRow("set_list") << QByteArray(R"({"set_list":[{"index":1},3]})");
    QTest::newRow("url_info") << QByteArray(R"({"url_info":["hd"]})");
    // Null counts as a non-object here, so it is refused and not skipped.
    QTest::newRow("actors") << QByteArray(R"({"actors":[null]})");
    // The inner element is an empty array, two lists down. The error has to travel out through the
    // related title to the outer fromJson.
    QTest::newRow("nested in related") << QByteArray(R"({"related":[{"id":1,"set_list":[[]]}]})");
}

void TestMovieDetail::listWithNonObjectFails()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(JsonReadError, MovieDetail::fromJson(parseObject(json)));
}

void TestMovieDetail::writesBackInOrder()
{
    const tamrix::JsonMap out = MovieDetail::fromJson(fixtureObject(QStringLiteral("movie_detail.json"))).toJson();
    // "year_text", "tags5_text_list", "actors" and "is_toplam" stay behind; "kisim_text" goes before "cur_set".
    QCOMPARE(
        out.keys().join(u','),
        QStringLiteral("id,type,name,detail,v_pos,h_pos,max_set,kisim_text,cur_set,score,share_img,labels,play_time,"
                       "collection_sort,movie_rating,cat_infos,is_subscribe,is_collect,set_list,is_yugao,"
                       "want_see_count,url_info,commit,share_url,server_time,related,parent_item"));
    // value() returns a variant, and the static toCompactJson turns it into text, so nested keys
    // are compared together with their order.
    QCOMPARE(tamrix::JsonMap::toCompactJson(out.value(QStringLiteral("movie_rating"))),
             QByteArray(R"({"link_url":"r/12","icon":"rating/12.png","labels":"12+"})"));
    QCOMPARE(tamrix::JsonMap::toCompactJson(out.value(QStringLiteral("set_list"))),
             QByteArray(R"([{"index":1,"yugao":0,"want_see_count":3,"st":90,"et":2580},)"
                        R"({"index":2,"yugao":0,"want_see_count":1,"st":85,"et":2600}])"));
    QCOMPARE(tamrix::JsonMap::toCompactJson(out.value(QStringLiteral("url_info"))),
             QByteArray(R"([{"name":"1080P","quality":"hd","is_default":1,"source_duration":2700}])"));
    QCOMPARE(tamrix::JsonMap::toCompactJson(out.value(QStringLiteral("commit"))),
             QByteArray(R"({"enabled":true,"count":41})"));
    QCOMPARE(tamrix::JsonMap::toCompactJson(out.value(QStringLiteral("parent_item"))),
             QByteArray(R"({"banner":"toplam/b/9.jpg","id":9})"));
}

void TestMovieDetail::writesBackAbsentParts()
{
    // The rating is a plain number, which reads as no rating, so its key has to be missing below
    // just like those of the parts never given.
    const tamrix::JsonMap out = MovieDetail::fromJson(parseObject(R"({"id":3,"movie_rating":5})")).toJson();
    // These parts are left out entirely when absent. The key is passed on as the failure message,
    // since the loop would otherwise not show which one failed.
    for (const char *key : {"movie_rating", "set_list", "url_info", "commit", "related"})
        QVERIFY2(!out.contains(QLatin1String(key)), key);
    // parent_item behaves differently: its key is written even when absent, holding a nullptr
    // variant. Checking the type id tells this from an invalid variant, whose id is 0.
    QCOMPARE(out.value(QStringLiteral("parent_item")).metaType().id(), int(QMetaType::Nullptr));
    // The first 27 characters end right after the colon of "name", so this pins the leading order
    // and shows that an unset type is written as null, unlike the parts skipped above.
    QCOMPARE(out.toCompactJson().left(27), QByteArray(R"({"id":3,"type":null,"name":)"));
}

void TestMovieDetail::collection()
{
    const ToplamDetailModel m = ToplamDetailModel::fromJson(parseObject(
        R"({"info":{"id":9,"name":"Toplam","is_collect":true,"text_png":"t.png","parent":0},)"
        R"("child":[{"title":"1-qisim","type":1,"data":[{"id":11,"movie_rating":12,"is_collect":false},{"id":12,"movie_rating":"12"}]}]})"));

    QCOMPARE(m.info->is_collect, std::optional<bool>(true));
    // A reference into m, valid only as long as m lives. Both dereferences rely on "child" and
    // "data" being present in the JSON above.
    const auto &titles = *m.child->at(0).data;
    // A plain integer rating here, and a text is not one.
    QCOMPARE(titles.at(0).movie_rating, std::optional<qint64>(12));
    // MovieDetail has it the other way round: there a number gives no rating and a text gives one.
    QVERIFY(!titles.at(1).movie_rating);

    const tamrix::JsonMap out = m.toJson();
    // value<JsonMap>() gives an empty map if the variant holds another type. The contains check
    // alone would then pass, so the first and last keys are checked as well.
    const auto info = out.value(QStringLiteral("info")).value<tamrix::JsonMap>();
    // is_collect was read as true above, yet it stays behind when info is written.
    QVERIFY(!info.contains(QStringLiteral("is_collect")));
    QCOMPARE(info.keys().first(), QStringLiteral("parent"));
    QCOMPARE(info.keys().last(), QStringLiteral("share_url"));
    // The section's titles are not written. Its name was never given and appears as null, so
    // scalar fields keep their key while "data" loses it.
    QCOMPARE(tamrix::JsonMap::toCompactJson(out.value(QStringLiteral("child"))),
             QByteArray(R"([{"title":"1-qisim","name":null,"type":1}])"));
    // Titles are written directly here because the section's own output leaves them out. Unlike
    // info, a title does write is_collect.
    QCOMPARE(
        titles.at(0).toJson().keys().join(u','),
        QStringLiteral(
            "id,type,name,v_pos,score,label_img,is_toplam,max_set,cur_set,labels,cat_ids,movie_rating,is_collect"));

    // An empty collection writes no keys at all, where MovieDetail would still write nulls for its
    // plain fields.
    QVERIFY(ToplamDetailModel::fromJson(parseObject("{}")).toJson().isEmpty());
    // The number sits in a section's data, so the error has to pass through both child and data
    // before it reaches the caller.
    QVERIFY_THROWS_EXCEPTION(JsonReadError, ToplamDetailModel::fromJson(parseObject(R"({"child":[{"data":[1]}]})")));
}

QTEST_GUILESS_MAIN(TestMovieDetail)
#include "tst_moviedetail.moc"
