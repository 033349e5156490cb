#pragma once

#include "model/FilterItemModel.h"
#include "model/JsonMap.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tamrix {

// One chip row of the actor list; "key" names the request parameter the row sets.
// Read strictly: "key" must be a text or null, "data" null or a list of objects.
class ActorFilterModel
{
public:
    std::optional<QString> key;
    std::optional<QList<FilterItemModel>> data;

    static ActorFilterModel fromJson(const QJsonObject &json);
    // "key" as "" when empty; "data" only when present.
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const ActorFilterModel &, const ActorFilterModel &) = default;
};

} // namespace tamrix
