#pragma once

#include <QString>

namespace tamrix::AppInfo {

// Fixed settings of the build, sent with every API request and signed into play tokens.
inline constexpr int version = 1119;
inline QString terminal() { return QStringLiteral("mac-tv"); }
inline QString lang() { return QStringLiteral("ug"); }

} // namespace tamrix::AppInfo
