/*
 * Keeps at most one early home-feed request. prefetch() fills the slot, the first take() empties
 * it, and getHomeV4() falls back to a fresh request when nothing fits. The slot has no lock, so
 * these calls belong on one thread.
 */
#include "services/StartupFeed.h"

#include "services/IndexServer.h"

namespace tamrix {

namespace {

struct Kept
{
    qint64 id = 0;
    int movieType = 0;
    QFuture<QJsonObject> answer;
};

std::optional<Kept> &kept()
{
    static std::optional<Kept> value;
    return value;
}

} // namespace

void StartupFeed::prefetch(qint64 id, int movieType)
{
    kept() = Kept{id, movieType, IndexServer::getHomeV4(id, 1, movieType, 0)};
}

std::optional<QFuture<QJsonObject>> StartupFeed::take(qint64 id, int page, int movieType, qint64 lastId)
{
    auto &k = kept();
    if (!k)
        return std::nullopt;
    // Whatever asks first ends the offer: a later refresh must ask the server afresh.
    Kept taken = std::move(*k);
    k.reset();
    // After prefetch(5, 0), asking for page 2 gets nothing and also uses up the kept page 1.
    if (taken.id != id || page != 1 || taken.movieType != movieType || lastId != 0)
        return std::nullopt;
    // It may still be pending or have failed; a failure reaches the caller without a second
    // request.
    return taken.answer;
}

QFuture<QJsonObject> StartupFeed::getHomeV4(qint64 id, int page, int movieType, qint64 lastId)
{
    if (auto answer = take(id, page, movieType, lastId))
        return *answer;
    return IndexServer::getHomeV4(id, page, movieType, lastId);
}

} // namespace tamrix
