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
    // Decoded pictures and demuxer buffers are larger than this. glibc raises its threshold to
    // the size of the first such block freed, after which they came from the heap, and each
    // engine left holes there that later ones did not fit: the heap held more free memory with
    // every dozen switches. A fixed threshold keeps them in their own mappings, returned on free.
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr)
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace tamrix
