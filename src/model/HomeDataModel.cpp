/*
 * Reads one feed page, with its rows, from JSON and writes back only the paging counters.
 */
#include "model/HomeDataModel.h"

#include "model/JsonRead.h"

namespace tamrix {

HomeDataModel HomeDataModel::fromJson(const QJsonObject &json)
{
    HomeDataModel m;
    m.total = json::readInt(json, QStringLiteral("total"));
    m.per_page = json::readInt(json, QStringLiteral("per_page"));
    // Assigned only when an integer was read; a plain assignment like those around it would
    // overwrite the default of 1 with an empty value.
    if (const auto page = json::readInt(json, QStringLiteral("current_page")))
        m.current_page = page;
    m.last_page = json::readInt(json, QStringLiteral("last_page"));
    m.data = json::readList<DiyItem>(json, QStringLiteral("data"));
    return m;
}

JsonMap HomeDataModel::toJson() const
{
    return {
        {QStringLiteral("total"), json::orNull(total)},
        {QStringLiteral("per_page"), json::orNull(per_page)},
        {QStringLiteral("current_page"), json::orNull(current_page)},
        {QStringLiteral("last_page"), json::orNull(last_page)},
    };
}

} // namespace tamrix
