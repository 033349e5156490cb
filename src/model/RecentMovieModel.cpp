/*
 * Converts the user's title lists between JSON and records, one group holding many items. Reading
 * runs from the group down through readList, and writing goes back the same way through
 * recordList. A wrong kind in a plain field empties that field only, but a non-object in "list"
 * throws JsonReadError and the whole group is lost.
 */
#include "model/RecentMovieModel.h"

#include "model/JsonRead.h"

namespace tamrix {

RecenMovieItemModel RecenMovieItemModel::fromJson(const QJsonObject &json)
{
    RecenMovieItemModel m;
    // The ids "id", "recent_id", "mid" and "user_id" are read independently; none stands in for
    // another that is missing.
    m.id = json::readInt(json, QStringLiteral("id"));
    m.is_toplam = json::readInt(json, QStringLiteral("is_toplam"));
    m.labels = json::readText(json, QStringLiteral("labels"));
    m.cur_set = json::readInt(json, QStringLiteral("cur_set"));
    m.score = json::readText(json, QStringLiteral("score"));
    m.max_set = json::readInt(json, QStringLiteral("max_set"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.v_pos = json::readText(json, QStringLiteral("v_pos"));
    m.recent_id = json::readInt(json, QStringLiteral("recent_id"));
    // Fractions are refused, not rounded: 90 is kept, while 90.5 leaves the resume position empty.
    m.cur_sec = json::readInt(json, QStringLiteral("cur_sec"));
    // Stored as received, with no range check, so a reader of this field cannot rely on 0 to 100.
    m.progress = json::readInt(json, QStringLiteral("progress"));
    m.set_index = json::readInt(json, QStringLiteral("set_index"));
    m.mid = json::readInt(json, QStringLiteral("mid"));
    m.type = json::readInt(json, QStringLiteral("type"));
    m.mtype = json::readInt(json, QStringLiteral("mtype"));
    m.user_id = json::readInt(json, QStringLiteral("user_id"));
    // Kept as the received text; nothing here parses it or checks that it is a date.
    m.modifiedDate = json::readText(json, QStringLiteral("modifiedDate"));
    return m;
}

JsonMap RecenMovieItemModel::toJson() const
{
    // All 17 keys are written each time, with null for an empty field. Null is read back as an
    // empty field, so absence survives a round trip.
    return {
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("is_toplam"), json::orNull(is_toplam)},
        {QStringLiteral("labels"), json::orNull(labels)},
        {QStringLiteral("cur_set"), json::orNull(cur_set)},
        {QStringLiteral("score"), json::orNull(score)},
        {QStringLiteral("max_set"), json::orNull(max_set)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("v_pos"), json::orNull(v_pos)},
        {QStringLiteral("recent_id"), json::orNull(recent_id)},
        {QStringLiteral("cur_sec"), json::orNull(cur_sec)},
        {QStringLiteral("progress"), json::orNull(progress)},
        {QStringLiteral("set_index"), json::orNull(set_index)},
        {QStringLiteral("mid"), json::orNull(mid)},
        {QStringLiteral("type"), json::orNull(type)},
        {QStringLiteral("mtype"), json::orNull(mtype)},
        {QStringLiteral("user_id"), json::orNull(user_id)},
        {QStringLiteral("modifiedDate"), json::orNull(modifiedDate)},
    };
}

RecentMovieModel RecentMovieModel::fromJson(const QJsonObject &json)
{
    RecentMovieModel m;
    m.type = json::readInt(json, QStringLiteral("type"));
    m.lable = json::readText(json, QStringLiteral("lable"));
    m.is_toplam = json::readInt(json, QStringLiteral("is_toplam"));
    // An empty array gives a present but empty list; a missing key, null or another kind gives no
    // list. toJson relies on that difference.
    m.list = json::readList<RecenMovieItemModel>(json, QStringLiteral("list"));
    return m;
}

JsonMap RecentMovieModel::toJson() const
{
    JsonMap out{
        {QStringLiteral("type"), json::orNull(type)},
        {QStringLiteral("lable"), json::orNull(lable)},
        {QStringLiteral("is_toplam"), json::orNull(is_toplam)},
    };
    // Appended last, after the three fixed members. An empty list is written as [], an absent one
    // leaves no key.
    if (list)
        out.insert(QStringLiteral("list"), json::recordList(*list));
    return out;
}

} // namespace tamrix
