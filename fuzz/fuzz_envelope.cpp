// Every API answer goes through the envelope step: any bytes give an object or one of its
// two errors (not an object / a payload that does not descramble), never a crash.
#include "core/ServiceProfile.h"
#include "net/Http.h"
#include "net/HttpError.h"
#include "net/UtileJiemi.h"
#include "support/TestProfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        tamrix::ServiceProfile::setCurrent(tamrix::test::testProfile());
        return true;
    }();
    (void)ready;
    QJsonParseError parseError;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return 0;
    const QJsonValue answer = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    try {
        const QJsonObject envelope = tamrix::Http::unwrapEnvelope(answer);
        // A descrambled "data" replaces the text; an unscrambled envelope comes back as it was.
        if (answer.toObject().value(QStringLiteral("isJiami")) != QJsonValue(true) && envelope != answer.toObject())
            __builtin_trap();
    } catch (const tamrix::HttpTypeError &) {
    } catch (const tamrix::DescrambleError &) {
    }
    return 0;
}
