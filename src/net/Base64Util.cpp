/*
 * Encodes text in two steps: base64Encode turns it into bytes, and encode writes those bytes in
 * base64 with the alphabet of the current service profile. Despite its name, base64Encode does no
 * base64 itself.
 */
#include "net/Base64Util.h"

#include "core/ServiceProfile.h"

#include <stdexcept>

namespace tamrix {

QByteArray Base64Util::base64Encode(const QString &text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QByteArray out;
    // A UTF-16 unit takes at most three bytes, so the buffer need not grow.
    out.reserve(normalized.size() * 3);
    for (const QChar ch : std::as_const(normalized)) {
        const char16_t unit = ch.unicode();
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            // U+00E9, for example, gives C3 A9.
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // U+20AC, for example, gives E2 82 AC.
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

QString Base64Util::encode(const QString &text)
{
    const QString &alphabet = ServiceProfile::current().base64Alphabet;
    // Indexes 0 to 63 are the digits and index 64 is the padding symbol, so a shorter alphabet
    // would be read past its end below.
    if (alphabet.size() != 65)
        throw std::invalid_argument("private base64 alphabet must have 65 symbols");

    const QByteArray bytes = base64Encode(text);
    const qsizetype n = bytes.size();
    QString out;
    out.reserve((n + 2) / 3 * 4);
    for (qsizetype i = 0; i < n; i += 3) {
        // Bytes past the end read as 0, which is what ends the encoding.
        const auto b1 = static_cast<unsigned char>(bytes.at(i));
        const auto b2 = i + 1 < n ? static_cast<unsigned char>(bytes.at(i + 1)) : 0u;
        const auto b3 = i + 2 < n ? static_cast<unsigned char>(bytes.at(i + 2)) : 0u;

        const int e1 = b1 >> 2;
        const int e2 = ((b1 & 0x03) << 4) | (b2 >> 4);
        // Index 64 selects padding. The single byte 0x41 gives e1 = 16 and e2 = 16, then two
        // padding symbols.
        int e3 = ((b2 & 0x0F) << 2) | (b3 >> 6);
        int e4 = b3 & 0x3F;
        if (b2 == 0)
            e3 = e4 = 64;
        else if (b3 == 0)
            e4 = 64;

        out += alphabet.at(e1);
        out += alphabet.at(e2);
        out += alphabet.at(e3);
        out += alphabet.at(e4);
        if (b1 == 0 || b2 == 0 || b3 == 0)
            break;
    }
    return out;
}

} // namespace tamrix
