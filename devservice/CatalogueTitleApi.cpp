// Title and collection detail.
#include "CatalogueApi.h"

#include "ApiFields.h"
#include "DevCatalogue.h"
#include "MediaGen.h"
#include "Pictures.h"

#include <QJsonArray>

#include <algorithm>

namespace tamrix::dev::catalogue {

namespace {

class TitleApi : public CatalogueGroup
{
public:
    using CatalogueGroup::CatalogueGroup;

    // Starts from the same card the lists show and adds what only the detail page needs: episodes,
    // play addresses, related titles, the parent collection and the actors. An id that belongs to
    // a collection gives 404 here, as title() looks at titles only.
    ApiAnswer detail(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 id = f.integer(QStringLiteral("id"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        const DevTitle *t = m_cat.title(id);
        if (!t)
            return ApiAnswer::fail(404, QStringLiteral("no title %1").arg(id));

        QJsonObject d = m_cat.titleCard(*t);
        d.insert(QStringLiteral("detail"), t->detail);
        d.insert(QStringLiteral("kisim_text"), t->kisimText);
        d.insert(QStringLiteral("share_img"), picture::poster(id));
        // The play time is that of episode 1, also for a series; each entry of set_list carries
        // the length of its own clip in "et".
        d.insert(QStringLiteral("play_time"), media::clipSeconds(media::clipFor(id, 1)));
        d.insert(QStringLiteral("collection_sort"), t->collectionSort);
        d.insert(QStringLiteral("is_subscribe"), false);
        d.insert(QStringLiteral("is_collect"), collected(request, id));
        QJsonArray sets;
        // Lists the uploaded episodes, not the planned ones, and counts from 1. A series with 12
        // episodes of which 10 are uploaded gets entries 1 to 10, while max_set of the card still
        // says 12.
        for (int i = 1; i <= t->uploaded; ++i)
            sets.append(QJsonObject{{QStringLiteral("index"), i},
                                    {QStringLiteral("yugao"), 0},
                                    {QStringLiteral("want_see_count"), 0},
                                    {QStringLiteral("st"), 0},
                                    {QStringLiteral("et"), media::clipSeconds(media::clipFor(id, i))}});
        d.insert(QStringLiteral("set_list"), sets);
        d.insert(QStringLiteral("is_yugao"), 0);
        // Made up from the id, so a title shows the same number each time. The remainder is taken
        // before the addition, which gives 100 to 999: id 30 makes 1110, remainder 210, result
        // 310.
        d.insert(QStringLiteral("want_see_count"), qint64(100 + id * 37 % 900));
        // Play addresses are sent for episode 1 only.
        d.insert(QStringLiteral("url_info"), m_cat.urlInfo(*t, 1));
        // Also derived from the id, from 0 to 199: id 20 makes 260 and so 60.
        d.insert(QStringLiteral("commit"),
                 QJsonObject{{QStringLiteral("enabled"), true}, {QStringLiteral("count"), qint64(id * 13 % 200)}});
        d.insert(QStringLiteral("share_url"), QString());
        d.insert(QStringLiteral("server_time"), m_service.nowSeconds());

        // Related: the same kind, most shared genres first.
        QList<const DevTitle *> related;
        // The title itself, other kinds and generated titles are left out, so a generated title is
        // offered seed titles only.
        for (const auto &[oid, o] : m_cat.titles()) {
            if (oid != id && o.type == t->type && oid < ids::firstSynthetic)
                related.append(&o);
        }
        // Counts the genres of the other title that this one has too: {11, 12} against {12, 13,
        // 14} gives 1.
        const auto shared = [t](const DevTitle *o) {
            return std::count_if(o->genres.cbegin(), o->genres.cend(), [t](int g) { return t->genres.contains(g); });
        };
        // Stable, so titles that share equally many genres stay in catalogue order and the same
        // six are picked each time.
        std::stable_sort(related.begin(), related.end(), [&](auto a, auto b) { return shared(a) > shared(b); });
        QJsonArray rel;
        // The type is spelled out for min because the literal 6 is an int and size() is not, and
        // min needs both to be the same.
        for (qsizetype i = 0; i < std::min<qsizetype>(6, related.size()); ++i)
            rel.append(m_cat.titleCard(*related.at(i)));
        d.insert(QStringLiteral("related"), rel);
        // 0 means the title is in no collection; the key is then missing rather than null.
        if (t->collection)
            d.insert(QStringLiteral("parent_item"),
                     QJsonObject{{QStringLiteral("banner"), picture::collectionBanner(t->collection)},
                                 {QStringLiteral("id"), t->collection}});
        QJsonArray actors;
        // The pointer is not tested: readSeed refuses a title with an unknown actor, and
        // addSynthetic picks from the loaded ones.
        for (qint64 a : t->actors)
            actors.append(actorJson(*m_cat.actor(a)));
        d.insert(QStringLiteral("actors"), actors);
        return ApiAnswer::ok(d);
    }

    // Answers with the collection itself under "info" and its groups under "child", in the order
    // of the seed.
    ApiAnswer collectionDetail(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 id = f.integer(QStringLiteral("id"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        const DevCollection *c = m_cat.collection(id);
        if (!c)
            return ApiAnswer::fail(404, QStringLiteral("no collection %1").arg(id));
        // Taken only for max_set and cur_set, so that the title count is worked out in one place,
        // collectionCard.
        const QJsonObject card = m_cat.collectionCard(*c);
        const QJsonObject info{{QStringLiteral("parent"), 0},
                               {QStringLiteral("share_img"), picture::poster(id)},
                               {QStringLiteral("type"), c->type},
                               {QStringLiteral("yugaopian"), QString()},
                               {QStringLiteral("detail"), c->detail},
                               {QStringLiteral("text_png"), picture::titleArt(id)},
                               {QStringLiteral("id"), id},
                               {QStringLiteral("name"), c->name},
                               {QStringLiteral("v_pos"), picture::poster(id)},
                               {QStringLiteral("score"), c->score},
                               {QStringLiteral("is_toplam"), 1},
                               {QStringLiteral("max_set"), card.value(QLatin1String("max_set"))},
                               {QStringLiteral("cur_set"), card.value(QLatin1String("cur_set"))},
                               {QStringLiteral("cat_infos"), m_cat.kindName(c->type)},
                               {QStringLiteral("share_url"), QString()},
                               {QStringLiteral("is_collect"), collected(request, id)}};
        QJsonArray child;
        for (const DevCollection::Group &g : c->groups) {
            QJsonArray data;
            for (qint64 tid : g.titles) {
                // Not null, as readSeed rejects a collection that lists an unknown title.
                const DevTitle &t = *m_cat.title(tid);
                QStringList catIds;
                // The ids are joined into one text, so genres 11 and 14 become "11,14"; a title
                // without genres gives an empty text.
                for (int genre : t.genres)
                    catIds.append(QString::number(genre));
                // Not the card of titleCard: movie_rating is the bare number here and an object
                // there, and cat_ids, label_img and is_collect are added.
                data.append(QJsonObject{
                    {QStringLiteral("id"), tid},
                    {QStringLiteral("type"), t.type},
                    {QStringLiteral("name"), t.name},
                    {QStringLiteral("v_pos"), picture::poster(tid)},
                    {QStringLiteral("score"), t.score},
                    {QStringLiteral("label_img"), t.labels.isEmpty() ? QString() : picture::label(t.labels)},
                    {QStringLiteral("is_toplam"), 0},
                    {QStringLiteral("max_set"), t.episodes},
                    {QStringLiteral("cur_set"), t.uploaded},
                    {QStringLiteral("labels"), t.labels},
                    {QStringLiteral("cat_ids"), catIds.join(QLatin1Char(','))},
                    {QStringLiteral("movie_rating"), t.rating},
                    {QStringLiteral("is_collect"), collected(request, tid)}});
            }
            child.append(QJsonObject{{QStringLiteral("title"), g.title},
                                     {QStringLiteral("name"), g.title},
                                     {QStringLiteral("type"), g.type},
                                     {QStringLiteral("data"), data}});
        }
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("info"), info}, {QStringLiteral("child"), child}});
    }
};

} // namespace

// Both routes share one instance, which the shared pointer keeps after this function has returned.
void registerTitleApi(DevService &service)
{
    const auto api = std::make_shared<const TitleApi>(service);
    route(service, api, "/api/movieController/getDetailV5", &TitleApi::detail, true);
    route(service, api, "/api/movieController/getCollectionV4", &TitleApi::collectionDetail);
}

} // namespace tamrix::dev::catalogue
