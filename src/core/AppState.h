#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>

namespace tamrix {

class AppConfigData;
class UserModel;

// The process-wide state every screen may read: the remote configuration, the
// update flag and the current user. Lives on the UI thread; nothing is persisted.
class AppState
{
public:
    // None until the first configuration answer has been parsed.
    [[nodiscard]] static const AppConfigData *currentConfig();
    static void setCurrentConfig(std::optional<AppConfigData> config);

    [[nodiscard]] static bool updateAvailable();
    static void setUpdateAvailable(bool available);

    // None at start. Written only by UserModelChangeEvent and AppConfigModel::updateUserModel.
    [[nodiscard]] static const UserModel *currentUser();
    static void setCurrentUser(std::optional<UserModel> user);

    // Signed in: a current user that has an id.
    [[nodiscard]] static bool isSignedIn();
    // The current user's id, 0 when nobody is signed in or the user has none.
    [[nodiscard]] static qint64 currentUserId();
    // Local seconds minus server seconds from the configuration; 0 when unknown.
    [[nodiscard]] static qint64 serverTimeOffset();

    // Back to the start state (tests).
    static void reset();
};

} // namespace tamrix
