/*
 * Reads one gallery picture from JSON and writes it back with the same four keys.
 */
#include "model/ActorGalleryModel.h"

#include "model/JsonRead.h"

namespace tamrix {

ActorGalleryModel ActorGalleryModel::fromJson(const QJsonObject &json)
{
    ActorGalleryModel m;
    // The strict readers throw on a wrong kind, so no half-read picture is returned.
    m.id = json::strictInt(json, QStringLiteral("id"));
    m.path = json::strictText(json, QStringLiteral("path"));
    m.width = json::strictInt(json, QStringLiteral("width"));
    m.height = json::strictInt(json, QStringLiteral("height"));
    return m;
}

JsonMap ActorGalleryModel::toJson() const
{
    return {
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("path"), json::orNull(path)},
        {QStringLiteral("width"), json::orNull(width)},
        {QStringLiteral("height"), json::orNull(height)},
    };
}

} // namespace tamrix
