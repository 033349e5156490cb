#pragma once

namespace tamrix {

// libmpv, with its codec libraries, is loaded only when a player first needs it: linked
// into the program it doubled the time before main() and added some 45 MiB to every run,
// also to those that never play anything. The mpv_* functions the player calls are
// defined here and reach the library's own on first use.
class MpvLibrary
{
public:
    // Loads the library now, once; false (with a warning logged) when it cannot be loaded.
    static bool load();
    // Starts loading it on a thread of its own, so that a player opened soon finds it ready.
    static void preloadInBackground();
    // The library is in the process.
    static bool loaded();
};

} // namespace tamrix
