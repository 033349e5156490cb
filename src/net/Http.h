#pragma once

#include "model/JsonMap.h"
#include "net/HttpRequest.h"

#include <QFuture>
#include <QJsonObject>

#include <optional>

namespace tamrix {

// The thin layer every endpoint goes through: requires a JSON object answer
// and replaces a scrambled "data" by what it stands for. "code" is the caller's.
class Http
{
public:
    static QFuture<QJsonObject> post(const QString &path, const std::optional<JsonMap> &data = std::nullopt,
                                     const std::optional<RequestOptions> &options = std::nullopt,
                                     const std::optional<JsonMap> &params = std::nullopt);

    // The unwrapping step on its own: throws HttpTypeError or the descrambler's error.
    static QJsonObject unwrapEnvelope(const QJsonValue &answer);
};

} // namespace tamrix
