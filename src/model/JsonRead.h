#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace tamrix {

// A record could not be read: a list held a non-object, or a strict field had the wrong type.
// Screens treat the answer that carried it as failed.
class JsonReadError : public std::runtime_error
{
public:
    explicit JsonReadError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

namespace json {

// A JSON number without fraction: "3" is an integer, "3.5" is not.
[[nodiscard]] bool isInteger(const QJsonValue &value);

// Lenient readers: a missing key or a value of another kind gives no value.
[[nodiscard]] std::optional<qint64> readInt(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<QString> readText(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<bool> readBool(const QJsonObject &object, const QString &key);

// Strict readers: missing or null gives no value; any other kind throws JsonReadError.
[[nodiscard]] std::optional<qint64> strictInt(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<QString> strictText(const QJsonObject &object, const QString &key);
[[nodiscard]] std::optional<bool> strictBool(const QJsonObject &object, const QString &key);

// Nested record: taken only when the value is an object.
template <class Record> [[nodiscard]] std::optional<Record> readObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (!v.isObject())
        return std::nullopt;
    return Record::fromJson(v.toObject());
}

// List of records: taken only when the value is an array; an element that is not
// an object aborts reading the whole record.
template <class Record>
[[nodiscard]] std::optional<QList<Record>> readList(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (!v.isArray())
        return std::nullopt;
    QList<Record> out;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (const QJsonValue &e : array) {
        if (!e.isObject())
            throw JsonReadError(QStringLiteral("\"%1\" holds an element that is not an object").arg(key));
        out.append(Record::fromJson(e.toObject()));
    }
    return out;
}

// Strict list of records: missing or null gives no value; a value that is not an array,
// or an element that is not an object, throws JsonReadError.
template <class Record>
[[nodiscard]] std::optional<QList<Record>> strictList(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isArray())
        throw JsonReadError(QStringLiteral("\"%1\" is not an array or null").arg(key));
    return readList<Record>(object, key);
}

// The text form of any JSON value: texts as they are, numbers in decimal, null as "null",
// arrays and objects as compact JSON.
[[nodiscard]] QString textForm(const QJsonValue &value);

// List of texts: taken only when the value is an array; each element becomes its text form.
[[nodiscard]] std::optional<QStringList> readTextFormList(const QJsonObject &object, const QString &key);

// Written-back helpers: an absent optional becomes JSON null.
template <class T> [[nodiscard]] QVariant orNull(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant::fromValue(nullptr);
}

// A nested record written back as its own object.
template <class Record> [[nodiscard]] QVariant record(const Record &value)
{
    return QVariant::fromValue(value.toJson());
}

template <class Record> [[nodiscard]] QVariant recordOrNull(const std::optional<Record> &value)
{
    return value ? record(*value) : QVariant::fromValue(nullptr);
}

template <class Record> [[nodiscard]] QVariantList recordList(const QList<Record> &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const Record &v : values)
        out.append(record(v));
    return out;
}

} // namespace json
} // namespace tamrix
