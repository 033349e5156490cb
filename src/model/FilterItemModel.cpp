/*
 * Converts one filter chip between JSON and its record, field by field. All four fields go both
 * ways, and an unset one still gets its key in the output.
 */
#include "model/FilterItemModel.h"

#include "model/JsonRead.h"

namespace tamrix {

FilterItemModel FilterItemModel::fromJson(const QJsonObject &json)
{
    FilterItemModel m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.type = json::readInt(json, QStringLiteral("type"));
    m.is_all = json::readInt(json, QStringLiteral("is_all"));
    return m;
}

JsonMap FilterItemModel::toJson() const
{
    return {
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("type"), json::orNull(type)},
        {QStringLiteral("is_all"), json::orNull(is_all)},
    };
}

} // namespace tamrix
