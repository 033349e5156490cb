/*
 * Checks how feed pages, their rows and the picture entries are read from JSON and written back,
 * together with the parser for "key=value&key=value" texts. Most tests are tables that feed one
 * small input to a fromJson call and compare a single field, so a failing row names the exact
 * case. The write-back tests compare key order as well as content, and they show that the output
 * is not a copy of the input: some fields are read but left out, and others change form. Reading
 * is lenient for scalar fields, but a row element that is not an object throws JsonReadError.
 */
#include "FixtureJson.h"

#include "model/HomeDataModel.h"
#include "model/JsonRead.h"
#include "model/UtileStrToMap.h"

#include <QtTest/QtTest>

using tamrix::DiyDataItems;
using tamrix::DiyItem;
using tamrix::Extra;
using tamrix::HomeDataModel;
using tamrix::JsonMap;
using tamrix::TextMap;
using tamrix::test::parseObject;

using Pairs = QList<std::pair<QString, QString>>;

namespace {
// Turns the map into a plain list so that QCOMPARE checks the order of the pairs too. Returning by
// value lets the result outlive a temporary map passed in.
Pairs pairsOf(const TextMap &map)
{
    return map.items();
}
} // namespace

class TestFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strToMap_data();
    void strToMap();
    void currentPage_data();
    void currentPage();
    void dataParams_data();
    void dataParams();
    void rowWritesBack();
    void entryPicture_data();
    void entryPicture();
    void entryRatingAndMid_data();
    void entryRatingAndMid();
    void entryWritesBack();
    void extraClearPicture_data();
    void extraClearPicture();
};

void TestFeed::strToMap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Pairs>("expected");

    const auto p = [](const char *k, const char *v) { return std::pair{QString::fromUtf8(k), QString::fromUtf8(v)}; };
    QTest::newRow("one pair") << QStringLiteral("cat=4") << Pairs{p("cat", "4")};
    QTest::newRow("two pairs keep order") << QStringLiteral("z=1&a=2") << Pairs{p("z", "1"), p("a", "2")};
    // The last value wins but the key keeps its first position: a=3 lands in the slot of a=1,
    // ahead of b.
    QTest::newRow("repeated key replaced in place") << QStringLiteral("a=1&b=2&a=3") << Pairs{p("a", "3"), p("b", "2")};
    QTest::newRow("second = drops the rest") << QStringLiteral("d=4=5") << Pairs{p("d", "4")};
    // An empty value is valid as long as the = is there, which sets this row apart from the next
    // two.
    QTest::newRow("empty value") << QStringLiteral("a=") << Pairs{p("a", "")};
    // One malformed piece empties the whole result; the good pairs a=1 and c=3 are lost with it.
    QTest::newRow("piece without =") << QStringLiteral("a=1&b&c=3") << Pairs{};
    // The trailing & leaves an empty last piece, which has no = and so discards a=1 as well.
    QTest::newRow("trailing &") << QStringLiteral("a=1&") << Pairs{};
    QTest::newRow("empty text") << QString() << Pairs{};
}

void TestFeed::strToMap()
{
    QFETCH(QString, text);
    QFETCH(Pairs, expected);
    QCOMPARE(pairsOf(tamrix::Utile::strToMap(text)), expected);
}

void TestFeed::currentPage_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<qint64>>("expected");

    // A missing page number reads as 1, not as an empty optional.
    QTest::newRow("absent") << QByteArray("{}") << std::optional<qint64>(1);
    QTest::newRow("given") << QByteArray(R"({"current_page":3})") << std::optional<qint64>(3);
    // The text "3" is not converted; it falls back to 1 just like an absent value.
    QTest::newRow("text") << QByteArray(R"({"current_page":"3"})") << std::optional<qint64>(1);
}

void TestFeed::currentPage()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<qint64>, expected);
    const HomeDataModel m = HomeDataModel::fromJson(parseObject(json));
    QCOMPARE(m.current_page, expected);
    // The page writes these four keys whether or not they were in the input, and in this order.
    // The rows under data are not part of the output.
    QCOMPARE(m.toJson().keys(),
             (QStringList{QStringLiteral("total"), QStringLiteral("per_page"), QStringLiteral("current_page"),
                          QStringLiteral("last_page")}));
}

void TestFeed::dataParams_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<Pairs>>("expected");

    const auto p = [](const char *k, const char *v) { return std::pair{QString::fromUtf8(k), QString::fromUtf8(v)}; };
    QTest::newRow("text") << QByteArray(R"({"data_params":"type=1&cat=7"})")
                          << std::optional<Pairs>(Pairs{p("type", "1"), p("cat", "7")});
    // Malformed text gives a map that is present but empty, while the number in the last row gives
    // no map at all. The expected values keep the two apart.
    QTest::newRow("malformed text") << QByteArray(R"({"data_params":"type=1&cat"})") << std::optional<Pairs>(Pairs{});
    // Only the text members of an object are kept.
    QTest::newRow("object") << QByteArray(R"({"data_params":{"type":"1","limit":6}})")
                            << std::optional<Pairs>(Pairs{p("type", "1")});
    QTest::newRow("number") << QByteArray(R"({"data_params":5})") << std::optional<Pairs>();
}

void TestFeed::dataParams()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<Pairs>, expected);
    const DiyItem row = DiyItem::fromJson(parseObject(json));
    // Converts an optional map to an optional list without merging "no map" into "empty map".
    QCOMPARE(row.data_params ? std::optional<Pairs>(pairsOf(*row.data_params)) : std::nullopt, expected);
}

void TestFeed::rowWritesBack()
{
    const HomeDataModel page = HomeDataModel::fromJson(parseObject(
        R"({"total":2,"data":[{"id":4,"ui_type":3,"name":"Yéngi","data_params":"b=2&a=1","more_params":"type=1",)"
        R"("data":[{"id":8}]}]})"));
    QVERIFY(page.data);
    // The reference points into page, which must therefore stay alive until the last use of row.
    const DiyItem &row = page.data->at(0);
    // The nested entry is read, yet data does not appear in the output compared next.
    QCOMPARE(row.data->size(), 1);
    // The text "b=2&a=1" comes back as an object, with b still before a, whereas more_params keeps
    // its original text form.
    QCOMPARE(
        row.toJson().toCompactJson(),
        QByteArray(
            R"({"id":4,"ui_type":3,"name":"Yéngi","src1":null,"sort":null,"data_type":null,"data_method":null,)"
            R"("data_params":{"b":"2","a":"1"},"data_limit":null,"more_url":null,"more_params":"type=1","open_type":null})"));

    // A wrong element two levels down, inside a row's own data, still makes the read of the whole
    // page throw.
    QVERIFY_THROWS_EXCEPTION(tamrix::JsonReadError,
                             HomeDataModel::fromJson(parseObject(R"({"data":[{"data":["x"]}]})")));
}

void TestFeed::entryPicture_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<QString>>("expected");

    // When both pictures are texts, src1 wins; icon is used if src1 is null or absent.
    QTest::newRow("src1") << QByteArray(R"({"src1":"a.jpg","icon":"x.jpg"})")
                          << std::optional<QString>(QStringLiteral("a.jpg"));
    QTest::newRow("src1 null, icon") << QByteArray(R"({"src1":null,"icon":"x.jpg"})")
                                     << std::optional<QString>(QStringLiteral("x.jpg"));
    QTest::newRow("src1 absent, icon") << QByteArray(R"({"icon":"x.jpg"})")
                                       << std::optional<QString>(QStringLiteral("x.jpg"));
    QTest::newRow("neither a text") << QByteArray(R"({"src1":1,"icon":2})") << std::optional<QString>();
}

void TestFeed::entryPicture()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(DiyDataItems::fromJson(parseObject(json)).src1, expected);
}

void TestFeed::entryRatingAndMid_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<QString>>("rating");
    QTest::addColumn<std::optional<QString>>("mid");

    // The rating becomes text whatever JSON type it had in these rows, so the number 3 reads as
    // "3". The mid field is taken only when it already is a text.
    QTest::newRow("number rating, text mid")
        << QByteArray(R"({"movie_rating":3,"mid":"501"})") << std::optional<QString>(QStringLiteral("3"))
        << std::optional<QString>(QStringLiteral("501"));
    // A null that is present turns into the four-letter text "null", which differs from an absent
    // rating, where the optional stays empty.
    QTest::newRow("null rating") << QByteArray(R"({"movie_rating":null})")
                                 << std::optional<QString>(QStringLiteral("null")) << std::optional<QString>();
    // The integer 501 is dropped here, not turned into "501" as a rating would be.
    QTest::newRow("text rating, integer mid")
        << QByteArray(R"({"movie_rating":"12","mid":501})") << std::optional<QString>(QStringLiteral("12"))
        << std::optional<QString>();
    QTest::newRow("absent") << QByteArray("{}") << std::optional<QString>() << std::optional<QString>();
}

void TestFeed::entryRatingAndMid()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<QString>, rating);
    QFETCH(std::optional<QString>, mid);
    const DiyDataItems entry = DiyDataItems::fromJson(parseObject(json));
    QCOMPARE(entry.movie_rating, rating);
    QCOMPARE(entry.mid, mid);
}

void TestFeed::entryWritesBack()
{
    const DiyDataItems entry = DiyDataItems::fromJson(parseObject(
        R"({"id":1,"icon":"x.jpg","score":"9","labels":"vip","movie_rating":4,"tags5_text_list":[1],"tagsNames":"t",)"
        R"("is_collect":false,"mid":"77","extra":{"mid":77,"h_pos_clear":"movie/h/77-clear.png","name":"N"}})"));
    // Joining the names checks the set and the order of keys in one comparison. Input such as
    // score, labels and movie_rating is not written back, while keys missing from the input, such
    // as p_id, are.
    QCOMPARE(entry.toJson().keys().join(u','),
             QStringLiteral("id,p_id,name,src1,src2,src3,color,open_type,url,sort,params,extra,is_collect,mid"));
    // Inside extra the integer mid survives, unlike the entry's own mid, which must be a text. The
    // h_pos_clear given in the input is not written.
    QCOMPARE(
        JsonMap::toCompactJson(entry.toJson().value(QStringLiteral("extra"))),
        QByteArray(
            R"({"text_png":null,"text_png_zh":null,"name":"N","name_zh":null,"v_pos":null,"mid":77,"show_top_label":null})"));
    // The input has no src1, so this is the icon value, written back under the other name.
    QCOMPARE(entry.toJson().value(QStringLiteral("src1")).toString(), QStringLiteral("x.jpg"));
    // A missing extra is left out entirely, not written as null.
    QVERIFY(!DiyDataItems::fromJson(parseObject("{}")).toJson().contains(QStringLiteral("extra")));
}

void TestFeed::extraClearPicture_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<QString>>("expected");

    // Ten characters are treated as a placeholder and give an empty text, eleven are kept
    // unchanged. The expected optional holds a value here, in contrast to the non-text row below,
    // where it holds none.
    QTest::newRow("10 characters") << QByteArray(R"({"h_pos_clear":"abcdefghij"})")
                                   << std::optional<QString>(QString());
    QTest::newRow("11 characters") << QByteArray(R"({"h_pos_clear":"abcdefghijk"})")
                                   << std::optional<QString>(QStringLiteral("abcdefghijk"));
    // Counted in characters, not bytes: 10 Uyghur letters are still a placeholder.
    QTest::newRow("10 non-ASCII") << QByteArray(R"({"h_pos_clear":"ئۇيغۇرچەئا"})") << std::optional<QString>(QString());
    // The number has eleven digits, so its length would pass the limit; it is the type that leaves
    // the field empty.
    QTest::newRow("not a text") << QByteArray(R"({"h_pos_clear":12345678901})") << std::optional<QString>();
}

void TestFeed::extraClearPicture()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(Extra::fromJson(parseObject(json)).h_pos_clear, expected);
}

// No GUI application is created. The include below brings in the meta-object code for TestFeed,
// without which its slots could not be found or linked.
QTEST_GUILESS_MAIN(TestFeed)
#include "tst_feed.moc"
