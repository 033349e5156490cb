/*
 * Defines the player's log category; by default debug messages are off and info upwards is shown.
 */
#include "mpvlib/MpvLog.h"

Q_LOGGING_CATEGORY(lcPlayer, "tamrix.player", QtInfoMsg)
