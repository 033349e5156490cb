#pragma once

#include <QLoggingCategory>

// "tamrix.player": the video engine's category. It is defined here, in the library that loads
// libmpv, so that the loader and the engine above it (player/PlayerLog.h) share one category
// with one default severity.
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
