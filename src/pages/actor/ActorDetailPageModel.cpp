/*
 * Loads one actor's detail and derives from it the header facts, the toggle state and a set of tab
 * pages. Setting a route starts the request; its answer goes through take(), which rebuilds m_tabs
 * and m_pages together so that one index serves both. The tab lists load lazily: a page is asked
 * to show itself only when it is selected and tabsShown() holds.
 */
#include "ActorDetailPageModel.h"

#include "ActorTabPageModel.h"
#include "detail/FollowToggles.h"

#include "config/AppSession.h"
#include "core/AppState.h"
#include "core/Async.h"
#include "core/RouteArgs.h"
#include "model/AppConfigData.h"
#include "services/ActorServer.h"

#include <QJsonArray>

namespace tamrix {

ActorDetailPageModel::ActorDetailPageModel(QObject *parent)
    : QObject(parent), m_toggles(new FollowToggles(true, &ActorServer::addFavoriteList, &ActorServer::subscribe,
                                                   &ActorServer::getDetailV2, this))
{
    // However often the signal comes, show() starts a page's first load once. The bounds test
    // matters before an answer has arrived, when m_selectedTab is 0 but m_pages is still empty.
    connect(AppSession::instance(), &AppSession::changed, this, [this] {
        Q_EMIT tabsShownChanged();
        // A configuration that arrives late shows the tabs: the selected one loads then.
        if (tabsShown() && m_selectedTab < m_pages.size())
            m_pages.at(m_selectedTab)->show();
    });
}

ActorDetailPageModel::~ActorDetailPageModel() = default;

// Setting the same route again does nothing; loading the same actor again goes through retry().
// Both fields are set before the signal because the route and actorId properties share it.
void ActorDetailPageModel::setRoute(const QString &route)
{
    if (route == m_route)
        return;
    m_route = route;
    m_actorId = RouteArgs(route).id();
    Q_EMIT routeChanged();
    load();
}

QStringList ActorDetailPageModel::facts() const
{
    QStringList out;
    // The order here is the order of the result: with only height and birth_day filled in, the
    // list has two entries, height first.
    for (const auto &fact : {m_actor.gander_text, m_actor.height, m_actor.country_name, m_actor.birth_day}) {
        if (fact && !fact->isEmpty())
            out << *fact;
    }
    return out;
}

bool ActorDetailPageModel::tabsShown() const
{
    // A missing configuration and an unset V both hide the tabs, just as a V of true does; only an
    // explicit false shows them.
    const AppConfigData *config = AppState::currentConfig();
    return config && config->V.has_value() && !*config->V;
}

ActorTabPageModel *ActorDetailPageModel::tabPage(int index) const
{
    // value() gives null for an index outside the list, where at() would assert.
    return m_pages.value(index, nullptr);
}

void ActorDetailPageModel::selectTab(int index)
{
    if (index == m_selectedTab || index < 0 || index >= m_pages.size())
        return;
    setSelected(index);
}

// Unlike selectTab(), this lets the selected index through; setSelected() then sends no signal and
// only asks the page to show itself.
void ActorDetailPageModel::pagerMoved(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    setSelected(index);
}

// The caller must have checked the index, since at() needs a valid one. The show() call stands
// outside the comparison because take() selects tab 0 when it is already the current one, and that
// page still has to load.
void ActorDetailPageModel::setSelected(int index)
{
    if (index != m_selectedTab) {
        m_selectedTab = index;
        Q_EMIT selectedTabChanged();
    }
    if (tabsShown())
        m_pages.at(index)->show();
}

void ActorDetailPageModel::load()
{
    setLoading(true);
    async::then(
        ActorServer::getDetailV2(m_actorId), this,
        [this](const QJsonObject &data) {
            // The data is taken before loading ends, and loadFinished comes last, so a listener to
            // it finds the new actor and tabs in place.
            take(data);
            setLoading(false);
            Q_EMIT loadFinished(true);
        },
        [this](std::exception_ptr) {
            // The header stays empty and without tabs; the client has reported the error.
            setFailed(true);
            // The failure is recorded before loading drops, so a handler of loadingChanged can
            // already tell a failed load from an answered one.
            setLoading(false);
            Q_EMIT loadFinished(false);
        });
}

void ActorDetailPageModel::take(const QJsonObject &data)
{
    m_actor = ActorModel::fromJson(data);
    m_toggles->setRecord(m_actor.id.value_or(0), m_actor.is_collect.value_or(false),
                         m_actor.is_subscribe.value_or(false));
    // The pages are children of this object and would otherwise stay until it is destroyed, so
    // each new answer deletes the previous set.
    qDeleteAll(m_pages);
    m_pages.clear();
    m_tabs.clear();
    const QJsonValue list = data.value(QLatin1String("list"));
    const QJsonArray entries = list.toArray();
    // The list is taken whole or not at all: a single entry that is not an object leaves the page
    // without tabs, as does a missing list.
    const bool usable =
        list.isArray() && std::all_of(entries.begin(), entries.end(), [](const QJsonValue &v) { return v.isObject(); });
    if (usable) {
        for (const QJsonValue &v : entries) {
            const QJsonObject entry = v.toObject();
            const QJsonValue type = entry.value(QLatin1String("type"));
            // A type that is missing or not a number stays unset: the map then has no "type" key,
            // and the tab page falls back to movie type 0.
            const std::optional<int> tabType = type.isDouble() ? std::optional<int>(type.toInt()) : std::nullopt;
            const QJsonValue count = entry.value(QLatin1String("count"));
            QVariantMap tab{
                {QStringLiteral("title"), entry.value(QLatin1String("title")).toString()},
                {QStringLiteral("count"), count.isDouble() ? QString::number(count.toInteger()) : count.toString()},
                {QStringLiteral("gallery"), tabType == ActorTabPageModel::galleryType}};
            if (tabType)
                tab.insert(QStringLiteral("type"), *tabType);
            m_tabs << tab;
            m_pages << new ActorTabPageModel(m_actorId, tabType, this);
        }
    }
    // The signal goes out even if the index was 0 before, because the page behind it is a new
    // object.
    m_selectedTab = 0;
    Q_EMIT selectedTabChanged();
    Q_EMIT actorChanged();
    if (!m_pages.isEmpty())
        setSelected(0);
}

void ActorDetailPageModel::retry()
{
    // The flag is cleared here because load() does not reset it.
    setFailed(false);
    load();
}

void ActorDetailPageModel::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    Q_EMIT failedChanged();
}

void ActorDetailPageModel::setLoading(bool loading)
{
    // The loaded property shares loadingChanged, so it is set before the signal. It turns true
    // after a failure too and stays true during later loads.
    if (!loading)
        m_loaded = true;
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

} // namespace tamrix
