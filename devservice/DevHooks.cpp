// Test hooks shared by every group. Groups add their own under "/dev/" beside their routes.
#include "DevService.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tamrix::dev {

void registerDevHooks(DevService &service)
{
    service.apiRoute(QStringLiteral("/dev/reset"), [&service](const DevRequest &) {
        const QString error = service.resetDatabase();
        if (!error.isEmpty())
            return ApiAnswer::fail(0, error);
        return ApiAnswer::ok(QJsonObject{});
    });

    // {"path": "/api/...", "on": true|false}: whether that endpoint's data goes out scrambled.
    service.apiRoute(QStringLiteral("/dev/scramble"), [&service](const DevRequest &request) {
        const auto body = request.jsonBody();
        if (!body || !body->value(QLatin1String("path")).isString() || !body->value(QLatin1String("on")).isBool())
            return ApiAnswer::badRequest(QStringLiteral("send {\"path\": text, \"on\": boolean}"));
        const QString path = body->value(QLatin1String("path")).toString();
        service.setScrambled(path, body->value(QLatin1String("on")).toBool());
        return ApiAnswer::ok(
            QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("on"), service.isScrambled(path)}});
    });

    // {"path": "/api/...", "body": text or null}: that endpoint answers exactly this text
    // (HTTP 200) until a null body lets it answer for itself again.
    service.apiRoute(QStringLiteral("/dev/answer"), [&service](const DevRequest &request) {
        const auto body = request.jsonBody();
        const QJsonValue text = body ? body->value(QLatin1String("body")) : QJsonValue();
        if (!body || !body->value(QLatin1String("path")).isString() || !(text.isString() || text.isNull()))
            return ApiAnswer::badRequest(QStringLiteral("send {\"path\": text, \"body\": text or null}"));
        const QString path = body->value(QLatin1String("path")).toString();
        service.setFixedAnswer(path,
                               text.isString() ? std::optional<QByteArray>(text.toString().toUtf8()) : std::nullopt);
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("path"), path}});
    });

    // {"path": "/api/...", "ms": n}: that endpoint's answers go out n milliseconds late
    // (0: at once again), so a test can make an older answer arrive after a newer one.
    service.apiRoute(QStringLiteral("/dev/delay"), [&service](const DevRequest &request) {
        const auto body = request.jsonBody();
        if (!body || !body->value(QLatin1String("path")).isString() || !body->value(QLatin1String("ms")).isDouble())
            return ApiAnswer::badRequest(QStringLiteral("send {\"path\": text, \"ms\": number}"));
        const QString path = body->value(QLatin1String("path")).toString();
        const int ms = body->value(QLatin1String("ms")).toInt();
        service.api().setDelay(path, ms);
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("ms"), ms}});
    });

    // {"path": "/api/..."}: the last requests that endpoint received, oldest first, each with
    // its "query" and "body" exactly as they came.
    service.apiRoute(QStringLiteral("/dev/received"), [&service](const DevRequest &request) {
        const auto body = request.jsonBody();
        if (!body || !body->value(QLatin1String("path")).isString())
            return ApiAnswer::badRequest(QStringLiteral("send {\"path\": text}"));
        QJsonArray list;
        for (const DevRequest &r : service.api().received(body->value(QLatin1String("path")).toString()))
            list.append(QJsonObject{{QStringLiteral("query"), r.query.toString(QUrl::FullyDecoded)},
                                    {QStringLiteral("body"), QString::fromUtf8(r.body)}});
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("list"), list}});
    });
}

} // namespace tamrix::dev
