// The slider captcha in front of the SMS code: a puzzle per request, the answer
// deciphered with the puzzle's own key and checked against the gap, each puzzle once.
#include "CaptchaApi.h"

#include "ApiFields.h"
#include "CaptchaPuzzle.h"
#include "DevService.h"
#include "DevUserData.h"
#include "net/EncryptUtil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace tamrix::dev {

namespace {

// Counted from the drawing of the puzzle; the check route stops finding it once this time has
// passed.
constexpr qint64 puzzleLifetimeSeconds = 120;
constexpr qint64 acceptedLifetimeSeconds = 300; // time to ask for the SMS after solving
constexpr double tolerance = 5.0;               // pixels either side of the gap
constexpr double pointY = 5.0;                  // the client always sends this height

// There is no state for a failed or spent puzzle, because both are deleted.
enum PuzzleState { Open = 0, Accepted = 1 };

// Returns an empty text on success. point_json stays NULL until an answer is accepted, and changed
// holds the time of drawing first and the time of acceptance later, so each state has its own
// lifetime counted from it.
QString createTables(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS captcha_puzzles ("
                               " token TEXT PRIMARY KEY,"
                               " secret_key TEXT NOT NULL,"
                               " gap_x INTEGER NOT NULL,"
                               " gap_y INTEGER NOT NULL,"
                               " state INTEGER NOT NULL,"
                               " point_json TEXT,"
                               " changed INTEGER NOT NULL)")))
        return q.lastError().text();
    return {};
}

// The captcha service knows its clients by this header.
bool fromKnownClient(const DevService &service, const DevRequest &request)
{
    // Presence is tested separately, so that a request without the header cannot pass as equal to
    // an empty id in the profile.
    return request.hasHeader(QByteArrayLiteral("serial-id"))
        && QString::fromUtf8(request.header(QByteArrayLiteral("serial-id"))) == service.profile().captchaSerialId;
}

// The refusal is told twice: as code 0 in the envelope and as repCode with success false inside
// the data.
ApiAnswer refused(const QString &repCode, const QString &msg)
{
    return ApiAnswer::fail(0, msg,
                           QJsonObject{{QStringLiteral("repCode"), repCode}, {QStringLiteral("success"), false}});
}

// The x of an answer, or nothing when it cannot be read or has the wrong height.
std::optional<double> pointX(const QString &pointJson, const QString &key)
{
    QString text = pointJson;
    // With an empty key the text is read as plain JSON; otherwise it is deciphered first, and a
    // text that cannot be deciphered counts as a wrong answer and not as a server error.
    if (!key.isEmpty()) {
        try {
            text = EncryptUtil::aesDecode(pointJson, key);
        } catch (const EncryptError &) {
            return std::nullopt;
        }
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject point = doc.object();
    const QJsonValue x = point.value(QLatin1String("x"));
    const QJsonValue y = point.value(QLatin1String("y"));
    // Exactly the two members x and y are allowed, both as numbers. {"x":120,"y":5} gives 120,
    // while a third member or a y of 6 gives nothing.
    if (point.size() != 2 || !x.isDouble() || !y.isDouble() || y.toDouble() != pointY)
        return std::nullopt;
    return x.toDouble();
}

} // namespace

// Tests and spends an accepted puzzle in a single DELETE, so of two requests with the same token
// just one gets true. pointJson must be the very text that was accepted, character for character;
// the same point enciphered differently does not match. Expired, unknown and already spent
// puzzles, as well as a database error, all give false.
bool takeAcceptedCaptcha(DevService &service, const QString &token, const QString &pointJson)
{
    QSqlQuery q(service.db());
    q.prepare(
        QStringLiteral("DELETE FROM captcha_puzzles WHERE token = ? AND state = ? AND point_json = ? AND changed > ?"));
    q.addBindValue(token);
    q.addBindValue(int(Accepted));
    q.addBindValue(pointJson);
    q.addBindValue(service.nowSeconds() - acceptedLifetimeSeconds);
    return q.exec() && q.numRowsAffected() == 1;
}

void registerCaptchaApi(DevService &service)
{
    service.addSchema(&createTables);

    service.apiRoute(QStringLiteral("/api/LoginV2/getCaptchaV2"), [&service](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        // Called for its check alone: the number must be present as a text, but it is not stored,
        // so the puzzle is not tied to it.
        fields.text(QStringLiteral("mobile"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        if (!fromKnownClient(service, request))
            return ApiAnswer::fail(0, QStringLiteral("unknown captcha client (\"serial-id\")"));

        const CaptchaPuzzle puzzle = CaptchaPuzzle::draw(QRandomGenerator::system()->generate());
        const QString token = DevUserData::randomText(32);
        // A fresh key for each puzzle. It is stored with the row and also sent to the client,
        // which needs it to encipher the point that checkCaptchaV2 later deciphers.
        const QString key = DevUserData::randomText(16);
        QSqlQuery q(service.db());
        q.prepare(QStringLiteral("INSERT INTO captcha_puzzles (token, secret_key, gap_x, gap_y, state, changed)"
                                 " VALUES (?, ?, ?, ?, ?, ?)"));
        q.addBindValue(token);
        q.addBindValue(key);
        q.addBindValue(puzzle.gapX);
        q.addBindValue(puzzle.gapY);
        q.addBindValue(int(Open));
        q.addBindValue(service.nowSeconds());
        if (!q.exec())
            return ApiAnswer::fail(0, q.lastError().text());
        // The client gets both pictures but not gap_x, which stays in the table for the
        // comparison.
        return ApiAnswer::ok(QJsonObject{
            {QStringLiteral("originalImageBase64"),
             QString::fromLatin1(CaptchaPuzzle::png(puzzle.background).toBase64())},
            {QStringLiteral("jigsawImageBase64"), QString::fromLatin1(CaptchaPuzzle::png(puzzle.piece).toBase64())},
            {QStringLiteral("secretKey"), key},
            {QStringLiteral("token"), token}});
    });

    service.apiRoute(QStringLiteral("/api/LoginV2/checkCaptchaV2"), [&service](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        const QString pointJson = fields.text(QStringLiteral("pointJson"));
        const QString captchaType = fields.text(QStringLiteral("captchaType"));
        const QString token = fields.text(QStringLiteral("token"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        if (captchaType != QLatin1String("blockPuzzle"))
            return ApiAnswer::badRequest(QStringLiteral("\"captchaType\" must be \"blockPuzzle\""));
        if (!fromKnownClient(service, request))
            return ApiAnswer::fail(0, QStringLiteral("unknown captcha client (\"serial-id\")"));

        QSqlQuery q(service.db());
        // Asking for the open state means that an accepted puzzle cannot be answered a second
        // time; it is refused like an expired one.
        q.prepare(QStringLiteral(
            "SELECT secret_key, gap_x FROM captcha_puzzles WHERE token = ? AND state = ? AND changed > ?"));
        q.addBindValue(token);
        q.addBindValue(int(Open));
        q.addBindValue(service.nowSeconds() - puzzleLifetimeSeconds);
        if (!q.exec() || !q.next())
            return refused(QStringLiteral("6110"), QStringLiteral("دەلىللەشنىڭ ۋاقتى ئۆتتى، قايتا سىناڭ"));
        const QString key = q.value(0).toString();
        const int gapX = q.value(1).toInt();

        // One try per puzzle: a wrong answer ends it, a right one waits for the SMS request.
        const auto x = pointX(pointJson, key);
        // An unreadable answer has no x and is wrong at once. With the gap at 120, anything from
        // 115 to 125 is accepted, both ends included, and 125.5 is not.
        const bool right = x && std::abs(*x - gapX) <= tolerance;
        QSqlQuery done(service.db());
        if (right) {
            // Stores the answer as it was received, still enciphered, because takeAcceptedCaptcha
            // compares that text. Setting changed restarts the clock for the time allowed until
            // the SMS request.
            done.prepare(QStringLiteral(
                "UPDATE captcha_puzzles SET state = ?, point_json = ?, changed = ? WHERE token = ? AND state = ?"));
            done.addBindValue(int(Accepted));
            done.addBindValue(pointJson);
            done.addBindValue(service.nowSeconds());
            done.addBindValue(token);
            done.addBindValue(int(Open));
        } else {
            done.prepare(QStringLiteral("DELETE FROM captcha_puzzles WHERE token = ?"));
            done.addBindValue(token);
        }
        // The statement has to run before right is looked at, since a wrong answer must delete its
        // puzzle. A row count other than 1 means that another request settled the puzzle in
        // between, so even a right answer is refused then.
        if (!done.exec() || done.numRowsAffected() != 1 || !right)
            return refused(QStringLiteral("6111"), QStringLiteral("دەلىللەش مەغلۇپ بولدى"));
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("repCode"), QStringLiteral("0000")},
                                         {QStringLiteral("success"), true},
                                         {QStringLiteral("token"), token}});
    });

    // Test hook: where the gap of a puzzle is, so a test can answer without a slider.
    service.apiRoute(QStringLiteral("/dev/captcha/gap"), [&service](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        const QString token = fields.text(QStringLiteral("token"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        QSqlQuery q(service.db());
        // Neither state nor age is tested, so the gap can be read for as long as the row exists; a
        // wrong answer or a successful SMS request removes it.
        q.prepare(QStringLiteral("SELECT gap_x, gap_y FROM captcha_puzzles WHERE token = ?"));
        q.addBindValue(token);
        if (!q.exec() || !q.next())
            return ApiAnswer::fail(0, QStringLiteral("no puzzle with that token"));
        return ApiAnswer::ok(
            QJsonObject{{QStringLiteral("x"), q.value(0).toInt()}, {QStringLiteral("y"), q.value(1).toInt()}});
    });
}

} // namespace tamrix::dev
