/*
 * Converts the small records nested in a title between JSON and optional fields. MovieDetail
 * drives them: its readers call fromJson once a value is known to be an object, and its writer
 * calls toJson where there is one. Reading uses only lenient readers and does not throw
 * JsonReadError, so an object with no usable member still yields a record, with all its fields
 * empty. Writers emit a fixed set of keys in the order listed, with null for an empty field.
 */
#include "model/MovieDetailParts.h"

#include "model/JsonRead.h"

namespace tamrix {

MovieRating MovieRating::fromJson(const QJsonObject &json)
{
    MovieRating m;
    m.link_url = json::readText(json, QStringLiteral("link_url"));
    m.icon = json::readText(json, QStringLiteral("icon"));
    // A rating sent as a bare text arrives here with that text under "id"; readInt refuses it and
    // the field stays empty.
    m.id = json::readInt(json, QStringLiteral("id"));
    m.labels = json::readText(json, QStringLiteral("labels"));
    return m;
}

JsonMap MovieRating::toJson() const
{
    return {
        {QStringLiteral("link_url"), json::orNull(link_url)},
        {QStringLiteral("icon"), json::orNull(icon)},
        {QStringLiteral("labels"), json::orNull(labels)},
    };
}

SetList SetList::fromJson(const QJsonObject &json)
{
    SetList m;
    m.index = json::readInt(json, QStringLiteral("index"));
    m.yugao = json::readInt(json, QStringLiteral("yugao"));
    m.want_see_count = json::readInt(json, QStringLiteral("want_see_count"));
    m.st = json::readInt(json, QStringLiteral("st"));
    m.et = json::readInt(json, QStringLiteral("et"));
    return m;
}

JsonMap SetList::toJson() const
{
    return {
        {QStringLiteral("index"), json::orNull(index)},
        {QStringLiteral("yugao"), json::orNull(yugao)},
        {QStringLiteral("want_see_count"), json::orNull(want_see_count)},
        {QStringLiteral("st"), json::orNull(st)},
        {QStringLiteral("et"), json::orNull(et)},
    };
}

UrlInfo UrlInfo::fromJson(const QJsonObject &json)
{
    UrlInfo m;
    m.name = json::readText(json, QStringLiteral("name"));
    m.quality = json::readText(json, QStringLiteral("quality"));
    // An integer flag, not a boolean: 1 is kept, but a JSON true leaves the field empty.
    m.is_default = json::readInt(json, QStringLiteral("is_default"));
    m.source_duration = json::readInt(json, QStringLiteral("source_duration"));
    return m;
}

JsonMap UrlInfo::toJson() const
{
    return {
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("quality"), json::orNull(quality)},
        {QStringLiteral("is_default"), json::orNull(is_default)},
        {QStringLiteral("source_duration"), json::orNull(source_duration)},
    };
}

Commit Commit::fromJson(const QJsonObject &json)
{
    Commit m;
    // The opposite of UrlInfo's is_default: only true or false is taken, and 1 leaves the field
    // empty.
    m.enabled = json::readBool(json, QStringLiteral("enabled"));
    m.count = json::readInt(json, QStringLiteral("count"));
    return m;
}

JsonMap Commit::toJson() const
{
    return {
        {QStringLiteral("enabled"), json::orNull(enabled)},
        {QStringLiteral("count"), json::orNull(count)},
    };
}

// A new field here also has to be added to parentItemValue in MovieDetail.cpp, which does the
// writing for this record.
MovieParentItem MovieParentItem::fromJson(const QJsonObject &json)
{
    MovieParentItem m;
    m.banner = json::readText(json, QStringLiteral("banner"));
    m.id = json::readInt(json, QStringLiteral("id"));
    return m;
}

} // namespace tamrix
