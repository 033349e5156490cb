/*
 * Signs parameter maps for the API server and builds the play token. buildUrl() gathers terminal,
 * version, user and title, lets sign() add its entries, orders them with sortData(), adds a digest
 * of the sorted JSON from jiamiStr() and encodes the whole.
 */
#include "net/KeyUtil.h"

#include "core/AppInfo.h"
#include "core/AppState.h"
#include "core/ServiceProfile.h"
#include "net/Base64Util.h"
#include "net/SignatureCore.h"

#include <QDateTime>

#include <algorithm>

namespace tamrix {

JsonMap &KeyUtil::sign(JsonMap &map)
{
    const ServiceProfile &profile = ServiceProfile::current();
    map.insert(QStringLiteral("appId"), profile.apiAppId);
    // The offset is local minus server seconds; subtracting it gives the server's clock.
    const qint64 seconds = QDateTime::currentMSecsSinceEpoch() / 1000 - AppState::serverTimeOffset();
    // With local seconds at 1000 and an offset of 60, the stamp is 940.
    map.insert(QStringLiteral("timeStamp"), seconds);
    // Stays last, because signatureCore() has to be given the map with "appId" and "timeStamp"
    // already in it.
    map.insert(QStringLiteral("sign"), signatureCore(map, QStringLiteral("&appKey=") + profile.apiAppKey()));
    return map;
}

JsonMap KeyUtil::sortData(const JsonMap &map)
{
    QList<JsonMap::Item> items = map.items();
    std::stable_sort(items.begin(), items.end(),
                     [](const JsonMap::Item &a, const JsonMap::Item &b) { return keyLess(a.first, b.first); });
    JsonMap sorted;
    for (const auto &[key, value] : std::as_const(items))
        sorted.insert(key, value);
    return sorted;
}

QString KeyUtil::jiamiStr(const QString &text)
{
    return Base64Util::encode(md5Hex(text));
}

QString KeyUtil::buildUrl(qint64 titleId)
{
    JsonMap map{
        {QStringLiteral("terminal"), AppInfo::terminal()},
        {QStringLiteral("version"), qint64{AppInfo::version}},
        {QStringLiteral("user"), AppState::currentUserId()},
        {QStringLiteral("mid"), titleId},
    };
    sign(map);
    JsonMap token = sortData(map);
    // The digest is taken from the JSON before "iv" is in it.
    token.insert(QStringLiteral("iv"), jiamiStr(QString::fromUtf8(token.toCompactJson())));
    return Base64Util::encode(QString::fromUtf8(token.toCompactJson()));
}

} // namespace tamrix
