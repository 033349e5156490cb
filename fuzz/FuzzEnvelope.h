#pragma once

// An input read as an API answer: the envelope every request unwraps (descrambled where it
// says so), under the test profile's keys. None when the bytes are not an envelope.
#include "core/ServiceProfile.h"
#include "net/Http.h"
#include "net/HttpError.h"
#include "net/UtileJiemi.h"
#include "support/TestProfile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tamrix::fuzz {

inline std::optional<QJsonObject> envelopeOf(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        ServiceProfile::setCurrent(test::testProfile());
        return true;
    }();
    (void)ready;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!doc.isObject())
        return std::nullopt;
    try {
        return Http::unwrapEnvelope(doc.object());
    } catch (const HttpTypeError &) {
    } catch (const DescrambleError &) {
    }
    return std::nullopt;
}

} // namespace tamrix::fuzz
