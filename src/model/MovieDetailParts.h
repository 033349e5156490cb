#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix {

// The rating attached to a title; "id" picks the badge in the configuration's ratings.
class MovieRating
{
public:
    std::optional<QString> link_url;
    std::optional<QString> icon;
    std::optional<qint64> id;
    std::optional<QString> labels;

    static MovieRating fromJson(const QJsonObject &json);
    // "id" is not written back.
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const MovieRating &, const MovieRating &) = default;
};

// One episode of a title.
class SetList
{
public:
    std::optional<qint64> index;
    std::optional<qint64> yugao;
    std::optional<qint64> want_see_count;
    std::optional<qint64> st;
    std::optional<qint64> et;

    static SetList fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const SetList &, const SetList &) = default;
};

// One playable source of an episode.
class UrlInfo
{
public:
    std::optional<QString> name;
    std::optional<QString> quality;
    std::optional<qint64> is_default;
    std::optional<qint64> source_duration;

    static UrlInfo fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const UrlInfo &, const UrlInfo &) = default;
};

class Commit
{
public:
    std::optional<bool> enabled;
    std::optional<qint64> count;

    static Commit fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Commit &, const Commit &) = default;
};

// The collection a title belongs to. No writer of its own: the title writes it back.
class MovieParentItem
{
public:
    std::optional<QString> banner;
    std::optional<qint64> id;

    static MovieParentItem fromJson(const QJsonObject &json);

    friend bool operator==(const MovieParentItem &, const MovieParentItem &) = default;
};

} // namespace tamrix
