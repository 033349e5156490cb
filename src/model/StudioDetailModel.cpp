/*
 * Reads a studio page from JSON and turns it back into a flat map. StudioDetailModel::fromJson
 * fills the studio's own fields and hands "list" to readList with CatList as the element type; a
 * section does the same for its titles with MovieDetail. Both toJson methods work on one level
 * only, so the nesting goes in but does not come out again.
 */
#include "model/StudioDetailModel.h"

#include "model/JsonRead.h"

namespace tamrix {

CatList CatList::fromJson(const QJsonObject &json)
{
    CatList m;
    m.title = json::readText(json, QStringLiteral("title"));
    m.type = json::readInt(json, QStringLiteral("type"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.data = json::readList<MovieDetail>(json, QStringLiteral("data"));
    m.more_url = json::readText(json, QStringLiteral("more_url"));
    return m;
}

// Four of the five fields are written. Titles cannot be restored from this map, so a section that
// had some compares unequal to one read back from it.
JsonMap CatList::toJson() const
{
    return {
        {QStringLiteral("title"), json::orNull(title)},
        {QStringLiteral("type"), json::orNull(type)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("more_url"), json::orNull(more_url)},
    };
}

// A new field needs a line here and, if it is to be written as well, one in toJson: the keys are
// repeated by hand and nothing checks that the two agree.
StudioDetailModel StudioDetailModel::fromJson(const QJsonObject &json)
{
    StudioDetailModel m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.icon = json::readText(json, QStringLiteral("icon"));
    m.v_pos_clear = json::readText(json, QStringLiteral("v_pos_clear"));
    m.banner_clear = json::readText(json, QStringLiteral("banner_clear"));
    m.icon_clear = json::readText(json, QStringLiteral("icon_clear"));
    m.yugaopian = json::readText(json, QStringLiteral("yugaopian"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.detail = json::readText(json, QStringLiteral("detail"));
    m.share_url = json::readText(json, QStringLiteral("share_url"));
    m.share_img = json::readText(json, QStringLiteral("share_img"));
    m.is_collect = json::readBool(json, QStringLiteral("is_collect"));
    m.is_subscribe = json::readBool(json, QStringLiteral("is_subscribe"));
    m.list = json::readList<CatList>(json, QStringLiteral("list"));
    return m;
}

// The same twelve keys are listed whatever the studio holds, since orNull takes each optional as
// it is. A reader of the map can't tell from it whether the studio had sections.
JsonMap StudioDetailModel::toJson() const
{
    return {
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("icon"), json::orNull(icon)},
        {QStringLiteral("v_pos_clear"), json::orNull(v_pos_clear)},
        {QStringLiteral("banner_clear"), json::orNull(banner_clear)},
        {QStringLiteral("icon_clear"), json::orNull(icon_clear)},
        {QStringLiteral("yugaopian"), json::orNull(yugaopian)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("detail"), json::orNull(detail)},
        {QStringLiteral("share_url"), json::orNull(share_url)},
        {QStringLiteral("share_img"), json::orNull(share_img)},
        {QStringLiteral("is_collect"), json::orNull(is_collect)},
        {QStringLiteral("is_subscribe"), json::orNull(is_subscribe)},
    };
}

} // namespace tamrix
