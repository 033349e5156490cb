/*
 * Converts the hot search cards between JSON and records on three levels: the panel holds cards,
 * and each card holds titles. Both directions walk down through readList and recordList. A
 * non-object at either list level throws JsonReadError through every level above, so one bad title
 * loses the whole panel.
 */
#include "model/SearchHotCardModel.h"

#include "model/JsonRead.h"

namespace tamrix {

HotCardMovieModel HotCardMovieModel::fromJson(const QJsonObject &json)
{
    HotCardMovieModel m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.type = json::readInt(json, QStringLiteral("type"));
    m.is_toplam = json::readInt(json, QStringLiteral("is_toplam"));
    return m;
}

JsonMap HotCardMovieModel::toJson() const
{
    return {
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("type"), json::orNull(type)},
        {QStringLiteral("is_toplam"), json::orNull(is_toplam)},
    };
}

Cards Cards::fromJson(const QJsonObject &json)
{
    Cards m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.name = json::readText(json, QStringLiteral("name"));
    // A card whose "list" is not an array is still kept, just without a list.
    m.list = json::readList<HotCardMovieModel>(json, QStringLiteral("list"));
    return m;
}

JsonMap Cards::toJson() const
{
    JsonMap out{
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("name"), json::orNull(name)},
    };
    if (list)
        out.insert(QStringLiteral("list"), json::recordList(*list));
    return out;
}

SearchHotCardModel SearchHotCardModel::fromJson(const QJsonObject &json)
{
    SearchHotCardModel m;
    m.cards = json::readList<Cards>(json, QStringLiteral("cards"));
    return m;
}

JsonMap SearchHotCardModel::toJson() const
{
    // Without cards the result is an empty object, not one with a null member.
    JsonMap out;
    if (cards)
        out.insert(QStringLiteral("cards"), json::recordList(*cards));
    return out;
}

} // namespace tamrix
