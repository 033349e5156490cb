#pragma once

#include "model/UserModel.h"

#include <optional>

namespace tamrix {

// The signed-in user was set or cleared. Constructing it makes the user current and
// stores the user's token; `refresh` says whether the signed-in identity changed.
class UserModelChangeEvent
{
public:
    explicit UserModelChangeEvent(std::optional<UserModel> user);

    std::optional<UserModel> user;
    bool refresh = false;
};

} // namespace tamrix
