#pragma once

// What the catalogue's endpoint groups share: paging, the base every group's handlers
// live on, and how a group's handlers become routes. Each group is in its own file
// (CatalogueFeedApi, CatalogueSearchApi, CatalogueTitleApi, CatalogueActorApi,
// CatalogueStudioApi); registerCatalogueApi in CatalogueApi.cpp registers them all.
#include "ApiAnswer.h"
#include "DevCatalogue.h"
#include "DevService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tamrix::dev::catalogue {

inline QString S(const char *text)
{
    return QString::fromUtf8(text);
}

struct Page
{
    qint64 current = 1;
    qint64 last = 1;
    int perPage = 1;
    qsizetype total = 0;
    qsizetype from = 0; // first index on this page
    qsizetype to = 0;   // one past the last
};

Page pageOf(qsizetype total, qint64 page, int perPage);
void putPaging(QJsonObject &o, const Page &p);

// Fields a free-form map may carry; anything else is a client fault worth refusing.
QString unexpectedKey(const QStringList &keys, const std::function<bool(const QString &)> &allowed);

// The base of every group: the service, its catalogue, and what the signed-in user has
// marked of what a group shows.
class CatalogueGroup
{
public:
    explicit CatalogueGroup(DevService &service) : m_service(service), m_cat(service.catalogue()) {}

protected:
    bool collected(const DevRequest &request, qint64 id) const;
    // Actor and studio ids never overlap, so the id alone names the subscription.
    bool subscribed(const DevRequest &request, qint64 id) const;
    QJsonArray chipRows(const QList<DevChipRow> &rows) const;
    QJsonObject actorJson(const DevActor &a) const;

    DevService &m_service;
    const DevCatalogue &m_cat;
};

// Routes `path` to a handler of `group`, which the route keeps alive. Scrambled by default
// where the real service scrambles: feeds, filter, search, detail.
template <class Group>
void route(DevService &service, const std::shared_ptr<const Group> &group, const char *path,
           ApiAnswer (Group::*handler)(const DevRequest &) const, bool scrambled = false)
{
    service.apiRoute(
        QString::fromLatin1(path), [group, handler](const DevRequest &r) { return ((*group).*handler)(r); }, scrambled);
}

void registerFeedApi(DevService &service);
void registerSearchApi(DevService &service);
void registerTitleApi(DevService &service);
void registerActorApi(DevService &service);
void registerStudioApi(DevService &service);

} // namespace tamrix::dev::catalogue
