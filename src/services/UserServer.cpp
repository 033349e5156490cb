/*
 * Posts the sign-in, captcha and account requests and hands back the future of each answer. The
 * class holds no state of its own, and most calls return the server's envelope untouched for the
 * caller to judge. In the SMS path, getCaptchaV2 and checkCaptchaV2 deal with the puzzle,
 * sendSmsV2 passes the accepted token and point on, and sendSmsLogin turns the received code into
 * a sign-in. refreshInfo is the call that changes the application: it replaces the current user
 * and then the stored token.
 */
#include "services/UserServer.h"

#include "core/ServiceProfile.h"
#include "core/UtileStore.h"
#include "model/JsonMap.h"
#include "net/Http.h"
#include "net/HttpError.h"
#include "services/AppConfigModel.h"
#include "services/ServiceYield.h"

#include <QCryptographicHash>

namespace tamrix {

namespace {

// The captcha server tells its clients apart by this header.
RequestOptions captchaOptions()
{
    RequestOptions options;
    options.headers.insert(QStringLiteral("serial-id"), ServiceProfile::current().captchaSerialId);
    return options;
}

} // namespace

QFuture<QJsonObject> UserServer::getQrcode()
{
    return Http::post(QStringLiteral("/tvapi/LoginController/get_qrcode"));
}

QFuture<QJsonObject> UserServer::checkLogin(const QString &uniqId)
{
    return Http::post(QStringLiteral("/tvapi/loginController/checkQrLogin"),
                      JsonMap{{QStringLiteral("uniq_id"), uniqId}});
}

QFuture<QJsonObject> UserServer::getCaptchaV2()
{
    // The field is sent with an empty value rather than left out. The options must match those of
    // checkCaptchaV2, so both calls take them from captchaOptions.
    return Http::post(QStringLiteral("/api/LoginV2/getCaptchaV2"),
                      JsonMap{{QStringLiteral("mobile"), QStringLiteral("")}}, captchaOptions());
}

QFuture<QJsonObject> UserServer::checkCaptchaV2(const QString &pointJson, const QString &token)
{
    const JsonMap body{{QStringLiteral("pointJson"), pointJson},
                       {QStringLiteral("captchaType"), QStringLiteral("blockPuzzle")},
                       {QStringLiteral("token"), token}};
    return Http::post(QStringLiteral("/api/LoginV2/checkCaptchaV2"), body, captchaOptions());
}

QFuture<QJsonObject> UserServer::sendSmsV2(const QString &mobile, const QString &token, const QString &pointJson)
{
    const JsonMap body{
        {QStringLiteral("mobile"), mobile}, {QStringLiteral("token"), token}, {QStringLiteral("pointJson"), pointJson}};
    return Http::post(QStringLiteral("/api/LoginV2/sendSmsV2"), body);
}

// Sends no message itself: it signs in with the code that sendSmsV2 asked the server to deliver.
QFuture<QJsonObject> UserServer::sendSmsLogin(const QString &code, const QString &mobile)
{
    const JsonMap body{{QStringLiteral("code"), code}, {QStringLiteral("mobile"), mobile}};
    return Http::post(QStringLiteral("/api/LoginV2/smsLogin"), body);
}

QFuture<QJsonObject> UserServer::loginByPassword(const QString &password, const QString &mobile)
{
    // The 16-byte digest becomes 32 hex characters, which are plain ASCII, so fromLatin1 loses
    // nothing.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
    const JsonMap body{{QStringLiteral("password"), digest}, {QStringLiteral("mobile"), mobile}};
    return Http::post(QStringLiteral("/api/loginV2/loginByPhone"), body);
}

QFuture<std::optional<UserModel>> UserServer::refreshInfo()
{
    // Sync runs the continuation in the thread that completes the request, or at once in the
    // caller if it is already complete. A failed request skips it and fails the returned future
    // too.
    return Http::post(QStringLiteral("/api/UserCenter/refreshInfo"))
        .then(QtFuture::Launch::Sync, [](const QJsonObject &envelope) -> std::optional<UserModel> {
            if (!yield::isCodeOne(envelope))
                return std::nullopt;
            const QJsonValue data = envelope.value(QStringLiteral("data"));
            // Thrown before anything is stored, so a malformed answer leaves user and token as
            // they were; the exception surfaces through the returned future.
            if (!data.isObject())
                throw HttpTypeError(QStringLiteral("refreshInfo: \"data\" is not an object"));
            const QJsonObject object = data.toObject();
            const UserModel user = UserModel::fromJson(object);
            // Has to come before setToken: the other way round, the user change would clear the
            // token just written.
            AppConfigModel::instance().updateUserModel(user);
            // Without "token" the user change above has cleared the stored one, and it stays cleared.
            if (object.contains(QStringLiteral("token"))) {
                // A null token signs the client out rather than storing the word "null".
                const QJsonValue token = object.value(QStringLiteral("token"));
                Utile::setToken(token.isNull()
                                    ? std::nullopt
                                    : std::optional<QString>(JsonMap::toPlainText(QVariant::fromValue(token))));
            }
            return user;
        });
}

QFuture<QJsonObject> UserServer::deleteAccount()
{
    return Http::post(QStringLiteral("/api/UserCenter/deleteAccount"), JsonMap{});
}

} // namespace tamrix
