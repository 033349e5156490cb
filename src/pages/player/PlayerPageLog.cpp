/*
 * Turns a captured exception into log text and defines the page's log category, whose debug
 * messages are off by default.
 */
#include "PlayerPageLog.h"

Q_LOGGING_CATEGORY(lcPlayerPage, "tamrix.player.page", QtInfoMsg)

namespace tamrix::playerpage {

QString describe(const std::exception_ptr &error)
{
    try {
        // An exception_ptr can only be examined by throwing it again; it must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace tamrix::playerpage
