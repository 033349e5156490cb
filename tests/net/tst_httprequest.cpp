/*
 * Sends requests through the HTTP client to a local scripted TLS server and checks both ends: what
 * the server recorded, and what the returned future holds or fails with. HttpRequest::post gives
 * the decoded JSON answer, while Http::post also requires an object and descrambles its "data"
 * when the answer says so. The server, the client instance and the stored token are shared by the
 * tests, so init() resets requests, default answer and token, and cleanup() puts the timeouts
 * back. Relative paths reach the server only after initTestCase() has pointed the client at it.
 */
#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "core/UtileStore.h"
#include "model/JsonMap.h"
#include "net/Http.h"
#include "net/HttpError.h"
#include "net/HttpRequest.h"
#include "support/ClientSetup.h"
#include "support/FutureWait.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/TestProfile.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

#include <optional>

using namespace tamrix;
using test::HttpsTestServer;
using test::ScriptedAnswer;

namespace {

using OptMap = std::optional<JsonMap>;

// The answer for tests that look at the request rather than the reply: an object, as Http::post
// requires, with no isJiami flag.
const QByteArray kOkEnvelope = QByteArrayLiteral("{\"code\":1,\"msg\":\"ok\",\"data\":{}}");

// XOR with the test profile's key, then standard base64: what the server sends as a
// scrambled "data". Written here, apart from the descrambler under test.
QString scramble(const QByteArray &plain)
{
    // Latin-1 turns each key character into one byte, so key positions and byte positions agree.
    const QByteArray key = test::testProfile().scrambleKey.toLatin1();
    QByteArray bytes = plain;
    // The key repeats along the text: with a key of 4 bytes, byte 5 is combined with key byte 1.
    // XOR undoes itself, so applying the same key again restores the plain bytes. The key must not
    // be empty, or the remainder would divide by zero.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes.at(i) ^ key.at(i % key.size()));
    // XOR can produce bytes that are not valid text, so base64 is needed before the result can sit
    // in a JSON string.
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// These let the optional maps, optional texts and error kinds serve as data columns. The macro
// specialises a Qt template and so must stand outside any namespace; OptMap is an alias of the
// first type and needs no line of its own.
Q_DECLARE_METATYPE(std::optional<tamrix::JsonMap>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(tamrix::HttpError::Kind)

class TestHttpRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void commonHeaders_data();
    void commonHeaders();
    void addressBodyAndQuery_data();
    void addressBodyAndQuery();
    void trace_data();
    void trace();
    void errorStatus();
    void envelope_data();
    void envelope();
    void untrustedCertificateIsRefused();
    void timeouts_data();
    void timeouts();

private:
    HttpsTestServer m_server;
};

void TestHttpRequest::initTestCase()
{
    test::useTestStore();
    QVERIFY2(test::pointClientAt(m_server), qPrintable(m_server.errorString()));
}

// QtTest runs this before each data row, not just once per test function, so request counts and
// lastRequest() concern the current row only.
void TestHttpRequest::init()
{
    m_server.clearRequests();
    m_server.setDefaultAnswer(ScriptedAnswer::json(kOkEnvelope));
    Utile::setToken(std::nullopt);
}

void TestHttpRequest::cleanup()
{
    // Undoes the short limits set by timeouts(). It belongs here because cleanup() also runs after
    // a failed check, which leaves the test function early.
    HttpRequest::instance().setTimeouts(30000, 30000);
}

void TestHttpRequest::commonHeaders_data()
{
    QTest::addColumn<std::optional<QString>>("storedToken");
    QTest::addColumn<QByteArray>("expectedToken");

    // An absent token is a null optional, which differs from a stored empty text.
    QTest::newRow("no token stored: empty header, not left out") << std::optional<QString>() << QByteArray();
    QTest::newRow("stored token overwrites the caller's")
        << std::optional<QString>(QStringLiteral("tok-A1")) << QByteArray("tok-A1");
}

void TestHttpRequest::commonHeaders()
{
    QFETCH(std::optional<QString>, storedToken);
    QFETCH(QByteArray, expectedToken);
    Utile::setToken(storedToken);

    // Two of these names clash with headers the client sets itself and one does not, so a single
    // request shows both the overwriting and the passing through.
    RequestOptions options;
    options.headers.insert(QStringLiteral("token"), QStringLiteral("caller-token"));
    options.headers.insert(QStringLiteral("lang"), QStringLiteral("zh"));
    options.headers.insert(QStringLiteral("x-extra"), QStringLiteral("kept"));
    const auto future = HttpRequest::instance().post(QStringLiteral("/api/h"), std::nullopt, options);
    QVERIFY(test::waitFor(future));
    QVERIFY(!test::failureOf(future));

    const test::RecordedRequest r = m_server.lastRequest();
    // Checked apart from the value, because an empty value alone would not show that the header
    // was sent.
    QVERIFY(r.hasHeader("token"));
    QCOMPARE(r.header("token"), expectedToken);
    // The caller asked for "zh", and the client's own language wins, as its token does. Terminal
    // and version were not given by the caller at all.
    QCOMPARE(r.header("lang"), QByteArray("ug"));
    QCOMPARE(r.header("terminal"), QByteArray("mac-tv"));
    QCOMPARE(r.header("version"), QByteArray("1119"));
    QCOMPARE(r.header("x-extra"), QByteArray("kept"));
}

// "data" becomes the JSON body and "params" the query. A null optional means the part is absent,
// which is not the same as an empty map.
void TestHttpRequest::addressBodyAndQuery_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<OptMap>("data");
    QTest::addColumn<OptMap>("params");
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<QByteArray>("expectedQuery");
    QTest::addColumn<QByteArray>("expectedBody");
    QTest::addColumn<QByteArray>("expectedContentType");

    // The keys are deliberately not in alphabetical order: a QJsonObject would sort them and write
    // "a" first, so the body has to be written from the ordered map.
    QTest::newRow("body compact, in field order")
        << QStringLiteral("/api/b")
        << OptMap(JsonMap{
               {QStringLiteral("z"), 1}, {QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("m"), true}})
        << OptMap() << QStringLiteral("/api/b") << QByteArray() << QByteArray(R"({"z":1,"a":"x","m":true})")
        << QByteArray("application/json");
    QTest::newRow("non-ASCII text kept as UTF-8")
        << QStringLiteral("/api/b") << OptMap(JsonMap{{QStringLiteral("text"), QStringLiteral("\u0626\u06c7")}})
        << OptMap() << QStringLiteral("/api/b") << QByteArray()
        << QStringLiteral("{\"text\":\"\u0626\u06c7\"}").toUtf8() << QByteArray("application/json");
    // An empty map still sends "{}" with a content type; the rows without a map send neither body
    // nor content type.
    QTest::newRow("empty object body") << QStringLiteral("/api/e") << OptMap(JsonMap{}) << OptMap()
                                       << QStringLiteral("/api/e") << QByteArray() << QByteArray("{}")
                                       << QByteArray("application/json");
    // A zero is a value like the others: last_id=0 must not be dropped from the query.
    QTest::newRow("query in order, no body")
        << QStringLiteral("/api/q") << OptMap()
        << OptMap(JsonMap{{QStringLiteral("id"), 3}, {QStringLiteral("page"), 1}, {QStringLiteral("last_id"), 0}})
        << QStringLiteral("/api/q") << QByteArray("id=3&page=1&last_id=0") << QByteArray() << QByteArray();
    // The path already has a "?", so the new pair is joined with "&". The "&" inside the value
    // becomes %26, otherwise the server would see a separate parameter "e"; the space becomes %20,
    // not "+".
    QTest::newRow("query after an existing query, percent-encoded")
        << QStringLiteral("/api/q?a=1") << OptMap() << OptMap(JsonMap{{QStringLiteral("b"), QStringLiteral("c d&e")}})
        << QStringLiteral("/api/q") << QByteArray("a=1&b=c%20d%26e") << QByteArray() << QByteArray();
    // The leading pair matters most: in URL syntax a reference starting with "//" names a host, so
    // "api" could be taken for one.
    QTest::newRow("doubled slashes collapse")
        << QStringLiteral("//api//Index///x") << OptMap() << OptMap() << QStringLiteral("/api/Index/x") << QByteArray()
        << QByteArray() << QByteArray();
}

void TestHttpRequest::addressBodyAndQuery()
{
    QFETCH(QString, path);
    QFETCH(OptMap, data);
    QFETCH(OptMap, params);
    QFETCH(QString, expectedPath);
    QFETCH(QByteArray, expectedQuery);
    QFETCH(QByteArray, expectedBody);
    QFETCH(QByteArray, expectedContentType);

    const auto future = HttpRequest::instance().post(path, data, std::nullopt, params);
    QVERIFY(test::waitFor(future));
    QVERIFY(!test::failureOf(future));
    // Exactly one, so a repeated or redirected request would fail here; init() has emptied the
    // list.
    QCOMPARE(m_server.requests().size(), 1);
    const test::RecordedRequest r = m_server.lastRequest();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, expectedPath);
    // Compared as received, before any percent-decoding, so that the escaping itself is tested.
    QCOMPARE(r.rawQuery, expectedQuery);
    QCOMPARE(r.body, expectedBody);
    QCOMPARE(r.header("content-type"), expectedContentType);
    // The envelope comes back as the decoded object.
    QCOMPARE(future.result().toObject().value(QStringLiteral("code")).toInt(), 1);
}

// Each row lists the whole log of a successful call: six lines for the request, from "post" to
// "end", then one with path and status. An absent map is logged as null.
void TestHttpRequest::trace_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<OptMap>("data");
    QTest::addColumn<OptMap>("params");
    QTest::addColumn<QStringList>("expected");

    // The mask is six stars whatever the length of the value, so the 16-character password and the
    // 6-digit code look alike in the log. The field names stay readable.
    QTest::newRow("credentials masked")
        << QStringLiteral("/api/loginV2/loginByPhone")
        << OptMap(JsonMap{{QStringLiteral("password"), QStringLiteral("0c89fa0f301cccba")},
                          {QStringLiteral("mobile"), QStringLiteral("13800000000")},
                          {QStringLiteral("code"), QStringLiteral("482913")}})
        << OptMap()
        << QStringList{QStringLiteral("===========post============"),
                       QStringLiteral("----path--:/api/loginV2/loginByPhone------"),
                       QStringLiteral("----params:null------"),
                       QStringLiteral("----data:{password: ******, mobile: ******, code: ******}------"),
                       QStringLiteral("----options:{token: ******, lang: ug, terminal: mac-tv, version: 1119}------"),
                       QStringLiteral("===========end============"),
                       QStringLiteral("[/api/loginV2/loginByPhone, OK, 200]")};
    QTest::newRow("QR sign-in ticket masked")
        << QStringLiteral("/tvapi/loginController/checkQrLogin")
        << OptMap(JsonMap{{QStringLiteral("uniq_id"), QStringLiteral("qr-ticket-5f2e")}}) << OptMap()
        << QStringList{QStringLiteral("===========post============"),
                       QStringLiteral("----path--:/tvapi/loginController/checkQrLogin------"),
                       QStringLiteral("----params:null------"),
                       QStringLiteral("----data:{uniq_id: ******}------"),
                       QStringLiteral("----options:{token: ******, lang: ug, terminal: mac-tv, version: 1119}------"),
                       QStringLiteral("===========end============"),
                       QStringLiteral("[/tvapi/loginController/checkQrLogin, OK, 200]")};
    // Ordinary fields such as id and page are logged with their values, so masking goes by field
    // name rather than covering whole maps.
    QTest::newRow("query map, no body")
        << QStringLiteral("/api/Index/homeV4") << OptMap()
        << OptMap(JsonMap{{QStringLiteral("id"), 2}, {QStringLiteral("page"), 1}})
        << QStringList{QStringLiteral("===========post============"),
                       QStringLiteral("----path--:/api/Index/homeV4------"),
                       QStringLiteral("----params:{id: 2, page: 1}------"),
                       QStringLiteral("----data:null------"),
                       QStringLiteral("----options:{token: ******, lang: ug, terminal: mac-tv, version: 1119}------"),
                       QStringLiteral("===========end============"),
                       QStringLiteral("[/api/Index/homeV4, OK, 200]")};
}

void TestHttpRequest::trace()
{
    QFETCH(QString, path);
    QFETCH(OptMap, data);
    QFETCH(OptMap, params);
    QFETCH(QStringList, expected);

    const QString secretToken = QStringLiteral("secret-token-77");
    // Stores a real token, so that the masked options line has something to hide and the header
    // check below something to find.
    Utile::setToken(secretToken);
    // Set up before the request is sent, because the first lines may be logged during the call to
    // post().
    test::LogCapture log("tamrix.http");
    const auto future = HttpRequest::instance().post(path, data, std::nullopt, params);
    QVERIFY(test::waitFor(future));
    QVERIFY(!test::failureOf(future));
    // The whole list is compared, so an additional line, such as one that repeats a value
    // unmasked, fails the test too.
    QCOMPARE(log.lines(), expected);
    // The server still got the real values.
    QCOMPARE(m_server.lastRequest().header("token"), secretToken.toUtf8());
    // The optional is tested first because the query row has no data. Masking must work on what is
    // logged and not on the map that is sent, so the code has to be in the body unchanged.
    if (data && data->contains(QStringLiteral("code")))
        QVERIFY(m_server.lastRequest().body.contains("482913"));
    if (data && data->contains(QStringLiteral("uniq_id")))
        QVERIFY(m_server.lastRequest().body.contains("qr-ticket-5f2e"));
}

void TestHttpRequest::errorStatus()
{
    // The body of a 404 is JSON like that of a good answer, but it must come back inside the error
    // and not as a result.
    m_server.script(QStringLiteral("/api/missing"), ScriptedAnswer::json(QByteArrayLiteral("{\"msg\":\"gone\"}"), 404));
    test::LogCapture log("tamrix.http");
    const auto future = Http::post(QStringLiteral("/api/missing"));
    QVERIFY(test::waitFor(future));

    const auto error = test::failureAs<HttpError>(future);
    QVERIFY(error);
    QCOMPARE(error->kind(), HttpError::Kind::BadResponse);
    QCOMPARE(error->statusCode(), 404);
    QCOMPARE(error->body(), QByteArray("{\"msg\":\"gone\"}"));
    // The trace block, then the error step's two lines.
    QCOMPARE(log.lines().size(), 8);
    // The request's lines take indexes 0 to 5, so the error's lines start at 6, where a successful
    // call would have its "OK" line.
    QCOMPARE(log.lines().at(6), QStringLiteral("~~~~~~~~~~"));
    QCOMPARE(log.lines().at(7), QStringLiteral("{\"msg\":\"gone\"}"));
}

// The descrambling depends on isJiami being the JSON value true. In the first three rows the flag
// is absent, false or a text, and "data" must come back as the same scrambled text.
void TestHttpRequest::envelope_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("expectedData"); // compact JSON of "data"; empty when the call fails
    QTest::addColumn<bool>("typeError");

    // The keys are in alphabetical order, because the result is written from a QJsonObject, which
    // sorts them; another order would not match byte for byte.
    const QByteArray plain = QByteArrayLiteral("{\"id\":7,\"name\":\"x\"}");
    // Base64 uses no quotes or backslashes, so the text can be pasted into the JSON answers below
    // without escaping.
    const QByteArray scrambled = scramble(plain).toLatin1();
    const QByteArray json = QByteArrayLiteral("application/json");

    QTest::newRow("isJiami absent") << json << QByteArray(R"({"code":1,"data":")" + scrambled + "\"}")
                                    << QByteArray("\"" + scrambled + "\"") << false;
    QTest::newRow("isJiami false") << json << QByteArray(R"({"code":1,"isJiami":false,"data":")" + scrambled + "\"}")
                                   << QByteArray("\"" + scrambled + "\"") << false;
    QTest::newRow("isJiami the text true")
        << json << QByteArray(R"({"code":1,"isJiami":"true","data":")" + scrambled + "\"}")
        << QByteArray("\"" + scrambled + "\"") << false;
    // Two steps are expected: the text is descrambled and then parsed as JSON, so "data" arrives
    // as an object and not as a text.
    QTest::newRow("isJiami true, scrambled text")
        << json << QByteArray(R"({"code":1,"isJiami":true,"data":")" + scrambled + "\"}") << plain << false;
    // An object cannot be descrambled, and with the flag set it is an error rather than being
    // passed through.
    QTest::newRow("isJiami true, data not a text")
        << json << QByteArray(R"({"code":1,"isJiami":true,"data":{"id":7}})") << QByteArray() << true;
    // Valid JSON, but not an object, so there is no envelope to read.
    QTest::newRow("array answer") << json << QByteArray("[1,2]") << QByteArray() << true;
    // The body looks like a proper envelope, but the content type says plain text; it is not
    // parsed and counts as a text answer.
    QTest::newRow("text answer") << QByteArray("text/plain") << QByteArray("{\"code\":1}") << QByteArray() << true;
}

void TestHttpRequest::envelope()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, expectedData);
    QFETCH(bool, typeError);

    m_server.script(QStringLiteral("/api/env"), {200, contentType, answer});
    const auto future = Http::post(QStringLiteral("/api/env"));
    QVERIFY(test::waitFor(future));
    // Returns here because result() on a failed future would throw the stored exception.
    if (typeError) {
        QVERIFY(test::failureAs<HttpTypeError>(future));
        return;
    }
    QVERIFY(!test::failureOf(future));
    const QJsonValue data = future.result().value(QStringLiteral("data"));
    // QJsonDocument can hold only an object or an array, so a text is wrapped in an array and the
    // brackets are cut off again: ["abc"] becomes "abc", quotes included, as the rows expect.
    const QByteArray actual = data.isObject()
        ? QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact)
        : QJsonDocument(QJsonArray{data}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    QCOMPARE(actual, expectedData);
    // The other fields of the envelope must survive the replacement of "data".
    QCOMPARE(future.result().value(QStringLiteral("code")).toInt(), 1);
}

void TestHttpRequest::untrustedCertificateIsRefused()
{
    // A second server, with a certificate the client has not been told to trust; m_server keeps
    // running beside it.
    HttpsTestServer impostor(HttpsTestServer::Certificate::Untrusted);
    QVERIFY2(impostor.start(), qPrintable(impostor.errorString()));
    impostor.setDefaultAnswer(ScriptedAnswer::json(kOkEnvelope));

    test::LogCapture log("tamrix.http");
    // A full address is used as it stands instead of being joined to the client's base address,
    // which is how this request reaches the other server.
    const auto future =
        HttpRequest::instance().post(impostor.baseUrl() + QStringLiteral("api/x"), JsonMap{{QStringLiteral("a"), 1}});
    QVERIFY(test::waitFor(future));
    const auto error = test::failureAs<HttpError>(future);
    QVERIFY(error);
    QCOMPARE(error->kind(), HttpError::Kind::BadCertificate);
    // No status line was received, so the code stays 0.
    QCOMPARE(error->statusCode(), 0);
    // The connection must end during the handshake, before the path, the token header or the body
    // is sent.
    QVERIFY(impostor.requests().isEmpty());
    // The first six lines are the usual request block. There is no body to log, so the second
    // error line is "null".
    QCOMPARE(log.lines().mid(6), (QStringList{QStringLiteral("~~~~~~~~~~"), QStringLiteral("null")}));
}

// The two rows stop the exchange at different stages, and the error kind must tell which one it
// was.
void TestHttpRequest::timeouts_data()
{
    QTest::addColumn<bool>("handshakes");
    QTest::addColumn<HttpError::Kind>("expectedKind");

    QTest::newRow("connected, then no answer") << true << HttpError::Kind::ReceiveTimeout;
    // The TCP connection itself succeeds here, so the connection limit has to cover the TLS
    // handshake as well.
    QTest::newRow("no TLS handshake") << false << HttpError::Kind::ConnectionTimeout;
}

void TestHttpRequest::timeouts()
{
    QFETCH(bool, handshakes);
    QFETCH(HttpError::Kind, expectedKind);

    // A bare TCP listener accepts the connection and never speaks TLS.
    QTcpServer mute;
    // Port 0 lets the system pick a free port, read back with serverPort() for the address.
    QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
    QString url = QStringLiteral("https://127.0.0.1:%1/api/slow").arg(mute.serverPort());
    if (handshakes) {
        m_server.script(QStringLiteral("/api/slow"), ScriptedAnswer::silent());
        url = m_server.baseUrl() + QStringLiteral("api/slow");
    }
    // Both limits are equal, so the elapsed time cannot show which one fired; only the error kind
    // can.
    HttpRequest::instance().setTimeouts(400, 400);

    QElapsedTimer clock;
    clock.start();
    const auto future = HttpRequest::instance().post(url);
    QVERIFY(test::waitFor(future, 5000));
    // Ten times the limit leaves room for a slow machine, yet stays far below the usual 30
    // seconds, so it proves that the new limits were used.
    QVERIFY(clock.elapsed() < 4000);
    const auto error = test::failureAs<HttpError>(future);
    QVERIFY(error);
    QCOMPARE(error->kind(), expectedKind);
    // The silent server did record the request, which shows that the receive limit ran out after
    // sending. The bare listener keeps no record to check.
    if (handshakes)
        QCOMPARE(m_server.requests().size(), 1);
}

QTEST_GUILESS_MAIN(TestHttpRequest)
#include "tst_httprequest.moc"
