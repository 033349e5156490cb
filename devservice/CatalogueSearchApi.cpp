// The filter page's titles and chip rows, the search and its start page's cards.
#include "CatalogueApi.h"

#include "ApiFields.h"
#include "DevCatalogue.h"
#include "Pictures.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace tamrix::dev::catalogue {

namespace {

// Both sizes go to pageOf, whose from and to bound the slice that an answer sends.
constexpr int kFilterPerPage = 18;
constexpr int kSearchPerPage = 10;

// Adds no data of its own: answers are computed from the catalogue in m_cat and the request, so
// the methods can be const and one instance can serve the three routes.
class SearchApi : public CatalogueGroup
{
public:
    using CatalogueGroup::CatalogueGroup;

    // Reads and checks the query first, then keeps the titles that pass the chosen chips, sorts
    // them, cuts out one page and adds the chip rows. Rows 1 to 3 narrow the list by genre, region
    // and year; row 4 only sets the order.
    ApiAnswer filterMovie(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Query);
        const qint64 page = f.integer(QStringLiteral("page"));
        const qint64 type = f.integer(QStringLiteral("type"));
        f.optionalInteger(QStringLiteral("m_type"));
        QHash<int, qint64> tags;
        for (const DevChipRow &row : m_cat.tagRows()) {
            if (const auto v = f.optionalInteger(QStringLiteral("tag_type_%1").arg(row.type))) {
                // -1 stands for no choice and passes without a look at the chips; another number
                // must be the id of a chip in this same row.
                const bool known = *v == -1
                    || std::any_of(row.chips.cbegin(), row.chips.cend(), [&](const auto &c) { return c.first == *v; });
                if (!known)
                    return ApiAnswer::badRequest(QStringLiteral("tag_type_%1 has no chip %2").arg(row.type).arg(*v));
                tags.insert(row.type, *v);
            }
        }
        // The values read above count only once this check has passed. An unknown chip has already
        // been answered inside the loop, so it is reported ahead of an error in page or type.
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        QStringList keys;
        for (const auto &item : request.query.queryItems())
            keys.append(item.first);
        // Rows are named by number, tag_type_1 to tag_type_4. A fifth row in the seed would need
        // this pattern widened as well, or its key would not count as known.
        static const QRegularExpression tagKey(QStringLiteral("^tag_type_[1-4]$"));
        if (const QString e = unexpectedKey(keys,
                                            [](const QString &k) {
                                                return k == QLatin1String("page") || k == QLatin1String("type")
                                                    || k == QLatin1String("m_type") || tagKey.match(k).hasMatch();
                                            });
            !e.isEmpty())
            return ApiAnswer::badRequest(e);
        if (page < 1)
            return ApiAnswer::badRequest(QStringLiteral("page starts at 1"));
        if (type < -1 || type > 5)
            return ApiAnswer::badRequest(QStringLiteral("no type %1").arg(type));

        // A row missing from the query reads as -1, just like an explicit -1, so one comparison is
        // enough to skip it.
        const auto chosen = [&](int row) { return tags.value(row, -1); };
        // Pointers into the catalogue: sorting moves addresses, not whole titles.
        QList<const DevTitle *> hits;
        for (const auto &[id, t] : m_cat.titles()) {
            // Types -1 and 0 both let every title through; only 1 to 5 narrow the list.
            if (type > 0 && t.type != type)
                continue;
            // The chosen genre may stand anywhere in the title's list, while region and year are
            // single values that must match.
            if (chosen(1) != -1 && !t.genres.contains(int(chosen(1))))
                continue;
            if (chosen(2) != -1 && t.region != chosen(2))
                continue;
            // The oldest year chip gathers everything up to that year.
            if (chosen(3) != -1 && !(chosen(3) == 2020 ? t.year <= 2020 : t.year == chosen(3)))
                continue;
            hits.append(&t);
        }
        // Without one of the chips 41 to 43 the catalogue's own order stays. The sorts are stable,
        // so titles with equal year or score keep that order and do not move between pages. Scores
        // are text and must be turned into numbers: compared as text, "9.5" would rank above
        // "10.0".
        const qint64 order = chosen(4);
        if (order == 41)
            std::stable_sort(hits.begin(), hits.end(), [](auto a, auto b) { return a->year > b->year; });
        else if (order == 42 || order == 43)
            std::stable_sort(hits.begin(), hits.end(),
                             [](auto a, auto b) { return a->score.toDouble() > b->score.toDouble(); });

        // Paging comes last, because the total depends on all the hits and the page is cut from
        // the final order.
        const Page p = pageOf(hits.size(), page, kFilterPerPage);
        QJsonArray cards;
        // from is sent and to is not. When both are equal the array stays empty, which page 1
        // sends as it is and later pages replace with null.
        for (qsizetype i = p.from; i < p.to; ++i)
            cards.append(m_cat.titleCard(*hits.at(i)));
        QJsonObject list{{QStringLiteral("data"), cards}};
        putPaging(list, p);
        // Like the real servers: the chip rows come with page 1 only, later pages carry null,
        // and so does a page past the end for its titles.
        if (p.from >= p.to && page > 1)
            list.insert(QStringLiteral("data"), QJsonValue::Null);
        return ApiAnswer::ok(QJsonObject{
            {QStringLiteral("list"), list},
            {QStringLiteral("filter_data"), page == 1 ? QJsonValue(chipRows(m_cat.tagRows())) : QJsonValue::Null}});
    }

    // Gathers all matches in one array, titles first, then collections, then actors, and cuts the
    // page from that. A page can so hold the end of one group and the start of the next: with 8
    // titles, 1 collection and 4 actors found, the first 10 places hold the titles, the collection
    // and one actor.
    ApiAnswer searchV2(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const QString text = f.text(QStringLiteral("text")).trimmed();
        const qint64 page = f.integer(QStringLiteral("page"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        if (page < 1)
            return ApiAnswer::badRequest(QStringLiteral("page starts at 1"));

        QJsonArray items;
        // Text that is empty after trimming matches any name, so a blank search lists the titles.
        const auto matches = [&](const QString &name) {
            return text.isEmpty() || name.contains(text, Qt::CaseInsensitive);
        };
        for (const auto &[id, t] : m_cat.titles()) {
            if (matches(t.name))
                items.append(QJsonObject{{QStringLiteral("id"), id},
                                         {QStringLiteral("name"), t.name},
                                         {QStringLiteral("detail"), t.detail},
                                         {QStringLiteral("v_pos"), picture::poster(id)},
                                         {QStringLiteral("data_type"), 1},
                                         {QStringLiteral("is_toplam"), 0},
                                         {QStringLiteral("cat_infos"), m_cat.catInfos(t)}});
        }
        // Without this test a blank search would list all collections and actors too.
        if (!text.isEmpty()) {
            for (const auto &[cid, c] : m_cat.collections()) {
                if (matches(c.name))
                    items.append(QJsonObject{{QStringLiteral("id"), cid},
                                             {QStringLiteral("name"), c.name},
                                             {QStringLiteral("detail"), c.detail},
                                             {QStringLiteral("v_pos"), picture::poster(cid)},
                                             {QStringLiteral("data_type"), 1},
                                             {QStringLiteral("is_toplam"), 1},
                                             {QStringLiteral("cat_infos"), m_cat.kindName(c.type)}});
            }
            // An actor has the same keys as a title and is told apart by data_type 9. A collection
            // shares data_type 1 with the titles and is told apart by is_toplam.
            for (const auto &[id, a] : m_cat.actors()) {
                if (matches(a.name))
                    items.append(QJsonObject{{QStringLiteral("id"), id},
                                             {QStringLiteral("name"), a.name},
                                             {QStringLiteral("detail"), a.detail},
                                             {QStringLiteral("v_pos"), picture::portrait(id)},
                                             {QStringLiteral("data_type"), 9},
                                             {QStringLiteral("is_toplam"), 0},
                                             {QStringLiteral("cat_infos"), m_cat.regionName(a.region)}});
            }
        }
        const Page p = pageOf(items.size(), page, kSearchPerPage);
        QJsonObject results{{QStringLiteral("data"), QJsonArray()}};
        QJsonArray slice;
        for (qsizetype i = p.from; i < p.to; ++i)
            slice.append(items.at(i));
        results.insert(QStringLiteral("data"), slice);
        putPaging(results, p);
        // Value 0 heads the list, ahead of kinds 1 to 5, whose names come from the seed.
        QJsonArray kinds{QJsonObject{{QStringLiteral("text"), S("بارلىق")}, {QStringLiteral("value"), 0}}};
        for (int k = 1; k <= 5; ++k)
            kinds.append(QJsonObject{{QStringLiteral("text"), m_cat.kindName(k)}, {QStringLiteral("value"), k}});
        return ApiAnswer::ok(
            QJsonObject{{QStringLiteral("filter"),
                         QJsonObject{{QStringLiteral("key"), QStringLiteral("type")}, {QStringLiteral("data"), kinds}}},
                        {QStringLiteral("data"), results}});
    }

    // The seed's hot cards hold bare ids; this looks each one up and sends four fields of its full
    // card. movieCard accepts titles and collections alike, and is_toplam tells which one it
    // found.
    ApiAnswer searchInfo(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::None);
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        QJsonArray cards;
        for (const QJsonValue &card : m_cat.hotCards()) {
            QJsonArray list;
            for (const QJsonValue &v : card[QLatin1String("titles")].toArray()) {
                const QJsonObject c = m_cat.movieCard(v.toInteger());
                list.append(QJsonObject{{QStringLiteral("id"), c.value(QLatin1String("id"))},
                                        {QStringLiteral("name"), c.value(QLatin1String("name"))},
                                        {QStringLiteral("type"), c.value(QLatin1String("type"))},
                                        {QStringLiteral("is_toplam"), c.value(QLatin1String("is_toplam"))}});
            }
            cards.append(QJsonObject{{QStringLiteral("id"), card[QLatin1String("id")]},
                                     {QStringLiteral("name"), card[QLatin1String("name")]},
                                     {QStringLiteral("list"), list}});
        }
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("cards"), cards}});
    }
};

} // namespace

// The shared pointer is handed to each route, because the local one ends with this function while
// requests come later.
void registerSearchApi(DevService &service)
{
    const auto api = std::make_shared<const SearchApi>(service);
    route(service, api, "/api/index/filterMovieV3", &SearchApi::filterMovie, true);
    route(service, api, "/api/Index/searchV2", &SearchApi::searchV2, true);
    route(service, api, "/api/Index/searchInfoV2", &SearchApi::searchInfo);
}

} // namespace tamrix::dev::catalogue
