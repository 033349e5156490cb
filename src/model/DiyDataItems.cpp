/*
 * Reads one feed entry and its nested extra record from JSON, and writes a reduced form of them
 * back. Reading is mostly one independent lookup per key, with special handling for a short text,
 * a fallback picture key and a rating of unknown kind. Writing is not the mirror of reading:
 * several fields that are read are not written, so a record does not survive a round trip whole.
 */
#include "model/DiyDataItems.h"

#include "model/JsonRead.h"

namespace tamrix {

namespace {
// The limit itself still counts as too short: a text of 10 UTF-16 units is blanked, one of 11 is
// kept.
constexpr qsizetype placeholderLength = 10;
}

Extra Extra::fromJson(const QJsonObject &json)
{
    Extra m;
    m.text_png = json::readText(json, QStringLiteral("text_png"));
    m.text_png_zh = json::readText(json, QStringLiteral("text_png_zh"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.name_zh = json::readText(json, QStringLiteral("name_zh"));
    m.v_pos = json::readText(json, QStringLiteral("v_pos"));
    // Three outcomes stay apart: no readable text leaves the field unset, a short text sets it to
    // an empty string, and a longer one is stored as it is.
    if (const auto clear = json::readText(json, QStringLiteral("h_pos_clear")))
        m.h_pos_clear = clear->size() > placeholderLength ? *clear : QString();
    m.mid = json::readInt(json, QStringLiteral("mid"));
    m.show_top_label = json::readText(json, QStringLiteral("show_top_label"));
    return m;
}

JsonMap Extra::toJson() const
{
    return {
        {QStringLiteral("text_png"), json::orNull(text_png)},
        {QStringLiteral("text_png_zh"), json::orNull(text_png_zh)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("name_zh"), json::orNull(name_zh)},
        {QStringLiteral("v_pos"), json::orNull(v_pos)},
        {QStringLiteral("mid"), json::orNull(mid)},
        {QStringLiteral("show_top_label"), json::orNull(show_top_label)},
    };
}

DiyDataItems DiyDataItems::fromJson(const QJsonObject &json)
{
    DiyDataItems m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.p_id = json::readInt(json, QStringLiteral("p_id"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.src1 = json::readText(json, QStringLiteral("src1"));
    // Only an unset field triggers the fallback; an empty "src1" text is a value and keeps "icon"
    // from being read. The result is later written under "src1", whichever key it came from.
    if (!m.src1)
        m.src1 = json::readText(json, QStringLiteral("icon"));
    m.src2 = json::readText(json, QStringLiteral("src2"));
    m.src3 = json::readText(json, QStringLiteral("src3"));
    m.color = json::readText(json, QStringLiteral("color"));
    m.open_type = json::readInt(json, QStringLiteral("open_type"));
    m.score = json::readText(json, QStringLiteral("score"));
    m.is_toplam = json::readInt(json, QStringLiteral("is_toplam"));
    m.url = json::readText(json, QStringLiteral("url"));
    m.sort = json::readInt(json, QStringLiteral("sort"));
    m.params = json::readText(json, QStringLiteral("params"));
    m.extra = json::readObject<Extra>(json, QStringLiteral("extra"));
    m.labels = json::readText(json, QStringLiteral("labels"));
    // Checking for the key first keeps a missing rating, which leaves the field unset, apart from
    // one sent as null, which becomes a text.
    if (json.contains(QStringLiteral("movie_rating")))
        m.movie_rating = json::textForm(json.value(QStringLiteral("movie_rating")));
    m.tags5_text_list = json::readTextFormList(json, QStringLiteral("tags5_text_list"));
    m.is_collect = json::readBool(json, QStringLiteral("is_collect"));
    m.tagsNames = json::readText(json, QStringLiteral("tagsNames"));
    m.mid = json::readText(json, QStringLiteral("mid"));
    return m;
}

// Leaves out score, is_toplam, labels, movie_rating, tags5_text_list and tagsNames, so comparing a
// record with its re-read copy can fail.
JsonMap DiyDataItems::toJson() const
{
    JsonMap out{
        {QStringLiteral("id"), json::orNull(id)},         {QStringLiteral("p_id"), json::orNull(p_id)},
        {QStringLiteral("name"), json::orNull(name)},     {QStringLiteral("src1"), json::orNull(src1)},
        {QStringLiteral("src2"), json::orNull(src2)},     {QStringLiteral("src3"), json::orNull(src3)},
        {QStringLiteral("color"), json::orNull(color)},   {QStringLiteral("open_type"), json::orNull(open_type)},
        {QStringLiteral("url"), json::orNull(url)},       {QStringLiteral("sort"), json::orNull(sort)},
        {QStringLiteral("params"), json::orNull(params)},
    };
    // Unlike the other fields, a missing extra record gives no key at all instead of a null. It is
    // inserted here, before the last two keys, because JsonMap appends new keys at the end.
    if (extra)
        out.insert(QStringLiteral("extra"), json::record(*extra));
    out.insert(QStringLiteral("is_collect"), json::orNull(is_collect));
    out.insert(QStringLiteral("mid"), json::orNull(mid));
    return out;
}

} // namespace tamrix
