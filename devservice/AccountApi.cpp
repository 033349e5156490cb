// Sign-in by QR ticket, SMS code and password; the user refresh and account deletion;
// the test hooks that scan a ticket and read an SMS code.
#include "AccountPictures.h"
#include "ApiFields.h"
#include "CaptchaApi.h"
#include "DevService.h"
#include "DevUserData.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace tamrix::dev {

namespace {

// A ticket counts as live while its expires value is greater than the current second, so one made
// at second 1000 still answers at 1299 and is refused from 1300 on.
constexpr qint64 qrLifetimeSeconds = 300;
constexpr qint64 smsLifetimeSeconds = 300;
// The send route blocks while created is greater than now minus this value: a code made at second
// 1000 still blocks at 1059, and at 1060 a new one may be sent.
constexpr qint64 smsResendSeconds = 60; // the client counts the same minute down
// Wrong entries raise the counter of one code. Once it stands at 5, that code is refused as
// expired, even if the right digits are typed then.
constexpr int smsMaxAttempts = 5;

// QR ticket states; 2, 1, 8 and -7 are the codes the poll answers with.
enum QrStatus { QrWaiting = 2, QrScanned = 1, QrDeclined = 8, QrBlocked = -7, QrUsed = 0 };

const QString msgNotSignedIn = QStringLiteral("تېخى كىرمىدىڭىز");
const QString msgBadMobile = QStringLiteral("تېلىفۇن نومۇرى خاتا");
const QString msgQrExpired = QStringLiteral("ئىككى ئۆلچەملىك كودنىڭ ۋاقتى ئۆتتى، يېڭىلاڭ");
const QString msgDeclined = QStringLiteral("تېلېفوندا كىرىش رەت قىلىندى");
const QString msgWrongPassword = QStringLiteral("تېلىفۇن نومۇرى ياكى مەخپىي نومۇر خاتا");
const QString msgWrongCode = QStringLiteral("تەستىق كودى خاتا");
const QString msgCodeExpired = QStringLiteral("تەستىق كودىنىڭ ۋاقتى ئۆتتى، قايتا يوللاڭ");
const QString msgCaptchaFirst = QStringLiteral("ئاۋۋال دەلىللەڭ");
const QString msgWait = QStringLiteral("تەتۈر ساناق توشقاندىن كېيىن قايتا سىناڭ");
const QString msgServer = QStringLiteral("مۇلازىمېتىردا خاتالىق كۆرۈلدى");

// The service's console; the SMS line is the stand-in for a text message.
void console(const QString &line)
{
    // The QByteArray made by toLocal8Bit is a temporary that lives until the end of this
    // statement, which is long enough for fputs to read its pointer.
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe or a file is held back in a buffer, so without the flush a code could stay
    // unseen while someone waits for it.
    std::fflush(stdout);
}

// Joins the general server message with the driver's own text. Call it on the query that failed
// and before that query runs again, since lastError belongs to the last execution.
QString sqlProblem(const QSqlQuery &q)
{
    return msgServer + QStringLiteral(": ") + q.lastError().text();
}

// The answer every sign-in gives for an account: the user with a fresh token, or the
// blocked-account notice.
ApiAnswer signIn(DevUserData &users, const DevUserData::Account &account)
{
    // Tested before issueToken, so a blocked account gets no new token. The client receives the
    // whole notice object as data, and the notice's title doubles as the message.
    if (account.blockedNotice)
        return ApiAnswer::fail(-7, account.blockedNotice->value(QLatin1String("title")).toString(),
                               *account.blockedNotice);
    // An empty text stands for a token that could not be issued. It must stop here, or the client
    // would take the answer for a sign-in and hold a token that identifies nobody.
    const QString token = users.issueToken(account.id);
    if (token.isEmpty())
        return ApiAnswer::fail(0, msgServer);
    return ApiAnswer::ok(DevUserData::userJson(account, token));
}

// Finds the account of a number or registers it. The number's form is not checked here, so both
// callers run isMobile first; an empty result means that no account could be made, and they answer
// with the server error.
std::optional<DevUserData::Account> accountForSignIn(DevUserData &users, const QString &mobile)
{
    if (auto account = users.accountByMobile(mobile))
        return account;
    return users.createAccount(mobile);
}

// Returns an empty text on success, otherwise the driver's message. The || chain stops at the
// first statement that fails, so lastError speaks of that statement. IF NOT EXISTS lets the
// function run again on a database that already has the tables.
QString createTables(QSqlDatabase &db)
{
    QSqlQuery q(db);
    // user_id may be NULL because a ticket exists before anyone has scanned it. The index on
    // (mobile, id) further down serves the lookups that take the newest code of one number.
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS qr_tickets ("
                               " uniq_id TEXT PRIMARY KEY,"
                               " status INTEGER NOT NULL,"
                               " user_id INTEGER REFERENCES accounts(id) ON DELETE CASCADE,"
                               " created INTEGER NOT NULL,"
                               " expires INTEGER NOT NULL)"))
        || !q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sms_codes ("
                                  " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                  " mobile TEXT NOT NULL,"
                                  " code TEXT NOT NULL,"
                                  " created INTEGER NOT NULL,"
                                  " expires INTEGER NOT NULL,"
                                  " attempts INTEGER NOT NULL DEFAULT 0,"
                                  " used INTEGER NOT NULL DEFAULT 0)"))
        || !q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS sms_codes_mobile ON sms_codes (mobile, id)")))
        return q.lastError().text();
    return {};
}

// The routes pass one qr_tickets row along. get_qrcode inserts it as waiting, the scan hook turns
// it into scanned, declined or blocked and notes the account, and checkQrLogin reads the outcome
// and marks a scanned ticket as used. Each change of status names the expected old status in its
// WHERE clause, so a ticket moves forward and two requests cannot both win the same step.
void registerQr(DevService &service)
{
    // The handlers run long after this function has returned. Capturing users by reference still
    // works because it names the object owned elsewhere that service.users() refers to, not a
    // local copy; that object has to outlive the routes.
    DevUserData &users = service.users();

    service.apiRoute(QStringLiteral("/tvapi/LoginController/get_qrcode"), [&service](const DevRequest &request) {
        // Source::None still demands a POST and refuses any body, so a stray field in this request
        // is reported and not silently ignored.
        ApiFields fields(request, ApiFields::Source::None);
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        // The picture route accepts an id of exactly 32 letters or digits. If the length changes
        // here, its pattern has to change too, or each picture would answer 404.
        const QString uniqId = DevUserData::randomText(32);
        QSqlQuery q(service.db());
        q.prepare(QStringLiteral("INSERT INTO qr_tickets (uniq_id, status, created, expires) VALUES (?, ?, ?, ?)"));
        q.addBindValue(uniqId);
        q.addBindValue(int(QrWaiting));
        q.addBindValue(service.nowSeconds());
        q.addBindValue(service.nowSeconds() + qrLifetimeSeconds);
        if (!q.exec())
            return ApiAnswer::fail(0, sqlProblem(q));
        // The client shows the picture behind img_url and polls checkQrLogin with id. The path is
        // appended to apiBaseUrl without a separator, so the base must end in a slash.
        return ApiAnswer::ok(QJsonObject{
            {QStringLiteral("img_url"),
             QString(service.profile().apiBaseUrl + QStringLiteral("qrcode/") + uniqId + QStringLiteral(".png"))},
            {QStringLiteral("id"), uniqId}});
    });

    // The QR picture. It encodes the address a phone would open to confirm the ticket.
    service.api().routePrefix(QStringLiteral("/qrcode/"), [&service](const DevRequest &request) {
        if (request.method != "GET")
            return DevReply::error(405, QStringLiteral("GET only"));
        // Static, so the pattern is compiled once. Its anchors and fixed length turn away longer
        // paths, and the captured group is the bare ticket id without the extension.
        static const QRegularExpression name(QStringLiteral("^/qrcode/([0-9A-Za-z]{32})\\.png$"));
        const auto match = name.match(request.path);
        if (!match.hasMatch())
            return DevReply::error(404, QStringLiteral("no such QR picture"));
        QSqlQuery q(service.db());
        // Status is not asked for: the picture of a ticket that has already been scanned can still
        // be fetched until the ticket expires.
        q.prepare(QStringLiteral("SELECT 1 FROM qr_tickets WHERE uniq_id = ? AND expires > ?"));
        q.addBindValue(match.captured(1));
        q.addBindValue(service.nowSeconds());
        if (!q.exec() || !q.next())
            return DevReply::error(404, QStringLiteral("no such QR ticket, or it has expired"));
        // The encoded address uses the path qr/ and differs from the picture's own address under
        // qrcode/.
        const QByteArray png =
            accountPictures::qrPng(service.profile().apiBaseUrl + QStringLiteral("qr/") + match.captured(1));
        if (png.isEmpty())
            return DevReply::error(500, QStringLiteral("cannot draw the QR code"));
        return DevReply::bytes(png, QByteArrayLiteral("image/png"));
    });

    service.apiRoute(
        QStringLiteral("/tvapi/loginController/checkQrLogin"), [&service, &users](const DevRequest &request) {
            ApiFields fields(request, ApiFields::Source::Body);
            const QString uniqId = fields.text(QStringLiteral("uniq_id"));
            if (!fields.ok())
                return ApiAnswer::badRequest(fields.error());
            QSqlQuery q(service.db());
            q.prepare(QStringLiteral("SELECT status, user_id, expires FROM qr_tickets WHERE uniq_id = ?"));
            q.addBindValue(uniqId);
            if (!q.exec())
                return ApiAnswer::fail(0, sqlProblem(q));
            // An unknown id and an expired ticket get the same answer. Expiry is tested before the
            // status, so a ticket that was scanned in time but not polled in time no longer signs
            // in.
            if (!q.next() || q.value(2).toLongLong() <= service.nowSeconds())
                return ApiAnswer::fail(3, msgQrExpired);
            const int status = q.value(0).toInt();
            // A NULL user_id reads as 0 here. That does no harm, because the value is used just
            // for the scanned and blocked states, and the scan writes the account together with
            // the status.
            const qint64 userId = q.value(1).toLongLong();
            switch (status) {
            case QrWaiting:
                return ApiAnswer::fail(2, QStringLiteral("سىكانېرلاشنى كۈتۈۋاتىدۇ"));
            case QrDeclined:
                return ApiAnswer::fail(8, msgDeclined);
            case QrScanned: {
                // A ticket signs in once: a second poll with the same id gets nothing.
                QSqlQuery used(service.db());
                // The old status in the WHERE clause makes this update the deciding step. If two
                // polls both read the ticket as scanned, the first changes one row and the second
                // changes none, so a single token is issued.
                used.prepare(QStringLiteral("UPDATE qr_tickets SET status = ? WHERE uniq_id = ? AND status = ?"));
                used.addBindValue(int(QrUsed));
                used.addBindValue(uniqId);
                used.addBindValue(int(QrScanned));
                if (!used.exec() || used.numRowsAffected() != 1)
                    return ApiAnswer::fail(3, msgQrExpired);
                // The account is loaded again because it may have been deleted between scan and
                // poll. The ticket is already spent by then, so the client has to fetch a new one.
                const auto account = users.account(userId);
                if (!account)
                    return ApiAnswer::fail(3, msgQrExpired);
                return signIn(users, *account);
            }
            case QrBlocked:
                // A blocked ticket is not marked as used, so repeated polls show the notice again
                // until it expires. If the block has been lifted since the scan, the answer is an
                // expired ticket and not a sign-in.
                if (const auto account = users.account(userId); account && account->blockedNotice)
                    return signIn(users, *account);
                return ApiAnswer::fail(3, msgQrExpired);
            // Reached by a used ticket, that is by any poll after the one that signed in, as well
            // as by a status outside the enum.
            default:
                return ApiAnswer::fail(3, msgQrExpired);
            }
        });

    // Test hook: the phone of `mobile` scans the ticket (and confirms it, or declines with
    // "decline": true). An unknown number gets an account, as a first scan would. Without
    // "uniq_id" it scans the newest waiting ticket (the one a client window shows).
    service.apiRoute(QStringLiteral("/dev/qr/scan"), [&service, &users](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        // A missing uniq_id and an empty one both lead to the search for the newest ticket. One of
        // the wrong type does not: it leaves an error in fields, which the ok() check below
        // reports.
        QString uniqId = fields.optionalText(QStringLiteral("uniq_id")).value_or(QString());
        const QString mobile = fields.text(QStringLiteral("mobile"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        if (uniqId.isEmpty()) {
            QSqlQuery newest(service.db());
            // Several tickets can share a created value, as it counts whole seconds. The rowid
            // then decides, so the one inserted last is picked.
            newest.prepare(QStringLiteral("SELECT uniq_id FROM qr_tickets WHERE status = ? AND expires > ?"
                                          " ORDER BY created DESC, rowid DESC LIMIT 1"));
            newest.addBindValue(int(QrWaiting));
            newest.addBindValue(service.nowSeconds());
            if (!newest.exec())
                return ApiAnswer::fail(0, sqlProblem(newest));
            if (!newest.next())
                return ApiAnswer::fail(0, QStringLiteral("no waiting ticket"));
            uniqId = newest.value(0).toString();
        }
        // Read straight from the body, without the type check that ApiFields makes: a missing
        // value or one that is not a boolean, such as the text "true", counts as false and
        // confirms the scan.
        const bool decline = fields.body().value(QLatin1String("decline")).toBool(false);
        // Has to come before accountForSignIn, which would otherwise register an account for a
        // malformed number.
        if (!DevUserData::isMobile(mobile))
            return ApiAnswer::fail(0, msgBadMobile);
        const auto account = accountForSignIn(users, mobile);
        if (!account)
            return ApiAnswer::fail(0, msgServer);
        // Declining wins over a block: a blocked account that sends "decline": true stores 8, and
        // without it stores -7. The notice is therefore shown just for a scan that tried to sign
        // in.
        const int status = decline ? QrDeclined : account->blockedNotice ? QrBlocked : QrScanned;
        QSqlQuery q(service.db());
        // Status and account are written in one statement, so a poll cannot see a scanned ticket
        // without its user. A second scan finds the status no longer waiting, changes no row and
        // leaves the first scan's account in place.
        q.prepare(QStringLiteral("UPDATE qr_tickets SET status = ?, user_id = ?"
                                 " WHERE uniq_id = ? AND status = ? AND expires > ?"));
        q.addBindValue(status);
        q.addBindValue(account->id);
        q.addBindValue(uniqId);
        q.addBindValue(int(QrWaiting));
        q.addBindValue(service.nowSeconds());
        if (!q.exec() || q.numRowsAffected() != 1)
            return ApiAnswer::fail(0, QStringLiteral("no waiting ticket with that id (expired or already scanned)"));
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("uniq_id"), uniqId},
                                         {QStringLiteral("status"), status},
                                         {QStringLiteral("user_id"), account->id}});
    });

    // Test hook: the ticket runs out now.
    service.apiRoute(QStringLiteral("/dev/qr/expire"), [&service](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        const QString uniqId = fields.text(QStringLiteral("uniq_id"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        QSqlQuery q(service.db());
        q.prepare(QStringLiteral("UPDATE qr_tickets SET expires = ? WHERE uniq_id = ?"));
        // The poll refuses a ticket whose expires is less than or equal to now, so the current
        // second is enough to end it at once; no subtraction is needed.
        q.addBindValue(service.nowSeconds());
        q.addBindValue(uniqId);
        if (!q.exec() || q.numRowsAffected() != 1)
            return ApiAnswer::fail(0, QStringLiteral("no ticket with that id"));
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("uniq_id"), uniqId}});
    });
}

// A code starts in sendSmsV2, which spends an accepted captcha and stores a row in sms_codes.
// smsLogin reads the newest row of the number, marks it used or counts a wrong try, and then signs
// in. The two test hooks read and age the same rows, so they see just what the real routes see.
void registerSms(DevService &service)
{
    DevUserData &users = service.users();

    service.apiRoute(QStringLiteral("/api/LoginV2/sendSmsV2"), [&service](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        const QString mobile = fields.text(QStringLiteral("mobile"));
        const QString token = fields.text(QStringLiteral("token"));
        const QString pointJson = fields.text(QStringLiteral("pointJson"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        if (!DevUserData::isMobile(mobile))
            return ApiAnswer::fail(0, msgBadMobile);

        // Read once, so that the waiting check, created and expires all rest on the same second
        // even if the clock ticks during the request.
        const qint64 now = service.nowSeconds();
        QSqlQuery recent(service.db());
        // Used and expired codes count as well: the wait depends on when a code was created, so
        // signing in at once does not open the way for another message.
        recent.prepare(QStringLiteral("SELECT 1 FROM sms_codes WHERE mobile = ? AND created > ?"));
        recent.addBindValue(mobile);
        recent.addBindValue(now - smsResendSeconds);
        if (!recent.exec())
            return ApiAnswer::fail(0, sqlProblem(recent));
        if (recent.next())
            return ApiAnswer::fail(0, msgWait);
        // Checked after the wait so that a refused request does not burn the captcha.
        if (!takeAcceptedCaptcha(service, token, pointJson))
            return ApiAnswer::fail(0, msgCaptchaFirst);

        // bounded(1000000) yields 0 to 999999, and the field width of 6 with '0' as fill keeps the
        // leading zeros: 42 becomes "000042". The code is stored and compared as text, so those
        // zeros matter.
        const QString code =
            QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
        QSqlQuery q(service.db());
        q.prepare(QStringLiteral("INSERT INTO sms_codes (mobile, code, created, expires) VALUES (?, ?, ?, ?)"));
        q.addBindValue(mobile);
        q.addBindValue(code);
        q.addBindValue(now);
        q.addBindValue(now + smsLifetimeSeconds);
        if (!q.exec())
            return ApiAnswer::fail(0, sqlProblem(q));
        // Number and code go into a single arg() call, which fills both places in one pass; the
        // second call then fills %3 with 300 / 60 = 5.
        console(QStringLiteral("SMS to %1: your TamrixTV code is %2 (valid for %3 minutes)")
                    .arg(mobile, code)
                    .arg(smsLifetimeSeconds / 60));
        // The data stays empty on purpose of the flow: the code reaches the user through the
        // console line or the test hook, not through this answer.
        return ApiAnswer::ok(QJsonObject{}, QStringLiteral("تەستىق كودى يوللاندى"));
    });

    service.apiRoute(QStringLiteral("/api/LoginV2/smsLogin"), [&service, &users](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        const QString code = fields.text(QStringLiteral("code"));
        const QString mobile = fields.text(QStringLiteral("mobile"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        if (!DevUserData::isMobile(mobile))
            return ApiAnswer::fail(0, msgBadMobile);

        // Only the newest code of the number counts.
        QSqlQuery q(service.db());
        // Ordered by id and not by created, because ids grow with each insert while the clock's
        // seconds can repeat. Sending a new code thus makes the older ones useless.
        q.prepare(QStringLiteral("SELECT id, code, expires, attempts, used FROM sms_codes"
                                 " WHERE mobile = ? ORDER BY id DESC LIMIT 1"));
        q.addBindValue(mobile);
        if (!q.exec())
            return ApiAnswer::fail(0, sqlProblem(q));
        // next() must be the first test, since the values can be read just when it has found a
        // row. No code at all, a used one, an expired one and one with too many wrong tries share
        // one message, which tells the user to request another.
        if (!q.next() || q.value(4).toInt() != 0 || q.value(2).toLongLong() <= service.nowSeconds()
            || q.value(3).toInt() >= smsMaxAttempts)
            return ApiAnswer::fail(0, msgCodeExpired);
        const qint64 id = q.value(0).toLongLong();
        const bool right = q.value(1).toString() == code;

        // The result is written before it is answered. If the write fails, the request ends in an
        // error, so a wrong try cannot go uncounted and a right code cannot sign in while still
        // marked as unused. Five wrong tries take attempts from 0 to 5, and the sixth request
        // stops at the check above.
        QSqlQuery mark(service.db());
        mark.prepare(right ? QStringLiteral("UPDATE sms_codes SET used = 1 WHERE id = ?")
                           : QStringLiteral("UPDATE sms_codes SET attempts = attempts + 1 WHERE id = ?"));
        mark.addBindValue(id);
        if (!mark.exec())
            return ApiAnswer::fail(0, sqlProblem(mark));
        if (!right)
            return ApiAnswer::fail(0, msgWrongCode);

        // Signing in by SMS registers a number that has no account yet.
        const auto account = accountForSignIn(users, mobile);
        if (!account)
            return ApiAnswer::fail(0, msgServer);
        return signIn(users, *account);
    });

    // Test hook: the newest code sent to a number.
    service.apiRoute(QStringLiteral("/dev/sms/last"), [&service](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        const QString mobile = fields.text(QStringLiteral("mobile"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        // Neither expiry nor use filters the row. Both are returned with the code, so a test can
        // tell a fresh code from a spent one.
        QSqlQuery q(service.db());
        q.prepare(
            QStringLiteral("SELECT code, expires, used FROM sms_codes WHERE mobile = ? ORDER BY id DESC LIMIT 1"));
        q.addBindValue(mobile);
        if (!q.exec() || !q.next())
            return ApiAnswer::fail(0, QStringLiteral("no code was sent to that number"));
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("mobile"), mobile},
                                         {QStringLiteral("code"), q.value(0).toString()},
                                         {QStringLiteral("expires"), q.value(1).toLongLong()},
                                         {QStringLiteral("used"), q.value(2).toInt() != 0}});
    });

    // Test hook: every code of the number runs out now (and a new one may be sent at once).
    service.apiRoute(QStringLiteral("/dev/sms/expire"), [&service](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        const QString mobile = fields.text(QStringLiteral("mobile"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        QSqlQuery q(service.db());
        // Two columns have to move. expires set to now ends the codes, and created set to now
        // minus 60 just passes the send route's test, which blocks while created is greater than
        // that value.
        q.prepare(QStringLiteral("UPDATE sms_codes SET expires = ?, created = ? WHERE mobile = ?"));
        q.addBindValue(service.nowSeconds());
        q.addBindValue(service.nowSeconds() - smsResendSeconds);
        q.addBindValue(mobile);
        if (!q.exec())
            return ApiAnswer::fail(0, sqlProblem(q));
        // A number without codes is no error here: the answer is a success with "expired" at 0.
        return ApiAnswer::ok(
            QJsonObject{{QStringLiteral("mobile"), mobile}, {QStringLiteral("expired"), q.numRowsAffected()}});
    });
}

// Password sign-in ends in the same signIn as the other two ways. The refresh and the deletion
// learn the member from service.userOf, and the picture routes answer plain GET requests without
// the JSON envelope.
void registerPasswordAndAccount(DevService &service)
{
    DevUserData &users = service.users();

    service.apiRoute(QStringLiteral("/api/loginV2/loginByPhone"), [&users](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        const QString password = fields.text(QStringLiteral("password"));
        const QString mobile = fields.text(QStringLiteral("mobile"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        // The client sends the digest only; anything else means a password left the client.
        static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{32}$"));
        if (!digest.match(password).hasMatch())
            return ApiAnswer::badRequest(QStringLiteral("\"password\" must be the lowercase hex MD5 of the password"));
        const auto account = users.accountByMobile(mobile);
        // One answer for an unknown number and a wrong password: no probing for accounts.
        if (!account || account->passwordMd5.isEmpty() || account->passwordMd5 != password)
            return ApiAnswer::fail(0, msgWrongPassword);
        // Reached after the digest has matched, so the notice of a blocked account is shown just
        // to someone who knows its password.
        return signIn(users, *account);
    });

    service.apiRoute(
        QStringLiteral("/api/UserCenter/refreshInfo"),
        [&service, &users](const DevRequest &request) {
            ApiFields fields(request, ApiFields::Source::None);
            if (!fields.ok())
                return ApiAnswer::badRequest(fields.error());
            const auto userId = service.userOf(request);
            // Two cases end as "not signed in": a request that belongs to no user, and a user id
            // whose account no longer exists.
            const auto account = userId ? users.account(*userId) : std::nullopt;
            if (!account)
                return ApiAnswer::fail(0, msgNotSignedIn);
            // The token from the request header is put back into the user data. A refresh
            // therefore issues no new token, and the client may store the answer as it would store
            // one from a sign-in.
            return ApiAnswer::ok(
                DevUserData::userJson(*account, QString::fromUtf8(request.header(QByteArrayLiteral("token")))));
        },
        true);

    service.apiRoute(QStringLiteral("/api/UserCenter/deleteAccount"), [&service, &users](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        // The account to delete comes from the sign-in of the request and not from a body field,
        // so a member cannot name someone else's id.
        const auto userId = service.userOf(request);
        if (!userId)
            return ApiAnswer::fail(0, msgNotSignedIn);
        if (!users.deleteAccount(*userId))
            return ApiAnswer::fail(0, msgServer);
        return ApiAnswer::ok(QJsonObject{}, QStringLiteral("ئاكونت ئۆچۈرۈلدى"));
    });

    // Members' pictures, "?w=" wide (the client may ask for a size).
    service.api().routePrefix(QStringLiteral("/user/avatar/"), [&users](const DevRequest &request) {
        if (request.method != "GET")
            return DevReply::error(405, QStringLiteral("GET only"));
        // At most 12 digits, so the largest id is 999999999999. That fits a qint64, and the
        // toLongLong calls below cannot overflow.
        static const QRegularExpression name(QStringLiteral("^/user/avatar/([0-9]{1,12})\\.png$"));
        const auto match = name.match(request.path);
        if (!match.hasMatch() || !users.account(match.captured(1).toLongLong()))
            return DevReply::error(404, QStringLiteral("no such member picture"));
        int side = 200;
        if (request.query.hasQueryItem(QStringLiteral("w"))) {
            bool isNumber = false;
            side = request.query.queryItemValue(QStringLiteral("w")).toInt(&isNumber);
            // The side is squared when the picture is made, so the upper limit bounds the memory:
            // 800 by 800 pixels at 4 bytes are 2,560,000 bytes. Both 16 and 800 are allowed.
            if (!isNumber || side < 16 || side > 800)
                return DevReply::error(400, QStringLiteral("\"w\" must be 16..800"));
        }
        return DevReply::bytes(accountPictures::avatarPng(match.captured(1).toLongLong(), side),
                               QByteArrayLiteral("image/png"));
    });

    // The picture of the blocked-account notice.
    service.api().route(QStringLiteral("/account/notice.png"), [](const DevRequest &request) {
        if (request.method != "GET")
            return DevReply::error(405, QStringLiteral("GET only"));
        return DevReply::bytes(accountPictures::noticePng(), QByteArrayLiteral("image/png"));
    });
}

} // namespace

void registerAccountApi(DevService &service)
{
    // Hands over the function that creates this API's tables. registerCaptchaApi does the same for
    // captcha_puzzles, which sendSmsV2 needs: without that table no captcha could be spent and no
    // code sent.
    service.addSchema(&createTables);
    registerCaptchaApi(service);
    registerQr(service);
    registerSms(service);
    registerPasswordAndAccount(service);
}

} // namespace tamrix::dev
