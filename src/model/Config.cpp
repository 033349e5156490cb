#include "model/Config.h"

#include "model/JsonRead.h"

namespace tamrix {

namespace {

template <class Record> std::optional<OrderedMap<Record>> readRecordMap(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!v.isObject())
        return std::nullopt;
    OrderedMap<Record> out;
    const QJsonObject members = v.toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (!it.value().isObject())
            throw JsonReadError(QStringLiteral("\"%1\".\"%2\" is not an object").arg(key, it.key()));
        out.insert(it.key(), Record::fromJson(it.value().toObject()));
    }
    return out;
}

// Read only to check that every element is an object; the client has no use for them.
template <class Record> void checkRecordList(const QJsonObject &json, const QString &key)
{
    [[maybe_unused]] const auto unused = json::readList<Record>(json, key);
}

} // namespace

Config Config::fromJson(const QJsonObject &json)
{
    Config m;
    m.labels = readRecordMap<Labels>(json, QStringLiteral("LABELS"));
    m.ratings = readRecordMap<Rating>(json, QStringLiteral("RATINGS"));

    const QJsonValue customer = json.value(QStringLiteral("CUSTOMER_INFO"));
    if (customer.isArray())
        m.customerInfo = customer.toArray();
    else if (!customer.isUndefined() && !customer.isNull())
        throw JsonReadError(QStringLiteral("\"CUSTOMER_INFO\" is not an array or null"));

    checkRecordList<Qualities>(json, QStringLiteral("QUALITIES"));
    checkRecordList<Seek>(json, QStringLiteral("SEEK"));
    checkRecordList<Lang>(json, QStringLiteral("LANG"));

    // The tab switches, modes and preview id are sent too; the tab list is fixed in this
    // client, and a value of the wrong kind is simply skipped, so nothing is read here.
    return m;
}

} // namespace tamrix
