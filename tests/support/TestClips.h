#pragma once

#include <QString>

namespace tamrix::test {

// Short silent video clips made once with the ffmpeg command line and kept in the build tree,
// so repeated runs (and test programs running side by side) share them.
class TestClips
{
public:
    enum class Clip {
        // 160 x 96, 25 fps, 3 s, one keyframe; top half red, bottom half blue. MP4.
        Bars,
        // 1.5 s of 160 x 96 red, then 1.5 s of 224 x 96 blue: the picture size changes. MPEG-TS.
        SizeChange,
        // 1280 x 720, 25 fps, 6 s test pattern. MP4.
        Hd720,
    };

    // The folder that holds the clips.
    [[nodiscard]] static QString directory();
    // The clip's file name inside directory().
    [[nodiscard]] static QString fileName(Clip clip);
    // Makes the clip if it is not there yet; the empty text on success, else what failed.
    [[nodiscard]] static QString ensure(Clip clip);
};

} // namespace tamrix::test
