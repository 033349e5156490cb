#include "model/FilterDataModel.h"

#include "model/JsonRead.h"

namespace tamrix {

namespace {

QJsonArray arrayOf(const QJsonValue &value, const QString &what)
{
    if (!value.isArray())
        throw JsonReadError(QStringLiteral("%1 is not an array").arg(what));
    return value.toArray();
}

QJsonObject objectOf(const QJsonValue &value, const QString &what)
{
    if (!value.isObject())
        throw JsonReadError(QStringLiteral("%1 is not an object").arg(what));
    return value.toObject();
}

} // namespace

void FilterDataModel::getContent(const QJsonObject &json)
{
    *this = FilterDataModel{};

    if (json.contains(QStringLiteral("list"))) {
        const QJsonObject page = objectOf(json.value(QStringLiteral("list")), QStringLiteral("\"list\""));
        // Without an integer total the page is not taken at all, titles included.
        if (const auto count = json::readInt(page, QStringLiteral("total"))) {
            total = count;
            current_page = json::strictInt(page, QStringLiteral("current_page"));
            last_page = json::strictInt(page, QStringLiteral("last_page"));
            per_page = json::strictInt(page, QStringLiteral("per_page"));
            // Later pages may carry null for the titles: nothing to add, not a broken answer.
            if (page.contains(QStringLiteral("data")) && !page.value(QStringLiteral("data")).isNull()) {
                const QJsonArray titles =
                    arrayOf(page.value(QStringLiteral("data")), QStringLiteral("\"list\".\"data\""));
                for (const QJsonValue &title : titles)
                    list.append(MovieDetail::fromJson(objectOf(title, QStringLiteral("a title"))));
            }
        }
    }

    // Servers send null rows on later pages; that is the same as no rows.
    if (json.contains(QStringLiteral("filter_data")) && !json.value(QStringLiteral("filter_data")).isNull()) {
        const QJsonArray rows = arrayOf(json.value(QStringLiteral("filter_data")), QStringLiteral("\"filter_data\""));
        for (const QJsonValue &row : rows) {
            QList<FilterItemModel> chips;
            for (const QJsonValue &chip : arrayOf(row, QStringLiteral("a filter row")))
                chips.append(FilterItemModel::fromJson(objectOf(chip, QStringLiteral("a filter chip"))));
            filter_data.append(chips);
        }
    }
}

} // namespace tamrix
