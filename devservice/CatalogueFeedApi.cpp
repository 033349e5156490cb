// The home feeds: rows of titles, actors or studios, four rows a page, and the grid row
// that pages on below them.
#include "CatalogueApi.h"

#include "ApiFields.h"
#include "DevCatalogue.h"
#include "MediaGen.h"
#include "Pictures.h"

#include <QJsonArray>

#include <algorithm>

namespace tamrix::dev::catalogue {

namespace {

// Counts ordinary rows only; the grid row comes on top of these.
constexpr int kFeedRowsPerPage = 4;
constexpr int kGridPerPage = 12;

// Builds a feed from the inside out: homeV4 picks the rows for a page, rowJson fills a row with
// entries, feedEntry describes one title or collection, and feedRow wraps the entries in the row's
// own fields.
class FeedApi : public CatalogueGroup
{
public:
    using CatalogueGroup::CatalogueGroup;

    // Starts with the fields shared by titles and collections, then adds those of whichever the id
    // names. The title lookup goes first, so it wins if an id were in both; an id found in neither
    // keeps the shared fields alone.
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
            // src2 is present for every title but empty outside the banner layouts, so the client
            // can read the key without checking for it.
            e.insert(QStringLiteral("src2"),
                     banner ? media::playlistPath(media::clipFor(id, 1), QStringLiteral("480P")) : QString());
            // Here mid is a number, while the entry's own mid above is a string; the two are not
            // interchangeable for a client that checks types.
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
            // A collection is told apart by is_toplam = 1. It fills the keys a title has with
            // empty strings where it has nothing to say, but carries no src3, tagsNames or extra.
            e.insert(QStringLiteral("name"), c->name);
            e.insert(QStringLiteral("src1"), picture::poster(id));
            e.insert(QStringLiteral("src2"), QString());
            e.insert(QStringLiteral("score"), c->score);
            e.insert(QStringLiteral("is_toplam"), 1);
            e.insert(QStringLiteral("labels"), QString());
            e.insert(QStringLiteral("movie_rating"), QString());
            // The kind's name stands in for tags, as an array of one, so the key has the same
            // shape as for a title.
            e.insert(QStringLiteral("tags5_text_list"), QJsonArray{m_cat.kindName(c->type)});
        }
        return e;
    }

    // Wraps entries that are already built; sort is the row's place in the feed, not that of an
    // entry.
    QJsonObject feedRow(const DevFeedRow &row, const QJsonArray &entries, int sort) const
    {
        // The row's own data type wins. Otherwise it follows from which list is filled, tested in
        // the same order as in rowJson so that the type matches the entries; a row with neither
        // actors nor studios counts as movies.
        QString dataType = row.dataType;
        if (dataType.isEmpty())
            dataType = !row.actors.isEmpty() ? QStringLiteral("actor")
                : !row.studios.isEmpty()     ? QStringLiteral("studio")
                                             : QStringLiteral("movie");
        // The limits come from the entries actually sent: a row of ui_type 3 with 12 entries gives
        // "ui_type=3&limit=12". For a grid row that is the size of this page, not the number of
        // titles behind it.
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

    // A hand-picked list is returned as it stands, in its own order. Without one, the catalogue is
    // searched by kind.
    QList<qint64> rowTitles(const DevFeedRow &row) const
    {
        if (!row.titles.isEmpty())
            return row.titles;
        QList<qint64> out;
        // The grid's value is itself a kind and takes precedence over row.kind. Kind 0 matches
        // every title.
        const int kind = row.grid ? *row.grid : row.kind;
        for (const auto &[id, t] : m_cat.titles()) {
            if (kind == 0 || t.type == kind)
                out.append(id);
        }
        return out;
    }

    // Fills a row from the first source it has: actors, then studios, then titles. gridPage
    // matters only for a grid row; other rows are sent whole.
    QJsonObject rowJson(const DevFeedRow &row, int sort, qint64 gridPage, const DevRequest &request) const
    {
        QJsonArray entries;
        if (!row.actors.isEmpty()) {
            for (qint64 id : row.actors) {
                // An id the catalogue does not know still gets an entry, with an empty name, so
                // the row keeps its length.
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
                // Unknown studios are kept with an empty name too, as actors are above.
                const DevStudio *s = m_cat.studio(id);
                entries.append(QJsonObject{{QStringLiteral("id"), id},
                                           {QStringLiteral("p_id"), row.id},
                                           {QStringLiteral("name"), s ? s->name : QString()},
                                           {QStringLiteral("src1"), picture::studioLogo(id)},
                                           {QStringLiteral("open_type"), 4}});
            }
        } else if (!row.titles.isEmpty() || row.kind != 0 || row.grid) {
            // An ordinary row with no titles and kind 0 never gets here and stays empty; only a
            // grid row can use kind 0 to ask for the whole catalogue.
            const QList<qint64> titles = rowTitles(row);
            qsizetype from = 0;
            qsizetype to = titles.size();
            if (row.grid) {
                // A grid page past the end yields an empty range, so the row is still sent but
                // without entries.
                const Page p = pageOf(titles.size(), gridPage, kGridPerPage);
                from = p.from;
                to = p.to;
            }
            // The index runs over the whole list and is passed on as the sort value, so it
            // continues across grid pages: the entries of grid page 2 are numbered from 12.
            for (qsizetype i = from; i < to; ++i)
                entries.append(feedEntry(titles.at(i), row.id, row.uiType, int(i), request));
        }
        return feedRow(row, entries, sort);
    }

    // Answers one page of a feed. The request is checked in full before any row is built, so a
    // client mistake gets a message instead of an odd page.
    ApiAnswer homeV4(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Query);
        const qint64 id = f.integer(QStringLiteral("id"));
        const qint64 page = f.integer(QStringLiteral("page"));
        const qint64 movieType = f.integer(QStringLiteral("movie_type"));
        const qint64 lastId = f.integer(QStringLiteral("last_id"));
        // One check after all the reads covers the four fields; none of their values is used
        // before it.
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        const DevFeed *feed = m_cat.feed(id);
        if (!feed)
            return ApiAnswer::fail(404, QStringLiteral("no feed %1").arg(id));
        // The feed id alone decides what is shown; movie_type is only compared, so that a client
        // that mixes up its tabs is told.
        if (movieType != feed->movieType)
            return ApiAnswer::badRequest(
                QStringLiteral("feed %1 has movie_type %2, not %3").arg(id).arg(feed->movieType).arg(movieType));
        if (page < 1)
            return ApiAnswer::badRequest(QStringLiteral("page starts at 1"));

        // The grid row is set apart because it does not count towards the four rows of a page. The
        // code expects at most one per feed: of several, only the last would be kept.
        QList<const DevFeedRow *> rows;
        const DevFeedRow *grid = nullptr;
        for (const DevFeedRow &row : feed->rows) {
            if (row.grid)
                grid = &row;
            else
                rows.append(&row);
        }
        // 0 means that no last row is given. Any other value has to be the id of the grid row, so
        // a feed without one refuses it.
        if (lastId != 0 && (!grid || lastId != grid->id))
            return ApiAnswer::badRequest(QStringLiteral("last_id %1 is not this feed's grid row").arg(lastId));

        // Rows come four to a page; the grid row closes the last of them with its first
        // titles, and every later page carries the grid row alone with its next titles.
        const qint64 rowPages = std::max<qint64>(1, (rows.size() + kFeedRowsPerPage - 1) / kFeedRowsPerPage);
        // Counts pages by the same rounding as pageOf, with at least one page for an empty grid; a
        // feed without a grid adds none.
        const qint64 gridPages =
            grid ? std::max<qint64>(1, (rowTitles(*grid).size() + kGridPerPage - 1) / kGridPerPage) : 0;
        QJsonArray data;
        // With 9 ordinary rows there are 3 row pages: page 1 has rows 0 to 3, page 2 rows 4 to 7
        // and page 3 row 8 followed by the grid.
        if (page <= rowPages) {
            for (qsizetype i = (page - 1) * kFeedRowsPerPage;
                 i < std::min<qsizetype>(rows.size(), page * kFeedRowsPerPage); ++i)
                data.append(rowJson(*rows.at(i), int(i), 1, request));
            // The grid's sort is the number of ordinary rows, which places it after all of them. A
            // feed that has only a grid still has one row page, so the grid then appears on page
            // 1.
            if (page == rowPages && grid)
                data.append(rowJson(*grid, int(rows.size()), 1, request));
        } else if (grid) {
            data.append(rowJson(*grid, int(rows.size()), page - rowPages, request));
        }
        // The total counts rows, with the grid as one, and not the titles inside them. A page
        // beyond the rows of a feed without a grid is answered with empty data, not refused.
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("total"), qint64(rows.size() + (grid ? 1 : 0))},
                                         {QStringLiteral("per_page"), kFeedRowsPerPage},
                                         {QStringLiteral("current_page"), page},
                                         {QStringLiteral("last_page"), rowPages + gridPages},
                                         {QStringLiteral("data"), data}});
    }
};

} // namespace

void registerFeedApi(DevService &service)
{
    const auto api = std::make_shared<const FeedApi>(service);
    // The last argument turns scrambling on for this route; it is off unless asked for.
    route(service, api, "/api/Index/homeV4", &FeedApi::homeV4, true);
}

} // namespace tamrix::dev::catalogue
