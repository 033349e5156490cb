/*
 * Builds a search result by copying seven keys one to one through the strict readers. The first
 * field of the wrong kind throws out of fromJson, so the caller gets no partly filled model.
 */
#include "model/SearchItemModel.h"

#include "model/JsonRead.h"

namespace tamrix {

SearchItemModel SearchItemModel::fromJson(const QJsonObject &json)
{
    SearchItemModel m;
    m.id = json::strictInt(json, QStringLiteral("id"));
    m.name = json::strictText(json, QStringLiteral("name"));
    m.detail = json::strictText(json, QStringLiteral("detail"));
    m.v_pos = json::strictText(json, QStringLiteral("v_pos"));
    m.data_type = json::strictInt(json, QStringLiteral("data_type"));
    m.is_toplam = json::strictInt(json, QStringLiteral("is_toplam"));
    m.cat_infos = json::strictText(json, QStringLiteral("cat_infos"));
    return m;
}

} // namespace tamrix
