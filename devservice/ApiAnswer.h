#pragma once

#include "DevHttp.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace tamrix::dev {

// What an API handler decides; the API server turns it into the envelope
// ("code", "msg", "data", "isJiami") and scrambles "data" where that is switched on.
struct ApiAnswer
{
    int code = 1;
    QString msg;
    QJsonValue data = QJsonObject();
    std::optional<DevReply> raw; // an answer that is not an envelope (401, pictures)

    static ApiAnswer ok(const QJsonValue &data, const QString &msg = QStringLiteral("ok"))
    {
        return {1, msg, data, std::nullopt};
    }
    static ApiAnswer fail(int code, const QString &msg, const QJsonValue &data = QJsonValue::Null)
    {
        return {code, msg, data, std::nullopt};
    }
    // A request the server refuses to read: wrong method, missing or mistyped field.
    static ApiAnswer badRequest(const QString &why) { return fail(0, QStringLiteral("bad request: ") + why); }
    static ApiAnswer reply(DevReply reply) { return {1, {}, {}, std::move(reply)}; }
};

} // namespace tamrix::dev
