// Scrambled payloads come straight from the network: nothing may crash on them, whether the
// text is Latin-1 or carries any other characters (a body is read as UTF-8).
#include "core/ServiceProfile.h"
#include "net/UtileJiemi.h"
#include "support/TestProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

namespace {

void descramble(const QString &payload)
{
    try {
        (void)tamrix::Utile::jiemi(payload);
    } catch (const std::exception &) {
    }
    try {
        (void)tamrix::Utile::str_jiemi(payload);
    } catch (const std::exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        tamrix::ServiceProfile::setCurrent(tamrix::test::testProfile());
        return true;
    }();
    (void)ready;
    const char *bytes = reinterpret_cast<const char *>(data);
    descramble(QString::fromLatin1(bytes, qsizetype(size)));
    descramble(QString::fromUtf8(bytes, qsizetype(size)));
    // Any UTF-16 units, lone surrogates included.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * sizeof(QChar));
    descramble(units);
    return 0;
}
