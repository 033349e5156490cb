/*
 * Holds a studio page as two nested value types: a studio owns its sections, and a section owns
 * its titles. Every field is optional, so an absent value stays distinct from an empty text, a
 * zero or a false.
 */
#pragma once

#include "model/JsonMap.h"
#include "model/MovieDetail.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tamrix {

// A titled section of titles on a studio page.
class CatList
{
public:
    std::optional<QString> title;
    std::optional<qint64> type;
    std::optional<QString> name;
    // An empty optional and a present list without entries are different states, and == tells them
    // apart.
    std::optional<QList<MovieDetail>> data;
    std::optional<QString> more_url;

    static CatList fromJson(const QJsonObject &json);
    // Leaves out "data".
    [[nodiscard]] JsonMap toJson() const;

    // Compares data too, so it needs MovieDetail to be comparable. Two sections that differ only
    // in their titles are unequal although their toJson maps match.
    friend bool operator==(const CatList &, const CatList &) = default;
};

// A production studio with its sections.
class StudioDetailModel
{
public:
    std::optional<qint64> id;
    std::optional<QString> icon;
    std::optional<QString> v_pos_clear;
    std::optional<QString> banner_clear;
    std::optional<QString> icon_clear;
    std::optional<QString> yugaopian;
    std::optional<QString> name;
    std::optional<QString> detail;
    std::optional<QString> share_url;
    std::optional<QString> share_img;
    std::optional<bool> is_collect;
    std::optional<bool> is_subscribe;
    std::optional<QList<CatList>> list;

    static StudioDetailModel fromJson(const QJsonObject &json);
    // Leaves out "list".
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const StudioDetailModel &, const StudioDetailModel &) = default;
};

} // namespace tamrix
