/*
 * Checks how AppConfigData::fromJson reads the application configuration, first from a stored full
 * answer and then from short inline JSON texts, and how single records are written back through
 * toJson. Two outcomes for bad input are kept apart: some values merely leave an empty optional,
 * others make the read throw JsonReadError. The table-driven tests pass each row's text through
 * parseObject, while readsFullAnswer needs TAMRIX_TEST_DATA to point at the fixtures. No state is
 * shared between the tests, so their order does not matter.
 */
#include "FixtureJson.h"

#include "model/AppConfigData.h"
#include "model/JsonRead.h"

#include <QDateTime>
#include <QtTest/QtTest>

using tamrix::AppConfigData;
using tamrix::Config;
using tamrix::JsonReadError;
using tamrix::test::fixtureObject;
using tamrix::test::parseObject;

class TestAppConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFullAnswer();
    // Qt Test pairs a table with its test by name: flagV_data runs first and flagV then runs once
    // per row. Rename both together, or the test loses its rows.
    void flagV_data();
    void flagV();
    void serverTimeOffset_data();
    void serverTimeOffset();
    void offsetUsesLocalClock();
    void configShape_data();
    void configShape();
    void rejectedConfig_data();
    void rejectedConfig();
    void recordsWriteBackInOrder();
};

void TestAppConfig::readsFullAnswer()
{
    // The second argument replaces the local clock, in seconds, which makes an exact offset
    // comparable. An offset of 100 means the fixture's SERVER_TIME is 1700000000.
    const AppConfigData data = AppConfigData::fromJson(fixtureObject(QStringLiteral("config_answer.json")), 1700000100);
    QCOMPARE(data.V, std::optional<bool>(false));
    QCOMPARE(data.serverTimeOffset, std::optional<qint64>(100));
    // QVERIFY returns from the slot on failure, so the dereference below is reached only with a
    // value present.
    QVERIFY(data.config);

    const Config &config = *data.config;
    QVERIFY(config.ratings);
    // Member names come back sorted: QJsonObject does not keep the order on the wire.
    QCOMPARE(config.ratings->keys(), (QStringList{QStringLiteral("12"), QStringLiteral("18"), QStringLiteral("pg")}));
    // The key comparison above has already proved that "18" exists, which is why the result of
    // find is used unchecked.
    QCOMPARE(config.ratings->find(QStringLiteral("18"))->icon, std::optional<QString>(QStringLiteral("rating/18.png")));
    // A wrong-typed field inside an entry only empties that field.
    const auto *pg = config.ratings->find(QStringLiteral("pg"));
    QVERIFY(pg);
    QVERIFY(!pg->id);
    QCOMPARE(pg->title, std::optional<QString>(QStringLiteral("PG")));

    QVERIFY(config.labels);
    QCOMPARE(config.labels->size(), 2);
    QCOMPARE(config.labels->find(QStringLiteral("vip"))->src, std::optional<QString>(QStringLiteral("label/vip.png")));
    QVERIFY(!config.labels->find(QStringLiteral("missing")));

    QVERIFY(config.customerInfo);
    QCOMPARE(config.customerInfo->size(), 2);
    // Customer entries stay raw JSON values, so their members are reached by key instead of
    // through a typed field.
    QCOMPARE(config.customerInfo->at(0).toObject().value(QStringLiteral("url")).toString(),
             QStringLiteral("cs/qr1.png"));
}

void TestAppConfig::flagV_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<bool>>("expected");
    QTest::addColumn<bool>("rejected");

    QTest::newRow("absent") << QByteArray("{}") << std::optional<bool>() << false;
    QTest::newRow("true") << QByteArray(R"({"V":true})") << std::optional<bool>(true) << false;
    QTest::newRow("false") << QByteArray(R"({"V":false})") << std::optional<bool>(false) << false;
    // An explicit null counts as absent and does not throw, unlike the wrong types below.
    QTest::newRow("null") << QByteArray(R"({"V":null})") << std::optional<bool>() << false;
    // Nothing is coerced to a flag: 1 and "true" both throw. The expected column is a filler in
    // these rows, since flagV returns before comparing it.
    QTest::newRow("integer") << QByteArray(R"({"V":1})") << std::optional<bool>() << true;
    QTest::newRow("text") << QByteArray(R"({"V":"true"})") << std::optional<bool>() << true;
}

void TestAppConfig::flagV()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<bool>, expected);
    QFETCH(bool, rejected);

    if (rejected) {
        QVERIFY_THROWS_EXCEPTION(JsonReadError, AppConfigData::fromJson(parseObject(json)));
        return;
    }
    QCOMPARE(AppConfigData::fromJson(parseObject(json)).V, expected);
}

void TestAppConfig::serverTimeOffset_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<qint64>>("expected");

    // The offset is local minus server time. With the local time of 1234 passed by the test, 1234
    // - 1000 = 234, and a server that is ahead gives a negative value: 1234 - 1300 = -66.
    QTest::newRow("integer") << QByteArray(R"({"SERVER_TIME":1000})") << std::optional<qint64>(234);
    QTest::newRow("server ahead") << QByteArray(R"({"SERVER_TIME":1300})") << std::optional<qint64>(-66);
    // Unlike V, a SERVER_TIME of the wrong type, or one with a fraction, leaves the offset empty
    // and does not throw.
    QTest::newRow("text") << QByteArray(R"({"SERVER_TIME":"1000"})") << std::optional<qint64>();
    QTest::newRow("fraction") << QByteArray(R"({"SERVER_TIME":1000.5})") << std::optional<qint64>();
    QTest::newRow("absent") << QByteArray("{}") << std::optional<qint64>();
}

void TestAppConfig::serverTimeOffset()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(AppConfigData::fromJson(parseObject(json), 1234).serverTimeOffset, expected);
}

void TestAppConfig::offsetUsesLocalClock()
{
    // Whole seconds of the local clock, not milliseconds.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() / 1000;
    // Without a second argument the read takes the real clock. Sampling the time before and after
    // it gives a range, so a second that ticks over in between does not fail the test.
    const auto offset = AppConfigData::fromJson(parseObject(R"({"SERVER_TIME":1600000000})")).serverTimeOffset;
    const qint64 after = QDateTime::currentMSecsSinceEpoch() / 1000;
    QVERIFY(offset);
    QVERIFY(*offset >= before - 1600000000 && *offset <= after - 1600000000);
}

// Shapes the client tolerates: the odd value is skipped, the rest is used.
void TestAppConfig::configShape_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("hasConfig");
    QTest::addColumn<bool>("hasLabels");
    QTest::addColumn<bool>("hasCustomerInfo");

    QTest::newRow("config absent") << QByteArray(R"({"V":true})") << false << false << false;
    QTest::newRow("config is a list") << QByteArray(R"({"config":[1]})") << false << false << false;
    // The two optionals are independent: an array for LABELS leaves labels empty, while the empty
    // CUSTOMER_INFO array still counts as present.
    QTest::newRow("labels as array") << QByteArray(R"({"config":{"LABELS":[{"src":"a"}],"CUSTOMER_INFO":[]}})") << true
                                     << false << true;
    QTest::newRow("customer info null") << QByteArray(R"({"config":{"LABELS":{},"CUSTOMER_INFO":null}})") << true
                                        << true << false;
    QTest::newRow("other keys wrong-typed")
        << QByteArray(R"({"config":{"DEFAULT_TAB":3,"DEFAULT_MODE":"x","QUALITIES":"hd","SEEK":{}}})") << true << false
        << false;
}

void TestAppConfig::configShape()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, hasConfig);
    QFETCH(bool, hasLabels);
    QFETCH(bool, hasCustomerInfo);

    const AppConfigData data = AppConfigData::fromJson(parseObject(json));
    QCOMPARE(data.config.has_value(), hasConfig);
    // The remaining columns mean something only when a configuration exists; dereferencing the
    // empty optional would be undefined behaviour.
    if (hasConfig) {
        QCOMPARE(data.config->labels.has_value(), hasLabels);
        QCOMPARE(data.config->customerInfo.has_value(), hasCustomerInfo);
    }
}

// Values that break a "must" rule reject the whole configuration.
void TestAppConfig::rejectedConfig_data()
{
    QTest::addColumn<QByteArray>("json");

    // The container has the right type here but an element does not, and that throws, whereas a
    // LABELS value that is itself an array is merely skipped in configShape.
    QTest::newRow("label entry not an object") << QByteArray(R"({"config":{"LABELS":{"vip":"label/vip.png"}}})");
    QTest::newRow("rating entry null") << QByteArray(R"({"config":{"RATINGS":{"12":null}}})");
    // One bad element is enough, even after a good one.
    QTest::newRow("quality element a number") << QByteArray(R"({"config":{"QUALITIES":[{"q":"hd"},3]}})");
    QTest::newRow("seek element a text") << QByteArray(R"({"config":{"SEEK":["10"]}})");
    QTest::newRow("lang element null") << QByteArray(R"({"config":{"LANG":[null]}})");
    // CUSTOMER_INFO is stricter about its own type than LABELS: null is tolerated in configShape,
    // but an object throws.
    QTest::newRow("customer info an object") << QByteArray(R"({"config":{"CUSTOMER_INFO":{"url":"a"}}})");
}

void TestAppConfig::rejectedConfig()
{
    QFETCH(QByteArray, json);
    // The exception leaves AppConfigData::fromJson itself, so a caller gets no partial result, not
    // even V or the time offset.
    QVERIFY_THROWS_EXCEPTION(JsonReadError, AppConfigData::fromJson(parseObject(json)));
}

void TestAppConfig::recordsWriteBackInOrder()
{
    // The input order is deliberately not the output order. Fields without a value are written as
    // null, and so is q_type, because its text "2" is not accepted on reading.
    const auto quality = tamrix::Qualities::fromJson(parseObject(R"({"watch_default":1,"q":"hd","q_type":"2"})"));
    QCOMPARE(quality.toJson().toCompactJson(),
             QByteArray(R"({"q":"hd","name":null,"name_zh":null,"quality":null,"q_type":null,"is_default":null,)"
                        R"("projection_default":null,"watch_default":1})"));

    const auto rating = tamrix::Rating::fromJson(parseObject(R"({"link_url":"l","id":7})"));
    QCOMPARE(rating.toJson().toCompactJson(), QByteArray(R"({"id":7,"title":null,"icon":null,"link_url":"l"})"));

    const auto label = tamrix::Labels::fromJson(parseObject(R"({"text":"t","src":"s"})"));
    QCOMPARE(
        label.toJson().keys(),
        (QStringList{QStringLiteral("id"), QStringLiteral("src"), QStringLiteral("src_zh"), QStringLiteral("text")}));
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
