#pragma once

#include <QLoggingCategory>

// The platform library's logging category, defined once in PlatformLog.cpp with its default
// severity.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // "tamrix.platform": what the platform pieces tell the console
