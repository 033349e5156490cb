// The profile is a file a user may edit by hand: any text gives a profile or one error line.
#include "core/ServiceProfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto profile = tamrix::ServiceProfile::fromJsonText(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("/nonexistent"), &error);
    if (!profile && error.isEmpty())
        __builtin_trap();
    return 0;
}
