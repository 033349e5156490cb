/*
 * Converts one filter row between JSON and its record, reading strictly and writing an absent key
 * as empty text.
 */
#include "model/ActorFilterModel.h"

#include "model/JsonRead.h"

namespace tamrix {

ActorFilterModel ActorFilterModel::fromJson(const QJsonObject &json)
{
    ActorFilterModel m;
    m.key = json::strictText(json, QStringLiteral("key"));
    m.data = json::strictList<FilterItemModel>(json, QStringLiteral("data"));
    return m;
}

JsonMap ActorFilterModel::toJson() const
{
    JsonMap out{{QStringLiteral("key"), key.value_or(QString())}};
    // An empty list is still written; only an absent one leaves the key out.
    if (data)
        out.insert(QStringLiteral("data"), json::recordList(*data));
    return out;
}

} // namespace tamrix
