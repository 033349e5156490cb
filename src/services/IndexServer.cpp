/*
 * Posts the home, filter, search and version requests. The home feed and the filter send their
 * fields as the query, while searchV2 sends a body. Only searchV2 hands on the envelope; the
 * others unwrap "data" and fail when it is not an object.
 */
#include "services/IndexServer.h"

#include "net/Http.h"
#include "services/ServiceYield.h"

namespace tamrix {

// StartupFeed::take compares these same four arguments to decide whether a kept answer fits, so a
// new argument here needs a matching check there.
QFuture<QJsonObject> IndexServer::getHomeV4(qint64 id, int page, int movieType, qint64 lastId)
{
    const JsonMap params{{QStringLiteral("id"), id},
                         {QStringLiteral("page"), page},
                         {QStringLiteral("movie_type"), movieType},
                         {QStringLiteral("last_id"), lastId}};
    return yield::data(Http::post(QStringLiteral("/api/Index/homeV4"), std::nullopt, std::nullopt, params));
}

QFuture<QJsonObject> IndexServer::getFilterMovieV2(const JsonMap &filter)
{
    // The endpoint is version 3, whatever the method's name suggests.
    return yield::data(Http::post(QStringLiteral("/api/index/filterMovieV3"), std::nullopt, std::nullopt, filter));
}

QFuture<QJsonObject> IndexServer::searchV2(const QString &text, int page)
{
    const JsonMap body{{QStringLiteral("text"), text}, {QStringLiteral("page"), page}};
    return Http::post(QStringLiteral("/api/Index/searchV2"), body);
}

QFuture<QJsonObject> IndexServer::getSearchInfoV2()
{
    return yield::data(Http::post(QStringLiteral("/api/Index/searchInfoV2")));
}

QFuture<QJsonObject> IndexServer::checkUpdateApp()
{
    return yield::data(Http::post(QStringLiteral("/api/version/checkUpdateApp")));
}

QFuture<QJsonObject> IndexServer::updateTamrixHD()
{
    return yield::data(Http::post(QStringLiteral("/api/version/updateTamrixHD")));
}

} // namespace tamrix
