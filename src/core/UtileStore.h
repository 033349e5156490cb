#pragma once

#include "model/SubTitleStyle.h"

#include <QString>

#include <optional>

namespace tamrix::Utile {

// The stored sign-in token, or "" when none is stored.
[[nodiscard]] QString getToken();
// None removes the token, so the next request carries an empty "token" header.
void setToken(const std::optional<QString> &token);

// The stored subtitle style, or the defaults.
[[nodiscard]] SubTitleStyle getSubtitleSetting();
void setSubtitleSetting(const SubTitleStyle &style);

} // namespace tamrix::Utile
