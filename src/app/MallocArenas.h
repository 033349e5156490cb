#pragma once

namespace tamrix {

// Caps glibc's malloc arenas at two, unless MALLOC_ARENA_MAX says otherwise, and fixes the
// size from which a block gets a mapping of its own (MALLOC_MMAP_THRESHOLD_). Called first
// thing in main, before any thread exists: an arena is made for a thread on its first
// allocation and never given back.
void limitMallocArenas();

} // namespace tamrix
