#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrix {

// Extra pictures and names of a feed entry.
class Extra
{
public:
    std::optional<QString> text_png;
    std::optional<QString> text_png_zh;
    std::optional<QString> name;
    std::optional<QString> name_zh;
    std::optional<QString> v_pos;
    // A text of 10 characters or fewer is a placeholder, kept as the empty text.
    std::optional<QString> h_pos_clear;
    std::optional<qint64> mid;
    std::optional<QString> show_top_label;

    static Extra fromJson(const QJsonObject &json);
    // Leaves out "h_pos_clear".
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Extra &, const Extra &) = default;
};

// One entry of a home-feed row.
class DiyDataItems
{
public:
    std::optional<qint64> id;
    std::optional<qint64> p_id;
    std::optional<QString> name;
    // The picture; falls back to "icon" when "src1" is not a text.
    std::optional<QString> src1;
    std::optional<QString> src2;
    std::optional<QString> src3;
    std::optional<QString> color;
    std::optional<qint64> open_type;
    std::optional<QString> score;
    std::optional<qint64> is_toplam;
    std::optional<QString> url;
    std::optional<qint64> sort;
    std::optional<QString> params;
    std::optional<Extra> extra;
    std::optional<QString> labels;
    // The text form of whatever the server sent, null included ("null").
    std::optional<QString> movie_rating;
    std::optional<QStringList> tags5_text_list;
    std::optional<bool> is_collect;
    std::optional<QString> tagsNames;
    // A text here, not an integer.
    std::optional<QString> mid;

    static DiyDataItems fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const DiyDataItems &, const DiyDataItems &) = default;
};

} // namespace tamrix
