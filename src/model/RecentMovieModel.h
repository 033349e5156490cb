#pragma once

#include "model/JsonMap.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tamrix {

// One item of the user's watched, favourite or subscribed lists.
class RecenMovieItemModel
{
public:
    std::optional<qint64> id;
    std::optional<qint64> is_toplam;
    std::optional<QString> labels;
    std::optional<qint64> cur_set;
    std::optional<QString> score;
    std::optional<qint64> max_set;
    std::optional<QString> name;
    std::optional<QString> v_pos;
    std::optional<qint64> recent_id;
    // Resume position in seconds.
    std::optional<qint64> cur_sec;
    // Percent watched.
    std::optional<qint64> progress;
    // Episode to resume.
    std::optional<qint64> set_index;
    // The title id.
    std::optional<qint64> mid;
    std::optional<qint64> type;
    std::optional<qint64> mtype;
    std::optional<qint64> user_id;
    std::optional<QString> modifiedDate;

    static RecenMovieItemModel fromJson(const QJsonObject &json);
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const RecenMovieItemModel &, const RecenMovieItemModel &) = default;
};

// One group of the user's lists.
class RecentMovieModel
{
public:
    // 20 = studios, 30 = actors, anything else titles.
    std::optional<qint64> type;
    // The group heading (the server spells the key so).
    std::optional<QString> lable;
    std::optional<qint64> is_toplam;
    std::optional<QList<RecenMovieItemModel>> list;

    static RecentMovieModel fromJson(const QJsonObject &json);
    // "list" only when present.
    [[nodiscard]] JsonMap toJson() const;

    friend bool operator==(const RecentMovieModel &, const RecentMovieModel &) = default;
};

} // namespace tamrix
