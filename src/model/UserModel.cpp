/*
 * Turns the user record into and out of JSON, field by field under the same eight keys, with id,
 * sex and rule as integers and the rest as text. The two methods mirror each other by hand, so a
 * field added to one must be added to the other, and to the class.
 */
#include "model/UserModel.h"

#include "model/JsonRead.h"

namespace tamrix {

UserModel UserModel::fromJson(const QJsonObject &json)
{
    UserModel m;
    m.id = json::readInt(json, QStringLiteral("id"));
    m.name = json::readText(json, QStringLiteral("name"));
    m.avatar = json::readText(json, QStringLiteral("avatar"));
    m.sex = json::readInt(json, QStringLiteral("sex"));
    m.token = json::readText(json, QStringLiteral("token"));
    m.phone = json::readText(json, QStringLiteral("phone"));
    m.rule = json::readInt(json, QStringLiteral("rule"));
    m.mobile = json::readText(json, QStringLiteral("mobile"));
    return m;
}

JsonMap UserModel::toJson() const
{
    return {
        {QStringLiteral("id"), json::orNull(id)},         {QStringLiteral("name"), json::orNull(name)},
        {QStringLiteral("avatar"), json::orNull(avatar)}, {QStringLiteral("sex"), json::orNull(sex)},
        {QStringLiteral("token"), json::orNull(token)},   {QStringLiteral("phone"), json::orNull(phone)},
        {QStringLiteral("rule"), json::orNull(rule)},     {QStringLiteral("mobile"), json::orNull(mobile)},
    };
}

} // namespace tamrix
