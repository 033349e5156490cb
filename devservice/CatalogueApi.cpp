// The catalogue endpoints: home feeds, filter, search, title and collection detail,
// actors and studios. Play sources and subtitles are in PlayApi.cpp.
#include "ApiFields.h"
#include "DevCatalogue.h"
#include "DevService.h"
#include "DevUserData.h"
#include "MediaGen.h"
#include "Pictures.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace tamrix::dev {

void registerPlayApi(DevService &service);

namespace {

constexpr int kFeedRowsPerPage = 4;
constexpr int kGridPerPage = 12;
constexpr int kFilterPerPage = 18;
constexpr int kSearchPerPage = 10;
constexpr int kActorsPerPage = 12;
constexpr int kFilmographyPerPage = 6;
constexpr int kGalleryPerPage = 6;

QString S(const char *text)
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

Page pageOf(qsizetype total, qint64 page, int perPage)
{
    Page p;
    p.current = page;
    p.perPage = perPage;
    p.total = total;
    p.last = std::max<qint64>(1, (total + perPage - 1) / perPage);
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

// Fields a free-form map may carry; anything else is a client fault worth refusing.
QString unexpectedKey(const QStringList &keys, const std::function<bool(const QString &)> &allowed)
{
    for (const QString &k : keys) {
        if (!allowed(k))
            return QStringLiteral("unexpected field \"%1\"").arg(k);
    }
    return {};
}

class Catalogue
{
public:
    explicit Catalogue(DevService &service) : m_service(service), m_cat(service.catalogue()) {}

    bool collected(const DevRequest &request, qint64 id) const
    {
        const auto user = m_service.userOf(request);
        return user && m_service.users().isCollected(*user, id);
    }

    // Actor and studio ids never overlap, so the id alone names the subscription.
    bool subscribed(const DevRequest &request, qint64 id) const
    {
        const auto user = m_service.userOf(request);
        return user && m_service.users().isSubscribed(*user, id);
    }

    QJsonArray chipRows(const QList<DevChipRow> &rows) const
    {
        QJsonArray out;
        for (const DevChipRow &row : rows) {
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

    // ---- home feeds

    QJsonObject feedEntry(qint64 id, qint64 rowId, int uiType, int sort, const DevRequest &request) const
    {
        QJsonObject e{{QStringLiteral("id"), id},
                      {QStringLiteral("p_id"), rowId},
                      {QStringLiteral("open_type"), 1},
                      {QStringLiteral("url"), QString()},
                      {QStringLiteral("sort"), sort},
                      {QStringLiteral("params"), QStringLiteral("id=%1").arg(id)},
                      {QStringLiteral("mid"), QString::number(id)},
                      {QStringLiteral("is_collect"), collected(request, id)}};
        if (const DevTitle *t = m_cat.title(id)) {
            const QStringList tags = m_cat.tagTexts(*t);
            e.insert(QStringLiteral("name"), t->name);
            e.insert(QStringLiteral("src1"), picture::poster(id));
            e.insert(QStringLiteral("src3"), picture::banner(id));
            e.insert(QStringLiteral("score"), t->score);
            e.insert(QStringLiteral("is_toplam"), 0);
            e.insert(QStringLiteral("labels"), t->labels);
            e.insert(QStringLiteral("movie_rating"), QString::number(t->rating));
            e.insert(QStringLiteral("tags5_text_list"), QJsonArray::fromStringList(tags));
            e.insert(QStringLiteral("tagsNames"), tags.join(QLatin1Char(',')));
            // Banners play a muted preview of the first episode after a thumbnail click.
            const bool banner = uiType == 1 || uiType == 2 || uiType == 9;
            e.insert(QStringLiteral("src2"),
                     banner ? media::playlistPath(media::clipFor(id, 1), QStringLiteral("480P")) : QString());
            e.insert(QStringLiteral("extra"),
                     QJsonObject{{QStringLiteral("text_png"), picture::titleArt(id)},
                                 {QStringLiteral("text_png_zh"), picture::titleArt(id)},
                                 {QStringLiteral("name"), t->name},
                                 {QStringLiteral("name_zh"), t->name},
                                 {QStringLiteral("v_pos"), picture::poster(id)},
                                 {QStringLiteral("h_pos_clear"), picture::banner(id)},
                                 {QStringLiteral("mid"), id},
                                 {QStringLiteral("show_top_label"), t->labels}});
        } else if (const DevCollection *c = m_cat.collection(id)) {
            e.insert(QStringLiteral("name"), c->name);
            e.insert(QStringLiteral("src1"), picture::poster(id));
            e.insert(QStringLiteral("src2"), QString());
            e.insert(QStringLiteral("score"), c->score);
            e.insert(QStringLiteral("is_toplam"), 1);
            e.insert(QStringLiteral("labels"), QString());
            e.insert(QStringLiteral("movie_rating"), QString());
            e.insert(QStringLiteral("tags5_text_list"), QJsonArray{m_cat.kindName(c->type)});
        }
        return e;
    }

    QJsonObject feedRow(const DevFeedRow &row, const QJsonArray &entries, int sort) const
    {
        QString dataType = row.dataType;
        if (dataType.isEmpty())
            dataType = !row.actors.isEmpty() ? QStringLiteral("actor")
                : !row.studios.isEmpty()     ? QStringLiteral("studio")
                                             : QStringLiteral("movie");
        return {
            {QStringLiteral("id"), row.id},
            {QStringLiteral("ui_type"), row.uiType},
            {QStringLiteral("name"), row.name},
            {QStringLiteral("src1"), QString()},
            {QStringLiteral("sort"), sort},
            {QStringLiteral("data_type"), dataType},
            {QStringLiteral("data_method"), QStringLiteral("list")},
            {QStringLiteral("data_params"), QStringLiteral("ui_type=%1&limit=%2").arg(row.uiType).arg(entries.size())},
            {QStringLiteral("data_limit"), qint64(entries.size())},
            {QStringLiteral("more_url"), QString()},
            {QStringLiteral("more_params"), row.moreParams},
            {QStringLiteral("open_type"), 1},
            {QStringLiteral("data"), entries}};
    }

    QList<qint64> rowTitles(const DevFeedRow &row) const
    {
        if (!row.titles.isEmpty())
            return row.titles;
        QList<qint64> out;
        const int kind = row.grid ? *row.grid : row.kind;
        for (const auto &[id, t] : m_cat.titles()) {
            if (kind == 0 || t.type == kind)
                out.append(id);
        }
        return out;
    }

    QJsonObject rowJson(const DevFeedRow &row, int sort, qint64 gridPage, const DevRequest &request) const
    {
        QJsonArray entries;
        if (!row.actors.isEmpty()) {
            for (qint64 id : row.actors) {
                const DevActor *a = m_cat.actor(id);
                // Actor entries carry their picture as "icon", the client's fallback for "src1".
                entries.append(QJsonObject{{QStringLiteral("id"), id},
                                           {QStringLiteral("p_id"), row.id},
                                           {QStringLiteral("name"), a ? a->name : QString()},
                                           {QStringLiteral("icon"), picture::portrait(id)},
                                           {QStringLiteral("open_type"), 3}});
            }
        } else if (!row.studios.isEmpty()) {
            for (qint64 id : row.studios) {
                const DevStudio *s = m_cat.studio(id);
                entries.append(QJsonObject{{QStringLiteral("id"), id},
                                           {QStringLiteral("p_id"), row.id},
                                           {QStringLiteral("name"), s ? s->name : QString()},
                                           {QStringLiteral("src1"), picture::studioLogo(id)},
                                           {QStringLiteral("open_type"), 4}});
            }
        } else if (!row.titles.isEmpty() || row.kind != 0 || row.grid) {
            const QList<qint64> titles = rowTitles(row);
            qsizetype from = 0;
            qsizetype to = titles.size();
            if (row.grid) {
                const Page p = pageOf(titles.size(), gridPage, kGridPerPage);
                from = p.from;
                to = p.to;
            }
            for (qsizetype i = from; i < to; ++i)
                entries.append(feedEntry(titles.at(i), row.id, row.uiType, int(i), request));
        }
        return feedRow(row, entries, sort);
    }

    ApiAnswer homeV4(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Query);
        const qint64 id = f.integer(QStringLiteral("id"));
        const qint64 page = f.integer(QStringLiteral("page"));
        const qint64 movieType = f.integer(QStringLiteral("movie_type"));
        const qint64 lastId = f.integer(QStringLiteral("last_id"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        const DevFeed *feed = m_cat.feed(id);
        if (!feed)
            return ApiAnswer::fail(404, QStringLiteral("no feed %1").arg(id));
        if (movieType != feed->movieType)
            return ApiAnswer::badRequest(
                QStringLiteral("feed %1 has movie_type %2, not %3").arg(id).arg(feed->movieType).arg(movieType));
        if (page < 1)
            return ApiAnswer::badRequest(QStringLiteral("page starts at 1"));

        QList<const DevFeedRow *> rows;
        const DevFeedRow *grid = nullptr;
        for (const DevFeedRow &row : feed->rows) {
            if (row.grid)
                grid = &row;
            else
                rows.append(&row);
        }
        if (lastId != 0 && (!grid || lastId != grid->id))
            return ApiAnswer::badRequest(QStringLiteral("last_id %1 is not this feed's grid row").arg(lastId));

        // Rows come four to a page; the grid row closes the last of them with its first
        // titles, and every later page carries the grid row alone with its next titles.
        const qint64 rowPages = std::max<qint64>(1, (rows.size() + kFeedRowsPerPage - 1) / kFeedRowsPerPage);
        const qint64 gridPages =
            grid ? std::max<qint64>(1, (rowTitles(*grid).size() + kGridPerPage - 1) / kGridPerPage) : 0;
        QJsonArray data;
        if (page <= rowPages) {
            for (qsizetype i = (page - 1) * kFeedRowsPerPage;
                 i < std::min<qsizetype>(rows.size(), page * kFeedRowsPerPage); ++i)
                data.append(rowJson(*rows.at(i), int(i), 1, request));
            if (page == rowPages && grid)
                data.append(rowJson(*grid, int(rows.size()), 1, request));
        } else if (grid) {
            data.append(rowJson(*grid, int(rows.size()), page - rowPages, request));
        }
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("total"), qint64(rows.size() + (grid ? 1 : 0))},
                                         {QStringLiteral("per_page"), kFeedRowsPerPage},
                                         {QStringLiteral("current_page"), page},
                                         {QStringLiteral("last_page"), rowPages + gridPages},
                                         {QStringLiteral("data"), data}});
    }

    // ---- filter and search

    ApiAnswer filterMovie(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Query);
        const qint64 page = f.integer(QStringLiteral("page"));
        const qint64 type = f.integer(QStringLiteral("type"));
        f.optionalInteger(QStringLiteral("m_type"));
        QHash<int, qint64> tags;
        for (const DevChipRow &row : m_cat.tagRows()) {
            if (const auto v = f.optionalInteger(QStringLiteral("tag_type_%1").arg(row.type))) {
                const bool known = *v == -1
                    || std::any_of(row.chips.cbegin(), row.chips.cend(), [&](const auto &c) { return c.first == *v; });
                if (!known)
                    return ApiAnswer::badRequest(QStringLiteral("tag_type_%1 has no chip %2").arg(row.type).arg(*v));
                tags.insert(row.type, *v);
            }
        }
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        QStringList keys;
        for (const auto &item : request.query.queryItems())
            keys.append(item.first);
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

        const auto chosen = [&](int row) { return tags.value(row, -1); };
        QList<const DevTitle *> hits;
        for (const auto &[id, t] : m_cat.titles()) {
            if (type > 0 && t.type != type)
                continue;
            if (chosen(1) != -1 && !t.genres.contains(int(chosen(1))))
                continue;
            if (chosen(2) != -1 && t.region != chosen(2))
                continue;
            // The oldest year chip gathers everything up to that year.
            if (chosen(3) != -1 && !(chosen(3) == 2020 ? t.year <= 2020 : t.year == chosen(3)))
                continue;
            hits.append(&t);
        }
        const qint64 order = chosen(4);
        if (order == 41)
            std::stable_sort(hits.begin(), hits.end(), [](auto a, auto b) { return a->year > b->year; });
        else if (order == 42 || order == 43)
            std::stable_sort(hits.begin(), hits.end(),
                             [](auto a, auto b) { return a->score.toDouble() > b->score.toDouble(); });

        const Page p = pageOf(hits.size(), page, kFilterPerPage);
        QJsonArray cards;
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
        QJsonArray kinds{QJsonObject{{QStringLiteral("text"), S("بارلىق")}, {QStringLiteral("value"), 0}}};
        for (int k = 1; k <= 5; ++k)
            kinds.append(QJsonObject{{QStringLiteral("text"), m_cat.kindName(k)}, {QStringLiteral("value"), k}});
        return ApiAnswer::ok(
            QJsonObject{{QStringLiteral("filter"),
                         QJsonObject{{QStringLiteral("key"), QStringLiteral("type")}, {QStringLiteral("data"), kinds}}},
                        {QStringLiteral("data"), results}});
    }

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

    // ---- titles and collections

    QJsonObject actorJson(const DevActor &a) const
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
        d.insert(QStringLiteral("play_time"), media::clipSeconds(media::clipFor(id, 1)));
        d.insert(QStringLiteral("collection_sort"), t->collectionSort);
        d.insert(QStringLiteral("is_subscribe"), false);
        d.insert(QStringLiteral("is_collect"), collected(request, id));
        QJsonArray sets;
        for (int i = 1; i <= t->uploaded; ++i)
            sets.append(QJsonObject{{QStringLiteral("index"), i},
                                    {QStringLiteral("yugao"), 0},
                                    {QStringLiteral("want_see_count"), 0},
                                    {QStringLiteral("st"), 0},
                                    {QStringLiteral("et"), media::clipSeconds(media::clipFor(id, i))}});
        d.insert(QStringLiteral("set_list"), sets);
        d.insert(QStringLiteral("is_yugao"), 0);
        d.insert(QStringLiteral("want_see_count"), qint64(100 + id * 37 % 900));
        d.insert(QStringLiteral("url_info"), m_cat.urlInfo(*t, 1));
        d.insert(QStringLiteral("commit"),
                 QJsonObject{{QStringLiteral("enabled"), true}, {QStringLiteral("count"), qint64(id * 13 % 200)}});
        d.insert(QStringLiteral("share_url"), QString());
        d.insert(QStringLiteral("server_time"), m_service.nowSeconds());

        // Related: the same kind, most shared genres first.
        QList<const DevTitle *> related;
        for (const auto &[oid, o] : m_cat.titles()) {
            if (oid != id && o.type == t->type && oid < ids::firstSynthetic)
                related.append(&o);
        }
        const auto shared = [t](const DevTitle *o) {
            return std::count_if(o->genres.cbegin(), o->genres.cend(), [t](int g) { return t->genres.contains(g); });
        };
        std::stable_sort(related.begin(), related.end(), [&](auto a, auto b) { return shared(a) > shared(b); });
        QJsonArray rel;
        for (qsizetype i = 0; i < std::min<qsizetype>(6, related.size()); ++i)
            rel.append(m_cat.titleCard(*related.at(i)));
        d.insert(QStringLiteral("related"), rel);
        if (t->collection)
            d.insert(QStringLiteral("parent_item"),
                     QJsonObject{{QStringLiteral("banner"), picture::collectionBanner(t->collection)},
                                 {QStringLiteral("id"), t->collection}});
        QJsonArray actors;
        for (qint64 a : t->actors)
            actors.append(actorJson(*m_cat.actor(a)));
        d.insert(QStringLiteral("actors"), actors);
        return ApiAnswer::ok(d);
    }

    ApiAnswer collectionDetail(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 id = f.integer(QStringLiteral("id"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        const DevCollection *c = m_cat.collection(id);
        if (!c)
            return ApiAnswer::fail(404, QStringLiteral("no collection %1").arg(id));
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
                const DevTitle &t = *m_cat.title(tid);
                QStringList catIds;
                for (int genre : t.genres)
                    catIds.append(QString::number(genre));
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

    // ---- actors

    ApiAnswer actorList(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 page = f.integer(QStringLiteral("page"));
        QHash<QString, qint64> chosen;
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
        if (page < 1)
            return ApiAnswer::badRequest(QStringLiteral("page starts at 1"));
        QList<const DevActor *> hits;
        for (const auto &[id, a] : m_cat.actors()) {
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
        if (!a)
            return ApiAnswer::fail(404, QStringLiteral("no actor %1").arg(id));
        QJsonObject d = actorJson(*a);
        d.insert(QStringLiteral("is_collect"), collected(request, id));
        d.insert(QStringLiteral("is_subscribe"), subscribed(request, id));
        const QList<qint64> titles = m_cat.titlesWithActor(id);
        QJsonArray tabs{QJsonObject{{QStringLiteral("type"), 0},
                                    {QStringLiteral("title"), S("ھەممىسى")},
                                    {QStringLiteral("count"), qint64(titles.size())}}};
        for (int k = 1; k <= 5; ++k) {
            const auto n =
                std::count_if(titles.cbegin(), titles.cend(), [&](qint64 t) { return m_cat.title(t)->type == k; });
            if (n > 0)
                tabs.append(QJsonObject{{QStringLiteral("type"), k},
                                        {QStringLiteral("title"), m_cat.kindName(k)},
                                        {QStringLiteral("count"), qint64(n)}});
        }
        tabs.append(QJsonObject{{QStringLiteral("type"), 10},
                                {QStringLiteral("title"), S("رەسىملەر")},
                                {QStringLiteral("count"), a->galleryCount}});
        d.insert(QStringLiteral("list"), tabs);
        return ApiAnswer::ok(d);
    }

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
        titles.removeIf([&](qint64 t) { return type != 0 && m_cat.title(t)->type != type; });
        const Page p = pageOf(titles.size(), page, kFilmographyPerPage);
        QJsonArray list;
        for (qsizetype i = p.from; i < p.to; ++i)
            list.append(m_cat.titleCard(*m_cat.title(titles.at(i))));
        QJsonObject d{{QStringLiteral("data"), list}};
        putPaging(d, p);
        return ApiAnswer::ok(d);
    }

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
            const int n = int(i) + 1;
            const QSize size = picture::gallerySize(actorId, n);
            list.append(QJsonObject{{QStringLiteral("id"), actorId * 100 + n},
                                    {QStringLiteral("path"), picture::gallery(actorId, n)},
                                    {QStringLiteral("width"), size.width()},
                                    {QStringLiteral("height"), size.height()}});
        }
        QJsonObject d{{QStringLiteral("data"), list}};
        putPaging(d, p);
        return ApiAnswer::ok(d);
    }

    // ---- studios

    ApiAnswer studioDetail(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 id = f.integer(QStringLiteral("id"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        const DevStudio *s = m_cat.studio(id);
        if (!s)
            return ApiAnswer::fail(404, QStringLiteral("no studio %1").arg(id));
        const QList<qint64> titles = m_cat.titlesOfStudio(id);
        QJsonArray sections;
        for (int k = 1; k <= 5; ++k) {
            QJsonArray data;
            for (qint64 t : titles) {
                if (m_cat.title(t)->type == k && t < ids::firstSynthetic)
                    data.append(m_cat.titleCard(*m_cat.title(t)));
            }
            if (!data.isEmpty())
                sections.append(QJsonObject{{QStringLiteral("title"), m_cat.kindName(k)},
                                            {QStringLiteral("type"), k},
                                            {QStringLiteral("name"), m_cat.kindName(k)},
                                            {QStringLiteral("data"), data},
                                            {QStringLiteral("more_url"), QString()}});
        }
        const qint64 previewTitle = titles.isEmpty() ? 1 : titles.first();
        return ApiAnswer::ok(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("icon"), picture::studioLogo(id)},
            {QStringLiteral("v_pos_clear"), picture::studioLogo(id)},
            {QStringLiteral("banner_clear"), picture::studioBanner(id)},
            {QStringLiteral("icon_clear"), picture::studioLogo(id)},
            {QStringLiteral("yugaopian"), media::playlistPath(media::clipFor(previewTitle, 1), QStringLiteral("480P"))},
            {QStringLiteral("name"), s->name},
            {QStringLiteral("detail"), s->detail},
            {QStringLiteral("share_url"), QString()},
            {QStringLiteral("share_img"), picture::studioLogo(id)},
            {QStringLiteral("is_collect"), collected(request, id)},
            {QStringLiteral("is_subscribe"), subscribed(request, id)},
            {QStringLiteral("list"), sections}});
    }

private:
    DevService &m_service;
    const DevCatalogue &m_cat;
};

} // namespace

void registerCatalogueApi(DevService &service)
{
    auto c = std::make_shared<Catalogue>(service);
    const auto route = [&](const char *path, ApiAnswer (Catalogue::*handler)(const DevRequest &) const,
                           bool scrambled = false) {
        service.apiRoute(
            QString::fromLatin1(path), [c, handler](const DevRequest &r) { return ((*c).*handler)(r); }, scrambled);
    };
    // Scrambled by default where the real service scrambles: feeds, filter, search, detail.
    route("/api/Index/homeV4", &Catalogue::homeV4, true);
    route("/api/index/filterMovieV3", &Catalogue::filterMovie, true);
    route("/api/Index/searchV2", &Catalogue::searchV2, true);
    route("/api/Index/searchInfoV2", &Catalogue::searchInfo);
    route("/api/movieController/getDetailV5", &Catalogue::detail, true);
    route("/api/movieController/getCollectionV4", &Catalogue::collectionDetail);
    route("/api/actor/lists", &Catalogue::actorList);
    route("/api/actor/getDetailV2", &Catalogue::actorDetail);
    route("/api/actor/getMoviesByMovieType", &Catalogue::actorMovies);
    route("/api/actor/getGalleryV2", &Catalogue::actorGallery);
    route("/api/Studios/getDetail", &Catalogue::studioDetail);
    registerPlayApi(service);
}

} // namespace tamrix::dev
