/*
 * Feeds small JSON objects and a fixture through the listing models and checks three things: the
 * values read, the input refused with JsonReadError, and the keys that toJson writes back. Slots
 * ending in _data fill a table; Qt Test runs them first, then calls the slot of the same name once
 * per row, and QFETCH picks up the row's columns by name. In the refusal table a Reader value
 * travels with the JSON text and decides which model parses it. The slots share no state, since
 * each one builds its own models.
 */
#include "FixtureJson.h"

#include "model/ActorFilterModel.h"
#include "model/ActorGalleryModel.h"
#include "model/ActorModel.h"
#include "model/FilterDataModel.h"
#include "model/JsonRead.h"
#include "model/RecentMovieModel.h"
#include "model/SearchFilterDataModel.h"
#include "model/SearchHotCardModel.h"
#include "model/SearchItemModel.h"
#include "model/StudioDetailModel.h"

#include <QtTest/QtTest>

using tamrix::FilterDataModel;
using tamrix::JsonMap;
using tamrix::JsonReadError;
using tamrix::test::fixtureObject;
using tamrix::test::parseObject;

// Which strict reader a table row goes through.
enum class Reader { SearchItem, SearchFilter, ActorFilter, ActorGallery, FilterContent };
// Table columns are held as variants, so addColumn and QFETCH need Reader to be known to the
// meta-type system. The macro has to stand outside any namespace, after the full enum definition.
Q_DECLARE_METATYPE(Reader)

class TestListings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterPage();
    void filterPageWithoutTotal();
    void filterContentResets();
    void strictRecords_data();
    void strictRecords();
    void actorFilterWritesBack();
    void actorWritesBackFourTexts();
    void writtenBackKeys_data();
    void writtenBackKeys();
};

void TestListings::filterPage()
{
    FilterDataModel m;
    m.getContent(fixtureObject(QStringLiteral("filter_answer.json")));
    // Comparing with a filled optional checks presence and value together: an absent counter would
    // be an empty optional, which never equals 53.
    QCOMPARE(m.total, std::optional<qint64>(53));
    QCOMPARE(m.current_page, std::optional<qint64>(2));
    QCOMPARE(m.last_page, std::optional<qint64>(3));
    QCOMPARE(m.per_page, std::optional<qint64>(24));
    // The list holds just the titles delivered in this answer, so its size is unrelated to total.
    // The counters do fit each other: 53 titles at 24 per page need 3 pages (24 + 24 + 5).
    QCOMPARE(m.list.size(), 2);
    QCOMPARE(m.list.at(1).id, std::optional<qint64>(12));
    QVERIFY(!m.list.at(1).is_collect);
    // Two levels deep: the outer index picks a row, the inner one an entry of that row, so
    // at(0).at(1) is the second entry of the first row.
    QCOMPARE(m.filter_data.size(), 2);
    QCOMPARE(m.filter_data.at(0).size(), 2);
    QCOMPARE(m.filter_data.at(0).at(1).name, std::optional<QString>(QStringLiteral("Kino")));
    QCOMPARE(m.filter_data.at(1).at(0).type, std::optional<qint64>(2));
}

void TestListings::filterPageWithoutTotal()
{
    FilterDataModel m;
    // With total given as text, the whole "list" part is passed over without an error:
    // current_page becomes 0 although the JSON says 2, and the title with id 1 is not read.
    // "filter_data" sits beside "list" and is still read.
    m.getContent(
        parseObject(R"({"list":{"total":"53","current_page":2,"data":[{"id":1}]},"filter_data":[[{"id":0}]]})"));
    QCOMPARE(m.total, std::optional<qint64>(0));
    QCOMPARE(m.current_page, std::optional<qint64>(0));
    QVERIFY(m.list.isEmpty());
    QCOMPARE(m.filter_data.size(), 1);

    // Null counters are allowed and stay empty.
    m.getContent(parseObject(R"({"list":{"total":0,"current_page":null}})"));
    QCOMPARE(m.total, std::optional<qint64>(0));
    // The same model is filled a second time. current_page was 0 after the first call and must be
    // empty now, so getContent may not keep older values.
    QVERIFY(!m.current_page);
    // A key that is missing altogether gives the same empty optional as an explicit null.
    QCOMPARE(m.last_page, std::optional<qint64>());
}

void TestListings::filterContentResets()
{
    FilterDataModel m;
    m.getContent(fixtureObject(QStringLiteral("filter_answer.json")));
    // An answer with neither part has to wipe the earlier page; otherwise titles and filters of
    // the previous listing would stay behind.
    m.getContent(parseObject("{}"));
    QCOMPARE(m, FilterDataModel{});
}

// A row with fails set expects JsonReadError. The other rows only expect the read to finish; the
// values they produce are not compared here.
void TestListings::strictRecords_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("fails");

    // A null field and an unexpected extra key are both tolerated; being strict concerns the kinds
    // of the values that are read.
    QTest::newRow("search item ok") << Reader::SearchItem
                                    << QByteArray(
                                           R"({"id":3,"name":"N","detail":null,"data_type":9,"extra":"ignored"})")
                                    << false;
    QTest::newRow("search item id as text") << Reader::SearchItem << QByteArray(R"({"id":"3"})") << true;
    QTest::newRow("search item name as number") << Reader::SearchItem << QByteArray(R"({"name":3})") << true;
    // A fraction is refused as a whole, not cut down to 1.
    QTest::newRow("search item type with fraction") << Reader::SearchItem << QByteArray(R"({"data_type":1.5})") << true;

    // Inside an element, null is fine for both text and value.
    QTest::newRow("search filter ok")
        << Reader::SearchFilter
        << QByteArray(R"({"key":"cat","data":[{"text":"A","value":1},{"text":null,"value":null}]})") << false;
    // This reader insists on "data". The actor filter is more lenient: it takes null in the row
    // below, and a missing key in actorFilterWritesBack.
    QTest::newRow("search filter without data") << Reader::SearchFilter << QByteArray(R"({"key":"cat"})") << true;
    QTest::newRow("search filter key as number")
        << Reader::SearchFilter << QByteArray(R"({"key":1,"data":[]})") << true;
    QTest::newRow("search filter value as text")
        << Reader::SearchFilter << QByteArray(R"({"data":[{"value":"1"}]})") << true;
    QTest::newRow("search filter element a text") << Reader::SearchFilter << QByteArray(R"({"data":["A"]})") << true;

    QTest::newRow("actor filter null data")
        << Reader::ActorFilter << QByteArray(R"({"key":null,"data":null})") << false;
    QTest::newRow("actor filter key as number") << Reader::ActorFilter << QByteArray(R"({"key":2})") << true;
    QTest::newRow("actor filter data an object") << Reader::ActorFilter << QByteArray(R"({"data":{"id":1}})") << true;
    // One bad element refuses the whole record, even though the element before it is a proper
    // object.
    QTest::newRow("actor filter data with a number")
        << Reader::ActorFilter << QByteArray(R"({"data":[{"id":1},2]})") << true;

    QTest::newRow("gallery ok") << Reader::ActorGallery
                                << QByteArray(R"({"id":1,"path":"a/1.jpg","width":300,"height":null})") << false;
    QTest::newRow("gallery width as text") << Reader::ActorGallery << QByteArray(R"({"width":"300"})") << true;

    QTest::newRow("filter list a text") << Reader::FilterContent << QByteArray(R"({"list":"none"})") << true;
    // Because total is an integer here, the rest of "list" is read, and read strictly: the textual
    // per_page throws. Had total itself been the text, the outcome would be zeros without an
    // error, as in filterPageWithoutTotal.
    QTest::newRow("filter counter as text")
        << Reader::FilterContent << QByteArray(R"({"list":{"total":1,"per_page":"24"}})") << true;
    QTest::newRow("filter title a number")
        << Reader::FilterContent << QByteArray(R"({"list":{"total":1,"data":[5]}})") << true;
    // Each row of "filter_data" has to be an array of entries, so a bare object in its place is
    // not taken as a row of one.
    QTest::newRow("filter row an object")
        << Reader::FilterContent << QByteArray(R"({"filter_data":[{"id":1}]})") << true;
    QTest::newRow("filter chip a text") << Reader::FilterContent << QByteArray(R"({"filter_data":[["all"]]})") << true;
    // Later pages of a real server carry nulls here: read as absent, not refused.
    QTest::newRow("filter rows null") << Reader::FilterContent
                                      << QByteArray(R"({"list":{"total":3,"data":[{"id":1}]},"filter_data":null})")
                                      << false;
    QTest::newRow("filter titles null") << Reader::FilterContent << QByteArray(R"({"list":{"total":3,"data":null}})")
                                        << false;
}

void TestListings::strictRecords()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, json);
    QFETCH(bool, fails);

    // Parsing happens before the lambda runs, so the expected exception can only come from the
    // model's reader.
    const QJsonObject object = parseObject(json);
    // Results are dropped because only throwing or not throwing matters. Every Reader value needs
    // its own case: one without a case would read nothing, and its rows that expect success would
    // pass untested.
    const auto read = [&] {
        switch (reader) {
        case Reader::SearchItem:
            (void)tamrix::SearchItemModel::fromJson(object);
            break;
        case Reader::SearchFilter:
            (void)tamrix::SearchFilterDataModel::fromJson(object);
            break;
        case Reader::ActorFilter:
            (void)tamrix::ActorFilterModel::fromJson(object);
            break;
        case Reader::ActorGallery:
            (void)tamrix::ActorGalleryModel::fromJson(object);
            break;
        case Reader::FilterContent:
            // getContent fills an existing object instead of returning a new one, hence the
            // temporary model.
            FilterDataModel().getContent(object);
            break;
        }
    };
    if (fails)
        QVERIFY_THROWS_EXCEPTION(JsonReadError, read());
    else
        read();
}

void TestListings::actorFilterWritesBack()
{
    const auto row =
        tamrix::ActorFilterModel::fromJson(parseObject(R"({"data":[{"id":2,"name":"Er","type":1,"is_all":0}]})"));
    // A key that was never read is written as an empty text, while integers such as "is_all" 0 are
    // written as they came.
    QCOMPARE(row.toJson().toCompactJson(),
             QByteArray(R"({"key":"","data":[{"id":2,"name":"Er","type":1,"is_all":0}]})"));
    // Missing "data" is left out on writing; it does not turn into an empty array or null.
    QCOMPARE(tamrix::ActorFilterModel::fromJson(parseObject(R"({"key":"sex"})")).toJson().toCompactJson(),
             QByteArray(R"({"key":"sex"})"));
}

void TestListings::actorWritesBackFourTexts()
{
    const auto actor =
        tamrix::ActorModel::fromJson(parseObject(R"({"name":"Aygul","height":"170","is_collect":true})"));
    // height and is_collect are accepted on reading but not written. The four texts appear in this
    // fixed order, with an empty text for each one that was absent.
    QCOMPARE(actor.toJson().toCompactJson(), QByteArray(R"({"detail":"","name":"Aygul","icon":"","id":""})"));
    const auto withId = tamrix::ActorModel::fromJson(parseObject(R"({"id":301,"icon":"actor/301.jpg"})"));
    // An integer id goes back out as a number, 301 without quotes, whereas the missing id above
    // became an empty text.
    QCOMPARE(withId.toJson().toCompactJson(), QByteArray(R"({"detail":"","name":"","icon":"actor/301.jpg","id":301})"));
}

// Records whose written-back keys differ from what they read.
void TestListings::writtenBackKeys_data()
{
    QTest::addColumn<JsonMap>("written");
    QTest::addColumn<QString>("keys");

    // The input has a list, and a section with data, so that the rows below prove these parts are
    // dropped on writing and not merely absent. Dereferencing studio.list relies on that input
    // too.
    const auto studio = tamrix::StudioDetailModel::fromJson(
        parseObject(R"({"id":1,"name":"S","list":[{"title":"T","data":[{"id":2}],"more_url":"m"}]})"));
    // Most of these keys were not in the input: unset fields keep their key on writing.
    QTest::newRow("studio without list") << studio.toJson()
                                         << QStringLiteral(
                                                "id,icon,v_pos_clear,banner_clear,icon_clear,yugaopian,name,detail,"
                                                "share_url,share_img,is_collect,is_subscribe");
    QTest::newRow("studio section without titles")
        << studio.list->at(0).toJson() << QStringLiteral("title,type,name,more_url");

    const auto group =
        tamrix::RecentMovieModel::fromJson(parseObject(R"({"type":30,"lable":"L","list":[{"mid":5,"cur_sec":61}]})"));
    // The group's list is written because it was read. The next row, built from an empty object,
    // loses only that key.
    QTest::newRow("recent group") << group.toJson() << QStringLiteral("type,lable,is_toplam,list");
    QTest::newRow("recent group without list")
        << tamrix::RecentMovieModel::fromJson(parseObject("{}")).toJson() << QStringLiteral("type,lable,is_toplam");
    QTest::newRow("recent item") << group.list->at(0).toJson()
                                 << QStringLiteral(
                                        "id,is_toplam,labels,cur_set,score,max_set,name,v_pos,recent_id,cur_sec,"
                                        "progress,set_index,mid,type,mtype,user_id,modifiedDate");

    const auto hot = tamrix::SearchHotCardModel::fromJson(parseObject(R"({"cards":[{"id":1,"name":"Top"}]})"));
    QTest::newRow("hot panel") << hot.toJson() << QStringLiteral("cards");
    // A card read without a list writes no key for it, so just id and name remain.
    QTest::newRow("hot card without list") << hot.cards->at(0).toJson() << QStringLiteral("id,name");
    // Null cards give no keys at all. Joining an empty key list yields an empty string, which
    // compares equal to QString().
    QTest::newRow("hot panel without cards")
        << tamrix::SearchHotCardModel::fromJson(parseObject(R"({"cards":null})")).toJson() << QString();
}

void TestListings::writtenBackKeys()
{
    QFETCH(JsonMap, written);
    QFETCH(QString, keys);
    // Joining the keys makes their order part of the check, and a failure prints both full
    // sequences.
    QCOMPARE(written.keys().join(u','), keys);
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestListings)
#include "tst_listings.moc"
