/*
 * Keeps the display awake on macOS with an IOKit power assertion. The assertion is created under a
 * readable name, and its id lives in the returned hold, whose destructor releases it.
 */
#include <QtGlobal>

#if defined(Q_OS_MACOS)

#include "platform/DisplayHold.h"

#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/pwr_mgt/IOPMLib.h>

namespace tamrix {
namespace {

class MacHold final : public DisplayHold
{
public:
    explicit MacHold(IOPMAssertionID id) : m_id(id) {}
    ~MacHold() override { IOPMAssertionRelease(m_id); }

private:
    IOPMAssertionID m_id;
};

} // namespace

std::unique_ptr<DisplayHold> holdDisplayAwake(const QString &application, const QString &reason)
{
    // The name is what `pmset -g assertions` shows.
    const CFStringRef name = QString(application + QStringLiteral(": ") + reason).toCFString();
    IOPMAssertionID id = kIOPMNullAssertionID;
    const IOReturn result =
        IOPMAssertionCreateWithName(kIOPMAssertionTypePreventUserIdleDisplaySleep, kIOPMAssertionLevelOn, name, &id);
    // toCFString leaves the caller owning the string, so it is released before the result splits
    // into success and failure.
    CFRelease(name);
    if (result != kIOReturnSuccess) {
        qCWarning(lcPlatform) << "cannot keep the display awake: IOKit error" << result;
        return nullptr;
    }
    return std::make_unique<MacHold>(id);
}

} // namespace tamrix

#endif
