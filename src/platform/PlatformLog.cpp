/*
 * Defines the logging category with every severity from debug up enabled by default.
 */
#include "platform/PlatformLog.h"

Q_LOGGING_CATEGORY(lcPlatform, "tamrix.platform", QtDebugMsg)
