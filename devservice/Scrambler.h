#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tamrix::dev {

// The server side of payload scrambling: the JSON text with every non-ASCII character
// written as a \u escape (the client turns each byte into one character), XOR-ed with
// the key, in standard base64. Empty results go out as one of the sentinels instead.
class Scrambler
{
public:
    Scrambler(QString key, QStringList sentinels);

    [[nodiscard]] QString scramble(const QJsonValue &value) const;
    // Compact JSON, ASCII only.
    [[nodiscard]] static QByteArray asciiJson(const QJsonValue &value);
    // XOR with the key and base64, for a text that is already ASCII JSON.
    [[nodiscard]] QString scrambleText(const QByteArray &asciiText) const;

private:
    QString m_key;
    QStringList m_sentinels;
    mutable int m_nextSentinel = 0;
};

} // namespace tamrix::dev
