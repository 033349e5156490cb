#include <QtGlobal>

#if defined(Q_OS_WIN)

#include "platform/DisplayHold.h"

#include <windows.h>

namespace tamrix {
namespace {

// The execution state is one flag, not a count: the first hold sets it, the last clears it.
// Holds are made and dropped on the UI thread only, where the flag lives.
int g_holds = 0;

class WinHold final : public DisplayHold
{
public:
    WinHold()
    {
        if (g_holds++ == 0)
            SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
    }
    ~WinHold() override
    {
        if (--g_holds == 0)
            SetThreadExecutionState(ES_CONTINUOUS);
    }
};

} // namespace

std::unique_ptr<DisplayHold> holdDisplayAwake(const QString &, const QString &)
{
    return std::make_unique<WinHold>();
}

} // namespace tamrix

#endif
