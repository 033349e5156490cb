/*
 * Reads one feed row, with its nested entries, from JSON and writes the row's own settings back
 * without those entries. The parameters are the one irregular field: they arrive in two shapes,
 * are brought into a single text map, and leave as a nested object or null, so the string shape is
 * not restored on writing.
 */
#include "model/DiyItem.h"

#include "model/JsonRead.h"
#include "model/UtileStrToMap.h"

namespace tamrix {

namespace {

// A missing key reads as an undefined value, which is neither string nor object, and so gives
// nullopt just as a number or null does. An object without any text member gives an empty map
// instead. For example, {"a":"x","b":3} yields only a=x.
std::optional<TextMap> readDataParams(const QJsonObject &json)
{
    const QJsonValue v = json.value(QStringLiteral("data_params"));
    if (v.isString())
        return Utile::strToMap(v.toString());
    if (!v.isObject())
        return std::nullopt;
    // Members that are not texts are dropped.
    TextMap out;
    // The loop needs this named copy: begin() and end() must come from the same object, and
    // toObject() returns a new one at each call.
    const QJsonObject members = v.toObject();
    for (auto it = members.begin(); it != members.end(); ++it)
        if (it.value().isString())
            out.insert(it.key(), it.value().toString());
    return out;
}

// Keeps "no parameters" and "an empty set" apart: nullopt becomes null, an empty map becomes {}.
QVariant textMapOrNull(const std::optional<TextMap> &map)
{
    if (!map)
        return QVariant::fromValue(nullptr);
    JsonMap out;
    for (const auto &[key, value] : *map)
        out.insert(key, value);
    // Stored as a JsonMap, the value is recognised by its type in JsonMap's writers and comes out
    // as a nested object.
    return QVariant::fromValue(out);
}

} // namespace

DiyItem DiyItem::fromJson(const QJsonObject &json)
{
    DiyItem m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.ui_type = json::readInt(json, QStringLiteral("ui_type"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.src1 = json::readText(json, QStringLiteral("src1"));
    m.sort = json::readInt(json, QStringLiteral("sort"));
    m.data_type = json::readText(json, QStringLiteral("data_type"));
    m.data_method = json::readText(json, QStringLiteral("data_method"));
    m.data_params = readDataParams(json);
    m.data_limit = json::readInt(json, QStringLiteral("data_limit"));
    m.more_url = json::readText(json, QStringLiteral("more_url"));
    m.more_params = json::readText(json, QStringLiteral("more_params"));
    m.open_type = json::readInt(json, QStringLiteral("open_type"));
    m.data = json::readList<DiyDataItems>(json, QStringLiteral("data"));
    return m;
}

JsonMap DiyItem::toJson() const
{
    return {
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("ui_type"), json::orNull(ui_type)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("src1"), json::orNull(src1)},
        {QStringLiteral("sort"), json::orNull(sort)},
        {QStringLiteral("data_type"), json::orNull(data_type)},
        {QStringLiteral("data_method"), json::orNull(data_method)},
        {QStringLiteral("data_params"), textMapOrNull(data_params)},
        {QStringLiteral("data_limit"), json::orNull(data_limit)},
        {QStringLiteral("more_url"), json::orNull(more_url)},
        {QStringLiteral("more_params"), json::orNull(more_params)},
        {QStringLiteral("open_type"), json::orNull(open_type)},
    };
}

} // namespace tamrix
