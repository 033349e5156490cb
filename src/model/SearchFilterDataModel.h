#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tamrix {

// One option of a search answer's "filter". The client shows no search filter, so nothing is
// kept; reading only checks "text" (text or null) and "value" (integer or null).
class SearchFilterItemModel
{
public:
    static SearchFilterItemModel fromJson(const QJsonObject &json);

    friend bool operator==(const SearchFilterItemModel &, const SearchFilterItemModel &) = default;
};

// The "filter" object of a search answer. Unused, but still checked: a malformed filter
// (including a missing "data") fails the answer with JsonReadError.
class SearchFilterDataModel
{
public:
    std::optional<QString> key;
    QList<SearchFilterItemModel> data;

    static SearchFilterDataModel fromJson(const QJsonObject &json);

    friend bool operator==(const SearchFilterDataModel &, const SearchFilterDataModel &) = default;
};

} // namespace tamrix
