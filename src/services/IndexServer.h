#pragma once

#include "model/JsonMap.h"

#include <QFuture>
#include <QJsonObject>
#include <QString>

namespace tamrix {

// Home feeds, the catalogue filter, search and version checks.
class IndexServer
{
public:
    // Query "id", "page", "movie_type", "last_id" (0 when no endless-grid row is loaded). Yields "data".
    static QFuture<QJsonObject> getHomeV4(qint64 id, int page, int movieType, qint64 lastId);
    // The caller's filter map as the query, as given. Yields "data".
    static QFuture<QJsonObject> getFilterMovieV2(const JsonMap &filter);
    // Body "text" ("" when none), "page". Yields the envelope.
    static QFuture<QJsonObject> searchV2(const QString &text, int page);
    // Yields "data".
    static QFuture<QJsonObject> getSearchInfoV2();
    // Yields "data" ("check_update").
    static QFuture<QJsonObject> checkUpdateApp();
    // Yields "data" (the update description).
    static QFuture<QJsonObject> updateTamrixHD();
};

} // namespace tamrix
