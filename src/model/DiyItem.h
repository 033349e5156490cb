#pragma once

#include "model/DiyDataItems.h"
#include "model/JsonMap.h"
#include "model/OrderedMap.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tamrix {

// One row of a home feed.
class DiyItem
{
public:
    std::optional<qint64> id;
    std::optional<qint64> ui_type;
    std::optional<QString> name;
    std::optional<QString> src1;
    std::optional<qint64> sort;
    std::optional<QString> data_type;
    std::optional<QString> data_method;
    // Sent either as "k=v&k2=v2" or as an object of texts.
    std::optional<TextMap> data_params;
    std::optional<qint64> data_limit;
    std::optional<QString> more_url;
    std::optional<QString> more_params;
    std::optional<qint64> open_type;
    std::optional<QList<DiyDataItems>> data;

    static DiyItem fromJson(const QJsonObject &json);
    // Leaves out "data".
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const DiyItem &, const DiyItem &) = default;
};

} // namespace tamrix
