/*
 * Defines the services' logging categories, each silent below info by default.
 */
#include "services/ServicesLog.h"

Q_LOGGING_CATEGORY(lcStartup, "tamrix.startup", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServices, "tamrix.services", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConfig, "tamrix.config", QtInfoMsg)
