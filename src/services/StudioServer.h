#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QString>

namespace tamrix {

// A studio's page and following a studio.
class StudioServer
{
public:
    // Body "id". Yields "data".
    static QFuture<QJsonObject> getDetail(qint64 id);
    // Body "type" ("add" or "remove"), "id", "subscribe_type" 2. Yields the envelope.
    static QFuture<QJsonObject> subscribe(const QString &type, qint64 id);
    // Body "content_id", "type" 20. Yields the envelope.
    static QFuture<QJsonObject> addFavoriteList(qint64 contentId);
};

} // namespace tamrix
