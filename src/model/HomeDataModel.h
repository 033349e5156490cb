#pragma once

#include "model/DiyItem.h"
#include "model/JsonMap.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace tamrix {

// One page of a home feed: its rows and the paging counters.
class HomeDataModel
{
public:
    std::optional<qint64> total;
    std::optional<qint64> per_page;
    // 1 unless the answer gives an integer.
    std::optional<qint64> current_page = 1;
    std::optional<qint64> last_page;
    std::optional<QList<DiyItem>> data;

    static HomeDataModel fromJson(const QJsonObject &json);
    // Leaves out "data".
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const HomeDataModel &, const HomeDataModel &) = default;
};

} // namespace tamrix
