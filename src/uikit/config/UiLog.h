#pragma once

#include <QLoggingCategory>

// The screens' logging categories (shell, shared parts, pages and dialogs), each defined once
// in UiLog.cpp with its default severity.
Q_DECLARE_LOGGING_CATEGORY(lcIcons)      // "tamrix.icons"
Q_DECLARE_LOGGING_CATEGORY(lcFonts)      // "tamrix.fonts"
Q_DECLARE_LOGGING_CATEGORY(lcToast)      // "tamrix.toast"
Q_DECLARE_LOGGING_CATEGORY(lcImage)      // "tamrix.image"
Q_DECLARE_LOGGING_CATEGORY(lcRouter)     // "tamrix.router"
Q_DECLARE_LOGGING_CATEGORY(lcFeed)       // "tamrix.feed": the home feeds
Q_DECLARE_LOGGING_CATEGORY(lcDetail)     // "tamrix.detail": the title page
Q_DECLARE_LOGGING_CATEGORY(lcFilter)     // "tamrix.filter": the categories page
Q_DECLARE_LOGGING_CATEGORY(lcSearch)     // "tamrix.search"
Q_DECLARE_LOGGING_CATEGORY(lcMyLists)    // "tamrix.mylists"
Q_DECLARE_LOGGING_CATEGORY(lcActorList)  // "tamrix.actorlist"
Q_DECLARE_LOGGING_CATEGORY(lcActorTab)   // "tamrix.actortab": filmography and gallery tabs
Q_DECLARE_LOGGING_CATEGORY(lcPlayerPage) // "tamrix.player.page"
Q_DECLARE_LOGGING_CATEGORY(lcSubtitle)   // "tamrix.player.subtitle"
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)     // "tamrix.update": the update dialog
Q_DECLARE_LOGGING_CATEGORY(lcCaptcha)    // "tamrix.captcha"
Q_DECLARE_LOGGING_CATEGORY(lcUserCenter) // "tamrix.usercenter"
