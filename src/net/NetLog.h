#pragma once

#include <QLoggingCategory>

// The network library's logging categories, each defined once in NetLog.cpp with its default
// severity.
Q_DECLARE_LOGGING_CATEGORY(lcNet)      // "tamrix.net": guards, limits, certificates
Q_DECLARE_LOGGING_CATEGORY(lcHttp)     // "tamrix.http": the request trace
Q_DECLARE_LOGGING_CATEGORY(lcDownload) // "tamrix.download": the installer download
