/*
 * Reads an actor's ten fields from JSON but writes back only four, so a record sent through
 * toJson() and fromJson() loses its height, country, birthday and both flags, among others.
 */
#include "model/ActorModel.h"

#include "model/JsonRead.h"

namespace tamrix {

ActorModel ActorModel::fromJson(const QJsonObject &json)
{
    ActorModel m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.icon = json::readText(json, QStringLiteral("icon"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.detail = json::readText(json, QStringLiteral("detail"));
    m.height = json::readText(json, QStringLiteral("height"));
    m.country_name = json::readText(json, QStringLiteral("country_name"));
    m.gander_text = json::readText(json, QStringLiteral("gander_text"));
    m.birth_day = json::readText(json, QStringLiteral("birth_day"));
    m.is_collect = json::readBool(json, QStringLiteral("is_collect"));
    m.is_subscribe = json::readBool(json, QStringLiteral("is_subscribe"));
    return m;
}

JsonMap ActorModel::toJson() const
{
    // Absent and empty texts come out alike, so the output cannot tell them apart. The id keeps
    // its number when present, and only an absent one turns into text.
    const auto orEmpty = [](const std::optional<QString> &v) { return QVariant(v.value_or(QString())); };
    return {
        {QStringLiteral("detail"), orEmpty(detail)},
        {QStringLiteral("name"), orEmpty(name)},
        {QStringLiteral("icon"), orEmpty(icon)},
        {QStringLiteral("id"), id ? QVariant::fromValue(*id) : QVariant(QString())},
    };
}

} // namespace tamrix
