/*
 * Checks how requests are signed, from the sorted text of a JsonMap to its MD5 digest and on to
 * the complete token. signatureCore is compared with fixed digests. The other signers put the
 * current time into their output, so their tests read the clock before and after the call, take
 * the time stamp out of the result and compute the expected digest from it. The service profile is
 * set once, while AppState, which holds the user and the clock offset, is reset around each row.
 */
#include "core/AppState.h"
#include "core/ServiceProfile.h"
#include "model/AppConfigData.h"
#include "model/JsonMap.h"
#include "model/UserModel.h"
#include "net/KeyUtil.h"
#include "net/RecentSign.h"
#include "net/SignatureCore.h"
#include "support/PrivateBase64.h"
#include "support/TestProfile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

using namespace tamrix;

namespace {

// The tail follows the sorted fields in the signed text, and its leading "&" joins it to them.
// KeyUtil's signatures are checked with this one, RecentSign's with kSecretTail.
const QString kAppKeyTail = QStringLiteral("&appKey=d192fa756e042b56550b58606fc979a8");
const QString kSecretTail = QStringLiteral("&secret=BF1B88B3746596D80D358843CFB94243");

// Recomputes a signature without the code under test. The text is hashed as UTF-8, and toHex()
// gives the lower-case digits the signatures use.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Whole seconds, rounded down, the unit of KeyUtil's timeStamp. RecentSign's timestamp is in
// milliseconds and is not compared with this.
qint64 nowSeconds()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

// Sets up one of three states: no configuration, a configuration without an offset, or one with an
// offset. The offset is ignored when withConfig is false.
void setOffset(std::optional<qint64> offset, bool withConfig)
{
    if (!withConfig) {
        AppState::setCurrentConfig(std::nullopt);
        return;
    }
    AppConfigData config;
    config.serverTimeOffset = offset;
    AppState::setCurrentConfig(config);
}

} // namespace

class TestSigning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ServiceProfile::setCurrent(test::testProfile()); }
    // Rows of keyUtilSign and buildUrl leave a user or a configuration in AppState. Resetting
    // before and after each row keeps them out of the next one.
    void init() { AppState::reset(); }
    void cleanup() { AppState::reset(); }

    void signatureCore_data();
    void signatureCore();
    void keyUtilSign_data();
    void keyUtilSign();
    void sortData();
    void jiamiStr();
    void buildUrl_data();
    void buildUrl();
    void recentSign();
};

void TestSigning::signatureCore_data()
{
    QTest::addColumn<JsonMap>("map");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    // Digests: python3 -c 'import hashlib,sys;print(hashlib.md5(sys.argv[1].encode()).hexdigest())' '<text>'
    QTest::newRow("sorted, capitals first")
        << JsonMap{{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), 1}, {QStringLiteral("B"), 3}}
        << kAppKeyTail << QStringLiteral("B=3&a=1&b=2") + kAppKeyTail
        << QStringLiteral("1dfe70414207235f6a9d6736084e3320");
    // Empty text can arrive as a QString or wrapped in a QJsonValue. Both forms must be dropped,
    // so "a" and "c" vanish and only "b=x" is signed.
    QTest::newRow("empty text left out") << JsonMap{{QStringLiteral("a"), QString()},
                                                    {QStringLiteral("b"), QStringLiteral("x")},
                                                    {QStringLiteral("c"), QVariant::fromValue(QJsonValue(QString()))}}
                                         << kAppKeyTail << QStringLiteral("b=x") + kAppKeyTail
                                         << QStringLiteral("aac7a6d6305b036673abbd20f906a25c");
    // Unlike empty text, a value that is not there stays in the signed text, written as the word
    // null.
    QTest::newRow("null and missing as null")
        << JsonMap{{QStringLiteral("resolution"), QVariant()}, {QStringLiteral("a"), 1}} << kAppKeyTail
        << QStringLiteral("a=1&resolution=null") + kAppKeyTail << QStringLiteral("f39e0103105f9319b62f593a24fba388");
    // Code-unit order puts the surrogate D83D before U+FF01; code-point order would not.
    QTest::newRow("UTF-16 code unit order")
        << JsonMap{{QStringLiteral("\uff01"), QStringLiteral("f")}, {QStringLiteral("\U0001F600"), QStringLiteral("e")}}
        << kAppKeyTail << QStringLiteral("\U0001F600=e&\uff01=f") + kAppKeyTail
        << QStringLiteral("176f2fde02f8206cd2ff9c0af232a13d");
    // The number does not fit 32 bits and must appear with all its digits, not in exponent form.
    // The name has to be hashed as UTF-8 to give this digest.
    QTest::newRow("UTF-8 text and long integer")
        << JsonMap{{QStringLiteral("time"), qint64(1700000000123)},
                   {QStringLiteral("name"), QStringLiteral("\u0626\u06c7")}}
        << kSecretTail << QStringLiteral("name=\u0626\u06c7&time=1700000000123") + kSecretTail
        << QStringLiteral("26eb9cd89a04818941af39cdb062aecc");
}

void TestSigning::signatureCore()
{
    QFETCH(JsonMap, map);
    QFETCH(QString, tail);
    QFETCH(QString, text);
    QFETCH(QString, digest);
    // Compared before the digest: if the text is wrong, the failure shows readable text instead of
    // two unlike hashes.
    QCOMPARE(signatureText(map, tail), text);
    // The qualifier is needed: inside this class the bare name finds the test slot, which takes no
    // arguments.
    QCOMPARE(tamrix::signatureCore(map, tail), digest);
}

void TestSigning::keyUtilSign_data()
{
    QTest::addColumn<bool>("withConfig");
    QTest::addColumn<std::optional<qint64>>("offset");
    QTest::addColumn<qint64>("shift"); // expected timeStamp minus local seconds
    QTest::newRow("no configuration") << false << std::optional<qint64>() << qint64(0);
    // Without an offset the local time is used as it is, the same as for offset 0.
    QTest::newRow("configuration without offset") << true << std::optional<qint64>() << qint64(0);
    QTest::newRow("offset 0") << true << std::optional<qint64>(0) << qint64(0);
    // The offset is local time minus server time, so it is subtracted: a local clock at 1000 with
    // offset -5 gives 1005.
    QTest::newRow("local clock 5 s behind") << true << std::optional<qint64>(-5) << qint64(5);
    // The other direction: a local clock at 1000 with offset 120 gives 880.
    QTest::newRow("local clock 120 s ahead") << true << std::optional<qint64>(120) << qint64(-120);
}

void TestSigning::keyUtilSign()
{
    QFETCH(bool, withConfig);
    QFETCH(std::optional<qint64>, offset);
    QFETCH(qint64, shift);
    setOffset(offset, withConfig);

    JsonMap map{{QStringLiteral("mid"), 5}, {QStringLiteral("note"), QString()}};
    // The second may change during the call, so the time stamp is checked against a range and not
    // one value. The readings must enclose the call closely.
    const qint64 before = nowSeconds();
    JsonMap &same = KeyUtil::sign(map);
    const qint64 after = nowSeconds();
    // sign() fills in the caller's map and returns a reference to that same map, not a copy.
    QCOMPARE(&same, &map);

    // The map keeps insertion order: the caller's fields stay in front and the new ones follow.
    // Sorting applies to the signed text, not to the map.
    QCOMPARE(map.keys(),
             (QStringList{QStringLiteral("mid"), QStringLiteral("note"), QStringLiteral("appId"),
                          QStringLiteral("timeStamp"), QStringLiteral("sign")}));
    // toString() would also turn a number into "2690", so the type is checked on its own.
    QCOMPARE(map.value(QStringLiteral("appId")).metaType().id(), QMetaType::QString);
    QCOMPARE(map.value(QStringLiteral("appId")).toString(), QStringLiteral("2690"));
    const qint64 timeStamp = map.value(QStringLiteral("timeStamp")).toLongLong();
    QVERIFY2(timeStamp >= before + shift && timeStamp <= after + shift, qPrintable(QString::number(timeStamp)));

    // "note" is the empty text: out of the signed text, still in the map.
    const QString expected = md5(QStringLiteral("appId=2690&mid=5&timeStamp=%1").arg(timeStamp) + kAppKeyTail);
    QCOMPARE(map.value(QStringLiteral("sign")).toString(), expected);
}

void TestSigning::sortData()
{
    const JsonMap map{{QStringLiteral("version"), 1119},
                      {QStringLiteral("Z"), QVariant()},
                      {QStringLiteral("appId"), QStringLiteral("2690")},
                      {QStringLiteral("mid"), 9}};
    // Capitals sort before small letters, so "Z" comes ahead of "appId". The null value is kept as
    // an entry.
    const JsonMap sorted = KeyUtil::sortData(map);
    QCOMPARE(
        sorted.keys(),
        (QStringList{QStringLiteral("Z"), QStringLiteral("appId"), QStringLiteral("mid"), QStringLiteral("version")}));
    // The JSON text follows the map's key order, and each value keeps its type: appId stays
    // quoted, mid and version stay numbers.
    QCOMPARE(sorted.toCompactJson(), QByteArray(R"({"Z":null,"appId":"2690","mid":9,"version":1119})"));
    QCOMPARE(map.keys().first(), QStringLiteral("version")); // the input is left alone
}

void TestSigning::jiamiStr()
{
    // md5("hello") = 5d41402abc4b2a76b9719d911017c592, then the python reference encoder of tst_base64.
    QCOMPARE(KeyUtil::jiamiStr(QStringLiteral("hello")),
             QStringLiteral("DMswTbsQTaqcuOLcTa+iDanoDO+o1UkjTbYjD5TIZbn="));
}

void TestSigning::buildUrl_data()
{
    QTest::addColumn<std::optional<UserModel>>("user");
    QTest::addColumn<std::optional<qint64>>("offset");
    QTest::addColumn<qint64>("titleId");
    QTest::addColumn<qint64>("expectedUser");
    QTest::addColumn<qint64>("shift");

    UserModel signedIn;
    signedIn.id = 4242;
    signedIn.name = QStringLiteral("\u0626\u06c7");
    // The id is left at its default, to show that a user without one is signed as user 0, like
    // nobody at all.
    UserModel withoutId;
    withoutId.name = QStringLiteral("guest");

    QTest::newRow("nobody signed in") << std::optional<UserModel>() << std::optional<qint64>() << qint64(17)
                                      << qint64(0) << qint64(0);
    QTest::newRow("user without id") << std::optional<UserModel>(withoutId) << std::optional<qint64>() << qint64(17)
                                     << qint64(0) << qint64(0);
    QTest::newRow("signed in, offset -5") << std::optional<UserModel>(signedIn) << std::optional<qint64>(-5)
                                          << qint64(987654) << qint64(4242) << qint64(5);
}

void TestSigning::buildUrl()
{
    QFETCH(std::optional<UserModel>, user);
    QFETCH(std::optional<qint64>, offset);
    QFETCH(qint64, titleId);
    QFETCH(qint64, expectedUser);
    QFETCH(qint64, shift);
    AppState::setCurrentUser(user);
    // The configuration is there in each row; an empty offset means it holds no offset, not that
    // it is missing.
    setOffset(offset, true);

    const qint64 before = nowSeconds();
    const QString token = KeyUtil::buildUrl(titleId);
    const qint64 after = nowSeconds();

    const QString json = QString::fromUtf8(test::privateDecode(token));
    // The pattern is anchored, so an extra, missing or reordered field fails. The fields are in
    // sorted order except iv, which comes last because it is computed from the rest.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral(R"re(\{"appId":"2690","mid":(\d+),"sign":"([0-9a-f]{32})","terminal":"mac-tv",)re"
                       R"re("timeStamp":(\d+),"user":(\d+),"version":1119,"iv":"([^"]{44})"\})re")));
    const QRegularExpressionMatch m = shape.match(json);
    QVERIFY2(m.hasMatch(), qPrintable(json));
    QCOMPARE(m.captured(1).toLongLong(), titleId);
    const qint64 timeStamp = m.captured(3).toLongLong();
    QVERIFY(timeStamp >= before + shift && timeStamp <= after + shift);
    QCOMPARE(m.captured(4).toLongLong(), expectedUser);

    // The signature covers the sorted fields without sign and iv, since neither exists yet when it
    // is made.
    const QString signedText = QStringLiteral("appId=2690&mid=%1&terminal=mac-tv&timeStamp=%2&user=%3&version=1119")
                                   .arg(titleId)
                                   .arg(timeStamp)
                                   .arg(expectedUser)
        + kAppKeyTail;
    QCOMPARE(m.captured(2), md5(signedText));

    const QString iv = m.captured(5);
    // The 32 hex characters of an MD5 digest encode in groups of three to 11 groups of four, which
    // makes 44 characters ending in one "=".
    QVERIFY(iv.endsWith(u'='));
    // Cuts the iv field off and closes the object again: {...,"version":1119,"iv":"..."} becomes
    // {...,"version":1119}. The digest inside iv is taken over exactly this text, sign included.
    const QString withoutIv = json.left(json.indexOf(QStringLiteral(",\"iv\":"))) + u'}';
    QCOMPARE(QString::fromLatin1(test::privateDecode(iv)), md5(withoutIv));
    // The token itself decodes back without loss.
    QCOMPARE(test::privateDecode(token).size(), json.toUtf8().size());
}

void TestSigning::recentSign()
{
    // One field for each rule of the signed text: a null written as null, empty text left out, and
    // a capital that sorts first.
    JsonMap report{{QStringLiteral("movie_id"), 12},
                   {QStringLiteral("resolution"), QVariant()},
                   {QStringLiteral("note"), QString()},
                   {QStringLiteral("Time"), 30}};
    // The report clock is never corrected.
    setOffset(-5, true);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    JsonMap &same = RecentSign::sign(report);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(&same, &report);

    // Recent reports carry an application id of their own, not the one KeyUtil::sign puts in.
    QCOMPARE(report.value(QStringLiteral("appId")).toString(), QStringLiteral("47726078"));
    const qint64 timestamp = report.value(QStringLiteral("timestamp")).toLongLong();
    // With the offset of -5 applied, the value would be 5000 ms later and fall outside this range.
    QVERIFY(timestamp >= before && timestamp <= after);
    QVERIFY(report.contains(QStringLiteral("note")));
    // Here the key is "timestamp" in small letters, unlike KeyUtil's "timeStamp". "note" is absent
    // from the text although it is still in the map.
    const QString expected = md5(
        QStringLiteral("Time=30&appId=47726078&movie_id=12&resolution=null&timestamp=%1").arg(timestamp) + kSecretTail);
    QCOMPARE(report.value(QStringLiteral("sign")).toString(), expected);
}

QTEST_GUILESS_MAIN(TestSigning)
#include "tst_signing.moc"
