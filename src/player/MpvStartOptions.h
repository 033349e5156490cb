#pragma once

#include <array>

namespace tamrix {

struct MpvOption
{
    const char *name;
    const char *value;
};

// The options that decide how fast the first frame comes. The engine sets them, and the
// benchmarks give the same ones to the mpv they compare with, so the comparison stays fair.
inline constexpr std::array<MpvOption, 2> kMpvStartOptions{{
    {"ytdl", "no"},
    {"hwdec", "auto-safe"},
}};

} // namespace tamrix
