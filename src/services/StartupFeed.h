#pragma once

#include <QFuture>
#include <QJsonObject>

#include <optional>

namespace tamrix {

// The home feed's first page, asked for before the window is built so that the answer is
// on its way while the screens load. The feed page that shows first takes it instead of
// asking again; the request on the wire is the one the page would have sent.
class StartupFeed
{
public:
    // Sends IndexServer::getHomeV4(id, 1, movieType, 0) now and keeps its future.
    static void prefetch(qint64 id, int movieType);
    // The kept future when it is for exactly this request, once; nothing otherwise.
    static std::optional<QFuture<QJsonObject>> take(qint64 id, int page, int movieType, qint64 lastId);
    // IndexServer::getHomeV4, served from the kept future when it matches.
    static QFuture<QJsonObject> getHomeV4(qint64 id, int page, int movieType, qint64 lastId);
};

} // namespace tamrix
