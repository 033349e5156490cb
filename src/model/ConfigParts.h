#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix {

// The small records inside the remote configuration. Every field is optional and a
// value of the wrong kind leaves it empty; each writes itself back with the same keys.

// A rating badge: its picture ("icon") or, without one, its "title" as text.
class Rating
{
public:
    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> icon;
    std::optional<QString> link_url;

    static Rating fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Rating &, const Rating &) = default;
};

// A label picture shown on title cards.
class Labels
{
public:
    std::optional<qint64> id;
    std::optional<QString> src;
    std::optional<QString> src_zh;
    std::optional<QString> text;

    static Labels fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Labels &, const Labels &) = default;
};

class Lang
{
public:
    std::optional<QString> key;
    std::optional<QString> label;

    static Lang fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Lang &, const Lang &) = default;
};

class Seek
{
public:
    std::optional<QString> text;
    std::optional<qint64> value;

    static Seek fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Seek &, const Seek &) = default;
};

class Qualities
{
public:
    std::optional<QString> q;
    std::optional<QString> name;
    std::optional<QString> name_zh;
    std::optional<QString> quality;
    std::optional<qint64> q_type;
    std::optional<qint64> is_default;
    std::optional<qint64> projection_default;
    std::optional<qint64> watch_default;

    static Qualities fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Qualities &, const Qualities &) = default;
};

} // namespace tamrix
