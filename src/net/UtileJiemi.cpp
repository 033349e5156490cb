#include "net/UtileJiemi.h"

#include "core/ServiceProfile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace tamrix {

namespace {

constexpr qsizetype kKeySize = 32;

bool isSentinel(const QString &payload)
{
    return ServiceProfile::current().emptySentinels.contains(payload);
}

// Base64-decodes the payload and XORs it in place with the repeating key.
// The result holds one byte per plain character (codes 0-255); `ascii` tells
// whether all of them are below 0x80.
QByteArray descramble(const QString &payload, bool *ascii)
{
    const QString &keyText = ServiceProfile::current().scrambleKey;
    if (keyText.size() != kKeySize)
        throw DescrambleError("scramble key must have 32 characters");
    std::array<unsigned char, kKeySize> key{};
    for (qsizetype i = 0; i < kKeySize; ++i)
        key[static_cast<std::size_t>(i)] = static_cast<unsigned char>(keyText.at(i).unicode());

    // A character beyond Latin-1 becomes '?', which the strict decoder rejects.
    const QByteArray encoded = payload.toLatin1();
    if (encoded.size() % 4 != 0)
        throw DescrambleError("payload is not valid base64: length is not a multiple of 4");
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw DescrambleError("payload is not valid base64");
    QByteArray bytes = std::move(*decoded);

    // Whole key-sized blocks first so that the compiler can vectorise the loop.
    auto *data = reinterpret_cast<unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    unsigned char high = 0;
    qsizetype i = 0;
    for (; i + kKeySize <= n; i += kKeySize) {
        for (qsizetype j = 0; j < kKeySize; ++j) {
            const unsigned char c = data[i + j] ^ key[static_cast<std::size_t>(j)];
            data[i + j] = c;
            high |= c;
        }
    }
    for (qsizetype j = 0; i < n; ++i, ++j) {
        const unsigned char c = data[i] ^ key[static_cast<std::size_t>(j)];
        data[i] = c;
        high |= c;
    }
    *ascii = (high & 0x80) == 0;
    return bytes;
}

// The plain text as UTF-8 for the JSON parser. Each byte stands for one character
// (never a UTF-8 sequence), so bytes from 0x80 up must be widened as Latin-1.
QByteArray plainTextUtf8(QByteArray bytes, bool ascii)
{
    if (ascii)
        return bytes;
    // Latin-1 to UTF-8 in one pass over the bytes: each one from 0x80 up becomes two.
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype high = 0;
    for (qsizetype i = 0; i < n; ++i)
        high += in[i] >> 7;
    QByteArray out(n + high, Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            *o++ = c;
        } else {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

QJsonDocument parse(const QByteArray &utf8)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        throw DescrambleError("descrambled payload is not valid JSON: " + error.errorString().toStdString()
                              + " at offset " + std::to_string(error.offset));
    return doc;
}

// The steps both variants share: the sentinels and a leading "[" stand for an empty
// result (nothing); otherwise the plain text as UTF-8, ready for the JSON parser.
std::optional<QByteArray> plainTextOrEmpty(const QString &payload)
{
    if (isSentinel(payload))
        return std::nullopt;
    bool ascii = true;
    QByteArray bytes = descramble(payload, &ascii);
    // The server sends arrays only where nothing is expected.
    if (bytes.startsWith('['))
        return std::nullopt;
    return plainTextUtf8(std::move(bytes), ascii);
}

} // namespace

namespace Utile {

QJsonObject jiemi(const QString &payload)
{
    const std::optional<QByteArray> text = plainTextOrEmpty(payload);
    if (!text)
        return {};
    const QJsonDocument doc = parse(*text);
    if (!doc.isObject())
        throw DescrambleError("descrambled payload is not a JSON object");
    return doc.object();
}

QString str_jiemi(const QString &payload)
{
    const std::optional<QByteArray> text = plainTextOrEmpty(payload);
    if (!text)
        return {};
    // The JSON parser only takes an object or an array at the top, so the string is
    // wrapped in an array of one.
    const QJsonDocument doc = parse('[' + *text + ']');
    const QJsonArray array = doc.array();
    if (array.size() != 1 || !array.first().isString())
        throw DescrambleError("descrambled payload is not a JSON string");
    return array.first().toString();
}

} // namespace Utile

} // namespace tamrix
