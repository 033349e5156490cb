// Play sources, the signed play address and subtitles against the reference service:
// the client's own token is accepted, tampered ones are refused, the time window follows
// the server clock, the served quality falls back to the nearest one, and subtitle tracks
// (one scrambled) download and decode.
#include "core/AppState.h"
#include "core/UtileLinks.h"
#include "core/UtileStore.h"
#include "model/AppConfigData.h"
#include "model/JsonMap.h"
#include "model/MovieDetailParts.h"
#include "net/Base64Util.h"
#include "net/KeyUtil.h"
#include "net/SignatureCore.h"
#include "net/UtileJiemi.h"
#include "services/AppConfigModel.h"
#include "services/Movie.h"
#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"
#include "support/FutureWait.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace tamrix;

namespace {

// An empty object stands for a timeout or a failed request, which makes "code" read as 0. Tests
// that expect a refusal by its reason therefore look at "msg" as well.
QJsonObject result(const QFuture<QJsonObject> &future)
{
    if (!test::waitFor(future) || test::failureOf(future))
        return {};
    return future.result();
}

// What the client puts into a play token, signed here with the shared helpers so that
// single members can be changed on purpose.
struct Token
{
    // Left empty, it stands for the application id of the current profile, filled in by encode().
    QString appId;
    qint64 mid = 1;
    QString terminal = QStringLiteral("mac-tv");
    // Taken when the Token is built, not when it is encoded. The rows of token_data() are all
    // built before the first one runs, so a token is a little older by the time it is sent.
    qint64 timeStamp = QDateTime::currentSecsSinceEpoch();
    qint64 user = 0;
    qint64 version = 1119;
    std::function<void(JsonMap &)> afterSigning; // tampering after the sign is made
    std::function<void(JsonMap &)> afterIv;      // tampering after the iv is made

    // Builds the token in three layers: the sign over the plain members, the iv over the JSON that
    // includes the sign, and Base64 around the whole. A change in afterSigning is covered by the
    // iv but not by the sign; one in afterIv is covered by neither. That is how a row can break
    // one check and leave the others satisfied.
    QString encode() const
    {
        const ServiceProfile &p = ServiceProfile::current();
        JsonMap m{{QStringLiteral("appId"), appId.isEmpty() ? p.apiAppId : appId},
                  {QStringLiteral("mid"), mid},
                  {QStringLiteral("terminal"), terminal},
                  {QStringLiteral("timeStamp"), timeStamp},
                  {QStringLiteral("user"), user},
                  {QStringLiteral("version"), version}};
        // Made from the six members alone, before "sign" and "iv" exist, with the application key
        // appended.
        const QString sign = signatureCore(m, QStringLiteral("&appKey=") + p.apiAppKey());
        // Built anew because the order of members matters: "sign" belongs between "mid" and
        // "terminal", and inserting it into the first map would put it at the end.
        JsonMap ordered{{QStringLiteral("appId"), m.value(QStringLiteral("appId"))},
                        {QStringLiteral("mid"), mid},
                        {QStringLiteral("sign"), sign},
                        {QStringLiteral("terminal"), terminal},
                        {QStringLiteral("timeStamp"), timeStamp},
                        {QStringLiteral("user"), user},
                        {QStringLiteral("version"), version}};
        if (afterSigning)
            afterSigning(ordered);
        // The argument is evaluated first, so the iv covers the JSON without itself. It then
        // becomes the last member.
        ordered.insert(QStringLiteral("iv"), KeyUtil::jiamiStr(QString::fromUtf8(ordered.toCompactJson())));
        if (afterIv)
            afterIv(ordered);
        return Base64Util::encode(QString::fromUtf8(ordered.toCompactJson()));
    }
};

} // namespace

// Lets a Token travel through a test data column. The macro has to stand at global scope, before
// addColumn() and QFETCH use the type.
Q_DECLARE_METATYPE(Token)

class TestPlay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs before each test function and again before each data row.
    void init();

    void clientTokenIsAccepted();
    void token_data();
    void token();
    void quality_data();
    void quality();
    void windowFollowsTheServerClock();
    void subtitleTracksDownloadAndDecode();

private:
    // Posts a play request with a key of the test's choosing.
    QJsonObject playUrl(qint64 movieId, int episode, const QString &quality, const QString &key);

    QTemporaryDir m_home;
    test::DevServiceProcess m_service;
};

// The client is not pointed at the service here; init() does that each time.
void TestPlay::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
    test::useTestStore();
    QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
    Utile::setToken(std::nullopt);
}

void TestPlay::init()
{
    // windowFollowsTheServerClock() leaves the client pointed at its own service, which is gone
    // afterwards, so the address is restored for whichever test comes next.
    m_service.pointClientHere();
    // Drops a configuration loaded by an earlier test, so that no test depends on another having
    // loaded one.
    AppState::setCurrentConfig(std::nullopt);
}

// Goes past Movie::getUrlV4(), which takes no key from its caller, so that a tampered token
// reaches the server as it is. An answer that is not JSON becomes an empty object.
QJsonObject TestPlay::playUrl(qint64 movieId, int episode, const QString &quality, const QString &key)
{
    const JsonMap body{{QStringLiteral("movie_id"), movieId},
                       {QStringLiteral("set_index"), episode},
                       {QStringLiteral("quality"), quality},
                       {QStringLiteral("key"), key}};
    // The empty "token" header means nobody is signed in, which the row with user 7 relies on. The
    // terminal and version headers repeat the defaults of Token, so a refusal comes from the key
    // and not from the headers.
    const auto answer = m_service.post(m_service.profile().apiBaseUrl + QStringLiteral("api/movieController/getUrlV4"),
                                       body.toCompactJson(), QByteArrayLiteral("application/json"),
                                       {{"token", ""}, {"lang", "ug"}, {"terminal", "mac-tv"}, {"version", "1119"}});
    return QJsonDocument::fromJson(answer.body).object();
}

void TestPlay::clientTokenIsAccepted()
{
    const QJsonObject sources = result(Movie::getUrlInfoV2(1, 3));
    const QJsonArray urlInfo = sources.value(QLatin1String("url_info")).toArray();
    QCOMPARE(urlInfo.size(), 3);
    // The position counts too: 720P is expected as the second of the three sources.
    QCOMPARE(UrlInfo::fromJson(urlInfo.at(1).toObject()).quality, QStringLiteral("720P"));

    // Asked in lower case, answered in upper case; the client's own token is made inside this
    // call.
    const QJsonObject e = result(Movie::getUrlV4(1, 3, QStringLiteral("720p")));
    QCOMPARE(e.value(QLatin1String("code")).toInt(), 1);
    const QJsonObject data = e.value(QLatin1String("data")).toObject();
    QCOMPARE(data.value(QLatin1String("quality")).toString(), QStringLiteral("720P"));
    // The address has to lead to a real playlist, not just look well formed.
    const auto playlist = m_service.get(Utile::getHandleSrc(data.value(QLatin1String("url")).toString()));
    QCOMPARE(playlist.status, 200);
    QVERIFY(playlist.body.startsWith("#EXTM3U"));
}

// Each refused row names a fragment of the expected message, which ties it to the check that
// should catch it.
void TestPlay::token_data()
{
    QTest::addColumn<Token>("token");
    QTest::addColumn<qint64>("movieId");
    QTest::addColumn<QString>("refusal"); // empty: accepted

    QTest::newRow("well made") << Token{} << qint64(1) << QString();
    // Together with the ten-minute rows this brackets the window: 250 seconds of age pass, 600
    // seconds either way do not.
    QTest::newRow("near the edge of the window")
        << Token{.timeStamp = QDateTime::currentSecsSinceEpoch() - 250} << qint64(1) << QString();
    // Signed correctly for title 2 but sent with movie_id 1, so the sign holds and the mismatch is
    // what gets refused.
    QTest::newRow("for another title") << Token{.mid = 2} << qint64(1) << "mid";
    // The request asks for title 2 as well, so the changed "mid" agrees with it. The iv is made
    // after the change and fits, which leaves the sign, still made for mid 1, to give the change
    // away.
    QTest::newRow("mid changed inside the token")
        << Token{.afterSigning = [](JsonMap &m) { m.insert(QStringLiteral("mid"), 2); }} << qint64(2) << "bad sign";
    QTest::newRow("sign of other text") << Token{.afterSigning = [](JsonMap &m) {
        m.insert(QStringLiteral("sign"), md5Hex(QStringLiteral("x")));
    }} << qint64(1) << "bad sign";
    // The sign stays right here; the iv alone is made from other text.
    QTest::newRow("iv of other text") << Token{.afterIv = [](JsonMap &m) {
        m.insert(QStringLiteral("iv"), KeyUtil::jiamiStr(QStringLiteral("x")));
    }} << qint64(1) << "bad iv";
    QTest::newRow("ten minutes old") << Token{.timeStamp = QDateTime::currentSecsSinceEpoch() - 600} << qint64(1)
                                     << "timeStamp";
    QTest::newRow("ten minutes ahead") << Token{.timeStamp = QDateTime::currentSecsSinceEpoch() + 600} << qint64(1)
                                       << "timeStamp";
    QTest::newRow("a user without a sign-in token") << Token{.user = 7} << qint64(1) << "user";
    QTest::newRow("another application") << Token{.appId = QStringLiteral("0000")} << qint64(1) << "appId";
    QTest::newRow("another terminal") << Token{.terminal = QStringLiteral("android")} << qint64(1) << "terminal";
    // Removing and inserting again moves "appId" from the front to behind "version". The content
    // is unchanged and the iv is made afterwards, so the order is the one thing wrong.
    QTest::newRow("members out of order") << Token{.afterSigning = [](JsonMap &m) {
        const QVariant appId = m.value(QStringLiteral("appId"));
        m.remove(QStringLiteral("appId"));
        m.insert(QStringLiteral("appId"), appId);
    }} << qint64(1) << "order";
    // Added after the iv, so the extra member is in neither the sign nor the iv.
    QTest::newRow("a member too many") << Token{.afterIv = [](JsonMap &m) { m.insert(QStringLiteral("extra"), 1); }}
                                       << qint64(1) << "exactly";
}

void TestPlay::token()
{
    QFETCH(Token, token);
    QFETCH(qint64, movieId);
    QFETCH(QString, refusal);
    const QJsonObject answer = playUrl(movieId, 1, QStringLiteral("480P"), token.encode());
    const QString msg = answer.value(QLatin1String("msg")).toString();
    if (refusal.isEmpty()) {
        QVERIFY2(answer.value(QLatin1String("code")).toInt() == 1, qPrintable(msg));
        return;
    }
    QVERIFY(answer.value(QLatin1String("code")).toInt() != 1);
    // A code other than 1 would also come from a broken request; the message shows that the
    // intended check refused it.
    QVERIFY2(msg.contains(refusal), qPrintable(msg));
}

void TestPlay::quality_data()
{
    QTest::addColumn<qint64>("movieId");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("served"); // empty: refused

    QTest::newRow("offered as asked") << qint64(1) << "1080P"
                                      << "1080P";
    QTest::newRow("lower case is upper-cased by the client") << qint64(1) << "720p"
                                                             << "720P";
    // Falls to the best quality the title has: 720P for title 8, 480P for title 12 in the next
    // row.
    QTest::newRow("1080P where 720P is the best") << qint64(8) << "1080P"
                                                  << "720P";
    QTest::newRow("1080P where only 480P exists") << qint64(12) << "1080P"
                                                  << "480P";
    QTest::newRow("no quality asks for the default") << qint64(1) << ""
                                                     << "480P";
    // Fallback applies to known labels. An unknown one is refused and not replaced by the default.
    QTest::newRow("an unknown label") << qint64(1) << "4K"
                                      << "";
}

void TestPlay::quality()
{
    QFETCH(qint64, movieId);
    QFETCH(QString, asked);
    QFETCH(QString, served);
    const QJsonObject e = result(Movie::getUrlV4(movieId, 1, asked));
    if (served.isEmpty()) {
        QVERIFY(e.value(QLatin1String("code")).toInt() != 1);
        return;
    }
    QCOMPARE(e.value(QLatin1String("code")).toInt(), 1);
    QCOMPARE(e[QLatin1String("data")][QLatin1String("quality")].toString(), served);
    // With the slashes the label must be a whole directory name in the address, so "/720P/" proves
    // which clip is served and not just what the answer claims.
    QVERIFY(e[QLatin1String("data")][QLatin1String("url")].toString().contains(QLatin1Char('/') + served
                                                                               + QLatin1Char('/')));
}

void TestPlay::windowFollowsTheServerClock()
{
    // An hour ahead: the client's own clock falls outside the window until the
    // configuration's SERVER_TIME gives it the offset.
    test::DevServiceProcess skewed({QStringLiteral("--clock-skew"), QStringLiteral("3600")});
    QVERIFY2(skewed.start(), qPrintable(skewed.errorString()));
    skewed.pointClientHere();

    // Has to come before the reload: init() cleared the configuration, so the token carries the
    // client's own time, an hour behind this server.
    const QJsonObject refused = result(Movie::getUrlV4(1, 1, QStringLiteral("480P")));
    QVERIFY(refused.value(QLatin1String("code")).toInt() != 1);
    QVERIFY(refused.value(QLatin1String("msg")).toString().contains(QLatin1String("timeStamp")));

    bool loaded = false;
    AppConfigModel::instance().reload([&](const QJsonObject &) { loaded = true; });
    // Runs the event loop while waiting; the callback could not arrive otherwise.
    QTRY_VERIFY_WITH_TIMEOUT(loaded, 10000);
    // The offset is client time minus server time: now - (now + 3600) = -3600, and adding 3600
    // gives 0. Two seconds are allowed for rounding and the time the request takes.
    QVERIFY(qAbs(AppState::serverTimeOffset() + 3600) <= 2);

    // The same request as before; the loaded offset is what turns the refusal into an answer.
    const QJsonObject accepted = result(Movie::getUrlV4(1, 1, QStringLiteral("480P")));
    QVERIFY2(accepted.value(QLatin1String("code")).toInt() == 1,
             qPrintable(accepted.value(QLatin1String("msg")).toString()));
}

void TestPlay::subtitleTracksDownloadAndDecode()
{
    const QJsonArray tracks = result(Movie::getSubTitleList(1, 2)).value(QLatin1String("list")).toArray();
    QCOMPARE(tracks.size(), 3);
    int scrambled = 0;
    int machine = 0;
    for (const QJsonValue &t : tracks) {
        // The track's path comes without a leading slash, and its version goes into the query.
        const QString url = Utile::getHandleSrc(m_service.profile().staticBaseUrl + QLatin1Char('/')
                                                + t[QLatin1String("url")].toString() + QStringLiteral("?v=")
                                                + QString::number(t[QLatin1String("version")].toInt()));
        const auto file = m_service.get(url);
        QCOMPARE(file.status, 200);
        QString text = QString::fromUtf8(file.body);
        if (t[QLatin1String("is_enc")].toInt() == 1) {
            ++scrambled;
            // A subtitle file has "-->" in each cue, so its absence shows that the text really is
            // scrambled before decoding is tried.
            QVERIFY(!text.contains(QLatin1String("-->")));
            text = Utile::str_jiemi(text);
        }
        // The flag is 0 or 1, so the sum counts the machine-translated tracks.
        machine += t[QLatin1String("is_mt")].toInt();
        // Plain and decoded tracks must both open with the same first cue, from 0 to 2.5 seconds.
        // A wrong decoding fails on the first characters.
        QVERIFY2(text.startsWith(QLatin1String("1\n00:00:00,000 --> 00:00:02,500\n")), qPrintable(text.left(60)));
        if (t[QLatin1String("lang_code")].toString() == QLatin1String("zh"))
            QVERIFY(text.contains(QStringLiteral("你好")));
        // The request was for episode 2 and the line carries that number, so a track of another
        // episode would not match.
        if (t[QLatin1String("lang_code")].toString() == QLatin1String("ug"))
            QVERIFY(text.contains(QStringLiteral("2-قىسىم")));
    }
    QCOMPARE(scrambled, 1);
    QCOMPARE(machine, 1);

    // Short series carry two tracks; an episode past the last one has none.
    QCOMPARE(result(Movie::getSubTitleList(37, 1)).value(QLatin1String("list")).toArray().size(), 2);
    QVERIFY(result(Movie::getSubTitleList(1, 11)).isEmpty());
}

QTEST_GUILESS_MAIN(TestPlay)
#include "tst_play.moc"
