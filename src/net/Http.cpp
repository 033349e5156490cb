/*
 * Posts through HttpRequest and hands back the answer as an object whose scrambled "data" has been
 * descrambled. An exception thrown while unwrapping ends up in the returned future; after a failed
 * request the unwrapping is skipped and the request's own error is passed on.
 */
#include "net/Http.h"

#include "net/UtileJiemi.h"

namespace tamrix {

QJsonObject Http::unwrapEnvelope(const QJsonValue &answer)
{
    if (!answer.isObject())
        throw HttpTypeError(QStringLiteral("the answer is not a JSON object"));
    QJsonObject envelope = answer.toObject();
    // Only the boolean true marks a scrambled payload; the text "true" does not.
    if (envelope.value(QStringLiteral("isJiami")) == QJsonValue(true)) {
        const QJsonValue data = envelope.value(QStringLiteral("data"));
        if (!data.isString())
            throw HttpTypeError(QStringLiteral("scrambled \"data\" is not a text"));
        // "isJiami" stays true in the result, so an envelope must not be unwrapped a second time.
        envelope.insert(QStringLiteral("data"), Utile::jiemi(data.toString()));
    }
    return envelope;
}

QFuture<QJsonObject> Http::post(const QString &path, const std::optional<JsonMap> &data,
                                const std::optional<RequestOptions> &options, const std::optional<JsonMap> &params)
{
    return HttpRequest::instance()
        .post(path, data, options, params)
        .then(QtFuture::Launch::Sync, &Http::unwrapEnvelope);
}

} // namespace tamrix
