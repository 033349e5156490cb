/*
 * Reads a collection page from JSON and writes it back as maps. ToplamDetailModel::fromJson splits
 * the object in two: "info" becomes one Info, and "child" becomes a list of Child groups, whose
 * own "data" is read as a list of Data titles. The three inner types write a fixed set of keys
 * through orNull, while the outer one adds a key only for a part it has.
 */
#include "model/ToplamDetailModel.h"

#include "model/JsonRead.h"

namespace tamrix {

// Fills all sixteen fields key by key. The text and integer readers leave a field empty when they
// get no usable value, so one bad entry does not spoil the rest.
Info Info::fromJson(const QJsonObject &json)
{
    Info m;
    m.parent = json::readInt(json, QStringLiteral("parent"));
    m.share_img = json::readText(json, QStringLiteral("share_img"));
    m.type = json::readInt(json, QStringLiteral("type"));
    m.yugaopian = json::readText(json, QStringLiteral("yugaopian"));
    m.detail = json::readText(json, QStringLiteral("detail"));
    m.text_png = json::readText(json, QStringLiteral("text_png"));
    m.id = json::readInt(json, QStringLiteral("id"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.v_pos = json::readText(json, QStringLiteral("v_pos"));
    m.score = json::readText(json, QStringLiteral("score"));
    m.is_toplam = json::readInt(json, QStringLiteral("is_toplam"));
    m.max_set = json::readInt(json, QStringLiteral("max_set"));
    m.cur_set = json::readInt(json, QStringLiteral("cur_set"));
    m.cat_infos = json::readText(json, QStringLiteral("cat_infos"));
    m.share_url = json::readText(json, QStringLiteral("share_url"));
    m.is_collect = json::readBool(json, QStringLiteral("is_collect"));
    return m;
}

// Fifteen of the sixteen fields are written. An Info whose is_collect was set can't be rebuilt in
// full from this map; a caller that needs the flag has to take it from the object.
JsonMap Info::toJson() const
{
    return {
        {QStringLiteral("parent"), json::orNull(parent)},
        {QStringLiteral("share_img"), json::orNull(share_img)},
        {QStringLiteral("type"), json::orNull(type)},
        {QStringLiteral("yugaopian"), json::orNull(yugaopian)},
        {QStringLiteral("detail"), json::orNull(detail)},
        {QStringLiteral("text_png"), json::orNull(text_png)},
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("v_pos"), json::orNull(v_pos)},
        {QStringLiteral("score"), json::orNull(score)},
        {QStringLiteral("is_toplam"), json::orNull(is_toplam)},
        {QStringLiteral("max_set"), json::orNull(max_set)},
        {QStringLiteral("cur_set"), json::orNull(cur_set)},
        {QStringLiteral("cat_infos"), json::orNull(cat_infos)},
        {QStringLiteral("share_url"), json::orNull(share_url)},
    };
}

// Shares many keys with Info but is read separately, and the sets differ: label_img, labels,
// cat_ids and movie_rating are read only here, detail, cat_infos and the share fields only there.
Data Data::fromJson(const QJsonObject &json)
{
    Data m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.type = json::readInt(json, QStringLiteral("type"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.v_pos = json::readText(json, QStringLiteral("v_pos"));
    m.score = json::readText(json, QStringLiteral("score"));
    m.label_img = json::readText(json, QStringLiteral("label_img"));
    m.is_toplam = json::readInt(json, QStringLiteral("is_toplam"));
    m.max_set = json::readInt(json, QStringLiteral("max_set"));
    m.cur_set = json::readInt(json, QStringLiteral("cur_set"));
    m.labels = json::readText(json, QStringLiteral("labels"));
    m.cat_ids = json::readText(json, QStringLiteral("cat_ids"));
    m.movie_rating = json::readInt(json, QStringLiteral("movie_rating"));
    m.is_collect = json::readBool(json, QStringLiteral("is_collect"));
    return m;
}

// Writes all thirteen fields that fromJson reads, is_collect included, unlike Info. A field added
// to one of the two methods has to be added to the other to keep this so.
JsonMap Data::toJson() const
{
    return {
        {QStringLiteral("id"), json::orNull(id)},
        {QStringLiteral("type"), json::orNull(type)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("v_pos"), json::orNull(v_pos)},
        {QStringLiteral("score"), json::orNull(score)},
        {QStringLiteral("label_img"), json::orNull(label_img)},
        {QStringLiteral("is_toplam"), json::orNull(is_toplam)},
        {QStringLiteral("max_set"), json::orNull(max_set)},
        {QStringLiteral("cur_set"), json::orNull(cur_set)},
        {QStringLiteral("labels"), json::orNull(labels)},
        {QStringLiteral("cat_ids"), json::orNull(cat_ids)},
        {QStringLiteral("movie_rating"), json::orNull(movie_rating)},
        {QStringLiteral("is_collect"), json::orNull(is_collect)},
    };
}

// The titles are read along with the group, as readList is given Data as its element type.
Child Child::fromJson(const QJsonObject &json)
{
    Child m;
    m.title = json::readText(json, QStringLiteral("title"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.type = json::readInt(json, QStringLiteral("type"));
    m.data = json::readList<Data>(json, QStringLiteral("data"));
    return m;
}

// Describes the group alone. Two groups with the same title, name and type give the same map
// whatever titles they hold.
JsonMap Child::toJson() const
{
    return {
        {QStringLiteral("title"), json::orNull(title)},
        {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("type"), json::orNull(type)},
    };
}

// Only these two keys are looked at; anything else in the object is ignored.
ToplamDetailModel ToplamDetailModel::fromJson(const QJsonObject &json)
{
    ToplamDetailModel m;
    m.info = json::readObject<Info>(json, QStringLiteral("info"));
    m.child = json::readList<Child>(json, QStringLiteral("child"));
    return m;
}

// An absent part leaves no key behind, where the inner types would list it through orNull. A model
// with info but no child gives a map with the single key "info", and a model with neither gives an
// empty map.
JsonMap ToplamDetailModel::toJson() const
{
    JsonMap out;
    if (info)
        out.insert(QStringLiteral("info"), json::record(*info));
    // Tests the optional, not the length: a list that is present but has no groups still adds its
    // key.
    if (child)
        out.insert(QStringLiteral("child"), json::recordList(*child));
    return out;
}

} // namespace tamrix
