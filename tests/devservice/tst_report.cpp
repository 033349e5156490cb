// The playback-report server against the client's JavaApi and RecentSign: a signed report
// is answered with the configured interval and kept, anything tampered with is refused.
#include "AccountKit.h"

#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "net/RecentSign.h"
#include "net/SignatureCore.h"
#include "services/JavaApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QtTest>

#include <functional>

using namespace tamrix;
using namespace tamrix::test;

namespace {

// Handed to the service on its command line and expected back in its answers, so the two cannot
// drift apart.
constexpr int interval = 7;
// Stored as the client's user and also put into the hand-made reports, so both kinds come from the
// same user.
constexpr qint64 userId = 10001;

using Change = std::function<void(JsonMap &)>;

// The bare report, without user, terminal or sign. The position is the part that varies, which
// lets a test recognise its own report in the list.
JsonMap report(qint64 curSec)
{
    return {{QStringLiteral("movieId"), 1},
            {QStringLiteral("setIndex"), 2},
            {QStringLiteral("movieType"), QStringLiteral("2")},
            {QStringLiteral("resolution"), QStringLiteral("720P")},
            {QStringLiteral("duration"), 2700},
            {QStringLiteral("curSec"), curSec},
            {QStringLiteral("action"), 2}};
}

// As the client completes and signs a report before sending it.
JsonMap signedReport(qint64 curSec)
{
    JsonMap r = report(curSec);
    // User and terminal go in before signing, because the sign has to cover them.
    r.insert(QStringLiteral("userId"), userId);
    r.insert(QStringLiteral("terminal"), 4);
    RecentSign::sign(r);
    return r;
}

// The old sign is taken out first, so the new one is computed from the other members alone.
void resign(JsonMap &r, const QString &secret)
{
    r.remove(QStringLiteral("sign"));
    r.insert(QStringLiteral("sign"), signatureCore(r, QStringLiteral("&secret=") + secret));
}

// Joins the pairs in map order, percent-encoding names and values: report(1300) starts
// "movieId=1&setIndex=2&movieType=2&resolution=720P".
QByteArray formOf(const JsonMap &map)
{
    QByteArray out;
    for (const auto &[key, value] : map.items()) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(JsonMap::toPlainText(value));
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void clientReportIsAcceptedWithTheInterval();
    void signedForm_data();
    void signedForm();
    void acceptedReportsAreListed();

private:
    // Holds the arguments until initTestCase() starts the service.
    ServiceUnderTest m_env{{QStringLiteral("--report-interval"), QString::number(interval)}};
};

void TestReport::initTestCase()
{
    // An empty text means that the start succeeded.
    const QString error = m_env.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    LocalStore::setUserId(userId);
}

void TestReport::clientReportIsAcceptedWithTheInterval()
{
    // Takes the client's whole path: the bare report goes in, and completing and signing it is
    // left to JavaApi.
    auto future = JavaApi::playing(report(1200));
    QVERIFY(waitFor(future));
    QVERIFY(!failureOf(future));
    const QJsonObject answer = future.result();
    QCOMPARE(answer.value(QLatin1String("code")).toInt(), 200);
    QCOMPARE(answer.value(QLatin1String("interval")).toInt(), interval);
}

void TestReport::signedForm_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("accepted");

    // Captured by value in the rows below, because the changes run long after this function has
    // returned.
    const QString secret = ServiceProfile::current().reportSecret;
    QTest::newRow("as signed") << Change([](JsonMap &) {}) << true;
    // An invalid QVariant stands for null. This row and the next differ in what goes into the
    // sign, and both must be accepted.
    QTest::newRow("no resolution: signed as null") << Change([secret](JsonMap &r) {
        r.insert(QStringLiteral("resolution"), QVariant());
        resign(r, secret);
    }) << true;
    QTest::newRow("empty resolution: left out of the sign") << Change([secret](JsonMap &r) {
        r.insert(QStringLiteral("resolution"), QString());
        resign(r, secret);
    }) << true;
    // The sign was made for position 1300 while the form says 1500.
    QTest::newRow("position changed after signing")
        << Change([](JsonMap &r) { r.insert(QStringLiteral("curSec"), 1500); }) << false;
    QTest::newRow("signed with another secret")
        << Change([](JsonMap &r) { resign(r, QStringLiteral("00000000000000000000000000000000")); }) << false;
    // Signed again with the right secret, so the refusal must come from the appId itself. The row
    // without an action works the same way.
    QTest::newRow("another appId, signed") << Change([secret](JsonMap &r) {
        r.insert(QStringLiteral("appId"), QStringLiteral("12345678"));
        resign(r, secret);
    }) << false;
    QTest::newRow("no action, signed") << Change([secret](JsonMap &r) {
        r.remove(QStringLiteral("action"));
        resign(r, secret);
    }) << false;
    QTest::newRow("no sign") << Change([](JsonMap &r) { r.remove(QStringLiteral("sign")); }) << false;
    // The same digits in capitals are refused: the sign is compared with regard to case.
    QTest::newRow("sign in capitals") << Change([](JsonMap &r) {
        r.insert(QStringLiteral("sign"), r.value(QStringLiteral("sign")).toString().toUpper());
    }) << false;
}

void TestReport::signedForm()
{
    QFETCH(Change, change);
    QFETCH(bool, accepted);
    JsonMap r = signedReport(1300);
    change(r);
    // Posted directly, since JavaApi would sign the altered report afresh and hide the change.
    const auto reply = m_env.service.post(m_env.service.profile().reportBaseUrl + QStringLiteral("api/v1/playing/"),
                                          formOf(r), QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
    QCOMPARE(answer.value(QLatin1String("code")).toInt() == 200, accepted);
    if (accepted) {
        QCOMPARE(answer.value(QLatin1String("interval")).toInt(), interval);
    } else {
        // Undefined means that the member is absent, which a null or a 0 would not satisfy.
        QVERIFY(answer.value(QLatin1String("interval")).isUndefined());
    }
}

void TestReport::acceptedReportsAreListed()
{
    // On its own: what it finds listed is counted from what it sends itself.
    auto listed = [this] {
        const QJsonObject answer = m_env.service.call(QStringLiteral("/dev/reports"));
        // A failed call counts as an empty list.
        return codeOf(answer) == 1 ? dataOf(answer).value(QLatin1String("list")).toArray() : QJsonArray();
    };
    // Reports from earlier tests may still be listed, so the difference is what counts.
    const qsizetype before = listed().size();
    auto future = JavaApi::playing(report(1250));
    QVERIFY(waitFor(future));
    QCOMPARE(future.result().value(QLatin1String("code")).toInt(), 200);
    JsonMap refused = signedReport(1300);
    // Changed after signing and not signed again, so this one has to be refused.
    refused.insert(QStringLiteral("curSec"), 1500);
    const auto reply = m_env.service.post(m_env.service.profile().reportBaseUrl + QStringLiteral("api/v1/playing/"),
                                          formOf(refused), QByteArrayLiteral("application/x-www-form-urlencoded"));
    QVERIFY(QJsonDocument::fromJson(reply.body).object().value(QLatin1String("code")).toInt() != 200);

    const QJsonArray list = listed();
    // Two reports were sent and one accepted, hence a growth of exactly one. The newest stands
    // last.
    QCOMPARE(list.size(), before + 1);
    const QJsonObject last = list.last().toObject().value(QLatin1String("fields")).toObject();
    // The fields come back as text, the way the form carried them, so numbers are compared as
    // strings.
    QCOMPARE(last.value(QLatin1String("curSec")).toString(), QStringLiteral("1250"));
    QCOMPARE(last.value(QLatin1String("userId")).toString(), QString::number(userId));
    QCOMPARE(last.value(QLatin1String("terminal")).toString(), QStringLiteral("4"));
    for (const QJsonValue &v : list)
        QVERIFY(v.toObject().value(QLatin1String("fields")).toObject().value(QLatin1String("curSec")).toString()
                != QLatin1String("1500"));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
