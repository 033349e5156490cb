/*
 * Holds the route table and looks up its rows by path. The parameter names in a row decide what a
 * page can receive, since RouteArgs reads just those from the query. A parameter added to a page
 * therefore has to be added to its row as well.
 */
#include "core/RouteTable.h"

namespace tamrix {

const QList<RouteTable::Route> &RouteTable::routes()
{
    // Built on the first call and constant afterwards, so pointers to its rows stay valid while
    // the program runs. Each row gives path, parameters with defaults, page and framed, in that
    // order.
    static const QList<Route> table = {
        {QStringLiteral("/index"), {}, QStringLiteral("qrc:/Tamrix/Ui/pages/index/IndexPage.qml"), false},
        {QStringLiteral("/movieDetail"),
         {{QStringLiteral("id"), 0},
          {QStringLiteral("setIndex"), 1},
          {QStringLiteral("isToplam"), 0},
          {QStringLiteral("curSec"), 0}},
         QStringLiteral("qrc:/Tamrix/Ui/pages/detail/MovieDetailPage.qml"),
         true},
        {QStringLiteral("/player"),
         {{QStringLiteral("id"), 0}, {QStringLiteral("curSec"), 0}, {QStringLiteral("curKisimIndex"), 0}},
         QStringLiteral("qrc:/Tamrix/Ui/pages/player/MoviePlayerV3.qml"),
         true},
        {QStringLiteral("/search"), {}, QStringLiteral("qrc:/Tamrix/Ui/pages/search/SearchPageV2.qml"), true},
        {QStringLiteral("/actorList"), {}, QStringLiteral("qrc:/Tamrix/Ui/pages/actor/ActorListPage.qml"), true},
        {QStringLiteral("/actorDetail"),
         {{QStringLiteral("id"), 0}},
         QStringLiteral("qrc:/Tamrix/Ui/pages/actor/ActorDetailPage.qml"),
         false},
        {QStringLiteral("/studioDetail"),
         {{QStringLiteral("id"), 0}},
         QStringLiteral("qrc:/Tamrix/Ui/pages/studio/StudioDetailPage.qml"),
         false},
        {QStringLiteral("/studioList"), {}, QStringLiteral("qrc:/Tamrix/Ui/pages/index/EmptyPage.qml"), true},
    };
    return table;
}

const RouteTable::Route *RouteTable::find(const QString &path)
{
    // The match is exact and case-sensitive, so "/player?id=7" finds nothing; the query must be
    // cut off first. Iterating by reference matters, because the address returned must be that of
    // the table's own row.
    for (const Route &route : routes()) {
        if (route.path == path)
            return &route;
    }
    return nullptr;
}

} // namespace tamrix
