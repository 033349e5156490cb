/*
 * Holds key and value pairs in insertion order and turns them, with whatever is nested in them,
 * into compact JSON bytes, Qt JSON values or readable text. Each conversion looks at the type
 * stored in the QVariant and calls itself for maps and lists, so a newly supported type has to be
 * added to each of them. The compact writer keeps the insertion order, while the way through
 * QJsonObject does not.
 */
#include "model/JsonMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace tamrix {

namespace {

// Covers an invalid variant and one holding nullptr. A null inside a QJsonValue does not count
// here, so the callers handle it in their QJsonValue branches; a null QString is written as an
// empty text.
bool isNullVariant(const QVariant &v)
{
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Works on UTF-8 bytes and escapes only quotes, backslashes and control characters. Other
// characters pass through unescaped: "é" stays the two bytes C3 A9.
void appendJsonString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20, so the comparison uses the unsigned value.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += QByteArray::number(u, 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Uses the shortest digits that read back as the same double, then marks whole numbers as
// floating: 3.0 prints as "3" and becomes "3.0", while 2.5 and 1e+22 stay as they are.
QByteArray doubleText(double d)
{
    QByteArray t = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    if (!t.contains('.') && !t.contains('e') && !t.contains("inf") && !t.contains("nan"))
        t += ".0";
    return t;
}

void appendCompact(QByteArray &out, const QVariant &v);

void appendCompact(QByteArray &out, const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    case QJsonValue::Bool:
        out += v.toBool() ? "true" : "false";
        break;
    case QJsonValue::String:
        appendJsonString(out, v.toString());
        break;
    case QJsonValue::Double: {
        // QJsonValue has a single number type. Its variant form shows whether an integer is held,
        // so 5 is written as "5" and large integers do not lose digits by passing through a
        // double.
        const QVariant asVariant = v.toVariant();
        if (isIntegerType(asVariant.metaType().id()))
            out += QByteArray::number(asVariant.toLongLong());
        else
            out += doubleText(v.toDouble());
        break;
    }
    case QJsonValue::Array: {
        out += '[';
        bool first = true;
        for (const QJsonValue &e : v.toArray()) {
            if (!first)
                out += ',';
            first = false;
            appendCompact(out, e);
        }
        out += ']';
        break;
    }
    case QJsonValue::Object:
        // Qt writes the whole object here, so its members come in QJsonObject's key order and the
        // numbers inside follow Qt's format, not doubleText.
        out += QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
        break;
    }
}

// The null test comes first because the branches below rely on a usable type. A map with a=1 and b
// unset gives {"a":1,"b":null}. Types without a branch of their own are written as a quoted string
// from toString().
void appendCompact(QByteArray &out, const QVariant &v)
{
    if (isNullVariant(v)) {
        out += "null";
        return;
    }
    const int id = v.metaType().id();
    if (id == qMetaTypeId<JsonMap>()) {
        const JsonMap map = v.value<JsonMap>();
        out += '{';
        bool first = true;
        for (const auto &[key, value] : map.items()) {
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, key);
            out += ':';
            appendCompact(out, value);
        }
        out += '}';
    } else if (id == QMetaType::QVariantList) {
        out += '[';
        bool first = true;
        for (const QVariant &e : v.toList()) {
            if (!first)
                out += ',';
            first = false;
            appendCompact(out, e);
        }
        out += ']';
    } else if (id == QMetaType::Bool) {
        out += v.toBool() ? "true" : "false";
    } else if (isIntegerType(id)) {
        out += QByteArray::number(v.toLongLong());
    } else if (id == QMetaType::Double || id == QMetaType::Float) {
        out += doubleText(v.toDouble());
    } else if (id == QMetaType::QJsonValue) {
        appendCompact(out, v.value<QJsonValue>());
    } else if (id == QMetaType::QJsonObject) {
        appendCompact(out, QJsonValue(v.value<QJsonObject>()));
    } else if (id == QMetaType::QJsonArray) {
        appendCompact(out, QJsonValue(v.value<QJsonArray>()));
    } else {
        appendJsonString(out, v.toString());
    }
}

} // namespace

// Going through insert() keeps keys unique: a:1, b:2, a:3 gives a:3, b:2.
JsonMap::JsonMap(std::initializer_list<Item> items)
{
    for (const auto &[key, value] : items)
        insert(key, value);
}

// Replacing a value keeps the key's original position; only a new key goes to the end. The search
// is linear, as are the lookups below, which suits small maps.
void JsonMap::insert(const QString &key, const QVariant &value)
{
    for (auto &item : m_items) {
        if (item.first == key) {
            item.second = value;
            return;
        }
    }
    m_items.append({key, value});
}

void JsonMap::remove(const QString &key)
{
    m_items.removeIf([&](const Item &item) { return item.first == key; });
}

bool JsonMap::contains(const QString &key) const
{
    for (const auto &item : m_items)
        if (item.first == key)
            return true;
    return false;
}

// A missing key gives an invalid QVariant, which the writers treat as null; use contains() to tell
// it from a stored null.
QVariant JsonMap::value(const QString &key) const
{
    for (const auto &item : m_items)
        if (item.first == key)
            return item.second;
    return {};
}

QStringList JsonMap::keys() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (const auto &item : m_items)
        out << item.first;
    return out;
}

QByteArray JsonMap::toCompactJson() const
{
    return toCompactJson(QVariant::fromValue(*this));
}

// QJsonObject sorts its keys, so the insertion order is lost here; use toCompactJson() where the
// order matters. Nested maps come back through this method by way of toJsonValue().
QJsonObject JsonMap::toJsonObject() const
{
    QJsonObject out;
    for (const auto &[key, value] : m_items)
        out.insert(key, toJsonValue(value));
    return out;
}

QString JsonMap::toDebugText() const
{
    return toDebugText(QVariant::fromValue(*this));
}

// Appends directly instead of calling insert(), since the keys of a QJsonObject are already unique
// and the search for duplicates would be wasted. The entries follow the object's own order.
JsonMap JsonMap::fromJsonObject(const QJsonObject &object)
{
    JsonMap out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.m_items.append({it.key(), QVariant::fromValue(it.value())});
    return out;
}

QJsonValue JsonMap::toJsonValue(const QVariant &v)
{
    if (isNullVariant(v))
        return QJsonValue::Null;
    const int id = v.metaType().id();
    if (id == qMetaTypeId<JsonMap>())
        return v.value<JsonMap>().toJsonObject();
    if (id == QMetaType::QVariantList) {
        QJsonArray array;
        for (const QVariant &e : v.toList())
            array.append(toJsonValue(e));
        return array;
    }
    if (id == QMetaType::Bool)
        return v.toBool();
    // Passing a 64-bit integer keeps values above 2^53 exact, which a double could not.
    if (isIntegerType(id))
        return QJsonValue(v.toLongLong());
    if (id == QMetaType::Double || id == QMetaType::Float)
        return v.toDouble();
    if (id == QMetaType::QJsonValue)
        return v.value<QJsonValue>();
    if (id == QMetaType::QJsonObject)
        return v.value<QJsonObject>();
    if (id == QMetaType::QJsonArray)
        return v.value<QJsonArray>();
    return v.toString();
}

QByteArray JsonMap::toCompactJson(const QVariant &value)
{
    QByteArray out;
    appendCompact(out, value);
    return out;
}

// Gives a text as it is, without quotes or escapes, also when it sits in a QJsonValue. Numbers and
// booleans share the compact writer's format, so 2.0 reads "2.0".
QString JsonMap::toPlainText(const QVariant &v)
{
    if (isNullVariant(v))
        return QStringLiteral("null");
    const int id = v.metaType().id();
    if (id == QMetaType::QJsonValue) {
        const QJsonValue j = v.value<QJsonValue>();
        if (j.isString())
            return j.toString();
        if (j.isNull() || j.isUndefined())
            return QStringLiteral("null");
        // Arrays and objects held in a QJsonValue become compact JSON here, with quotes, unlike in
        // toDebugText().
        return QString::fromUtf8(toCompactJson(v));
    }
    if (id == QMetaType::QString)
        return v.toString();
    if (id == QMetaType::Bool || isIntegerType(id) || id == QMetaType::Double || id == QMetaType::Float)
        return QString::fromUtf8(toCompactJson(v));
    return toDebugText(v);
}

// Writes keys and texts without quotes, as in {a: x, b: [1, 2]}. A text containing a comma or
// brace is not escaped, so the result is for reading and cannot be parsed back.
QString JsonMap::toDebugText(const QVariant &v)
{
    if (isNullVariant(v))
        return QStringLiteral("null");
    const int id = v.metaType().id();
    if (id == qMetaTypeId<JsonMap>()) {
        QStringList parts;
        const JsonMap map = v.value<JsonMap>(); // keep it alive while its items are walked
        for (const auto &[key, value] : map.items())
            parts << key + QStringLiteral(": ") + toDebugText(value);
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    if (id == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &e : v.toList())
            parts << toDebugText(e);
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    // Converted to a JsonMap first, so that the map branch above formats it.
    if (id == QMetaType::QJsonObject)
        return toDebugText(QVariant::fromValue(fromJsonObject(v.value<QJsonObject>())));
    if (id == QMetaType::QJsonArray)
        return toDebugText(v.value<QJsonArray>().toVariantList());
    if (id == QMetaType::QJsonValue) {
        // Containers must be unpacked before the final call, because toPlainText() would write
        // them as compact JSON; scalars go on to it.
        const QJsonValue j = v.value<QJsonValue>();
        if (j.isObject())
            return toDebugText(QVariant::fromValue(fromJsonObject(j.toObject())));
        if (j.isArray())
            return toDebugText(QVariant(j.toArray().toVariantList()));
    }
    return toPlainText(v);
}

} // namespace tamrix
