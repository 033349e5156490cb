#include "Scrambler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tamrix::dev {

Scrambler::Scrambler(QString key, QStringList sentinels) : m_key(std::move(key)), m_sentinels(std::move(sentinels))
{
}

QByteArray Scrambler::asciiJson(const QJsonValue &value)
{
    // QJsonDocument only takes objects and arrays: wrap the value and cut the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    const QString text = QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
    QByteArray out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return out;
}

QString Scrambler::scrambleText(const QByteArray &asciiText) const
{
    QByteArray bytes = asciiText;
    const QByteArray key = m_key.toLatin1();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes.at(i) ^ key.at(i % key.size()));
    return QString::fromLatin1(bytes.toBase64());
}

QString Scrambler::scramble(const QJsonValue &value) const
{
    const bool empty = value.isNull() || value.isUndefined() || (value.isObject() && value.toObject().isEmpty())
        || (value.isArray() && value.toArray().isEmpty());
    if (empty && !m_sentinels.isEmpty()) {
        // Both sentinels are in use on the real service; alternate so the client meets both.
        return m_sentinels.at(m_nextSentinel++ % m_sentinels.size());
    }
    return scrambleText(asciiJson(value));
}

} // namespace tamrix::dev
