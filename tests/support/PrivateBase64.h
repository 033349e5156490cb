#pragma once

#include "support/TestProfile.h"

#include <QByteArray>
#include <QString>

namespace tamrix::test {

// The private base64 read back symbol by symbol, written apart from the encoder under test.
inline QByteArray privateDecode(const QString &text)
{
    const QString alphabet = testProfile().base64Alphabet;
    QByteArray out;
    quint32 bits = 0;
    int count = 0;
    for (const QChar c : text) {
        const qsizetype index = alphabet.indexOf(c);
        if (index < 0 || index == 64)
            break;
        bits = (bits << 6) | quint32(index);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    return out;
}

} // namespace tamrix::test
