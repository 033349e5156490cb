#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix {

// The signed-in user, as the sign-in answers and the user refresh give it.
class UserModel
{
public:
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> avatar;
    std::optional<qint64> sex;
    std::optional<QString> token;
    std::optional<QString> phone;
    std::optional<qint64> rule;
    std::optional<QString> mobile;

    static UserModel fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    // Signed in means: a record exists and it has an id.
    [[nodiscard]] bool hasId() const { return id.has_value(); }

    friend bool operator==(const UserModel &, const UserModel &) = default;
};

} // namespace tamrix
