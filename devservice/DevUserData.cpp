/*
 * Reads and writes the member accounts of the development service, and what hangs on them, in the
 * service's SQLite database. The constructor hands the table setup to the service, so the queries
 * here need that setup to have run first. Sign-in looks an account up by phone number or creates
 * it, then issues a token; later requests turn that token back into a user id by comparing
 * digests. Reads treat a failed query like a missing row and answer with nothing or false, so
 * database errors are not reported to callers. The schema setup is the exception: it returns an
 * error text, empty on success.
 */
#include "DevUserData.h"

#include "DevService.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tamrix::dev {

namespace {

// Only a digest of each token is stored: a copied database signs nobody in.
QString tokenDigest(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Keeps the first three and last four characters with four stars between, so an eleven-digit
// number hides exactly its middle four digits. Text under seven characters comes back unchanged,
// because there the two ends would overlap and repeat characters.
QString maskedPhone(const QString &mobile)
{
    if (mobile.size() < 7)
        return mobile;
    return mobile.left(3) + QStringLiteral("****") + mobile.right(4);
}

// Runs the statements in order and stops at the first failure. The result is empty on success;
// otherwise it holds the database's message and the first 60 characters of the statement, enough
// to tell which one failed. Statements before the failing one are not rolled back here.
QString execAll(QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery q(db);
    for (const QString &sql : statements) {
        if (!q.exec(sql))
            return q.lastError().text() + QStringLiteral(" in: ") + sql.left(60);
    }
    return {};
}

// Loads the accounts built into the program's resources. It can run again on a database that
// already has them: rows whose id or number exists are left as they are, so changes made to a
// seeded account survive. All seeded rows get 0 as their creation time.
QString seedAccounts(QSqlDatabase &db)
{
    QFile file(QStringLiteral(":/devservice/seed/accounts.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the seed accounts.json is missing");
    const QJsonArray accounts =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("accounts")).toArray();
    QSqlQuery q(db);
    // Only an existing id or number is skipped; any other problem in the seed is an error.
    q.prepare(QStringLiteral(
        "INSERT INTO accounts (id, mobile, name, avatar, sex, rule, password_md5, "
        "blocked_notice, created) VALUES (?, ?, COALESCE(?, ''), COALESCE(?, ''), ?, ?, COALESCE(?, ''), ?, 0)"
        " ON CONFLICT DO NOTHING"));
    // One prepared statement serves all the rows. Executing it starts the positional binding
    // afresh, so the eight values must be added in exactly the order of the question marks. A text
    // field missing from the JSON binds as NULL, which COALESCE turns into an empty text; the
    // mobile number has no such fallback, so an entry without one breaks the NOT NULL rule and
    // ends the seeding with an error.
    for (const QJsonValue &v : accounts) {
        const QJsonObject a = v.toObject();
        const QJsonValue blocked = a.value(QLatin1String("blocked"));
        q.addBindValue(a.value(QLatin1String("id")).toInteger());
        q.addBindValue(a.value(QLatin1String("mobile")).toString());
        q.addBindValue(a.value(QLatin1String("name")).toString());
        q.addBindValue(a.value(QLatin1String("avatar")).toString());
        q.addBindValue(a.value(QLatin1String("sex")).toInt());
        q.addBindValue(a.value(QLatin1String("rule")).toInt());
        q.addBindValue(a.value(QLatin1String("password_md5")).toString());
        // An account counts as blocked when this column is not NULL, whatever the text says.
        // Anything but a JSON object must therefore be bound as a real NULL and not as an empty
        // text, or userOfToken() would refuse the account's tokens.
        q.addBindValue(blocked.isObject()
                           ? QString::fromUtf8(QJsonDocument(blocked.toObject()).toJson(QJsonDocument::Compact))
                           : QVariant(QMetaType::fromType<QString>()));
        if (!q.exec())
            return QStringLiteral("seed account: ") + q.lastError().text();
    }
    return {};
}

// Reads the row the query stands on, so next() must have succeeded before. The column numbers
// follow the order of accountColumns.
DevUserData::Account accountFrom(const QSqlQuery &q)
{
    DevUserData::Account a;
    a.id = q.value(0).toLongLong();
    a.mobile = q.value(1).toString();
    a.name = q.value(2).toString();
    a.avatar = q.value(3).toString();
    a.sex = q.value(4).toInt();
    a.rule = q.value(5).toInt();
    a.passwordMd5 = q.value(6).toString();
    // The optional stays unset for NULL, which is how callers tell an open account from a blocked
    // one whose notice is an empty object.
    if (!q.value(7).isNull())
        a.blockedNotice = QJsonDocument::fromJson(q.value(7).toString().toUtf8()).object();
    return a;
}

// The order is fixed by accountFrom(), which reads these columns by position, 0 to 7. A new column
// belongs at the end, together with a matching read there.
const QString accountColumns = QStringLiteral("id, mobile, name, avatar, sex, rule, password_md5, blocked_notice");

} // namespace

// Only registers the setup function with the service; no table is touched in this constructor
// itself.
DevUserData::DevUserData(DevService &service) : m_service(service)
{
    service.addSchema(&DevUserData::createTables);
}

// Creates the tables and then the seed accounts. IF NOT EXISTS makes a second run harmless, but it
// also means that changing a column here does not alter a table that already exists. The account
// id uses AUTOINCREMENT so that SQLite does not hand the id of a deleted account to a new one. The
// cascades to the other tables work only while the connection has SQLite's foreign_keys setting
// on.
QString DevUserData::createTables(QSqlDatabase &db)
{
    const QString error = execAll(
        db,
        {QStringLiteral("CREATE TABLE IF NOT EXISTS accounts ("
                        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " mobile TEXT NOT NULL UNIQUE,"
                        " name TEXT NOT NULL DEFAULT '',"
                        " avatar TEXT NOT NULL DEFAULT '',"
                        " sex INTEGER NOT NULL DEFAULT 0,"
                        " rule INTEGER NOT NULL DEFAULT 0,"
                        " password_md5 TEXT NOT NULL DEFAULT '',"
                        " blocked_notice TEXT,"
                        " created INTEGER NOT NULL)"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS tokens ("
                        " digest TEXT PRIMARY KEY,"
                        " user_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
                        " expires INTEGER NOT NULL)"),
         // kind: 0 title or collection, 20 studio, 30 actor (the client's group types)
         QStringLiteral("CREATE TABLE IF NOT EXISTS favourites ("
                        " user_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
                        " kind INTEGER NOT NULL,"
                        " content_id INTEGER NOT NULL,"
                        " added INTEGER NOT NULL,"
                        " PRIMARY KEY (user_id, kind, content_id))"),
         // kind: 2 studio, 3 actor (the client's "subscribe_type")
         QStringLiteral("CREATE TABLE IF NOT EXISTS subscriptions ("
                        " user_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
                        " kind INTEGER NOT NULL,"
                        " target_id INTEGER NOT NULL,"
                        " added INTEGER NOT NULL,"
                        " PRIMARY KEY (user_id, kind, target_id))"),
         // One row per episode watched; the newest row of a title is its history entry.
         QStringLiteral("CREATE TABLE IF NOT EXISTS play_positions ("
                        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " user_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
                        " movie_id INTEGER NOT NULL,"
                        " set_index INTEGER NOT NULL,"
                        " cur_sec INTEGER NOT NULL,"
                        " progress INTEGER NOT NULL,"
                        " updated INTEGER NOT NULL,"
                        " UNIQUE (user_id, movie_id, set_index))"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS play_positions_recent ON play_positions (user_id, updated)")});
    // The seed needs the accounts table, so it runs after all the statements have succeeded.
    if (!error.isEmpty())
        return error;
    return seedAccounts(db);
}

// Hashes the given token and looks for that digest, as the token itself is not stored. The join
// drops tokens whose account row is gone, and the blocked test takes effect at once for tokens
// issued earlier. The expiry comparison is strict: a token is already refused in the second named
// by its expiry.
std::optional<qint64> DevUserData::userOfToken(const QString &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    QSqlQuery q(m_service.db());
    q.prepare(QStringLiteral("SELECT a.id FROM tokens t JOIN accounts a ON a.id = t.user_id"
                             " WHERE t.digest = ? AND t.expires > ? AND a.blocked_notice IS NULL"));
    q.addBindValue(tokenDigest(token));
    q.addBindValue(m_service.nowSeconds());
    if (q.exec() && q.next())
        return q.value(0).toLongLong();
    return std::nullopt;
}

bool DevUserData::isCollected(qint64 userId, qint64 contentId) const
{
    QSqlQuery q(m_service.db());
    q.prepare(QStringLiteral("SELECT 1 FROM favourites WHERE user_id = ? AND content_id = ?"));
    q.addBindValue(userId);
    q.addBindValue(contentId);
    return q.exec() && q.next();
}

bool DevUserData::isSubscribed(qint64 userId, qint64 targetId) const
{
    QSqlQuery q(m_service.db());
    q.prepare(QStringLiteral("SELECT 1 FROM subscriptions WHERE user_id = ? AND target_id = ?"));
    q.addBindValue(userId);
    q.addBindValue(targetId);
    return q.exec() && q.next();
}

// Each episode has at most one row per user, so the newest row tells both the episode and the
// place in it. Times are compared as stored, and when two rows share one the higher id wins, which
// keeps the answer the same from call to call.
std::optional<DevUserData::PlayPosition> DevUserData::lastPlay(qint64 userId, qint64 movieId) const
{
    QSqlQuery q(m_service.db());
    q.prepare(QStringLiteral("SELECT set_index, cur_sec, progress FROM play_positions"
                             " WHERE user_id = ? AND movie_id = ? ORDER BY updated DESC, id DESC LIMIT 1"));
    q.addBindValue(userId);
    q.addBindValue(movieId);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return PlayPosition{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
}

std::optional<DevUserData::Account> DevUserData::accountByMobile(const QString &mobile) const
{
    QSqlQuery q(m_service.db());
    q.prepare(QStringLiteral("SELECT %1 FROM accounts WHERE mobile = ?").arg(accountColumns));
    q.addBindValue(mobile);
    if (q.exec() && q.next())
        return accountFrom(q);
    return std::nullopt;
}

std::optional<DevUserData::Account> DevUserData::account(qint64 id) const
{
    QSqlQuery q(m_service.db());
    q.prepare(QStringLiteral("SELECT %1 FROM accounts WHERE id = ?").arg(accountColumns));
    q.addBindValue(id);
    if (q.exec() && q.next())
        return accountFrom(q);
    return std::nullopt;
}

// Gives nothing when the number already has an account, since the UNIQUE rule makes the insert
// fail. Columns not named in the insert take their defaults, so the new account has no password
// and is not blocked.
std::optional<DevUserData::Account> DevUserData::createAccount(const QString &mobile)
{
    QSqlQuery q(m_service.db());
    q.prepare(QStringLiteral("INSERT INTO accounts (mobile, name, created) VALUES (?, ?, ?)"));
    q.addBindValue(mobile);
    // A new member is named after the end of the number until the profile is filled in.
    q.addBindValue(QString(QStringLiteral("ئەزا ") + mobile.right(4)));
    q.addBindValue(m_service.nowSeconds());
    if (!q.exec())
        return std::nullopt;
    // The avatar path contains the id, which exists only after the insert, hence the second
    // statement. The account is then read back so that the caller sees the stored row with its
    // defaults.
    const qint64 id = q.lastInsertId().toLongLong();
    q.prepare(QStringLiteral("UPDATE accounts SET avatar = ? WHERE id = ?"));
    q.addBindValue(avatarPath(id));
    q.addBindValue(id);
    q.exec();
    return account(id);
}

// The returned text is the one chance to get the token, because it cannot be recovered from the
// digest. The lifetime of 30 * 24 * 3600 comes to 2,592,000 seconds from now. A failed insert, for
// example for a user id the database rejects, gives an empty text.
QString DevUserData::issueToken(qint64 userId)
{
    const QString token = randomText(40);
    QSqlQuery q(m_service.db());
    q.prepare(QStringLiteral("INSERT INTO tokens (digest, user_id, expires) VALUES (?, ?, ?)"));
    q.addBindValue(tokenDigest(token));
    q.addBindValue(userId);
    q.addBindValue(m_service.nowSeconds() + tokenLifetimeSeconds);
    if (!q.exec())
        return {};
    return token;
}

// Leaves out the password digest and the blocked notice. The number appears twice, masked under
// "phone" and in full under "mobile".
QJsonObject DevUserData::userJson(const Account &account, const QString &token)
{
    return {{QStringLiteral("id"), account.id},         {QStringLiteral("name"), account.name},
            {QStringLiteral("avatar"), account.avatar}, {QStringLiteral("sex"), account.sex},
            {QStringLiteral("token"), token},           {QStringLiteral("phone"), maskedPhone(account.mobile)},
            {QStringLiteral("rule"), account.rule},     {QStringLiteral("mobile"), account.mobile}};
}

// True only if a row was really removed, so an unknown id gives false. The user's rows in the
// other tables are left to the ON DELETE CASCADE clauses of the schema.
bool DevUserData::deleteAccount(qint64 userId)
{
    QSqlQuery q(m_service.db());
    q.prepare(QStringLiteral("DELETE FROM accounts WHERE id = ?"));
    q.addBindValue(userId);
    return q.exec() && q.numRowsAffected() == 1;
}

QString DevUserData::avatarPath(qint64 userId)
{
    return QStringLiteral("user/avatar/%1.png").arg(userId);
}

// Asks for a leading 1 and ten more digits; spaces, a plus sign or a country code make it fail.
// The pattern is compiled once and kept for later calls.
bool DevUserData::isMobile(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^1[0-9]{10}$"));
    return pattern.match(text).hasMatch();
}

// Draws each character independently from the operating system's generator, which is fit for
// secrets, unlike a seeded one. The array size counts the closing zero byte, so one is taken off:
// bounded(62) yields 0 to 61, the valid positions. A length of 0 gives an empty text.
QString DevUserData::randomText(int length)
{
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return out;
}

} // namespace tamrix::dev
