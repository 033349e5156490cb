#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tamrix {

// One title on a hot card of the search page.
class HotCardMovieModel
{
public:
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<qint64> type;
    std::optional<qint64> is_toplam;

    static HotCardMovieModel fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const HotCardMovieModel &, const HotCardMovieModel &) = default;
};

// One hot card: a titled ranking of titles.
class Cards
{
public:
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QList<HotCardMovieModel>> list;

    static Cards fromJson(const QJsonObject &json);
    // "list" only when present.
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const Cards &, const Cards &) = default;
};

// The hot panel of the search page.
class SearchHotCardModel
{
public:
    std::optional<QList<Cards>> cards;

    static SearchHotCardModel fromJson(const QJsonObject &json);
    // "cards" only when present.
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const SearchHotCardModel &, const SearchHotCardModel &) = default;
};

} // namespace tamrix
