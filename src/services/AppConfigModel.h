#pragma once

#include "model/UserModel.h"

#include <QFuture>
#include <QJsonObject>

#include <functional>
#include <optional>

namespace tamrix {

// Loads the remote configuration and sets the current user. No state of its own:
// the configuration and the user live in AppState.
class AppConfigModel
{
public:
    static AppConfigModel &instance();

    // Asks for the configuration and, in parallel, refreshes the signed-in user.
    // `callback` gets the whole answer once the configuration has been stored; a failed
    // or rejected answer leaves the configuration as it was and calls nothing.
    void reload(std::function<void(const QJsonObject &)> callback);

    // The configuration request itself: "/tvapi/Index/getAppConfig", no fields.
    static QFuture<QJsonObject> getApi();

    // Makes the user current and posts a UserModelChangeEvent for it.
    void updateUserModel(const std::optional<UserModel> &user);

private:
    AppConfigModel() = default;
};

} // namespace tamrix
