/*
 * Posts the user's favourites, history, subscription and position requests and passes each
 * envelope on untouched. Neither "code" nor "data" is checked here, so a refused request still
 * looks like a finished future until the caller reads "code".
 */
#include "services/UserMovieServer.h"

#include "model/JsonMap.h"
#include "net/Http.h"

namespace tamrix {

QFuture<QJsonObject> UserMovieServer::addCollect(qint64 contentId)
{
    // This path starts with /tvapi and the body has no "type", unlike the addFavoriteList calls of
    // ActorServer and StudioServer.
    return Http::post(QStringLiteral("/tvapi/UserMovieControl/addFavoriteList"),
                      JsonMap{{QStringLiteral("content_id"), contentId}});
}

QFuture<QJsonObject> UserMovieServer::savePlayData(qint64 movieId, int setIndex, int progress, int curSec)
{
    // The percentage and the position are sent as given, with no range check or comparison between
    // them.
    const JsonMap body{{QStringLiteral("movie_id"), movieId},
                       {QStringLiteral("set_index"), setIndex},
                       {QStringLiteral("progress"), progress},
                       {QStringLiteral("cur_sec"), curSec}};
    return Http::post(QStringLiteral("/api/UserMovieControl/savePlayData"), body);
}

QFuture<QJsonObject> UserMovieServer::getRecentListV2()
{
    return Http::post(QStringLiteral("/api/UserMovieControl/getRecentListV2"), JsonMap{});
}

QFuture<QJsonObject> UserMovieServer::getFavoriteListV2()
{
    return Http::post(QStringLiteral("/api/UserMovieControl/getFavoriteListV2"), JsonMap{});
}

QFuture<QJsonObject> UserMovieServer::getSubscribeHomeV2(int mode)
{
    return Http::post(QStringLiteral("/api/UserMovieControl/getSubscribeHomeV2"),
                      JsonMap{{QStringLiteral("mode"), mode}});
}

} // namespace tamrix
