// The catalogue endpoints: home feeds, filter, search, title and collection detail,
// actors and studios, one file a group; what they share is here.
#include "CatalogueApi.h"

#include "DevUserData.h"
#include "Pictures.h"

#include <algorithm>

namespace tamrix::dev {

namespace catalogue {

// Turns a 1-based page into the half-open index range from..to. The caller must have refused pages
// below 1 and must pass a perPage above 0.
Page pageOf(qsizetype total, qint64 page, int perPage)
{
    Page p;
    p.current = page;
    p.perPage = perPage;
    p.total = total;
    // Rounds up, and an empty list still has one page: 13 entries at 6 a page give 18 / 6 = 3, and
    // 0 entries give 1.
    p.last = std::max<qint64>(1, (total + perPage - 1) / perPage);
    // A page past the end is no error: both bounds are held to the total, so the range is empty.
    // With 13 entries at 6 a page, page 3 is 12..13 and page 4 is 13..13.
    p.from = std::min<qsizetype>(total, (page - 1) * perPage);
    p.to = std::min<qsizetype>(total, p.from + perPage);
    return p;
}

void putPaging(QJsonObject &o, const Page &p)
{
    o.insert(QStringLiteral("current_page"), p.current);
    o.insert(QStringLiteral("last_page"), p.last);
    o.insert(QStringLiteral("per_page"), p.perPage);
    o.insert(QStringLiteral("total"), qint64(p.total));
}

// Names the first key that is not allowed, or returns an empty string when all of them are, so
// callers test the result with isEmpty().
QString unexpectedKey(const QStringList &keys, const std::function<bool(const QString &)> &allowed)
{
    for (const QString &k : keys) {
        if (!allowed(k))
            return QStringLiteral("unexpected field \"%1\"").arg(k);
    }
    return {};
}

// Without a signed-in user the answer is false rather than an error, so the pages also work for
// guests.
bool CatalogueGroup::collected(const DevRequest &request, qint64 id) const
{
    const auto user = m_service.userOf(request);
    return user && m_service.users().isCollected(*user, id);
}

bool CatalogueGroup::subscribed(const DevRequest &request, qint64 id) const
{
    const auto user = m_service.userOf(request);
    return user && m_service.users().isSubscribed(*user, id);
}

QJsonArray CatalogueGroup::chipRows(const QList<DevChipRow> &rows) const
{
    QJsonArray out;
    for (const DevChipRow &row : rows) {
        // Each row opens with an "all" chip of id 0, marked by is_all, ahead of the row's own
        // chips. A row without chips still gets this one.
        QJsonArray chips{QJsonObject{{QStringLiteral("id"), 0},
                                     {QStringLiteral("name"), row.allName},
                                     {QStringLiteral("type"), row.type},
                                     {QStringLiteral("is_all"), 1}}};
        for (const auto &[id, name] : row.chips)
            chips.append(QJsonObject{{QStringLiteral("id"), id},
                                     {QStringLiteral("name"), name},
                                     {QStringLiteral("type"), row.type},
                                     {QStringLiteral("is_all"), 0}});
        out.append(chips);
    }
    return out;
}

// Shared by the actor list and the actor's page, so a change here shows up in both.
QJsonObject CatalogueGroup::actorJson(const DevActor &a) const
{
    return {{QStringLiteral("id"), a.id},
            {QStringLiteral("icon"), picture::portrait(a.id)},
            {QStringLiteral("name"), a.name},
            {QStringLiteral("detail"), a.detail},
            {QStringLiteral("height"), QString(a.height + QStringLiteral(" cm"))},
            {QStringLiteral("country_name"), m_cat.regionName(a.region)},
            {QStringLiteral("gander_text"), a.gender == 1 ? S("ئەر") : S("ئايال")},
            {QStringLiteral("birth_day"), a.birthDay}};
}

} // namespace catalogue

void registerCatalogueApi(DevService &service)
{
    catalogue::registerFeedApi(service);
    catalogue::registerSearchApi(service);
    catalogue::registerTitleApi(service);
    catalogue::registerActorApi(service);
    catalogue::registerStudioApi(service);
}

} // namespace tamrix::dev
