/*
 * Builds one canonical text from a parameter map and hashes it: signatureCore() passes what
 * signatureText() returns to md5Hex().
 */
#include "net/SignatureCore.h"

#include <QCryptographicHash>

#include <algorithm>

namespace tamrix {

namespace {

// Only a string, held directly or inside a QJsonValue, can count as empty. Zero, false and JSON
// null give false here and so stay in the signed text.
bool isEmptyText(const QVariant &value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::QString)
        return value.toString().isEmpty();
    if (id == QMetaType::QJsonValue) {
        const QJsonValue json = value.value<QJsonValue>();
        return json.isString() && json.toString().isEmpty();
    }
    return false;
}

} // namespace

bool keyLess(const QString &a, const QString &b)
{
    // Spelled out because the servers sort by UTF-16 code units: a surrogate pair must come
    // before U+E000..U+FFFF, unlike in code-point order.
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

QString signatureText(const JsonMap &map, const QString &tail)
{
    QStringList keys = map.keys();
    std::sort(keys.begin(), keys.end(), keyLess);

    QString text;
    for (const QString &key : std::as_const(keys)) {
        const QVariant value = map.value(key);
        if (isEmptyText(value))
            continue;
        // Testing the text rather than a position means a skipped value leaves no stray "&":
        // b="2", a="1", c="" with the tail "T" gives "a=1&b=2T", the tail joined without a
        // separator.
        if (!text.isEmpty())
            text += u'&';
        text += key + u'=' + JsonMap::toPlainText(value);
    }
    return text + tail;
}

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString signatureCore(const JsonMap &map, const QString &tail)
{
    return md5Hex(signatureText(map, tail));
}

} // namespace tamrix
