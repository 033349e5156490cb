#pragma once

#include "model/UserModel.h"

#include <QFuture>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix {

// Sign-in (QR, SMS, password), the captcha exchange and the account.
// Every operation but refreshInfo yields the envelope.
class UserServer
{
public:
    // No fields. "data"."img_url" and "data"."id" (the ticket).
    static QFuture<QJsonObject> getQrcode();
    // Body "uniq_id" (the ticket).
    static QFuture<QJsonObject> checkLogin(const QString &uniqId);
    // Body "mobile", always "" (the server does not want the number here); header "serial-id".
    static QFuture<QJsonObject> getCaptchaV2();
    // Body "pointJson", "captchaType" "blockPuzzle", "token"; header "serial-id".
    static QFuture<QJsonObject> checkCaptchaV2(const QString &pointJson, const QString &token);
    // Body "mobile", "token", "pointJson" (the accepted captcha).
    static QFuture<QJsonObject> sendSmsV2(const QString &mobile, const QString &token, const QString &pointJson);
    // Body "code" (the SMS code), "mobile".
    static QFuture<QJsonObject> sendSmsLogin(const QString &code, const QString &mobile);
    // Body "password" (lowercase hex MD5 of the UTF-8 password; the password never leaves), "mobile".
    static QFuture<QJsonObject> loginByPassword(const QString &password, const QString &mobile);
    // With "code" 1: makes the user of "data" current (and stores "data"."token" when present)
    // and yields it; otherwise yields none and changes nothing. Fails when "data" is not an object.
    static QFuture<std::optional<UserModel>> refreshInfo();
    // Body {}.
    static QFuture<QJsonObject> deleteAccount();
};

} // namespace tamrix
