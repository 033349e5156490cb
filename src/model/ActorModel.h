#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix {

// An actor, in lists and on the actor page.
class ActorModel
{
public:
    std::optional<qint64> id;
    std::optional<QString> icon;
    std::optional<QString> name;
    std::optional<QString> detail;
    std::optional<QString> height;
    std::optional<QString> country_name;
    std::optional<QString> gander_text;
    std::optional<QString> birth_day;
    std::optional<bool> is_collect;
    std::optional<bool> is_subscribe;

    static ActorModel fromJson(const QJsonObject &json);
    // Only detail, name, icon and id; an absent one is written as "" (even the id).
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const ActorModel &, const ActorModel &) = default;
};

} // namespace tamrix
