// The playback-report server's answer: any status and body give an object or one of two
// errors, and the next report is asked for only by a "code" 200 with a positive interval.
#include "net/HttpError.h"
#include "services/JavaApi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first two bytes choose the HTTP status, the rest is the body.
    if (size < 2)
        return 0;
    std::uint16_t raw = 0;
    std::memcpy(&raw, data, 2);
    const int status = raw % 1000;
    const QByteArray body(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    try {
        const QJsonObject answer = tamrix::JavaApi::readPlayingAnswer(status, body);
        if (status < 200 || status > 299)
            __builtin_trap();
        const int seconds = tamrix::JavaApi::nextReportSeconds(answer);
        if (seconds < 0 || (seconds > 0 && answer.value(QStringLiteral("code")).toInt() != 200))
            __builtin_trap();
    } catch (const tamrix::HttpTypeError &) {
    } catch (const tamrix::HttpError &e) {
        if (status >= 200 && status <= 299)
            __builtin_trap();
    }
    return 0;
}
