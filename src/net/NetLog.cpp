/*
 * Defines the logging categories, each printing from info severity upwards by default.
 */
#include "net/NetLog.h"

Q_LOGGING_CATEGORY(lcNet, "tamrix.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHttp, "tamrix.http", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDownload, "tamrix.download", QtInfoMsg)
