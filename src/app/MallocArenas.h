#pragma once

namespace tamrix {

// Caps glibc's malloc arenas at two, unless MALLOC_ARENA_MAX says otherwise. Called first
// thing in main, before any thread exists: an arena is made for a thread on its first
// allocation and never given back.
void limitMallocArenas();

} // namespace tamrix
