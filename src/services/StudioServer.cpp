/*
 * Posts the studio requests. getDetail unwraps "data" and fails when it is not an object; the
 * other two return the envelope, so the caller must check "code".
 */
#include "services/StudioServer.h"

#include "model/JsonMap.h"
#include "net/Http.h"
#include "services/ServiceYield.h"

namespace tamrix {

QFuture<QJsonObject> StudioServer::getDetail(qint64 id)
{
    return yield::data(Http::post(QStringLiteral("/api/Studios/getDetail"), JsonMap{{QStringLiteral("id"), id}}));
}

QFuture<QJsonObject> StudioServer::subscribe(const QString &type, qint64 id)
{
    const JsonMap body{
        {QStringLiteral("type"), type}, {QStringLiteral("id"), id}, {QStringLiteral("subscribe_type"), 2}};
    return Http::post(QStringLiteral("/api/UserMovieControl/subscribe"), body);
}

QFuture<QJsonObject> StudioServer::addFavoriteList(qint64 contentId)
{
    // ActorServer::addFavoriteList uses the same path with 30, so the number must stay different
    // here.
    const JsonMap body{{QStringLiteral("content_id"), contentId}, {QStringLiteral("type"), 20}};
    return Http::post(QStringLiteral("/api/UserMovieControl/addFavoriteList"), body);
}

} // namespace tamrix
