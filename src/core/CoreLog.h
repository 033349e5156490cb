#pragma once

#include <QLoggingCategory>

// The core library's logging categories, each defined once in CoreLog.cpp with its default
// severity.
Q_DECLARE_LOGGING_CATEGORY(lcStore) // "tamrix.store": the sign-in token's store
