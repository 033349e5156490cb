/*
 * Fetches the actor list page by page and turns each answer into filter rows and portrait tiles. A
 * chip selection becomes the request parameters and triggers refresh(); PagedList works through
 * the overrides request(), pagingOf() and take(). The parameters are kept between pages, so
 * further pages are asked for with the same filters.
 */
#include "ActorListPageModel.h"

#include "paging/GridRule.h"
#include "paging/MapListModel.h"

#include "config/UiLog.h"
#include "model/ActorFilterModel.h"
#include "model/ActorModel.h"
#include "model/JsonMap.h"
#include "model/JsonRead.h"
#include "services/ActorServer.h"

#include <QJsonArray>
#include <QLoggingCategory>

namespace tamrix {

// The names given here must match the keys of the maps that take() builds.
ActorListPageModel::ActorListPageModel(QObject *parent)
    : PagedList(parent),
      m_actors(new MapListModel({QStringLiteral("actorId"), QStringLiteral("icon"), QStringLiteral("name")}, this))
{
}

void ActorListPageModel::chipChanged(const QVariantMap &selection)
{
    // The selection replaces the old parameters instead of being merged, so filters no longer
    // chosen drop out, as does the "page" entry that request() stored.
    m_requestParams = selection;
    refresh();
}

QVariantMap ActorListPageModel::gridLayout(qreal width)
{
    return GridRule::layout(width, tileMaxWidth, tileGap, tileAspect);
}

QFuture<QJsonObject> ActorListPageModel::request(int page)
{
    JsonMap body;
    for (auto it = m_requestParams.cbegin(); it != m_requestParams.cend(); ++it)
        body.insert(it.key(), it.value());
    auto future = ActorServer::getList(body, page);
    // getList() receives the page as an argument of its own; storing it after the call lets
    // requestParams() tell which page was last asked for.
    m_requestParams.insert(QStringLiteral("page"), page);
    return future;
}

PagedList::Paging ActorListPageModel::pagingOf(const QJsonObject &data, int page) const
{
    // The answer is nested twice: the outer "data" is the page object, and its own "data" is the
    // array of actors. The base class is given the page object.
    return PagedList::pagingOf(data.value(QLatin1String("data")).toObject(), page);
}

PagedList::Taken ActorListPageModel::take(const QJsonObject &data, bool reload)
{
    // Everything is read into locals first. If one actor or filter row cannot be read, the answer
    // is refused as a whole and the rows and tiles already shown stay untouched.
    QVariantList rows;
    QList<QVariantMap> actors;
    const bool hasFilter = data.contains(QLatin1String("filter"));
    try {
        if (hasFilter) {
            for (const QJsonValue &v : data.value(QLatin1String("filter")).toArray()) {
                const ActorFilterModel row = ActorFilterModel::fromJson(v.toObject());
                QVariantList chips;
                for (const FilterItemModel &chip : row.data.value_or(QList<FilterItemModel>()))
                    chips << chip.toJson().toJsonObject().toVariantMap();
                rows << QVariantMap{{QStringLiteral("key"), row.key.value_or(QString())},
                                    {QStringLiteral("data"), chips}};
            }
        }
        const QJsonObject page = data.value(QLatin1String("data")).toObject();
        for (const QJsonValue &v : page.value(QLatin1String("data")).toArray()) {
            const ActorModel a = ActorModel::fromJson(v.toObject());
            actors << QVariantMap{{QStringLiteral("actorId"), a.id.value_or(0)},
                                  {QStringLiteral("icon"), a.icon.value_or(QString())},
                                  {QStringLiteral("name"), a.name.value_or(QString())}};
        }
    } catch (const JsonReadError &e) {
        qCWarning(lcActorList).noquote() << "actor list answer refused:" << e.what();
        return Taken::Refused;
    }
    // An answer without "filter" keeps the rows shown.
    if (hasFilter) {
        m_filterRows = rows;
        Q_EMIT filterRowsChanged();
    }
    // A reload starts the grid over; a further page goes behind the existing tiles, with no check
    // for duplicates here.
    if (reload)
        m_actors->replace(actors);
    else
        m_actors->append(actors);
    return Taken::Shown;
}

} // namespace tamrix
