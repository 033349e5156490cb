#pragma once

#include "model/JsonMap.h"

namespace tamrix {

// Signing for the playback-report server.
class RecentSign
{
public:
    // Adds "appId", "timestamp" (local milliseconds) and "sign"; returns the same map.
    static JsonMap &sign(JsonMap &report);
};

} // namespace tamrix
