#include "app/MallocArenas.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tamrix {

void limitMallocArenas()
{
#if defined(__GLIBC__)
    // Every engine brings its own decoder and demuxer threads; with glibc's default each may
    // get an arena of its own, and what they free stays mapped there after the engine is gone,
    // so switching episodes made the client grow by megabytes per dozen switches.
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr)
        mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace tamrix
