// Sign-in against the real service, driven by the client's UserServer: QR tickets, SMS
// codes behind the captcha, passwords, the blocked account, refresh and deletion.
#include "AccountKit.h"

#include "core/UtileLinks.h"
#include "core/UtileStore.h"
#include "net/HttpError.h"
#include "services/UserMovieServer.h"
#include "services/UserServer.h"

#include <QCryptographicHash>
#include <QImage>
#include <QtTest>

using namespace tamrix;
using namespace tamrix::test;

namespace {

// The QR, password and SMS tables each have a row for this number, and the reset test tries it
// again; every one of them expects code -7.
const QString blockedMobile = QStringLiteral("13800000009");

// Takes the whole envelope, not its data, and wants four texts that are present and not empty. A
// failed check macro returns from this helper only, so the calling test runs on; the callers
// therefore use it as their last step.
void verifyBlockedNotice(const QJsonObject &answer)
{
    QCOMPARE(codeOf(answer), -7);
    const QJsonObject notice = dataOf(answer);
    for (const char *key : {"title", "reason", "btn_text", "icon"})
        QVERIFY2(!notice.value(QLatin1String(key)).toString().isEmpty(), key);
}

} // namespace

// One service process serves all the tests, so accounts, tickets and sent codes outlive the test
// that made them. That is why the tests sign up under numbers of their own. Qt Test runs the slots
// in the order they are declared, and the one that resets the service comes last.
class TestAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void qrTicket_data();
    void qrTicket();
    void qrPictureIsServedUntilTheTicketExpires();
    void qrScanWithoutTicketTakesTheNewest();
    void passwordSignIn_data();
    void passwordSignIn();
    void passwordNeverReachesTheConsole();
    void avatarIsServedWhereTheClientLooks();
    void smsSignIn_data();
    void smsSignIn();
    void smsIsNotSentWithoutAnAcceptedCaptcha_data();
    void smsIsNotSentWithoutAnAcceptedCaptcha();
    void smsCodeAppearsOnTheConsoleAndResendWaits();
    void refreshInfoFollowsTheToken();
    void deletedAccountsTokenStopsWorking();
    void resetForgetsTokensAndRestoresTheSeed();

private:
    // A member rather than a local, so the process started in initTestCase() stays up until the
    // test object is destroyed.
    ServiceUnderTest m_env;
};

// When this fails, Qt Test runs none of the tests below, so they can take a running service for
// granted.
void TestAccount::initTestCase()
{
    // start() reports through its text: empty means the service is up, anything else is the reason
    // shown in the test log.
    const QString error = m_env.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Runs before each test and before each row of a table. Clearing the token keeps a sign-in of one
// row from leaking into the next, and deletedAccountsTokenStopsWorking() relies on it when it
// first asks for a deletion with nobody signed in.
void TestAccount::init()
{
    Utile::setToken(std::nullopt);
}

// The code column is what checkLogin() answers after the action: 1 signed in, 8 declined, -7
// blocked, 3 no longer usable. The expire row has no mobile because it never sends a scan.
void TestAccount::qrTicket_data()
{
    QTest::addColumn<QString>("action"); // what happens on the phone
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<int>("code");

    QTest::newRow("scanned by a test account") << "scan"
                                               << "13800000001" << 1;
    QTest::newRow("scanned by a new number") << "scan"
                                             << "13900000101" << 1;
    QTest::newRow("declined on the phone") << "decline"
                                           << "13800000001" << 8;
    QTest::newRow("scanned by the blocked account") << "scan" << blockedMobile << -7;
    QTest::newRow("expired before a scan") << "expire"
                                           << "" << 3;
}

// Plays both sides of a QR sign-in: the client fetches a ticket and polls it, while the /dev/qr
// hooks stand in for the phone. The ticket id is the only link between the two.
void TestAccount::qrTicket()
{
    QFETCH(QString, action);
    QFETCH(QString, mobile);
    QFETCH(int, code);

    const QJsonObject qr = answerOf(UserServer::getQrcode());
    QCOMPARE(codeOf(qr), 1);
    const QString id = dataOf(qr).value(QLatin1String("id")).toString();
    QVERIFY(!id.isEmpty());
    // Code 2 means the ticket is still waiting. Polling here also shows that a poll before the
    // scan does not use the ticket up.
    QCOMPARE(codeOf(answerOf(UserServer::checkLogin(id))), 2);

    DevServiceProcess &service = m_env.service;
    // The expire row goes straight to the final poll; a scan in between would settle the ticket
    // another way.
    if (action == QLatin1String("expire")) {
        QCOMPARE(codeOf(service.call(QStringLiteral("/dev/qr/expire"), {{QStringLiteral("uniq_id"), id}})), 1);
    } else {
        QJsonObject scan{{QStringLiteral("uniq_id"), id}, {QStringLiteral("mobile"), mobile}};
        // A decline is a scan with one more field, so it uses up the ticket's single scan just as
        // an accepted one does.
        if (action == QLatin1String("decline"))
            scan.insert(QStringLiteral("decline"), true);
        QCOMPARE(codeOf(service.call(QStringLiteral("/dev/qr/scan"), scan)), 1);
        // A ticket is scanned once.
        QCOMPARE(codeOf(service.call(QStringLiteral("/dev/qr/scan"), scan)), 0);
    }

    // The scan itself answers 1 even for the declined and the blocked row; the outcome shows only
    // in this second poll.
    const QJsonObject answer = answerOf(UserServer::checkLogin(id));
    QCOMPARE(codeOf(answer), code);
    if (code == 1) {
        const QJsonObject user = dataOf(answer);
        QCOMPARE(user.value(QLatin1String("mobile")).toString(), mobile);
        QVERIFY(user.value(QLatin1String("id")).toInteger() > 0);
        const QString token = user.value(QLatin1String("token")).toString();
        QVERIFY(!token.isEmpty());
        // The token works, and the ticket does not sign in a second time.
        Utile::setToken(token);
        // The recent list needs a valid token. Without one the request fails, as the deletion test
        // shows with its 401, and codeOf() would then give -1000 instead of 1.
        QCOMPARE(codeOf(answerOf(UserMovieServer::getRecentListV2())), 1);
        // A ticket that has signed somebody in answers 3, the same code as an expired one.
        QCOMPARE(codeOf(answerOf(UserServer::checkLogin(id))), 3);
    } else if (code == 8) {
        QVERIFY(!answer.value(QLatin1String("msg")).toString().isEmpty());
    } else if (code == -7) {
        verifyBlockedNotice(answer);
    }
}

// What a person at a client window does: scan the code on screen, whose id they do not see.
void TestAccount::qrScanWithoutTicketTakesTheNewest()
{
    // The order of these two requests matters: the ticket fetched last is the one the scan is
    // expected to pick.
    const QString older = dataOf(answerOf(UserServer::getQrcode())).value(QLatin1String("id")).toString();
    const QString newer = dataOf(answerOf(UserServer::getQrcode())).value(QLatin1String("id")).toString();
    QVERIFY(!older.isEmpty() && !newer.isEmpty());
    // No uniq_id here, which is what leaves the choice of ticket to the service.
    const QJsonObject scan{{QStringLiteral("mobile"), QStringLiteral("13800000001")}};
    const QJsonObject scanned = m_env.service.call(QStringLiteral("/dev/qr/scan"), scan);
    QCOMPARE(codeOf(scanned), 1);
    // The hook tells which ticket it took, so a wrong choice shows here and not only in the polls
    // below.
    QCOMPARE(dataOf(scanned).value(QLatin1String("uniq_id")).toString(), newer);
    QCOMPARE(codeOf(answerOf(UserServer::checkLogin(newer))), 1);
    // The older ticket must be untouched, still waiting with code 2, and not signed in or expired
    // along with the newer one.
    QCOMPARE(codeOf(answerOf(UserServer::checkLogin(older))), 2);
}

void TestAccount::qrPictureIsServedUntilTheTicketExpires()
{
    const QJsonObject qr = answerOf(UserServer::getQrcode());
    const QString url = dataOf(qr).value(QLatin1String("img_url")).toString();
    const QString id = dataOf(qr).value(QLatin1String("id")).toString();
    // The address has to be complete and on this service, since it is fetched below exactly as it
    // came.
    QVERIFY(url.startsWith(m_env.service.profile().apiBaseUrl));

    const auto picture = m_env.service.get(url);
    QCOMPARE(picture.status, 200);
    QCOMPARE(picture.contentType, QByteArray("image/png"));
    const QImage image = QImage::fromData(picture.body, "PNG");
    QVERIFY(!image.isNull());
    // A QR code is square, so unequal sides would mean a stretched or wrong picture.
    QCOMPARE(image.width(), image.height());

    // The picture was served a moment ago, so the 404 that follows can only come from the expiry.
    m_env.service.call(QStringLiteral("/dev/qr/expire"), {{QStringLiteral("uniq_id"), id}});
    QCOMPARE(m_env.service.get(url).status, 404);
}

// Refused rows share code 0, whether the number is unknown, has no password or the password is
// wrong; only the blocked account has a code of its own. The wrong password differs from the right
// one in its last digit alone.
void TestAccount::passwordSignIn_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");

    QTest::newRow("right password") << "13800000001"
                                    << "tamrix123" << 1;
    QTest::newRow("second account") << "13800000002"
                                    << "tamrix456" << 1;
    QTest::newRow("wrong password") << "13800000001"
                                    << "tamrix124" << 0;
    QTest::newRow("another account's password") << "13800000002"
                                                << "tamrix123" << 0;
    QTest::newRow("account without a password") << "13800000003"
                                                << "tamrix123" << 0;
    QTest::newRow("unknown number") << "13911112222"
                                    << "tamrix123" << 0;
    QTest::newRow("blocked account") << blockedMobile << "tamrix789" << -7;
}

void TestAccount::passwordSignIn()
{
    QFETCH(QString, mobile);
    QFETCH(QString, password);
    QFETCH(int, code);

    // The password comes first and the number second. Both are QString, so swapping them would
    // still compile.
    const QJsonObject answer = answerOf(UserServer::loginByPassword(password, mobile));
    QCOMPARE(codeOf(answer), code);
    if (code == 1) {
        const QJsonObject user = dataOf(answer);
        QCOMPARE(user.value(QLatin1String("mobile")).toString(), mobile);
        QVERIFY(!user.value(QLatin1String("token")).toString().isEmpty());
        // Only the presence of these keys is checked, since their values may differ between
        // accounts; the token and the number are checked by value above.
        for (const char *key : {"id", "name", "avatar", "sex", "phone", "rule"})
            QVERIFY2(user.contains(QLatin1String(key)), key);
    } else if (code == -7) {
        verifyBlockedNotice(answer);
    } else {
        QVERIFY(!answer.value(QLatin1String("msg")).toString().isEmpty());
        // Undefined means the key is absent, which is stricter than an empty token. It also holds
        // when the answer has no data object, because dataOf() then gives an empty one.
        QVERIFY(dataOf(answer).value(QLatin1String("token")).isUndefined());
    }
}

void TestAccount::passwordNeverReachesTheConsole()
{
    // One accepted and one refused sign-in, so that what the service prints for either outcome is
    // in the output searched below.
    QVERIFY(!signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
    QVERIFY(signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("secret-typo")).isEmpty());
    // Read after both answers have arrived, so it covers what was printed while they were handled.
    const QString output = m_env.service.output();
    for (const QString &password : {QStringLiteral("tamrix123"), QStringLiteral("secret-typo")}) {
        QVERIFY(!output.contains(password));
        // The MD5 digest in hex is looked for as well, as it would give away the password's hash
        // even if the plain text stayed out of the output.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
        QVERIFY(!output.contains(digest));
    }
}

// Compares a seeded account with one registered on the spot, because both must come with a picture
// that can really be fetched.
void TestAccount::avatarIsServedWhereTheClientLooks()
{
    const QString mobile = QStringLiteral("13900000701");
    const QJsonObject seeded =
        answerOf(UserServer::loginByPassword(QStringLiteral("tamrix123"), QStringLiteral("13800000001")));
    // The inner call runs first and sends the code. If that fails it gives an empty text, the
    // sign-in is refused, and the code check in the loop reports it.
    const QJsonObject registered = answerOf(UserServer::sendSmsLogin(sendSmsCode(m_env.service, mobile), mobile));
    for (const QJsonObject &answer : {seeded, registered}) {
        QCOMPARE(codeOf(answer), 1);
        const QString avatar = dataOf(answer).value(QLatin1String("avatar")).toString();
        QVERIFY(!avatar.isEmpty());
        // The size is added to the path before getHandleSrc() makes the address, so the query has
        // to survive that step.
        const QString url = Utile::getHandleSrc(avatar + QStringLiteral("?w=140"));
        const auto picture = m_env.service.get(url);
        QCOMPARE(picture.status, 200);
        const QImage image = QImage::fromData(picture.body, "PNG");
        // Proves that the service scales to the width asked for. A body that is not a PNG gives a
        // null image of size 0 by 0 and fails here too.
        QCOMPARE(image.size(), QSize(140, 140));
    }
}

// Each row has a number of its own, because a second code for the same number is refused within
// the minute. A new row needs a number that no other test sends to.
void TestAccount::smsSignIn_data()
{
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("tried"); // "right", "wrong", "expired" or "twice"
    QTest::addColumn<int>("code");

    QTest::newRow("right code, known number") << "13800000002"
                                              << "right" << 1;
    QTest::newRow("right code registers a new number") << "13900000202"
                                                       << "right" << 1;
    QTest::newRow("wrong code") << "13900000203"
                                << "wrong" << 0;
    QTest::newRow("expired code") << "13900000204"
                                  << "expired" << 0;
    QTest::newRow("code used a second time") << "13900000205"
                                             << "twice" << 0;
    QTest::newRow("blocked account") << blockedMobile << "right" << -7;
}

void TestAccount::smsSignIn()
{
    QFETCH(QString, mobile);
    QFETCH(QString, tried);
    QFETCH(int, code);

    const QString sent = sendSmsCode(m_env.service, mobile);
    // sendSmsCode() gives an empty text when the captcha or the sending failed, so this stops the
    // test before it types a code that never existed.
    QCOMPARE(sent.size(), 6);
    QString typed = sent;
    // Adds one and wraps at a million, so the result always differs from the code sent and keeps
    // six digits: 000041 becomes 000042, and 999999 becomes 000000.
    if (tried == QLatin1String("wrong"))
        typed = QString::number((sent.toInt() + 1) % 1000000).rightJustified(6, QLatin1Char('0'));
    if (tried == QLatin1String("expired"))
        QCOMPARE(codeOf(m_env.service.call(QStringLiteral("/dev/sms/expire"), {{QStringLiteral("mobile"), mobile}})),
                 1);
    // The first use has to succeed, otherwise the refusal below would not show that using a code
    // spends it.
    if (tried == QLatin1String("twice"))
        QCOMPARE(codeOf(answerOf(UserServer::sendSmsLogin(sent, mobile))), 1);

    // Except in the wrong-code row this is the very code that was sent, so a refusal comes from
    // its state and not from its digits.
    const QJsonObject answer = answerOf(UserServer::sendSmsLogin(typed, mobile));
    QCOMPARE(codeOf(answer), code);
    if (code == 1) {
        QCOMPARE(dataOf(answer).value(QLatin1String("mobile")).toString(), mobile);
        QVERIFY(!dataOf(answer).value(QLatin1String("token")).toString().isEmpty());
        QVERIFY(!dataOf(answer).value(QLatin1String("name")).toString().isEmpty());
    } else if (code == -7) {
        verifyBlockedNotice(answer);
    } else {
        QVERIFY(!answer.value(QLatin1String("msg")).toString().isEmpty());
    }
}

void TestAccount::smsIsNotSentWithoutAnAcceptedCaptcha_data()
{
    QTest::addColumn<QString>("captcha");
    QTest::newRow("no puzzle at all") << "none";
    QTest::newRow("puzzle fetched but not solved") << "unsolved";
    QTest::newRow("solved puzzle, other answer") << "other-answer";
    QTest::newRow("solved puzzle used for a second number") << "reused";
}

// Each row prepares a token and an answer that lack one thing the service asks for, then tries to
// send. A refusal alone is not enough: the hook must also know of no message to that number.
void TestAccount::smsIsNotSentWithoutAnAcceptedCaptcha()
{
    QFETCH(QString, captcha);
    // Static, so it counts on across the rows: they get numbers ending in 301, 302, 303 and 304.
    // The reused row sends its first message to the number ending in 399, out of reach of this
    // counter.
    static int n = 0;
    const QString mobile = QStringLiteral("139000003%1").arg(++n, 2, 10, QLatin1Char('0'));

    // These defaults serve the row without a puzzle, with a token that was not fetched from the
    // service; the other rows overwrite both.
    QString token = QStringLiteral("made-up-token");
    QString pointJson = QStringLiteral("{\"x\":100,\"y\":5}");
    // The answer is the right one, but checkCaptchaV2() is never called, so the puzzle was not
    // accepted.
    if (captcha == QLatin1String("unsolved")) {
        const Puzzle p = newPuzzle(m_env.service);
        token = p.token;
        pointJson = pointJsonFor(p.gapX, p.key);
    } else if (captcha == QLatin1String("other-answer")) {
        // The token belongs to an accepted puzzle, while the answer sent with it is not the one
        // that was accepted.
        const auto solved = solvedCaptcha(m_env.service);
        token = solved.first;
        QVERIFY(!token.isEmpty());
        pointJson = EncryptUtil::aesEncode(QStringLiteral("{\"x\":1,\"y\":5}"), QStringLiteral("0123456789abcdef"));
    } else if (captcha == QLatin1String("reused")) {
        const auto solved = solvedCaptcha(m_env.service);
        std::tie(token, pointJson) = solved;
        // This first message must go out, as it is what spends the solved puzzle before the second
        // number tries it.
        QCOMPARE(codeOf(answerOf(UserServer::sendSmsV2(QStringLiteral("13900000399"), token, pointJson))), 1);
    }

    const QJsonObject answer = answerOf(UserServer::sendSmsV2(mobile, token, pointJson));
    QVERIFY(codeOf(answer) != 1);
    // Rules out a request that merely timed out or failed: answerOf() then gives code -1000, which
    // passes the line above, but no msg.
    QVERIFY(!answer.value(QLatin1String("msg")).toString().isEmpty());
    QCOMPARE(codeOf(m_env.service.call(QStringLiteral("/dev/sms/last"), {{QStringLiteral("mobile"), mobile}})), 0);
}

void TestAccount::smsCodeAppearsOnTheConsoleAndResendWaits()
{
    const QString mobile = QStringLiteral("13900000401");
    const QString code = sendSmsCode(m_env.service, mobile);
    QVERIFY(!code.isEmpty());
    QVERIFY(m_env.service.output().contains(QStringLiteral("SMS to %1: your TamrixTV code is %2").arg(mobile, code)));

    // Within the minute a second code is refused, and the first stays valid.
    const auto [token, pointJson] = solvedCaptcha(m_env.service);
    // The puzzle is freshly solved, so the refusal comes from the waiting time and not from a
    // spent captcha.
    QVERIFY(codeOf(answerOf(UserServer::sendSmsV2(mobile, token, pointJson))) != 1);
    QCOMPARE(codeOf(answerOf(UserServer::sendSmsLogin(code, mobile))), 1);
}

void TestAccount::refreshInfoFollowsTheToken()
{
    struct Case
    {
        const char *name;
        // No value means that no token is stored at all, which is a different case from a stored
        // token the service does not know.
        std::optional<QString> token;
        bool signedIn;
    };
    const QString token = signInWithPassword(QStringLiteral("13800000002"), QStringLiteral("tamrix456"));
    QVERIFY(!token.isEmpty());
    for (const Case &c : {Case{"valid token", token, true}, Case{"no token", std::nullopt, false},
                          Case{"made-up token", QStringLiteral("0123456789abcdef0123456789abcdef01234567"), false}}) {
        Utile::setToken(c.token);
        auto refresh = UserServer::refreshInfo();
        QVERIFY2(waitFor(refresh), c.name);
        const std::optional<UserModel> user = refresh.result();
        // Being signed out is an ordinary result without a value, not a failed future, so result()
        // can be read in all three cases.
        QVERIFY2(user.has_value() == c.signedIn, c.name);
        if (c.signedIn) {
            QCOMPARE(user->mobile.value_or(QString()), QStringLiteral("13800000002"));
            // Refreshing gives back the same token and does not issue a new one.
            QCOMPARE(user->token.value_or(QString()), token);
        }
    }
}

void TestAccount::deletedAccountsTokenStopsWorking()
{
    // The token was cleared by init(), so this asks for a deletion without an account behind it.
    QVERIFY(codeOf(answerOf(UserServer::deleteAccount())) != 1); // nobody signed in

    const QString mobile = QStringLiteral("13900000501");
    const QJsonObject first = answerOf(UserServer::sendSmsLogin(sendSmsCode(m_env.service, mobile), mobile));
    QCOMPARE(codeOf(first), 1);
    const QString token = dataOf(first).value(QLatin1String("token")).toString();
    const qint64 id = dataOf(first).value(QLatin1String("id")).toInteger();
    Utile::setToken(token);
    // Leaves something in the history, so that the empty list at the end means it was dropped and
    // not that it never existed.
    QCOMPARE(codeOf(answerOf(UserMovieServer::savePlayData(1, 1, 10, 60))), 1);

    QCOMPARE(codeOf(answerOf(UserServer::deleteAccount())), 1);
    auto refresh = UserServer::refreshInfo();
    QVERIFY(waitFor(refresh));
    QVERIFY(!refresh.result().has_value());
    // Stored again so that the next request surely carries the old token, whatever the deletion
    // and the refresh did to the stored one.
    Utile::setToken(token);
    auto lists = UserMovieServer::getRecentListV2();
    QVERIFY(waitFor(lists));
    // The same dead token shows in two ways: refreshInfo() ends without a value, while this call
    // fails with an HttpError.
    const auto error = failureAs<HttpError>(lists);
    QVERIFY(error.has_value());
    QCOMPARE(error->statusCode(), 401);

    // The number can sign up again, as a new account with nothing kept.
    m_env.service.call(QStringLiteral("/dev/sms/expire"), {{QStringLiteral("mobile"), mobile}});
    // The earlier code was expired first, because a second code for one number is refused within
    // the minute.
    const QJsonObject again = answerOf(UserServer::sendSmsLogin(sendSmsCode(m_env.service, mobile), mobile));
    QCOMPARE(codeOf(again), 1);
    // A new id shows that the old account was not simply switched on again.
    QVERIFY(dataOf(again).value(QLatin1String("id")).toInteger() != id);
    Utile::setToken(dataOf(again).value(QLatin1String("token")).toString());
    const QJsonObject recent = answerOf(UserMovieServer::getRecentListV2());
    QCOMPARE(codeOf(recent), 1);
    QVERIFY(dataOf(recent).value(QLatin1String("list")).toArray().isEmpty());
}

void TestAccount::resetForgetsTokensAndRestoresTheSeed()
{
    const QString mobile = QStringLiteral("13900000601");
    const QJsonObject signedUp = answerOf(UserServer::sendSmsLogin(sendSmsCode(m_env.service, mobile), mobile));
    QCOMPARE(codeOf(signedUp), 1);
    Utile::setToken(dataOf(signedUp).value(QLatin1String("token")).toString());

    QCOMPARE(codeOf(m_env.service.call(QStringLiteral("/dev/reset"))), 1);
    auto refresh = UserServer::refreshInfo();
    QVERIFY(waitFor(refresh));
    // The client still has its token stored; it is the service that no longer knows it.
    QVERIFY(!refresh.result().has_value());
    QVERIFY(!signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
    // The blocked account must come back blocked, not as an ordinary member.
    QCOMPARE(codeOf(answerOf(UserServer::loginByPassword(QStringLiteral("tamrix789"), blockedMobile))), -7);
}

// Supplies main(). The moc file is included after it because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestAccount)
#include "tst_account.moc"
