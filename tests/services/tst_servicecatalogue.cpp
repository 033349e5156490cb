/*
 * Calls the service operations and compares both the request that reaches an HTTPS test server and
 * the result the future yields. operation_data describes one call per row: the expected path,
 * query and body, and which part of the answer comes back. operation runs that call against three
 * scripted answers and works out the expected result from the row. Two further tests cover effects
 * the table does not show, a page number written into the caller's map and a logged subtitle list.
 * initTestCase must redirect the client and store the token first, because operation expects that
 * token in the request headers.
 */
#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "core/UtileStore.h"
#include "model/JsonMap.h"
#include "net/HttpRequest.h"
#include "services/ActorServer.h"
#include "services/IndexServer.h"
#include "services/Movie.h"
#include "services/StudioServer.h"
#include "services/UserMovieServer.h"
#include "services/UserServer.h"
#include "support/ClientSetup.h"
#include "support/FutureWait.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/TestProfile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace tamrix;
using test::HttpsTestServer;
using test::ScriptedAnswer;

namespace {

using Call = std::function<QFuture<QJsonObject>()>;

// Which part of the answer an operation's future holds. Envelope is the whole answer, Data is the
// object under "data" whatever the code, and DataIfCodeOne is that object for code 1 and an empty
// object otherwise. For {"code":0,"msg":"no","data":{"k":"no"}} they give the whole answer,
// {"k":"no"} and {}.
enum class Yields { Envelope, Data, DataIfCodeOne };

// Returns an empty object when the text is not JSON or its top level is not an object, so a
// mistyped answer would show up as a failed comparison and not as a crash.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Allows both types to be cells of the QtTest data table, which stores them as QVariant. The macro
// has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Yields)

// Every endpoint operation against a real HTTPS server: what goes out, and what comes back.
class TestServiceCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void operation_data();
    void operation();
    void actorListKeepsLatestPageInCallersMap();
    void subtitleListIsWrittenToConsole();

private:
    // Temporary configuration directory, deleted together with the test object.
    QTemporaryDir m_home;
    HttpsTestServer m_server;
};

void TestServiceCatalogue::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the store is opened and the token written, so that on Linux a settings path
    // derived from this variable lies in the temporary directory and not in the user's own
    // configuration.
    qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
    test::useTestStore();
    QVERIFY2(test::pointClientAt(m_server), qPrintable(m_server.errorString()));
    // Stored once and not renewed in init. operation compares the header with this value for each
    // request, so a call that replaced the token would make the following ones fail.
    Utile::setToken(QStringLiteral("catalogue-token"));
}

void TestServiceCatalogue::init()
{
    m_server.clearRequests();
}

void TestServiceCatalogue::operation_data()
{
    QTest::addColumn<Call>("call");
    // Compared with its letter case, and also the key under which the answer is scripted. The
    // paths differ in case between operations, for example movieController and MovieController, so
    // they must not be made uniform here alone.
    QTest::addColumn<QString>("path");
    // Raw bytes as sent, so the order of the parameters and their percent-encoding count, not just
    // the decoded values.
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body"); // raw bytes; empty: no body at all
    QTest::addColumn<Yields>("yields");
    QTest::addColumn<bool>("serialId");

    // Turns plain literals into the typed cells of a row. serialId defaults to false because just
    // the two captcha rows expect that header.
    auto row = [](const char *name, Call call, const char *path, const char *query, const char *body, Yields yields,
                  bool serialId = false) {
        QTest::newRow(name) << std::move(call) << QString::fromLatin1(path) << QByteArray(query) << QByteArray(body)
                            << yields << serialId;
    };
    using Y = Yields;

    // IndexServer
    row(
        "getHomeV4", [] { return IndexServer::getHomeV4(5, 2, 1, 0); }, "/api/Index/homeV4",
        "id=5&page=2&movie_type=1&last_id=0", "", Y::Data);
    // The parameters keep the order in which they were put into the map, which is not
    // alphabetical: movie_type, tag, page. The space in "a b" goes out as %20, not as a plus sign.
    row(
        "getFilterMovieV2",
        [] {
            return IndexServer::getFilterMovieV2(JsonMap{{QStringLiteral("movie_type"), 1},
                                                         {QStringLiteral("tag"), QStringLiteral("a b")},
                                                         {QStringLiteral("page"), 2}});
        },
        "/api/index/filterMovieV3", "movie_type=1&tag=a%20b&page=2", "", Y::Data);
    row(
        "searchV2", [] { return IndexServer::searchV2(QStringLiteral("\u0626\u06c7"), 3); }, "/api/Index/searchV2", "",
        "{\"text\":\"\u0626\u06c7\",\"page\":3}", Y::Envelope);
    // A null QString must be sent as an empty text; the key is neither dropped nor set to JSON
    // null.
    row(
        "searchV2 without text", [] { return IndexServer::searchV2(QString(), 1); }, "/api/Index/searchV2", "",
        R"({"text":"","page":1})", Y::Envelope);
    row(
        "getSearchInfoV2", [] { return IndexServer::getSearchInfoV2(); }, "/api/Index/searchInfoV2", "", "", Y::Data);
    row(
        "checkUpdateApp", [] { return IndexServer::checkUpdateApp(); }, "/api/version/checkUpdateApp", "", "", Y::Data);
    row(
        "updateTamrixHD", [] { return IndexServer::updateTamrixHD(); }, "/api/version/updateTamrixHD", "", "", Y::Data);

    // Movie (getUrlV4 carries a time-stamped token: its own test)
    row(
        "getDetailV5", [] { return Movie::getDetailV5(42); }, "/api/movieController/getDetailV5", "", R"({"id":42})",
        Y::Envelope);
    // A refusal gives the caller an empty object here, while getDetailV5 above hands over the
    // envelope, code included.
    row(
        "getCollectionV4", [] { return Movie::getCollectionV4(9); }, "/api/movieController/getCollectionV4", "",
        R"({"id":9})", Y::DataIfCodeOne);
    row(
        "getSubTitleList", [] { return Movie::getSubTitleList(42, 3); }, "/api/MovieController/getSubTitleList", "",
        R"({"movie_id":42,"movie_index":3})", Y::DataIfCodeOne);
    row(
        "getUrlInfoV2", [] { return Movie::getUrlInfoV2(42, 3); }, "/tvapi/movieController/getUrlInfoV2", "",
        R"({"id":42,"set_id":3})", Y::Data);

    // ActorServer
    row(
        "getList",
        [] {
            // A named map, because getList writes the page into the map it is given. It is built
            // inside the lambda, so each of the three calls in operation starts without a page and
            // gets it appended last.
            JsonMap filter{{QStringLiteral("area"), 3}, {QStringLiteral("sex"), QStringLiteral("f")}};
            return ActorServer::getList(filter, 1);
        },
        "/api/actor/lists", "", R"({"area":3,"sex":"f","page":1})", Y::Data);
    row(
        "getDetailV2", [] { return ActorServer::getDetailV2(7); }, "/api/actor/getDetailV2", "", R"({"id":7})",
        Y::Data);
    // Type 0 is sent as a number like the others, not left out.
    row(
        "getMoviesByMovieType without type", [] { return ActorServer::getMoviesByMovieType(0, 7, 2); },
        "/api/actor/getMoviesByMovieType", "", R"({"m_type":0,"actor_id":7,"page":2})", Y::Data);
    row(
        "getGalleryV2", [] { return ActorServer::getGalleryV2(2, 7); }, "/api/actor/getGalleryV2", "",
        R"({"page":2,"actor_id":7})", Y::Data);
    // Actors and studios share this path and are told apart by subscribe_type, which is 3 here and
    // 2 in the studio row.
    row(
        "actor subscribe", [] { return ActorServer::subscribe(QStringLiteral("add"), 7); },
        "/api/UserMovieControl/subscribe", "", R"({"type":"add","id":7,"subscribe_type":3})", Y::Envelope);
    // The shared favourites path uses type for the same purpose: 30 for an actor, 20 for a studio.
    row(
        "actor addFavoriteList", [] { return ActorServer::addFavoriteList(7); },
        "/api/UserMovieControl/addFavoriteList", "", R"({"content_id":7,"type":30})", Y::Envelope);

    // StudioServer
    row(
        "studio getDetail", [] { return StudioServer::getDetail(11); }, "/api/Studios/getDetail", "", R"({"id":11})",
        Y::Data);
    row(
        "studio subscribe", [] { return StudioServer::subscribe(QStringLiteral("remove"), 11); },
        "/api/UserMovieControl/subscribe", "", R"({"type":"remove","id":11,"subscribe_type":2})", Y::Envelope);
    row(
        "studio addFavoriteList", [] { return StudioServer::addFavoriteList(11); },
        "/api/UserMovieControl/addFavoriteList", "", R"({"content_id":11,"type":20})", Y::Envelope);

    // UserServer (refreshInfo yields a user: its own tests)
    row(
        "getQrcode", [] { return UserServer::getQrcode(); }, "/tvapi/LoginController/get_qrcode", "", "", Y::Envelope);
    row(
        "checkLogin", [] { return UserServer::checkLogin(QStringLiteral("u-1")); },
        "/tvapi/loginController/checkQrLogin", "", R"({"uniq_id":"u-1"})", Y::Envelope);
    // The call takes no arguments, yet the body still carries an empty mobile. Together with the
    // next row this is where the serial-id header is required.
    row(
        "getCaptchaV2", [] { return UserServer::getCaptchaV2(); }, "/api/LoginV2/getCaptchaV2", "", R"({"mobile":""})",
        Y::Envelope, true);
    // The point is itself JSON text and travels as a string inside the body, so its quotes are
    // escaped. Sending it as a nested object would change the bytes.
    row(
        "checkCaptchaV2",
        [] { return UserServer::checkCaptchaV2(QStringLiteral("{\"x\":12.5}"), QStringLiteral("t1")); },
        "/api/LoginV2/checkCaptchaV2", "", R"({"pointJson":"{\"x\":12.5}","captchaType":"blockPuzzle","token":"t1"})",
        Y::Envelope, true);
    // All three arguments are strings, so swapping them would still compile; the distinct values
    // in the body reveal it.
    row(
        "sendSmsV2",
        [] { return UserServer::sendSmsV2(QStringLiteral("13800000000"), QStringLiteral("t1"), QStringLiteral("pj")); },
        "/api/LoginV2/sendSmsV2", "", R"({"mobile":"13800000000","token":"t1","pointJson":"pj"})", Y::Envelope);
    row(
        "sendSmsLogin", [] { return UserServer::sendSmsLogin(QStringLiteral("4821"), QStringLiteral("13800000000")); },
        "/api/LoginV2/smsLogin", "", R"({"code":"4821","mobile":"13800000000"})", Y::Envelope);
    // MD5 of the UTF-8 bytes of "pässword", computed with Python's hashlib.
    row(
        "loginByPassword",
        [] { return UserServer::loginByPassword(QStringLiteral("p\u00e4ssword"), QStringLiteral("13800000000")); },
        "/api/loginV2/loginByPhone", "", R"({"password":"8e1843033a0f6ee52e2f618aa8ebbef4","mobile":"13800000000"})",
        Y::Envelope);
    // An empty JSON object is not the same as no body: with "{}" the request must also carry a
    // JSON content type.
    row(
        "deleteAccount", [] { return UserServer::deleteAccount(); }, "/api/UserCenter/deleteAccount", "", "{}",
        Y::Envelope);

    // UserMovieServer
    row(
        "addCollect", [] { return UserMovieServer::addCollect(42); }, "/tvapi/UserMovieControl/addFavoriteList", "",
        R"({"content_id":42})", Y::Envelope);
    // Four numbers in a row, given different values so that an exchange of two of them shows in
    // the body.
    row(
        "savePlayData", [] { return UserMovieServer::savePlayData(42, 3, 50, 1350); },
        "/api/UserMovieControl/savePlayData", "", R"({"movie_id":42,"set_index":3,"progress":50,"cur_sec":1350})",
        Y::Envelope);
    row(
        "getRecentListV2", [] { return UserMovieServer::getRecentListV2(); }, "/api/UserMovieControl/getRecentListV2",
        "", "{}", Y::Envelope);
    row(
        "getFavoriteListV2", [] { return UserMovieServer::getFavoriteListV2(); },
        "/api/UserMovieControl/getFavoriteListV2", "", "{}", Y::Envelope);
    row(
        "getSubscribeHomeV2", [] { return UserMovieServer::getSubscribeHomeV2(1); },
        "/api/UserMovieControl/getSubscribeHomeV2", "", R"({"mode":1})", Y::Envelope);
}

// Makes the row's call once per answer, then checks in turn whether it failed, what was sent and
// what it yielded. The expectations are derived from the scripted answer itself, so another answer
// can be added to the array without touching the rows.
void TestServiceCatalogue::operation()
{
    QFETCH(Call, call);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    QFETCH(Yields, yields);
    QFETCH(bool, serialId);

    // The same request against three answers: success, refusal, and a "data" that is no object.
    const QByteArray answers[] = {
        R"({"code":1,"msg":"ok","data":{"k":"yes","n":1}})",
        R"({"code":0,"msg":"no","data":{"k":"no"}})",
        R"({"code":1,"msg":"ok","data":[1,2]})",
    };
    for (const QByteArray &answer : answers) {
        m_server.clearRequests();
        m_server.script(path, ScriptedAnswer::json(answer));
        const QFuture<QJsonObject> future = call();
        QVERIFY(test::waitFor(future));
        const QJsonObject envelope = parse(answer);
        const bool codeOne = envelope.value(QStringLiteral("code")).toInt() == 1;
        // A record that is no object fails the call, so a page keeps what it showed.
        const bool recordExpected = yields == Yields::Data || (yields == Yields::DataIfCodeOne && codeOne);
        // With the list answer the code is 1, so Data and DataIfCodeOne rows must fail, while an
        // Envelope row yields the answer with its list untouched. With code 0 nothing fails, since
        // that "data" is an object.
        const bool mustFail = recordExpected && !envelope.value(QStringLiteral("data")).isObject();
        QCOMPARE(bool(test::failureOf(future)), mustFail);
        // The record is cleared at the top of the loop, so exactly one request belongs to this
        // answer; a repeated attempt after a refusal would fail here.
        QCOMPARE(m_server.requests().size(), 1);

        const test::RecordedRequest r = m_server.lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, path);
        QCOMPARE(r.rawQuery, query);
        QCOMPARE(r.body, body);
        // A request without a body must not name a content type either.
        QCOMPARE(r.header("content-type"), body.isEmpty() ? QByteArray() : QByteArray("application/json"));
        QCOMPARE(r.header("token"), QByteArray("catalogue-token"));
        // Checked in both directions: a row without serialId fails if the header is sent anyway.
        QCOMPARE(r.hasHeader("serial-id"), serialId);
        if (serialId)
            QCOMPARE(r.header("serial-id"), QByteArray("8lskfitn6x4an"));

        // A failed future holds an exception in place of a value, and result() would throw it.
        if (mustFail)
            continue;
        const QJsonObject data = envelope.value(QStringLiteral("data")).toObject();
        QJsonObject expected;
        switch (yields) {
        case Yields::Envelope:
            expected = envelope;
            break;
        case Yields::Data:
            expected = data;
            break;
        case Yields::DataIfCodeOne:
            expected = codeOne ? data : QJsonObject();
            break;
        }
        QCOMPARE(future.result(), expected);
    }
}

// A page already in the map is overwritten where it stands: 9 becomes 1 and then 2, and the body
// keeps the order area, page, sex. The caller's map holds the page last asked for after each call.
void TestServiceCatalogue::actorListKeepsLatestPageInCallersMap()
{
    JsonMap filter{{QStringLiteral("area"), 3}, {QStringLiteral("page"), 9}, {QStringLiteral("sex"), 1}};
    QVERIFY(test::waitFor(ActorServer::getList(filter, 1)));
    QCOMPARE(m_server.lastRequest().body, QByteArray(R"({"area":3,"page":1,"sex":1})"));
    QCOMPARE(filter.value(QStringLiteral("page")).toInt(), 1);

    QVERIFY(test::waitFor(ActorServer::getList(filter, 2)));
    QCOMPARE(m_server.lastRequest().body, QByteArray(R"({"area":3,"page":2,"sex":1})"));
    QCOMPARE(filter.value(QStringLiteral("page")).toInt(), 2);
}

// The logged text is the "data" object, not the envelope, and it is written even for code 0, when
// the caller receives an empty object. Comparing the whole list also demands that there is exactly
// one line.
void TestServiceCatalogue::subtitleListIsWrittenToConsole()
{
    m_server.script(QStringLiteral("/api/MovieController/getSubTitleList"),
                    ScriptedAnswer::json(R"({"code":0,"msg":"no","data":{"list":[{"id":3}]}})"));
    test::LogCapture log("tamrix.services");
    const auto future = Movie::getSubTitleList(42, 1);
    QVERIFY(test::waitFor(future));
    QCOMPARE(future.result(), QJsonObject());
    QCOMPARE(log.lines(), QStringList{QStringLiteral(R"({"list":[{"id":3}]})")});
}

QTEST_GUILESS_MAIN(TestServiceCatalogue)
#include "tst_servicecatalogue.moc"
