#pragma once

#include "model/ConfigParts.h"
#include "model/OrderedMap.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace tamrix {

// The "config" object of the remote configuration. Only the label and rating pictures and
// the customer-service list are kept; the other keys the service sends are checked and dropped.
class Config
{
public:
    // Keyed by the member names of "LABELS" and "RATINGS". QJsonObject has already sorted
    // those names, so the order here is the sorted one, not the one on the wire.
    std::optional<OrderedMap<Labels>> labels;
    std::optional<OrderedMap<Rating>> ratings;
    std::optional<QJsonArray> customerInfo;

    // Throws JsonReadError when a LABELS/RATINGS member, or a QUALITIES/SEEK/LANG element,
    // is not an object, or when CUSTOMER_INFO is neither an array nor null.
    static Config fromJson(const QJsonObject &json);

    friend bool operator==(const Config &, const Config &) = default;
};

} // namespace tamrix
