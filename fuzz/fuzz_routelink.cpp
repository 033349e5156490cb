// Links arrive from browsers and chat messages: any text gives a checked route or one
// error line, and an accepted route passes the running client's check unchanged.
#include "core/RouteLink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const tamrix::RouteLink::Checked checked = tamrix::RouteLink::fromAddress(address);
    if (!checked.ok() && !checked.route.isEmpty())
        __builtin_trap();
    if (checked.ok()) {
        const tamrix::RouteLink::Checked again = tamrix::RouteLink::checkRoute(checked.route);
        if (!again.ok() || again.route != checked.route)
            __builtin_trap();
    }
    if (checked.error.contains(u'\n'))
        __builtin_trap();
    return 0;
}
