#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix {

// One chip of a filter row.
class FilterItemModel
{
public:
    std::optional<qint64> id;
    std::optional<QString> name;
    // Shared by all chips of one row.
    std::optional<qint64> type;
    // 1 marks the row's "all" chip.
    std::optional<qint64> is_all;

    static FilterItemModel fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const FilterItemModel &, const FilterItemModel &) = default;
};

} // namespace tamrix
