#include <QtGlobal>

#if !defined(Q_OS_LINUX) && !defined(Q_OS_MACOS) && !defined(Q_OS_WIN)

#include "platform/DisplayHold.h"

namespace tamrix {

// No known way to keep the display awake here: the page works the same, the display may sleep.
std::unique_ptr<DisplayHold> holdDisplayAwake(const QString &, const QString &)
{
    return nullptr;
}

} // namespace tamrix

#endif
