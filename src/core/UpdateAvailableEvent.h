#pragma once

namespace tamrix {

// The start-up check has just set the update flag: a newer version exists.
class UpdateAvailableEvent
{
};

} // namespace tamrix
