#pragma once

#include <QByteArray>
#include <QString>

namespace tamrix {

// Base64 with the service's private alphabet, as the play token is encoded.
class Base64Util
{
public:
    // CR LF pairs become LF, then each UTF-16 unit is written as its own 1-3 byte
    // sequence as it stands: a surrogate pair gives six bytes, not a four-byte sequence.
    [[nodiscard]] static QByteArray base64Encode(const QString &text);

    // The bytes above in base64 with the private alphabet. A 0 byte counts as the
    // end of the input: its group is padded and nothing after it is encoded.
    [[nodiscard]] static QString encode(const QString &text);
};

} // namespace tamrix
