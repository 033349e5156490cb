#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace tamrix {

// A JSON object that keeps its members in insertion order.
// QJsonObject sorts its keys, but request bodies, signed texts and written-back
// records must reach the server in the order it expects.
//
// Values are QVariants holding: an invalid QVariant or nullptr (null), bool,
// any integer type, double, QString, QVariantList (array of such values),
// another JsonMap (object), or a QJsonValue/QJsonObject/QJsonArray.
class JsonMap
{
public:
    using Item = std::pair<QString, QVariant>;

    JsonMap() = default;
    JsonMap(std::initializer_list<Item> items);

    // Replaces the value in place when the key exists, otherwise appends.
    void insert(const QString &key, const QVariant &value);
    void remove(const QString &key);
    [[nodiscard]] bool contains(const QString &key) const;
    [[nodiscard]] QVariant value(const QString &key) const;
    [[nodiscard]] qsizetype size() const { return m_items.size(); }
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] const QList<Item> &items() const { return m_items; }

    // {"a":1,"b":"x"}: no spaces, members in order, non-ASCII kept as is.
    [[nodiscard]] QByteArray toCompactJson() const;
    // The same value as a QJsonObject (member order is lost).
    [[nodiscard]] QJsonObject toJsonObject() const;
    // {a: 1, b: x}: the plain text form used in the console trace.
    [[nodiscard]] QString toDebugText() const;

    // Members in the QJsonObject's own (sorted) order.
    static JsonMap fromJsonObject(const QJsonObject &object);

    // Helpers for any value a JsonMap may hold.
    static QJsonValue toJsonValue(const QVariant &value);
    static QByteArray toCompactJson(const QVariant &value);
    static QString toDebugText(const QVariant &value);
    // The text a value has when it is joined into a signed text:
    // integers in decimal, texts as they are, null as "null".
    static QString toPlainText(const QVariant &value);

    friend bool operator==(const JsonMap &a, const JsonMap &b) { return a.m_items == b.m_items; }

private:
    QList<Item> m_items;
};

} // namespace tamrix

Q_DECLARE_METATYPE(tamrix::JsonMap)
