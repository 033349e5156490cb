#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QString>

namespace tamrix {

// Titles, collections, play sources and subtitle tracks.
class Movie
{
public:
    // Body "id". Yields the envelope (the detail page keeps "code" to tell a missing title).
    static QFuture<QJsonObject> getDetailV5(qint64 id);
    // Body "id" (collection). Yields "data" when "code" is 1, else an empty object.
    static QFuture<QJsonObject> getCollectionV4(qint64 id);
    // Body "movie_id", "movie_index" (episode, from 1). Yields "data" when "code" is 1, else empty.
    static QFuture<QJsonObject> getSubTitleList(qint64 movieId, int movieIndex);
    // Body "id", "set_id" (episode). Yields "data".
    static QFuture<QJsonObject> getUrlInfoV2(qint64 id, int setId);
    // Body "movie_id", "set_index", "quality" (in capitals), "key" (a fresh play token).
    // Yields the envelope.
    static QFuture<QJsonObject> getUrlV4(qint64 movieId, int setIndex, const QString &quality);
};

} // namespace tamrix
