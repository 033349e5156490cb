#pragma once

#include <QString>

namespace tamrix::AppInfo {

// Fixed settings of the build, sent with every API request and signed into play tokens.
// The version comes from the build (TAMRIX_APP_VERSION), so --version and the package agree.
extern const int version;
inline QString terminal()
{
    return QStringLiteral("mac-tv");
}
inline QString lang()
{
    return QStringLiteral("ug");
}

} // namespace tamrix::AppInfo
