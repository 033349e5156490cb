/*
 * Loads one of four lists of the signed-in user and hands its groups to the page as plain maps.
 * Choosing a segment, retrying, a user change and a successful sign-in all end in refresh(), which
 * empties the shown groups, numbers the load and sends the request that belongs to the segment's
 * id. The answer goes to initData() and a failure to toLogin(), but only while its number still
 * equals m_generation. Both then end the loading state and emit loadFinished(), so a load
 * overtaken by a newer one ends without a signal of its own.
 */
#include "RecommendPageModel.h"

#include "config/UiLog.h"
#include "core/Async.h"
#include "core/Describe.h"
#include "core/EventBus.h"
#include "core/UserModelChangeEvent.h"
#include "net/HttpError.h"
#include "router/AppRoter.h"
#include "services/UserMovieServer.h"

#include <QJsonArray>
#include <QLoggingCategory>

namespace tamrix {

namespace {

// The id picks the request in requestFor() and is not the position: position 0 has id 4, and the
// initial position 3 has id 1.
struct Segment
{
    const char16_t *text;
    int id;
    const char *icon;
};

// Left to right: the watch history stands at the right.
constexpr Segment segmentList[] = {
    {u"كۈتىمەن", 4, "bell-outline"},
    {u"مۇشتەرى", 3, "library-plus"},
    {u"تىزىملىكىم", 2, "format-list-bulleted"},
    {u"كۆرگەنلىرىم", 1, "timer"},
};

// Ids 4 and 3 share one service call and differ only in its argument; id 1 has no case of its own
// and takes the default, the recent list.
QFuture<QJsonObject> requestFor(int segmentId)
{
    switch (segmentId) {
    case 4:
        return UserMovieServer::getSubscribeHomeV2(1);
    case 3:
        return UserMovieServer::getSubscribeHomeV2(0);
    case 2:
        return UserMovieServer::getFavoriteListV2();
    default:
        return UserMovieServer::getRecentListV2();
    }
}

} // namespace

RecommendPageModel::RecommendPageModel(QObject *parent) : QObject(parent)
{
    // The lists are the signed-in user's: another user, or none, starts them over (signed
    // out, the service's 401 asks for sign-in).
    EventBus::instance().on<UserModelChangeEvent>(this, [this](const UserModelChangeEvent &event) {
        if (event.refresh)
            refresh();
    });
}

QVariantList RecommendPageModel::segments()
{
    QVariantList out;
    for (const Segment &s : segmentList)
        out << QVariantMap{{QStringLiteral("text"), QString::fromUtf16(s.text)},
                           {QStringLiteral("id"), s.id},
                           {QStringLiteral("icon"), QString::fromLatin1(s.icon)}};
    return out;
}

// Builds the maps anew on each read. Groups whose list is absent or empty are left out, so an
// index into the result need not match one into groups().
QVariantList RecommendPageModel::shownGroups() const
{
    QVariantList out;
    for (const RecentMovieModel &group : m_groups) {
        if (!group.list || group.list->isEmpty())
            continue;
        // A group without a type counts as 0 and so becomes "titles", as does any type other than
        // 20 (studios) and 30 (actors).
        const qint64 type = group.type.value_or(0);
        QVariantList items;
        for (const RecenMovieItemModel &item : *group.list)
            items << item.toJson().toJsonObject().toVariantMap();
        out << QVariantMap{{QStringLiteral("kind"),
                            type == studioGroup      ? QStringLiteral("studios")
                                : type == actorGroup ? QStringLiteral("actors")
                                                     : QStringLiteral("titles")},
                           {QStringLiteral("lable"), group.lable.value_or(QString())},
                           {QStringLiteral("items"), items}};
    }
    return out;
}

bool RecommendPageModel::selectSegment(int position)
{
    // With four segments, positions 0 to 3 pass; the one already selected is turned down too, so
    // clicking it does not reload.
    if (position == m_selectedSegment || position < 0 || position >= int(std::size(segmentList)))
        return false;
    // Ends the loading state of a load still running, so that the setLoading(true) in refresh() is
    // a real change and emits loadingChanged for the new segment.
    setLoading(false);
    m_selectedSegment = position;
    Q_EMIT selectedSegmentChanged();
    refresh();
    return true;
}

void RecommendPageModel::refresh()
{
    // The old groups go before the request is sent, so a refused or failed load leaves an empty
    // list rather than the titles of another segment or user.
    m_groups.clear();
    Q_EMIT groupsChanged();
    setFailed(false);
    setLoading(true);
    // Only the latest load's answer is shown: an older one is for a segment (or a user) no
    // longer chosen.
    const int generation = ++m_generation;
    async::then(
        requestFor(segmentList[m_selectedSegment].id), this,
        [this, generation](const QJsonObject &e) {
            if (generation == m_generation)
                initData(e);
        },
        [this, generation](std::exception_ptr error) {
            if (generation == m_generation)
                toLogin(error);
        });
}

void RecommendPageModel::initData(const QJsonObject &envelope)
{
    const bool first = !m_loaded;
    // Set before setLoading(), because loaded shares the loadingChanged signal and its handlers
    // must already read the new value.
    m_loaded = true;
    setLoading(false);
    if (first)
        Q_EMIT loadingChanged();
    // A missing code reads as 0 and counts as refused. The groups stay empty as refresh() left
    // them and failed stays false, so this shows as an empty list and not as the error state.
    if (envelope.value(QLatin1String("code")).toInteger(0) != 1) {
        Q_EMIT loadFinished();
        return;
    }
    QList<RecentMovieModel> groups;
    for (const QJsonValue &v : envelope.value(QLatin1String("data")).toObject().value(QLatin1String("list")).toArray())
        groups << RecentMovieModel::fromJson(v.toObject());
    m_groups = groups;
    Q_EMIT groupsChanged();
    Q_EMIT loadFinished();
}

// Shows the failure first, then looks at its kind: a 401 opens the sign-in, another HTTP status
// leaves just the failed state, and an error that is no HttpError is logged.
void RecommendPageModel::toLogin(std::exception_ptr error)
{
    // Set before loading ends, so that handlers of loadingChanged and loadFinished already see the
    // failure.
    setFailed(m_groups.isEmpty());
    setLoading(false);
    Q_EMIT loadFinished();
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &e) {
        if (e.statusCode() != 401)
            return;
        // Signing in reloads through the user change already; reload here only if it did not.
        const int generation = m_generation;
        async::then(AppRoter::router()->showLogin(), this, [this, generation](const std::optional<QString> &result) {
            if (result == QStringLiteral("ok") && generation == m_generation)
                refresh();
        });
    } catch (...) {
        qCWarning(lcMyLists).noquote() << "list not shown:" << describe(error);
    }
}

void RecommendPageModel::openPerson(int kind, const QVariant &id)
{
    // An invalid or null id becomes 0, as does one that cannot be converted to a number. Kinds
    // other than the two below open nothing.
    const qint64 personId = id.isValid() && !id.isNull() ? id.toLongLong() : 0;
    if (kind == studioGroup)
        AppRoter::router()->showStudioDetail(personId);
    else if (kind == actorGroup)
        AppRoter::router()->showActorDetail(personId);
}

void RecommendPageModel::retry()
{
    refresh();
}

void RecommendPageModel::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    Q_EMIT failedChanged();
}

void RecommendPageModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

} // namespace tamrix
