#pragma once

#include "model/ActorModel.h"
#include "model/JsonMap.h"
#include "model/MovieDetailParts.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrix {

// A title: the detail page, the player and every title list and card read it.
// Reading throws JsonReadError when one of its lists holds a non-object.
class MovieDetail
{
public:
    std::optional<qint64> id;
    std::optional<qint64> type;
    std::optional<QString> name;
    std::optional<QString> detail;
    std::optional<QString> v_pos;
    std::optional<QString> h_pos;
    std::optional<qint64> max_set;
    std::optional<qint64> cur_set;
    std::optional<QString> kisim_text;
    std::optional<QString> score;
    std::optional<QString> share_img;
    std::optional<QString> labels;
    std::optional<qint64> play_time;
    std::optional<qint64> collection_sort;
    std::optional<MovieRating> movie_rating;
    std::optional<QString> cat_infos;
    std::optional<bool> is_subscribe;
    std::optional<bool> is_collect;
    std::optional<QList<SetList>> set_list;
    std::optional<qint64> is_yugao;
    std::optional<qint64> is_toplam;
    std::optional<qint64> want_see_count;
    std::optional<QList<UrlInfo>> url_info;
    std::optional<Commit> commit;
    std::optional<QString> share_url;
    std::optional<QString> year_text;
    std::optional<qint64> server_time;
    std::optional<QList<MovieDetail>> related;
    std::optional<MovieParentItem> parent_item;
    std::optional<QList<ActorModel>> actors;
    std::optional<QStringList> tags5_text_list;

    static MovieDetail fromJson(const QJsonObject &json);
    // Leaves out "year_text", "tags5_text_list" and "actors".
    [[nodiscard]] JsonMap toJson() const;

    // Defaulted in the source file: a title holds titles, and Qt's list comparison cannot
    // tell whether the inline default is usable while the class is still being defined.
    friend bool operator==(const MovieDetail &, const MovieDetail &);
};

} // namespace tamrix
