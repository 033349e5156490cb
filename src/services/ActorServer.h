#pragma once

#include "model/JsonMap.h"

#include <QFuture>
#include <QJsonObject>
#include <QString>

namespace tamrix {

// The actor list, an actor's page, filmography and gallery, and following an actor.
class ActorServer
{
public:
    // Puts "page" into the caller's filter map (so later calls carry the latest page)
    // and sends that map as the body. Yields "data".
    static QFuture<QJsonObject> getList(JsonMap &filter, int page);
    // Body "id". Yields "data".
    static QFuture<QJsonObject> getDetailV2(qint64 id);
    // Body "m_type" (0 for a tab without a type), "actor_id", "page". Yields "data".
    static QFuture<QJsonObject> getMoviesByMovieType(int mType, qint64 actorId, int page);
    // Body "page", "actor_id". Yields "data".
    static QFuture<QJsonObject> getGalleryV2(int page, qint64 actorId);
    // Body "type" ("add" or "remove"), "id", "subscribe_type" 3. Yields the envelope.
    static QFuture<QJsonObject> subscribe(const QString &type, qint64 id);
    // Body "content_id", "type" 30. Yields the envelope.
    static QFuture<QJsonObject> addFavoriteList(qint64 contentId);
};

} // namespace tamrix
