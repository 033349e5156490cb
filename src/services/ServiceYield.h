#pragma once

#include "net/HttpError.h"

#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>

namespace tamrix::yield {

// What the endpoint groups hand on from an envelope. Each runs where the request
// completes (the UI thread) and looks at nothing but "code" and "data".

// "code" equal to the integer 1.
[[nodiscard]] inline bool isCodeOne(const QJsonObject &envelope)
{
    const QJsonValue code = envelope.value(QStringLiteral("code"));
    return code.isDouble() && code.toDouble() == 1.0;
}

// "data" when it is an object, else an empty object.
[[nodiscard]] inline QJsonObject dataOf(const QJsonObject &envelope)
{
    const QJsonValue data = envelope.value(QStringLiteral("data"));
    return data.isObject() ? data.toObject() : QJsonObject();
}

// "data" as the record the caller expects. Anything else (null, a list, a text) fails the
// call: an empty record would pass for success and wipe what the screen shows.
[[nodiscard]] inline QJsonObject recordOf(const QJsonObject &envelope)
{
    const QJsonValue data = envelope.value(QStringLiteral("data"));
    if (!data.isObject())
        throw HttpTypeError(QStringLiteral("\"data\" is not an object"));
    return data.toObject();
}

[[nodiscard]] inline QFuture<QJsonObject> data(QFuture<QJsonObject> envelope)
{
    return envelope.then(QtFuture::Launch::Sync, [](const QJsonObject &e) { return recordOf(e); });
}

// Any other "code" yields an empty object; "code" 1 must come with a record.
[[nodiscard]] inline QFuture<QJsonObject> dataIfCodeOne(QFuture<QJsonObject> envelope)
{
    return envelope.then(QtFuture::Launch::Sync,
                         [](const QJsonObject &e) { return isCodeOne(e) ? recordOf(e) : QJsonObject(); });
}

} // namespace tamrix::yield
