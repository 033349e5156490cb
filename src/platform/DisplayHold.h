#pragma once

// One claim on the display staying awake, made by the system's own means.
// Each system has its own DisplayHold_*.cpp; exactly one of them is compiled in.

#include "platform/PlatformLog.h"

#include <QString>

#include <memory>

namespace tamrix {

class DisplayHold
{
public:
    virtual ~DisplayHold() = default; // gives the claim back (maybe later, if the system has not answered yet)
};

// Null when there is nothing to hold on this system or the system refused at once.
std::unique_ptr<DisplayHold> holdDisplayAwake(const QString &application, const QString &reason);

} // namespace tamrix
