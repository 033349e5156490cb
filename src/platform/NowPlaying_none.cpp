#include <QtGlobal>

#if !defined(Q_OS_LINUX) && !defined(Q_OS_MACOS)

#include "platform/NowPlaying.h"

namespace tamrix {

// No known way to reach the desktop's media controls here: the page works the same without them.
std::unique_ptr<NowPlaying> showNowPlaying(MediaSession &)
{
    return nullptr;
}

} // namespace tamrix

#endif
