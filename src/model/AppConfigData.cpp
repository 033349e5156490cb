/*
 * Reads the remote configuration and fixes the clock difference to the server at that moment.
 */
#include "model/AppConfigData.h"

#include "model/JsonRead.h"

#include <QDateTime>

namespace tamrix {

AppConfigData AppConfigData::fromJson(const QJsonObject &json)
{
    return fromJson(json, QDateTime::currentMSecsSinceEpoch() / 1000);
}

AppConfigData AppConfigData::fromJson(const QJsonObject &json, qint64 localSeconds)
{
    AppConfigData m;
    m.config = json::readObject<Config>(json, QStringLiteral("config"));
    m.V = json::strictBool(json, QStringLiteral("V"));
    // Local 1000 and server 990 give 10; without a server time the offset stays empty, not 0.
    if (const auto serverTime = json::readInt(json, QStringLiteral("SERVER_TIME")))
        m.serverTimeOffset = localSeconds - *serverTime;
    return m;
}

} // namespace tamrix
