/*
 * Reads single members of a QJsonObject by type, under two policies that share one integer test.
 * The lenient readers turn any mismatch into an empty optional; the strict ones accept the right
 * kind, null or a missing key and throw JsonReadError for the rest. Neither converts between
 * kinds, so the text "3" is not read as an integer.
 */
#include "model/JsonRead.h"

#include "model/JsonMap.h"

#include <QVariant>

namespace tamrix::json {

// A whole number beyond the qint64 range cannot be held as an integer, so 1e30 is refused here
// like a fraction.
bool isInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    // Qt's parser stores every whole-valued number as an integer (so "3.0" reads as 3);
    // only numbers with a real fraction stay doubles.
    return value.toVariant().metaType().id() == QMetaType::LongLong;
}

std::optional<qint64> readInt(const QJsonObject &object, const QString &key)
{
    // A missing key comes back as an undefined value, so the single kind test below covers
    // missing, null and wrong kind alike.
    const QJsonValue v = object.value(key);
    if (!isInteger(v))
        return std::nullopt;
    return v.toInteger();
}

std::optional<QString> readText(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<bool> readBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

namespace {
[[noreturn]] void wrongType(const QString &key, const char *expected)
{
    // Both placeholders are filled in one pass, so a key that itself contains "%2" appears
    // unchanged in the message.
    throw JsonReadError(QStringLiteral("\"%1\" is not %2 or null").arg(key, QLatin1String(expected)));
}
} // namespace

std::optional<qint64> strictInt(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    // This must come before the kind test: isInteger is false for null and undefined too, and an
    // allowed absence would throw.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!isInteger(v))
        wrongType(key, "an integer");
    return v.toInteger();
}

std::optional<QString> strictText(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        wrongType(key, "a text");
    return v.toString();
}

std::optional<bool> strictBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isBool())
        wrongType(key, "a boolean");
    return v.toBool();
}

QString textForm(const QJsonValue &value)
{
    return JsonMap::toPlainText(QVariant::fromValue(value));
}

std::optional<QStringList> readTextFormList(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    // No element is dropped, so positions are kept: [1, "a", null] gives "1", "a", "null". An
    // empty array gives an empty list, not an empty optional.
    for (const QJsonValue &e : array)
        out << textForm(e);
    return out;
}

} // namespace tamrix::json
