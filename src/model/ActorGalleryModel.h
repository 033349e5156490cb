#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix {

// One picture of an actor's gallery. Read strictly: a field of the wrong kind throws JsonReadError.
class ActorGalleryModel
{
public:
    std::optional<qint64> id;
    std::optional<QString> path;
    std::optional<qint64> width;
    std::optional<qint64> height;

    static ActorGalleryModel fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const ActorGalleryModel &, const ActorGalleryModel &) = default;
};

} // namespace tamrix
