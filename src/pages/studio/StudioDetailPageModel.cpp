/*
 * Loads one studio by the id in the page's route and exposes its details, sections and follow
 * toggles. Setting a new route starts the load; the answer fills m_studio and the toggles, and the
 * end of the request, good or bad, is announced by loadFinished().
 */
#include "StudioDetailPageModel.h"

#include "core/Async.h"
#include "core/RouteArgs.h"
#include "detail/FollowToggles.h"
#include "model/JsonMap.h"
#include "router/AppRoter.h"
#include "services/StudioServer.h"

namespace tamrix {

StudioDetailPageModel::StudioDetailPageModel(QObject *parent)
    : QObject(parent), m_toggles(new FollowToggles(false, &StudioServer::addFavoriteList, &StudioServer::subscribe,
                                                   &StudioServer::getDetail, this))
{
}

StudioDetailPageModel::~StudioDetailPageModel() = default;

void StudioDetailPageModel::setRoute(const QString &route)
{
    if (route == m_route)
        return;
    m_route = route;
    // The id is taken before routeChanged, since studioId is announced by that same signal.
    m_studioId = RouteArgs(route).id();
    Q_EMIT routeChanged();
    load();
}

QVariantList StudioDetailPageModel::sections() const
{
    QVariantList out;
    // An absent list gives no sections, while a section without data is kept with an empty list of
    // titles.
    for (const CatList &section : m_studio.list.value_or(QList<CatList>())) {
        QVariantList titles;
        for (const MovieDetail &m : section.data.value_or(QList<MovieDetail>()))
            titles << m.toJson().toJsonObject().toVariantMap();
        out << QVariantMap{{QStringLiteral("title"), section.title.value_or(QString())},
                           {QStringLiteral("data"), titles}};
    }
    return out;
}

void StudioDetailPageModel::load()
{
    setLoading(true);
    async::then(
        StudioServer::getDetail(m_studioId), this,
        [this](const QJsonObject &data) {
            m_studio = StudioDetailModel::fromJson(data);
            // The toggles get the studio's id and states before studioChanged goes out, so its
            // handlers find both in agreement.
            m_toggles->setRecord(m_studio.id.value_or(0), m_studio.is_collect.value_or(false),
                                 m_studio.is_subscribe.value_or(false));
            Q_EMIT studioChanged();
            setLoading(false);
            Q_EMIT loadFinished(true);
        },
        [this](std::exception_ptr) {
            // The header stays empty and without sections; the client has reported the error.
            setFailed(true);
            setLoading(false);
            Q_EMIT loadFinished(false);
        });
}

void StudioDetailPageModel::retry()
{
    // Clears the error state before the new request, so the page leaves it while loading.
    setFailed(false);
    load();
}

void StudioDetailPageModel::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    Q_EMIT failedChanged();
}

void StudioDetailPageModel::setLoading(bool loading)
{
    // A failed request ends here too, so loaded means that a request has ended, not that a studio
    // arrived. It is set before the signal it shares with loading.
    if (!loading)
        m_loaded = true;
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

} // namespace tamrix
