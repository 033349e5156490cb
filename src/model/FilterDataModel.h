#pragma once

#include "model/FilterItemModel.h"
#include "model/MovieDetail.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace tamrix {

// One answer of the catalogue filter: a page of titles and the filter rows.
// Built empty and filled by getContent; the filter page merges it into the one it shows.
class FilterDataModel
{
public:
    // An explicit null from the server leaves a counter empty.
    std::optional<qint64> total = 0;
    std::optional<qint64> current_page = 0;
    std::optional<qint64> last_page = 0;
    std::optional<qint64> per_page = 0;
    // The titles of "list"."data".
    QList<MovieDetail> list;
    // One list of chips per row of "filter_data".
    QList<QList<FilterItemModel>> filter_data;

    // Resets the record, then fills it from the answer's "data" object. Throws JsonReadError
    // when "list", a counter, "list"."data" or "filter_data" has the wrong shape; a null
    // "list"."data" or "filter_data" counts as absent.
    void getContent(const QJsonObject &json);

    friend bool operator==(const FilterDataModel &, const FilterDataModel &) = default;
};

} // namespace tamrix
