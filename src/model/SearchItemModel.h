#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix {

// One search result. Read strictly: a field of the wrong kind throws JsonReadError.
class SearchItemModel
{
public:
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> detail;
    std::optional<QString> v_pos;
    // 1 = a title, 9 = an actor.
    std::optional<qint64> data_type;
    std::optional<qint64> is_toplam;
    std::optional<QString> cat_infos;

    static SearchItemModel fromJson(const QJsonObject &json);

    friend bool operator==(const SearchItemModel &, const SearchItemModel &) = default;
};

} // namespace tamrix
