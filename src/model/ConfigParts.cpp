/*
 * Turns JSON objects into five small configuration records and back. Each reader starts from an
 * empty record and fills one field per key, so a bad value costs only its own field and unknown
 * keys are lost. Each writer lists its keys whether or not the field is set, and JsonMap keeps
 * them in the order given. A new field therefore needs a line in both directions, or it is dropped
 * on the way through.
 */
#include "model/ConfigParts.h"

#include "model/JsonRead.h"

namespace tamrix {

Rating Rating::fromJson(const QJsonObject &json)
{
    Rating m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.title = json::readText(json, QStringLiteral("title"));
    m.icon = json::readText(json, QStringLiteral("icon"));
    m.link_url = json::readText(json, QStringLiteral("link_url"));
    return m;
}

// An empty field still gets its entry through json::orNull, so a reader of the map finds the same
// four keys for a full record and for one built from an empty object.
JsonMap Rating::toJson() const
{
    return {
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("title"), json::orNull(title)},
        {QStringLiteral("icon"), json::orNull(icon)},
        {QStringLiteral("link_url"), json::orNull(link_url)},
    };
}

Labels Labels::fromJson(const QJsonObject &json)
{
    Labels m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.src = json::readText(json, QStringLiteral("src"));
    m.src_zh = json::readText(json, QStringLiteral("src_zh"));
    m.text = json::readText(json, QStringLiteral("text"));
    return m;
}

JsonMap Labels::toJson() const
{
    // The order of these entries is the order in JsonMap's compact text, so moving a line changes
    // the output even though the values stay the same.
    return {
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("src"), json::orNull(src)},
        {QStringLiteral("src_zh"), json::orNull(src_zh)},
        {QStringLiteral("text"), json::orNull(text)},
    };
}

Lang Lang::fromJson(const QJsonObject &json)
{
    Lang m;
    m.key = json::readText(json, QStringLiteral("key"));
    m.label = json::readText(json, QStringLiteral("label"));
    return m;
}

JsonMap Lang::toJson() const
{
    return {
        {QStringLiteral("key"), json::orNull(key)},
        {QStringLiteral("label"), json::orNull(label)},
    };
}

Seek Seek::fromJson(const QJsonObject &json)
{
    Seek m;
    m.text = json::readText(json, QStringLiteral("text"));
    m.value = json::readInt(json, QStringLiteral("value"));
    return m;
}

JsonMap Seek::toJson() const
{
    return {
        {QStringLiteral("text"), json::orNull(text)},
        {QStringLiteral("value"), json::orNull(value)},
    };
}

Qualities Qualities::fromJson(const QJsonObject &json)
{
    Qualities m;
    m.q = json::readText(json, QStringLiteral("q"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.name_zh = json::readText(json, QStringLiteral("name_zh"));
    m.quality = json::readText(json, QStringLiteral("quality"));
    // The kind is fixed per field: these four are read as integers, while "quality" and "q" above
    // are read as texts.
    m.q_type = json::readInt(json, QStringLiteral("q_type"));
    m.is_default = json::readInt(json, QStringLiteral("is_default"));
    m.projection_default = json::readInt(json, QStringLiteral("projection_default"));
    m.watch_default = json::readInt(json, QStringLiteral("watch_default"));
    return m;
}

JsonMap Qualities::toJson() const
{
    return {
        {QStringLiteral("q"), json::orNull(q)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("name_zh"), json::orNull(name_zh)},
        {QStringLiteral("quality"), json::orNull(quality)},
        {QStringLiteral("q_type"), json::orNull(q_type)},
        {QStringLiteral("is_default"), json::orNull(is_default)},
        {QStringLiteral("projection_default"), json::orNull(projection_default)},
        {QStringLiteral("watch_default"), json::orNull(watch_default)},
    };
}

} // namespace tamrix
