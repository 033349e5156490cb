#pragma once

#include <QLoggingCategory>

// The endpoint groups' logging categories, each defined once in ServicesLog.cpp with its
// default severity.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)  // "tamrix.startup": start-up requests, the update check
Q_DECLARE_LOGGING_CATEGORY(lcServices) // "tamrix.services": answers an endpoint group refuses
Q_DECLARE_LOGGING_CATEGORY(lcConfig)   // "tamrix.config": the remote configuration
