/*
 * Defines the store's logging category with info as its threshold, so debug messages stay off
 * until a logging rule enables them.
 */
#include "core/CoreLog.h"

Q_LOGGING_CATEGORY(lcStore, "tamrix.store", QtInfoMsg)
