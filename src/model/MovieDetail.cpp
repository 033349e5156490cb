/*
 * Reads a title from a JSON object and writes it back as an ordered one. Plain fields go through
 * the lenient readers, so a wrong kind leaves just that field empty, whereas a non-object inside a
 * list of records throws and gives up the whole title. Titles nest: fromJson reaches itself
 * through readList for "related", and toJson does so through recordList. Writing is not an exact
 * inverse of reading; the rating's id, for one, is read but not written.
 */
#include "model/MovieDetail.h"

#include "model/JsonRead.h"

namespace tamrix {

namespace {

// The server sends the rating either as an object or as a bare key text. The text is not an
// integer, so such a rating has no id and shows no badge.
std::optional<MovieRating> readMovieRating(const QJsonObject &json)
{
    const QJsonValue v = json.value(QStringLiteral("movie_rating"));
    if (v.isObject())
        return MovieRating::fromJson(v.toObject());
    if (v.isString()) {
        // For "movie_rating": "x" the rating gets a link_url and an icon but neither id nor
        // labels, because readInt refuses a text. The rating itself still counts as present, so
        // toJson writes a "movie_rating" object, in which "x" no longer appears.
        return MovieRating::fromJson(QJsonObject{
            {QStringLiteral("link_url"), QString()},
            {QStringLiteral("id"), v},
            {QStringLiteral("icon"), QString()},
        });
    }
    // A number, null or a missing key ends here, and toJson then leaves "movie_rating" out.
    return std::nullopt;
}

// Builds the object here because MovieParentItem has no toJson, which json::recordOrNull would
// need. The two keys must match the ones MovieParentItem::fromJson reads.
QVariant parentItemValue(const std::optional<MovieParentItem> &item)
{
    if (!item)
        return QVariant::fromValue(nullptr);
    return QVariant::fromValue(JsonMap{
        {QStringLiteral("banner"), json::orNull(item->banner)},
        {QStringLiteral("id"), json::orNull(item->id)},
    });
}

} // namespace

// Compares every field, including those toJson leaves out, so two titles with the same written
// form can still be unequal, for example when only year_text differs.
bool operator==(const MovieDetail &, const MovieDetail &) = default;

MovieDetail MovieDetail::fromJson(const QJsonObject &json)
{
    MovieDetail m;
    // The parameter has the same name as the namespace. This compiles because a name before "::"
    // is looked up only among namespaces and types, so "json::" is the namespace and the argument
    // is the object.
    m.id = json::readInt(json, QStringLiteral("id"));
    m.type = json::readInt(json, QStringLiteral("type"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.detail = json::readText(json, QStringLiteral("detail"));
    m.v_pos = json::readText(json, QStringLiteral("v_pos"));
    m.h_pos = json::readText(json, QStringLiteral("h_pos"));
    m.max_set = json::readInt(json, QStringLiteral("max_set"));
    m.cur_set = json::readInt(json, QStringLiteral("cur_set"));
    m.kisim_text = json::readText(json, QStringLiteral("kisim_text"));
    // Only a JSON text is taken: "8.5" is kept, while the bare number 8.5 leaves the score empty.
    m.score = json::readText(json, QStringLiteral("score"));
    m.share_img = json::readText(json, QStringLiteral("share_img"));
    m.labels = json::readText(json, QStringLiteral("labels"));
    m.play_time = json::readInt(json, QStringLiteral("play_time"));
    m.collection_sort = json::readInt(json, QStringLiteral("collection_sort"));
    m.movie_rating = readMovieRating(json);
    m.cat_infos = json::readText(json, QStringLiteral("cat_infos"));
    m.is_subscribe = json::readBool(json, QStringLiteral("is_subscribe"));
    m.is_collect = json::readBool(json, QStringLiteral("is_collect"));
    m.set_list = json::readList<SetList>(json, QStringLiteral("set_list"));
    m.is_yugao = json::readInt(json, QStringLiteral("is_yugao"));
    m.is_toplam = json::readInt(json, QStringLiteral("is_toplam"));
    m.want_see_count = json::readInt(json, QStringLiteral("want_see_count"));
    m.url_info = json::readList<UrlInfo>(json, QStringLiteral("url_info"));
    m.commit = json::readObject<Commit>(json, QStringLiteral("commit"));
    m.share_url = json::readText(json, QStringLiteral("share_url"));
    m.year_text = json::readText(json, QStringLiteral("year_text"));
    m.server_time = json::readInt(json, QStringLiteral("server_time"));
    // Recursion ends at a title whose "related" is not an array or is empty. A JsonReadError from
    // a nested title passes through here and aborts the outer one as well.
    m.related = json::readList<MovieDetail>(json, QStringLiteral("related"));
    m.parent_item = json::readObject<MovieParentItem>(json, QStringLiteral("parent_item"));
    m.actors = json::readList<ActorModel>(json, QStringLiteral("actors"));
    // Unlike the text fields above, elements of other kinds are converted, so a numeric tag is
    // kept as its decimal text.
    m.tags5_text_list = json::readTextFormList(json, QStringLiteral("tags5_text_list"));
    return m;
}

JsonMap MovieDetail::toJson() const
{
    // The order of these entries is the order of the written members, and it differs from the
    // reading order: "kisim_text" stands before "cur_set". Absent values are written as null and
    // keep their place.
    JsonMap out{
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("type"), json::orNull(type)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("detail"), json::orNull(detail)},
        {QStringLiteral("v_pos"), json::orNull(v_pos)},
        {QStringLiteral("h_pos"), json::orNull(h_pos)},
        {QStringLiteral("max_set"), json::orNull(max_set)},
        {QStringLiteral("kisim_text"), json::orNull(kisim_text)},
        {QStringLiteral("cur_set"), json::orNull(cur_set)},
        {QStringLiteral("score"), json::orNull(score)},
        {QStringLiteral("share_img"), json::orNull(share_img)},
        {QStringLiteral("labels"), json::orNull(labels)},
        {QStringLiteral("play_time"), json::orNull(play_time)},
        {QStringLiteral("collection_sort"), json::orNull(collection_sort)},
    };
    // The map is built in steps from here on because insert appends a new key at the end; each
    // optional member must be inserted at its turn to land in the right position.
    if (movie_rating)
        out.insert(QStringLiteral("movie_rating"), json::record(*movie_rating));
    out.insert(QStringLiteral("cat_infos"), json::orNull(cat_infos));
    out.insert(QStringLiteral("is_subscribe"), json::orNull(is_subscribe));
    out.insert(QStringLiteral("is_collect"), json::orNull(is_collect));
    // Absent and empty differ: without a list the key is left out, while an empty list is written
    // as [].
    if (set_list)
        out.insert(QStringLiteral("set_list"), json::recordList(*set_list));
    out.insert(QStringLiteral("is_yugao"), json::orNull(is_yugao));
    out.insert(QStringLiteral("want_see_count"), json::orNull(want_see_count));
    if (url_info)
        out.insert(QStringLiteral("url_info"), json::recordList(*url_info));
    if (commit)
        out.insert(QStringLiteral("commit"), json::record(*commit));
    out.insert(QStringLiteral("share_url"), json::orNull(share_url));
    out.insert(QStringLiteral("server_time"), json::orNull(server_time));
    if (related)
        out.insert(QStringLiteral("related"), json::recordList(*related));
    // Written even when absent, as null, unlike the rating, the commit and the lists, whose keys
    // disappear.
    out.insert(QStringLiteral("parent_item"), parentItemValue(parent_item));
    return out;
}

} // namespace tamrix
