#pragma once

#include "model/OrderedMap.h"

namespace tamrix {

// A home-feed row's link: its filter parameters, for the categories tab.
class HomeTabChangeEvent
{
public:
    TextMap params;
};

} // namespace tamrix
