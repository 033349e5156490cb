/*
 * Checks the computed fields and side effects of service calls against an HTTPS test server. init
 * puts back the same starting state before each row: a known token, user id 77 and a reset
 * AppState. A test then makes its call, waits for the future and compares the request, the result
 * or failure, and what changed in the store, in AppState or on the event bus. Values made at call
 * time are not fixed in advance: timestamps are held between two clock readings, and the report
 * signature is computed again by a helper of the tests.
 */
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "model/JsonMap.h"
#include "model/UserModel.h"
#include "net/HttpError.h"
#include "net/HttpRequest.h"
#include "services/JavaApi.h"
#include "services/Movie.h"
#include "services/UserServer.h"
#include "support/BusFlush.h"
#include "support/ClientSetup.h"
#include "support/FutureWait.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/PrivateBase64.h"
#include "support/TestProfile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <vector>

using namespace tamrix;
using test::HttpsTestServer;
using test::ScriptedAnswer;

namespace {

// Not empty and easy to recognise, so that refreshInfo can tell an untouched token from a cleared
// one and passwordIsNeverWritten can search the log for it.
const QString kOldToken = QStringLiteral("old-token");

// The report server's own check: sorted pairs without empty values, the secret, MD5.
QString reportSignature(std::vector<std::pair<QString, QString>> pairs)
{
    // Sorted by key in plain character order, so callers may pass the pairs in any order. For the
    // report form this puts action before appId, and appId before curSec.
    std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList joined;
    for (const auto &[key, value] : pairs) {
        // An empty value drops its key as well, and sign cannot be part of its own input. The
        // pairs b=2, a=1 and an empty c leave "a=1&b=2".
        if (key != QLatin1String("sign") && !value.isEmpty())
            joined << key + u'=' + value;
    }
    // The secret is appended after sorting, so it comes last whatever the keys are. The text is
    // hashed with its raw values, not the percent-encoded ones of the form.
    const QString text = joined.join(u'&') + QStringLiteral("&secret=") + test::testProfile().reportSecret;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

// The operations with a rule of their own: the user refresh, the play-address token,
// the password login and the progress report.
class TestServiceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void refreshInfo_data();
    void refreshInfo();
    void playAddressToken_data();
    void playAddressToken();
    void passwordIsNeverWritten();
    void reportForm_data();
    void reportForm();
    void noReportWithoutUserId_data();
    void noReportWithoutUserId();
    void reportAnswers_data();
    void reportAnswers();

private:
    // Holds the settings of this run and is deleted with the test object.
    QTemporaryDir m_home;
    HttpsTestServer m_server;
};

void TestServiceRules::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Must precede the store set-up, so that on Linux a configuration path taken from this
    // variable leads into the temporary directory.
    qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
    test::useTestStore();
    QVERIFY2(test::pointClientAt(m_server), qPrintable(m_server.errorString()));
}

// Needed before every row, because the tests themselves change this state: refreshInfo replaces or
// clears the token, and noReportWithoutUserId overwrites or removes the user id.
void TestServiceRules::init()
{
    m_server.clearRequests();
    AppState::reset();
    Utile::setToken(kOldToken);
    // The progress report takes its userId field from here, which is why reportForm expects
    // userId=77.
    LocalStore::setUserId(77);
}

void TestServiceRules::refreshInfo_data()
{
    QTest::addColumn<QByteArray>("answer");
    // Code 0 is an ordinary result without a user, not a failure. Just the row with code 1 and
    // unusable data makes the future fail.
    QTest::addColumn<bool>("fails");
    QTest::addColumn<std::optional<qint64>>("expectedUserId"); // none: no user yielded or made current
    QTest::addColumn<QString>("expectedToken");

    QTest::newRow("code 0: none, nothing changes")
        << QByteArray(R"({"code":0,"msg":"no","data":{"id":5,"token":"new-token"}})") << false
        << std::optional<qint64>() << kOldToken;
    QTest::newRow("code 1 with token: user current, token stored")
        << QByteArray(R"({"code":1,"data":{"id":5,"name":"A","token":"new-token"}})") << false
        << std::optional<qint64>(5) << QStringLiteral("new-token");
    // A successful answer decides about the token even by leaving it out: the user becomes current
    // and the old token is removed. A null and an empty QString compare equal, so either form of
    // "no token" passes.
    QTest::newRow("code 1 without token: stored token cleared")
        << QByteArray(R"({"code":1,"data":{"id":5,"name":"A"}})") << false << std::optional<qint64>(5) << QString();
    QTest::newRow("code 1 with a null token: stored token cleared, not the word null")
        << QByteArray(R"({"code":1,"data":{"id":5,"token":null}})") << false << std::optional<qint64>(5) << QString();
    QTest::newRow("code 1, data not an object: fails, nothing changes")
        << QByteArray(R"({"code":1,"data":"x"})") << true << std::optional<qint64>() << kOldToken;
}

// Follows one answer to the places it can reach: the future, the stored token, the current user
// and the event bus. Refusal and failure differ in the future but must leave the other three
// alike, untouched.
void TestServiceRules::refreshInfo()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, fails);
    QFETCH(std::optional<qint64>, expectedUserId);
    QFETCH(QString, expectedToken);

    QObject listener;
    // Collects every event instead of the last one, so that a second notification for the same
    // refresh is noticed.
    std::vector<UserModelChangeEvent> events;
    EventBus::instance().on<UserModelChangeEvent>(&listener,
                                                  [&events](const UserModelChangeEvent &e) { events.push_back(e); });
    m_server.script(QStringLiteral("/api/UserCenter/refreshInfo"), ScriptedAnswer::json(answer));

    const auto future = UserServer::refreshInfo();
    QVERIFY(test::waitFor(future));
    // Delivers events that are still waiting. Without it the check for no events could pass merely
    // because it ran too early.
    QVERIFY(test::flushEventBus());
    QCOMPARE(m_server.lastRequest().path, QStringLiteral("/api/UserCenter/refreshInfo"));
    QVERIFY(m_server.lastRequest().body.isEmpty());

    if (fails) {
        QVERIFY(test::failureAs<HttpTypeError>(future));
    } else {
        QVERIFY(!test::failureOf(future));
        const std::optional<UserModel> user = future.result();
        QCOMPARE(user.has_value(), expectedUserId.has_value());
        if (user)
            QCOMPARE(user->id, expectedUserId);
    }
    // Compared before the branches part, so the token is checked after a refusal and a failure as
    // well.
    QCOMPARE(Utile::getToken(), expectedToken);
    // Covers both the code 0 row and the failing row: no user may become current and nobody may be
    // notified.
    if (!expectedUserId) {
        QVERIFY(!AppState::currentUser());
        QVERIFY(events.empty());
        return;
    }
    QVERIFY(AppState::currentUser());
    QCOMPARE(AppState::currentUser()->id, expectedUserId);
    QTRY_COMPARE(events.size(), size_t(1));
    QCOMPARE(events.front().user->id, expectedUserId);
    QCOMPARE(events.front().refresh, false);
}

// The quality is sent in capitals whatever the caller passes: "1080p" becomes "1080P", with the
// digits unchanged.
void TestServiceRules::playAddressToken_data()
{
    QTest::addColumn<qint64>("movieId");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("sentQuality");

    QTest::newRow("small letters") << qint64(42) << QStringLiteral("hd") << QStringLiteral("HD");
    QTest::newRow("mixed") << qint64(900001) << QStringLiteral("1080p") << QStringLiteral("1080P");
}

void TestServiceRules::playAddressToken()
{
    QFETCH(qint64, movieId);
    QFETCH(QString, quality);
    QFETCH(QString, sentQuality);

    // Lower bound for the stamp inside the token, in whole seconds. If the call starts at second
    // 100 and the check runs at 101, a stamp of 100 or 101 passes.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const auto future = Movie::getUrlV4(movieId, 3, quality);
    QVERIFY(test::waitFor(future));
    QVERIFY(!test::failureOf(future));
    QCOMPARE(future.result().value(QStringLiteral("code")).toInt(), 1); // the envelope

    const test::RecordedRequest r = m_server.lastRequest();
    QCOMPARE(r.path, QStringLiteral("/api/movieController/getUrlV4"));
    // Anchored at both ends, so the body must have exactly these four fields in this order. The
    // groups capture the movie id, the quality and the encoded token.
    const QRegularExpression shape(
        QString::fromLatin1(R"re(^\{"movie_id":(\d+),"set_index":3,"quality":"([^"]*)","key":"([^"]+)"\}$)re"));
    const QRegularExpressionMatch m = shape.match(QString::fromUtf8(r.body));
    QVERIFY2(m.hasMatch(), r.body.constData());
    QCOMPARE(m.captured(1).toLongLong(), movieId);
    QCOMPARE(m.captured(2), sentQuality);

    // Once decoded, the token is a JSON object that repeats the movie id, so it must belong to the
    // same movie as the request around it.
    const QJsonObject token = QJsonDocument::fromJson(test::privateDecode(m.captured(3))).object();
    QCOMPARE(token.value(QStringLiteral("mid")).toInteger(), movieId);
    // Made for this call, not cached.
    const qint64 stamp = token.value(QStringLiteral("timeStamp")).toInteger();
    QVERIFY(stamp >= before && stamp <= QDateTime::currentSecsSinceEpoch());
}

// The request carries the MD5 digest in place of the password. The digest is kept out of the log
// too, because it is what the login request sends as its password.
void TestServiceRules::passwordIsNeverWritten()
{
    const QString password = QStringLiteral("hunter2-secret");
    const QByteArray digest = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    // Created without a category, so that the search is not narrowed to the lines of one service.
    test::LogCapture log;
    QVERIFY(test::waitFor(UserServer::loginByPassword(password, QStringLiteral("13800000000"))));

    const QByteArray body = m_server.lastRequest().body;
    QVERIFY(!body.contains(password.toUtf8()));
    QVERIFY(body.contains(digest));
    // With no lines at all the loop below would check nothing and still pass.
    QVERIFY(!log.lines().isEmpty());
    for (const QString &line : log.lines()) {
        QVERIFY2(!line.contains(password) && !line.contains(QString::fromLatin1(digest)), qPrintable(line));
        QVERIFY2(!line.contains(kOldToken), qPrintable(line));
    }
}

// A resolution is expected in two forms: percent-encoded in the form body and raw in the
// signature.
void TestServiceRules::reportForm_data()
{
    // A QVariant and not a text, so that a row can also stand for a value that is missing.
    QTest::addColumn<QVariant>("resolution");
    QTest::addColumn<QByteArray>("encodedResolution");
    QTest::addColumn<QString>("signedResolution");

    QTest::newRow("plain") << QVariant(QStringLiteral("HD")) << QByteArray("HD") << QStringLiteral("HD");
    // Space, ampersand and equals sign become %20, %26 and %3D, and the u with two dots becomes
    // its two UTF-8 bytes, %C3%BC. Left as they are, the ampersand and the equals sign would split
    // the field.
    QTest::newRow("needs percent-encoding") << QVariant(QStringLiteral("4K HD&\u00fc="))
                                            << QByteArray("4K%20HD%26%C3%BC%3D") << QStringLiteral("4K HD&\u00fc=");
    // A missing value is sent as the word null. It is therefore not empty and has to be part of
    // the signature as well.
    QTest::newRow("missing value") << QVariant() << QByteArray("null") << QStringLiteral("null");
}

void TestServiceRules::reportForm()
{
    QFETCH(QVariant, resolution);
    QFETCH(QByteArray, encodedResolution);
    QFETCH(QString, signedResolution);

    m_server.script(QStringLiteral("/api/v1/playing/"), ScriptedAnswer::json(R"({"code":200,"interval":30})"));
    // The form keeps this order. The client appends userId, terminal, appId, timestamp and sign
    // after the caller's own fields.
    JsonMap report{{QStringLiteral("movieId"), 42},
                   {QStringLiteral("setIndex"), 3},
                   {QStringLiteral("movieType"), QStringLiteral("1")},
                   {QStringLiteral("resolution"), resolution},
                   {QStringLiteral("duration"), 2700},
                   {QStringLiteral("curSec"), 1350},
                   {QStringLiteral("action"), 2}};
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const auto future = JavaApi::playing(report);
    QVERIFY(test::waitFor(future));
    QVERIFY(!test::failureOf(future));
    QCOMPARE(future.result(), QJsonDocument::fromJson(R"({"code":200,"interval":30})").object());

    const test::RecordedRequest r = m_server.lastRequest();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, QStringLiteral("/api/v1/playing/"));
    QCOMPARE(r.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // The user's token must not go to the report server; the form identifies the user by userId
    // alone.
    QVERIFY(!r.hasHeader("token"));

    const QByteArray expectedHead = "movieId=42&setIndex=3&movieType=1&resolution=" + encodedResolution
        + "&duration=2700&curSec=1350&action=2&userId=77&terminal=4&appId=47726078&timestamp=";
    QVERIFY2(r.body.startsWith(expectedHead), r.body.constData());
    // What remains looks like "<timestamp>&sign=<digest>". Exactly two parts means that nothing
    // follows the signature.
    const QList<QByteArray> tail = r.body.mid(expectedHead.size()).split('&');
    QCOMPARE(tail.size(), 2);
    // Text that is not a number gives 0, which the lower bound on the next line rejects.
    const qint64 timestamp = tail.at(0).toLongLong();
    QVERIFY(timestamp >= before && timestamp <= QDateTime::currentMSecsSinceEpoch());
    QVERIFY(tail.at(1).startsWith("sign="));

    // Uses the timestamp read back from the request, since the signature covers the very value
    // that was sent. The order of the pairs does not matter here, as reportSignature sorts them.
    const QString sign = reportSignature({{QStringLiteral("movieId"), QStringLiteral("42")},
                                          {QStringLiteral("setIndex"), QStringLiteral("3")},
                                          {QStringLiteral("movieType"), QStringLiteral("1")},
                                          {QStringLiteral("resolution"), signedResolution},
                                          {QStringLiteral("duration"), QStringLiteral("2700")},
                                          {QStringLiteral("curSec"), QStringLiteral("1350")},
                                          {QStringLiteral("action"), QStringLiteral("2")},
                                          {QStringLiteral("userId"), QStringLiteral("77")},
                                          {QStringLiteral("terminal"), QStringLiteral("4")},
                                          {QStringLiteral("appId"), QStringLiteral("47726078")},
                                          {QStringLiteral("timestamp"), QString::number(timestamp)}});
    // Skips the five characters of "sign=".
    QCOMPARE(QString::fromLatin1(tail.at(1).mid(5)), sign);
}

void TestServiceRules::noReportWithoutUserId_data()
{
    QTest::addColumn<QVariant>("storedUserId");

    QTest::newRow("nobody signed in") << QVariant();
    QTest::newRow("not an integer") << QVariant(QStringLiteral("abc"));
    // Must not be read as 12: a report would then be filed under some other user's id.
    QTest::newRow("number with a tail") << QVariant(QStringLiteral("12x"));
}

// Without a usable user id the call fails with ReportNotSentError and nothing goes out.
void TestServiceRules::noReportWithoutUserId()
{
    QFETCH(QVariant, storedUserId);
    // Writes the setting directly, because these rows need stored values that are not plain user
    // ids. An invalid QVariant stands for a missing key, so the id 77 from init is removed.
    if (storedUserId.isValid())
        LocalStore::settings().setValue(QStringLiteral("user_id"), storedUserId);
    else
        LocalStore::settings().remove(QStringLiteral("user_id"));

    const auto future = JavaApi::playing(JsonMap{{QStringLiteral("movieId"), 42}});
    QVERIFY(test::waitFor(future));
    QVERIFY(test::failureAs<ReportNotSentError>(future));
    // The future has failed already, but a request sent in spite of that could reach the server a
    // little later. The pause gives it time to be recorded.
    QTest::qWait(100);
    QVERIFY(m_server.requests().isEmpty());
}

void TestServiceRules::reportAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    // Names the expected exception as text, since a C++ type cannot be a cell of the table;
    // reportAnswers maps the name back to the type.
    QTest::addColumn<QString>("failure"); // empty: yields the body

    // Read as JSON whatever the label says: the report server is not the API server.
    QTest::newRow("object, labelled text")
        << 200 << QByteArray("text/plain") << QByteArray(R"({"code":200})") << QString();
    QTest::newRow("array") << 200 << QByteArray("application/json") << QByteArray("[1]")
                           << QStringLiteral("HttpTypeError");
    QTest::newRow("not JSON") << 200 << QByteArray("text/plain") << QByteArray("ok") << QStringLiteral("HttpTypeError");
    // The body is a valid JSON object, yet the status decides: the caller gets an HttpError and
    // not the body.
    QTest::newRow("server error") << 500 << QByteArray("application/json") << QByteArray(R"({"code":500})")
                                  << QStringLiteral("HttpError");
}

// Separates two kinds of failure. A 200 answer that is no JSON object is a type error, while a bad
// status is an HttpError that keeps the status code for the caller.
void TestServiceRules::reportAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);

    m_server.script(QStringLiteral("/api/v1/playing/"), {status, contentType, body});
    const auto future = JavaApi::playing(JsonMap{{QStringLiteral("movieId"), 42}});
    QVERIFY(test::waitFor(future));
    if (failure.isEmpty()) {
        QVERIFY(!test::failureOf(future));
        // Compared with the whole body, since a report answer is handed over without unwrapping.
        QCOMPARE(future.result(), QJsonDocument::fromJson(body).object());
    } else if (failure == QLatin1String("HttpTypeError")) {
        QVERIFY(test::failureAs<HttpTypeError>(future));
    } else {
        const auto error = test::failureAs<HttpError>(future);
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpError::Kind::BadResponse);
        QCOMPARE(error->statusCode(), status);
    }
}

QTEST_GUILESS_MAIN(TestServiceRules)
#include "tst_servicerules.moc"
