// The actor list with its filters, an actor's page, filmography and gallery.
#include "CatalogueApi.h"

#include "ApiFields.h"
#include "DevCatalogue.h"
#include "Pictures.h"

#include <QJsonArray>

#include <algorithm>

namespace tamrix::dev::catalogue {

namespace {

constexpr int kActorsPerPage = 12;
constexpr int kFilmographyPerPage = 6;
constexpr int kGalleryPerPage = 6;

// Holds no state of its own beyond the base's references, and its handlers are const, so one
// object can serve all the actor routes. Each handler reads its fields, refuses bad ones, then
// builds its answer from the catalogue.
class ActorApi : public CatalogueGroup
{
public:
    using CatalogueGroup::CatalogueGroup;

    // Answers one page of matching actors together with the filter rows, which are sent again with
    // every page.
    ApiAnswer actorList(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 page = f.integer(QStringLiteral("page"));
        QHash<QString, qint64> chosen;
        // The allowed keys are gathered from the same filter rows that are offered to the client,
        // so a filter added to the catalogue is accepted here without a second list to keep in
        // step.
        QStringList keys{QStringLiteral("page")};
        for (const DevChipRow &row : m_cat.actorFilters()) {
            keys.append(row.key);
            if (const auto v = f.optionalInteger(row.key))
                chosen.insert(row.key, *v);
        }
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        if (const QString e = unexpectedKey(f.body().keys(), [&](const QString &k) { return keys.contains(k); });
            !e.isEmpty())
            return ApiAnswer::badRequest(e);
        // pageOf does not check its page, and a page of 0 would give a negative first index, so
        // this has to come before it.
        if (page < 1)
            return ApiAnswer::badRequest(QStringLiteral("page starts at 1"));
        // Holds addresses rather than copies, so the catalogue's actors must stay in place until
        // the list below is built.
        QList<const DevActor *> hits;
        for (const auto &[id, a] : m_cat.actors()) {
            // A filter that was not chosen reads as -1 and lets every actor through; when both are
            // chosen, an actor has to match both.
            const qint64 gender = chosen.value(QStringLiteral("gender"), -1);
            const qint64 region = chosen.value(QStringLiteral("region"), -1);
            if ((gender == -1 || a.gender == gender) && (region == -1 || a.region == region))
                hits.append(&a);
        }
        const Page p = pageOf(hits.size(), page, kActorsPerPage);
        QJsonArray list;
        for (qsizetype i = p.from; i < p.to; ++i)
            list.append(actorJson(*hits.at(i)));
        QJsonObject data{{QStringLiteral("data"), list}};
        putPaging(data, p);
        QJsonArray filter;
        const QJsonArray rows = chipRows(m_cat.actorFilters());
        // chipRows returns one array for each filter row in the same order, which is why one index
        // can pair a key with its chips.
        for (qsizetype i = 0; i < rows.size(); ++i)
            filter.append(QJsonObject{{QStringLiteral("key"), m_cat.actorFilters().at(i).key},
                                      {QStringLiteral("data"), rows.at(i)}});
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("filter"), filter}, {QStringLiteral("data"), data}});
    }

    ApiAnswer actorDetail(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 id = f.integer(QStringLiteral("id"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        const DevActor *a = m_cat.actor(id);
        // A well-formed id that names nobody is a 404, while a missing or malformed field was
        // already refused as a bad request.
        if (!a)
            return ApiAnswer::fail(404, QStringLiteral("no actor %1").arg(id));
        QJsonObject d = actorJson(*a);
        d.insert(QStringLiteral("is_collect"), collected(request, id));
        d.insert(QStringLiteral("is_subscribe"), subscribed(request, id));
        const QList<qint64> titles = m_cat.titlesWithActor(id);
        // The tab types are what the client sends back as m_type: 0 stands for the whole
        // filmography and is listed even when the count is 0.
        QJsonArray tabs{QJsonObject{{QStringLiteral("type"), 0},
                                    {QStringLiteral("title"), S("ھەممىسى")},
                                    {QStringLiteral("count"), qint64(titles.size())}}};
        // Kinds without a title get no tab. An actor with three titles of kind 1 and two of kind 4
        // gets tabs 0, 1, 4 and 10, with counts 5, 3 and 2 before the gallery's.
        for (int k = 1; k <= 5; ++k) {
            const auto n =
                std::count_if(titles.cbegin(), titles.cend(), [&](qint64 t) { return m_cat.title(t)->type == k; });
            if (n > 0)
                tabs.append(QJsonObject{{QStringLiteral("type"), k},
                                        {QStringLiteral("title"), m_cat.kindName(k)},
                                        {QStringLiteral("count"), qint64(n)}});
        }
        // Type 10 lies outside the 0 to 5 that actorMovies accepts; these pictures are paged by
        // actorGallery instead.
        tabs.append(QJsonObject{{QStringLiteral("type"), 10},
                                {QStringLiteral("title"), S("رەسىملەر")},
                                {QStringLiteral("count"), a->galleryCount}});
        d.insert(QStringLiteral("list"), tabs);
        return ApiAnswer::ok(d);
    }

    // One page of the actor's titles, narrowed to a kind before paging, so the totals describe the
    // chosen tab and not the whole filmography.
    ApiAnswer actorMovies(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 type = f.integer(QStringLiteral("m_type"));
        const qint64 actorId = f.integer(QStringLiteral("actor_id"));
        const qint64 page = f.integer(QStringLiteral("page"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        if (!m_cat.actor(actorId))
            return ApiAnswer::fail(404, QStringLiteral("no actor %1").arg(actorId));
        if (page < 1 || type < 0 || type > 5)
            return ApiAnswer::badRequest(QStringLiteral("page starts at 1 and m_type is 0 to 5"));
        QList<qint64> titles = m_cat.titlesWithActor(actorId);
        // The lookup is not checked for null: every id that titlesWithActor returns has to be a
        // title in the catalogue.
        titles.removeIf([&](qint64 t) { return type != 0 && m_cat.title(t)->type != type; });
        const Page p = pageOf(titles.size(), page, kFilmographyPerPage);
        QJsonArray list;
        for (qsizetype i = p.from; i < p.to; ++i)
            list.append(m_cat.titleCard(*m_cat.title(titles.at(i))));
        QJsonObject d{{QStringLiteral("data"), list}};
        putPaging(d, p);
        return ApiAnswer::ok(d);
    }

    // No picture list is stored; the entries are made up from the actor's galleryCount and the
    // picture's number.
    ApiAnswer actorGallery(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 page = f.integer(QStringLiteral("page"));
        const qint64 actorId = f.integer(QStringLiteral("actor_id"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        const DevActor *a = m_cat.actor(actorId);
        if (!a)
            return ApiAnswer::fail(404, QStringLiteral("no actor %1").arg(actorId));
        if (page < 1)
            return ApiAnswer::badRequest(QStringLiteral("page starts at 1"));
        const Page p = pageOf(a->galleryCount, page, kGalleryPerPage);
        QJsonArray list;
        for (qsizetype i = p.from; i < p.to; ++i) {
            // Pictures count from 1 while the page indexes count from 0: page 2 starts at index 6,
            // which is picture 7.
            const int n = int(i) + 1;
            const QSize size = picture::gallerySize(actorId, n);
            // Picture 3 of actor 7 gets id 703. Ids of different actors stay apart as long as a
            // gallery has no more than 100 pictures.
            list.append(QJsonObject{{QStringLiteral("id"), actorId * 100 + n},
                                    {QStringLiteral("path"), picture::gallery(actorId, n)},
                                    {QStringLiteral("width"), size.width()},
                                    {QStringLiteral("height"), size.height()}});
        }
        QJsonObject d{{QStringLiteral("data"), list}};
        putPaging(d, p);
        return ApiAnswer::ok(d);
    }
};

} // namespace

void registerActorApi(DevService &service)
{
    // The routes share this one object and keep it alive after this function returns.
    const auto api = std::make_shared<const ActorApi>(service);
    route(service, api, "/api/actor/lists", &ActorApi::actorList);
    route(service, api, "/api/actor/getDetailV2", &ActorApi::actorDetail);
    route(service, api, "/api/actor/getMoviesByMovieType", &ActorApi::actorMovies);
    route(service, api, "/api/actor/getGalleryV2", &ActorApi::actorGallery);
}

} // namespace tamrix::dev::catalogue
