// Subtitle files come straight from the network: the SubRip reader and the cue index must
// take anything without crashing, and the index must agree with the plain scan.
#include "model/SubRip.h"
#include "model/SubtitleController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<tamrix::Subtitle> cues = tamrix::parseFromSubRipString(text);
    const tamrix::SubtitleController index(cues);
    for (const tamrix::Subtitle &c : cues) {
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        for (const qint64 t :
             {c.start > kMin ? c.start - 1 : c.start, c.start, c.end, c.end < kMax ? c.end + 1 : c.end}) {
            if (index.textFromMilliseconds(t) != tamrix::SubtitleController::textFromMilliseconds(t, cues))
                std::abort();
        }
    }
    return 0;
}
