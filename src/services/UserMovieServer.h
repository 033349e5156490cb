#pragma once

#include <QFuture>
#include <QJsonObject>

namespace tamrix {

// The signed-in user's favourites, history, subscriptions and saved positions.
// Every operation yields the envelope.
class UserMovieServer
{
public:
    // Body "content_id" (title or collection). "data"."is_collect" is the new state.
    static QFuture<QJsonObject> addCollect(qint64 contentId);
    // Body "movie_id", "set_index", "progress" (percent), "cur_sec".
    static QFuture<QJsonObject> savePlayData(qint64 movieId, int setIndex, int progress, int curSec);
    // Body {}.
    static QFuture<QJsonObject> getRecentListV2();
    // Body {}.
    static QFuture<QJsonObject> getFavoriteListV2();
    // Body "mode" (0 subscriptions, 1 awaited titles).
    static QFuture<QJsonObject> getSubscribeHomeV2(int mode);
};

} // namespace tamrix
