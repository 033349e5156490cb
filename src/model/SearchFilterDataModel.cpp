/*
 * Checks the shape of a search filter with the strict readers and keeps little more than its key.
 */
#include "model/SearchFilterDataModel.h"

#include "model/JsonRead.h"

namespace tamrix {

SearchFilterItemModel SearchFilterItemModel::fromJson(const QJsonObject &json)
{
    // Called only for the exception a wrong kind raises; the results are dropped.
    [[maybe_unused]] const auto text = json::strictText(json, QStringLiteral("text"));
    [[maybe_unused]] const auto value = json::strictInt(json, QStringLiteral("value"));
    return {};
}

SearchFilterDataModel SearchFilterDataModel::fromJson(const QJsonObject &json)
{
    SearchFilterDataModel m;
    m.key = json::strictText(json, QStringLiteral("key"));
    // strictList would accept a missing or null "data"; here both throw.
    if (!json.value(QStringLiteral("data")).isArray())
        throw JsonReadError(QStringLiteral("\"filter\".\"data\" is not an array"));
    // The check above ensures the optional is filled. Three options give three identical empty
    // items.
    m.data = *json::readList<SearchFilterItemModel>(json, QStringLiteral("data"));
    return m;
}

} // namespace tamrix
