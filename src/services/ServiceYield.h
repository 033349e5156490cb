#pragma once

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

[[nodiscard]] inline QFuture<QJsonObject> data(QFuture<QJsonObject> envelope)
{
    return envelope.then(QtFuture::Launch::Sync, [](const QJsonObject &e) { return dataOf(e); });
}

[[nodiscard]] inline QFuture<QJsonObject> dataIfCodeOne(QFuture<QJsonObject> envelope)
{
    return envelope.then(QtFuture::Launch::Sync,
                         [](const QJsonObject &e) { return isCodeOne(e) ? dataOf(e) : QJsonObject(); });
}

} // namespace tamrix::yield
