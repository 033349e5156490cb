#include "services/AppConfigModel.h"

#include "core/AppState.h"
#include "core/Describe.h"
#include "core/EventBus.h"
#include "core/TokenStore.h"
#include "core/UserModelChangeEvent.h"
#include "model/AppConfigData.h"
#include "model/JsonRead.h"
#include "net/Http.h"
#include "services/ServicesLog.h"
#include "services/UserServer.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace tamrix {

AppConfigModel &AppConfigModel::instance()
{
    static AppConfigModel model;
    return model;
}

QFuture<QJsonObject> AppConfigModel::getApi()
{
    return Http::post(QStringLiteral("/tvapi/Index/getAppConfig"));
}

void AppConfigModel::reload(std::function<void(const QJsonObject &)> callback)
{
    getApi()
        .then(QtFuture::Launch::Sync,
              [callback = std::move(callback)](const QJsonObject &answer) {
                  // "code" is not looked at: only "data" decides.
                  const QJsonValue data = answer.value(QStringLiteral("data"));
                  if (!data.isObject())
                      throw JsonReadError(QStringLiteral("configuration \"data\" is not an object"));
                  AppState::setCurrentConfig(AppConfigData::fromJson(data.toObject()));
                  if (callback)
                      callback(answer);
              })
        .onFailed([] {
            // Called inside the handler that caught the failure.
            qCWarning(lcConfig).noquote() << "remote configuration not loaded:" << describe(std::current_exception());
        });
    // Asking without the stored token would only say "signed out": wait for a slow keychain.
    TokenStore::whenLoaded(QCoreApplication::instance(), [] { (void)UserServer::refreshInfo(); });
}

void AppConfigModel::updateUserModel(const std::optional<UserModel> &user)
{
    // Setting the user first makes the event's refresh flag false: a refresh is not a new sign-in.
    AppState::setCurrentUser(user);
    EventBus::instance().fire(UserModelChangeEvent(user));
}

} // namespace tamrix
