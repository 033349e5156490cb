#pragma once

namespace tamrix {

// The kind of a status event of the engine.
enum class DiyPlayerType {
    isPlaying,   // the playing flag changed; the value is the new flag
    isCompleted, // the media played to its end; the value is true
};

} // namespace tamrix
