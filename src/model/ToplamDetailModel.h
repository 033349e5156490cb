/*
 * Models a collection page as nested values: one description plus groups, each holding its titles.
 * The outer object owns everything below it, so copying it copies the whole page in meaning. Info,
 * Data and Child sit directly in the tamrix namespace under these general names, so a second class
 * with one of the names there would clash.
 */
#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tamrix {

// The collection's own description.
class Info
{
public:
    std::optional<qint64> parent;
    std::optional<QString> share_img;
    std::optional<qint64> type;
    std::optional<QString> yugaopian;
    std::optional<QString> detail;
    std::optional<QString> text_png;
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> v_pos;
    std::optional<QString> score;
    std::optional<qint64> is_toplam;
    std::optional<qint64> max_set;
    std::optional<qint64> cur_set;
    std::optional<QString> cat_infos;
    std::optional<QString> share_url;
    // Read from JSON and compared by ==, but not written: two descriptions that differ only here
    // give equal maps.
    std::optional<bool> is_collect;

    static Info fromJson(const QJsonObject &json);
    // Leaves out "is_collect".
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Info &, const Info &) = default;
};

// One title inside a collection group.
class Data
{
public:
    std::optional<qint64> id;
    std::optional<qint64> type;
    std::optional<QString> name;
    std::optional<QString> v_pos;
    std::optional<QString> score;
    std::optional<QString> label_img;
    std::optional<qint64> is_toplam;
    std::optional<qint64> max_set;
    std::optional<qint64> cur_set;
    std::optional<QString> labels;
    std::optional<QString> cat_ids;
    // A plain rating key here, unlike the rating object of a title.
    std::optional<qint64> movie_rating;
    // Unlike the flag in Info, this one is also written by toJson.
    std::optional<bool> is_collect;

    static Data fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Data &, const Data &) = default;
};

// One group of titles inside a collection.
class Child
{
public:
    std::optional<QString> title;
    std::optional<QString> name;
    std::optional<qint64> type;
    // Empty means no list was stored; a present list may still have no entries, and == treats the
    // two as different.
    std::optional<QList<Data>> data;

    static Child fromJson(const QJsonObject &json);
    // Leaves out "data".
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Child &, const Child &) = default;
};

// A collection of titles.
class ToplamDetailModel
{
public:
    // The two parts are independent: either may be empty while the other is set, so test each
    // before use.
    std::optional<Info> info;
    std::optional<QList<Child>> child;

    static ToplamDetailModel fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    // Goes down through groups and titles, so one changed score in one title makes two pages
    // unequal.
    friend bool operator==(const ToplamDetailModel &, const ToplamDetailModel &) = default;
};

} // namespace tamrix
