/*
 * Defines the player's logging category, which drops debug messages by default.
 */
#include "player/PlayerLog.h"

Q_LOGGING_CATEGORY(lcPlayer, "tamrix.player", QtInfoMsg)
