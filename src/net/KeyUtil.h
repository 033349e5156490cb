#pragma once

#include "model/JsonMap.h"

#include <QString>
#include <QtGlobal>

namespace tamrix {

// Signing for the API server and the play token ("key" of the play-address request).
class KeyUtil
{
public:
    // Adds "appId", "timeStamp" (server-corrected seconds) and "sign"; returns the same map.
    static JsonMap &sign(JsonMap &map);

    // A copy with the entries inserted in ascending key order.
    [[nodiscard]] static JsonMap sortData(const JsonMap &map);

    // The private base64 of the lowercase hex MD5 of the text (44 symbols).
    [[nodiscard]] static QString jiamiStr(const QString &text);

    // The signed and encoded play token for one title, for the current user and clock.
    [[nodiscard]] static QString buildUrl(qint64 titleId);
};

} // namespace tamrix
