#include "config/UiLog.h"

// Debug lines are on by default for the shell's parts, the title page, the subtitles and the
// captcha; the other screens start at info.
Q_LOGGING_CATEGORY(lcIcons, "tamrix.icons", QtDebugMsg)
Q_LOGGING_CATEGORY(lcFonts, "tamrix.fonts", QtDebugMsg)
Q_LOGGING_CATEGORY(lcToast, "tamrix.toast", QtDebugMsg)
Q_LOGGING_CATEGORY(lcImage, "tamrix.image", QtDebugMsg)
Q_LOGGING_CATEGORY(lcRouter, "tamrix.router", QtDebugMsg)
Q_LOGGING_CATEGORY(lcFeed, "tamrix.feed", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDetail, "tamrix.detail", QtDebugMsg)
Q_LOGGING_CATEGORY(lcFilter, "tamrix.filter", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSearch, "tamrix.search", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMyLists, "tamrix.mylists", QtInfoMsg)
Q_LOGGING_CATEGORY(lcActorList, "tamrix.actorlist", QtInfoMsg)
Q_LOGGING_CATEGORY(lcActorTab, "tamrix.actortab", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlayerPage, "tamrix.player.page", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSubtitle, "tamrix.player.subtitle", QtDebugMsg)
Q_LOGGING_CATEGORY(lcUpdate, "tamrix.update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCaptcha, "tamrix.captcha", QtDebugMsg)
Q_LOGGING_CATEGORY(lcUserCenter, "tamrix.usercenter", QtInfoMsg)
