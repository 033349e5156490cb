#pragma once

// The desktop's side of a media session, made by the system's own means.
// Each system has its own NowPlaying_*; exactly one of them is compiled in.

#include "platform/MediaSession.h"
#include "platform/PlatformLog.h"

#include <memory>

namespace tamrix {

class NowPlaying
{
public:
    virtual ~NowPlaying() = default; // the desktop stops showing the session

    // Read the new values from the session.
    virtual void changed(MediaSession::Changes what) = 0;
    // The position jumped to session.position().
    virtual void seeked() = 0;
};

// Null when nothing can show the session here. Requests from the desktop go to the
// session's request* calls; the result never outlives the session.
std::unique_ptr<NowPlaying> showNowPlaying(MediaSession &session);

} // namespace tamrix
