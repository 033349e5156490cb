/*
 * Builds request bodies for the actor endpoints and posts them. The list, detail, filmography and
 * gallery calls go through yield::data, so their futures fail with HttpTypeError when "data" is
 * not an object. subscribe and addFavoriteList hand back the whole envelope and leave "code" to
 * the caller.
 */
#include "services/ActorServer.h"

#include "net/Http.h"
#include "services/ServiceYield.h"

namespace tamrix {

QFuture<QJsonObject> ActorServer::getList(JsonMap &filter, int page)
{
    // The caller's map is changed before the request goes out, so after a failed request for page
    // 3 it still says 3.
    filter.insert(QStringLiteral("page"), page);
    return yield::data(Http::post(QStringLiteral("/api/actor/lists"), filter));
}

QFuture<QJsonObject> ActorServer::getDetailV2(qint64 id)
{
    return yield::data(Http::post(QStringLiteral("/api/actor/getDetailV2"), JsonMap{{QStringLiteral("id"), id}}));
}

QFuture<QJsonObject> ActorServer::getMoviesByMovieType(int mType, qint64 actorId, int page)
{
    const JsonMap body{
        {QStringLiteral("m_type"), mType}, {QStringLiteral("actor_id"), actorId}, {QStringLiteral("page"), page}};
    return yield::data(Http::post(QStringLiteral("/api/actor/getMoviesByMovieType"), body));
}

QFuture<QJsonObject> ActorServer::getGalleryV2(int page, qint64 actorId)
{
    const JsonMap body{{QStringLiteral("page"), page}, {QStringLiteral("actor_id"), actorId}};
    return yield::data(Http::post(QStringLiteral("/api/actor/getGalleryV2"), body));
}

QFuture<QJsonObject> ActorServer::subscribe(const QString &type, qint64 id)
{
    // StudioServer::subscribe sends the same fields to the same path with 2, so only this number
    // tells the two kinds of request apart.
    const JsonMap body{
        {QStringLiteral("type"), type}, {QStringLiteral("id"), id}, {QStringLiteral("subscribe_type"), 3}};
    return Http::post(QStringLiteral("/api/UserMovieControl/subscribe"), body);
}

QFuture<QJsonObject> ActorServer::addFavoriteList(qint64 contentId)
{
    const JsonMap body{{QStringLiteral("content_id"), contentId}, {QStringLiteral("type"), 30}};
    return Http::post(QStringLiteral("/api/UserMovieControl/addFavoriteList"), body);
}

} // namespace tamrix
