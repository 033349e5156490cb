/*
 * Defines the version number that the header only declares, from the build's macro.
 */
#include "core/AppInfo.h"

namespace tamrix::AppInfo {

const int version = TAMRIX_APP_VERSION;

} // namespace tamrix::AppInfo
