#pragma once

#include <QLoggingCategory>

// What the platform pieces tell the console ("tamrix.platform").
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
