// The playback-report server: signed, form-encoded progress reports. It answers with
// the interval the client waits before the next one and keeps every report it accepts.
#include "ApiFields.h"
#include "DevService.h"
#include "net/SignatureCore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace tamrix::dev {

namespace {

// Fields a report carries besides "sign"; all but "resolution" and "movieType" are integers.
const QStringList integerFields = {QStringLiteral("movieId"),  QStringLiteral("setIndex"), QStringLiteral("duration"),
                                   QStringLiteral("curSec"),   QStringLiteral("action"),   QStringLiteral("userId"),
                                   QStringLiteral("terminal"), QStringLiteral("timestamp")};
// These need only be present, and an empty value passes that test. "appId" is afterwards compared
// with the profile.
const QStringList textFields = {QStringLiteral("movieType"), QStringLiteral("resolution"), QStringLiteral("appId")};

// The result code travels inside the JSON body beside its message. The wrong-method case uses
// DevReply::error instead.
DevReply answer(int code, const QString &msg)
{
    return DevReply::json({{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}});
}

// The form as sent, in order; nothing when a pair is malformed or a name repeats.
std::optional<JsonMap> parseForm(const QByteArray &body)
{
    JsonMap form;
    // Splitting an empty body would give one empty piece and count as malformed. Returning an
    // empty form lets the route name the first missing field instead.
    if (body.isEmpty())
        return form;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // A name is required but a value is not: "a=" passes, while "=b", "a" and the empty piece
        // after a trailing "&" are refused.
        if (eq <= 0)
            return std::nullopt;
        // Decoding comes after splitting, so an encoded separator stays part of its value:
        // "a=1%262" gives "1&2". Only the first "=" divides a pair.
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(eq)));
        const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
        // Names are compared in decoded form, so "a" and "%61" count as a repeat.
        if (form.contains(key))
            return std::nullopt;
        form.insert(key, value);
    }
    return form;
}

// Returns the database's error text, or empty text on success. An existing table is left as it is,
// so editing the columns here does not change a database that already has it.
QString createTables(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS playback_reports ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " received INTEGER NOT NULL,"
                               " user_id INTEGER NOT NULL,"
                               " movie_id INTEGER NOT NULL,"
                               " set_index INTEGER NOT NULL,"
                               " action INTEGER NOT NULL,"
                               " cur_sec INTEGER NOT NULL,"
                               " form TEXT NOT NULL)")))
        return q.lastError().text();
    return {};
}

} // namespace

// Sets up both ends of the report table: the report route adds rows and the test hook reads them
// back. Both handlers hold the service by reference, so it must outlive them.
void registerReportServer(DevService &service)
{
    service.addSchema(&createTables);

    service.report().route(QStringLiteral("/api/v1/playing/"), [&service](const DevRequest &request) {
        if (request.method != "POST")
            return DevReply::error(405, QStringLiteral("POST only"));
        // A prefix test, so a parameter such as "; charset=UTF-8" may follow the type.
        if (!request.header(QByteArrayLiteral("content-type")).startsWith("application/x-www-form-urlencoded"))
            return answer(400, QStringLiteral("the report must be form-encoded"));
        const auto parsed = parseForm(request.body);
        if (!parsed)
            return answer(400, QStringLiteral("malformed form"));
        JsonMap form = *parsed;

        // Further names are not refused. They stay in the form, so they count towards the
        // signature and are stored with the rest.
        for (const QString &name : integerFields + textFields + QStringList{QStringLiteral("sign")}) {
            if (!form.contains(name))
                return answer(400, QStringLiteral("field \"%1\" is missing").arg(name));
        }
        // An empty value, "1.5" or a number beyond 64 bits is refused here, so the toLongLong
        // calls for the insert below meet only valid text. Negative numbers pass.
        for (const QString &name : integerFields) {
            bool isNumber = false;
            form.value(name).toString().toLongLong(&isNumber);
            if (!isNumber)
                return answer(400, QStringLiteral("field \"%1\" must be an integer").arg(name));
        }
        if (form.value(QStringLiteral("appId")).toString() != service.profile().reportAppId)
            return answer(403, QStringLiteral("unknown appId"));

        // "sign" must leave the form before the signature is computed, since it does not cover
        // itself. The remaining fields all take part.
        const QString sign = form.value(QStringLiteral("sign")).toString();
        form.remove(QStringLiteral("sign"));
        if (sign != signatureCore(form, QStringLiteral("&secret=") + service.profile().reportSecret))
            return answer(403, QStringLiteral("bad sign"));

        const int action = form.value(QStringLiteral("action")).toInt();
        if (action < 2 || action > 5)
            return answer(400, QStringLiteral("\"action\" must be 2, 3, 4 or 5"));

        // Put back so that the stored form holds every field received.
        form.insert(QStringLiteral("sign"), sign);
        QSqlQuery q(service.db());
        q.prepare(QStringLiteral(
            "INSERT INTO playback_reports (received, user_id, movie_id, set_index, action, cur_sec, form)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // The values are bound by position and must follow the column list above. "received" is
        // the service's clock in milliseconds; the client's own "timestamp" is kept only inside
        // the form.
        q.addBindValue(service.nowMillis());
        q.addBindValue(form.value(QStringLiteral("userId")).toLongLong());
        q.addBindValue(form.value(QStringLiteral("movieId")).toLongLong());
        q.addBindValue(form.value(QStringLiteral("setIndex")).toInt());
        q.addBindValue(action);
        q.addBindValue(form.value(QStringLiteral("curSec")).toLongLong());
        q.addBindValue(QString::fromUtf8(form.toCompactJson()));
        if (!q.exec())
            return answer(500, q.lastError().text());
        return DevReply::json(
            {{QStringLiteral("code"), 200}, {QStringLiteral("interval"), service.options().reportInterval}});
    });

    // Test hook: the reports accepted so far, oldest first, each with its fields as sent.
    service.apiRoute(QStringLiteral("/dev/reports"), [&service](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::Body);
        const auto since = fields.optionalInteger(QStringLiteral("after_id"));
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        QSqlQuery q(service.db());
        q.prepare(QStringLiteral("SELECT id, received, form FROM playback_reports WHERE id > ? ORDER BY id"));
        // Without "after_id" the limit is 0, and since automatic ids start at 1 the whole table is
        // returned. With 5, the list starts after report 5, so a caller can pass the last id it
        // saw.
        q.addBindValue(since.value_or(0));
        if (!q.exec())
            return ApiAnswer::fail(0, q.lastError().text());
        QJsonArray list;
        while (q.next()) {
            // The stored form is parsed back into an object. Its values were saved as text, so a
            // position of 90 appears as "90", not as a number.
            list.append(
                QJsonObject{{QStringLiteral("id"), q.value(0).toLongLong()},
                            {QStringLiteral("received_ms"), q.value(1).toLongLong()},
                            {QStringLiteral("fields"), QJsonDocument::fromJson(q.value(2).toByteArray()).object()}});
        }
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("list"), list}});
    });
}

} // namespace tamrix::dev
