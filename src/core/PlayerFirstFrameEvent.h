#pragma once

namespace tamrix {

// The player page showed the first picture of its first engine.
class PlayerFirstFrameEvent
{
};

} // namespace tamrix
