// Scrambled payloads come straight from the network: nothing may crash on them.
#include "core/ServiceProfile.h"
#include "net/UtileJiemi.h"
#include "support/TestProfile.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        tamrix::ServiceProfile::setCurrent(tamrix::test::testProfile());
        return true;
    }();
    (void)ready;
    const QString payload = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)tamrix::Utile::jiemi(payload);
    } catch (const std::exception &) {
    }
    try {
        (void)tamrix::Utile::str_jiemi(payload);
    } catch (const std::exception &) {
    }
    return 0;
}
