#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrix {

// What start-up does once the profile is known, before (and apart from) any window.
class AppStartup
{
public:
    // Profile from --profile / $TAMRIX_PROFILE / the reference service's data dir.
    // On failure returns one line that says why.
    static std::optional<QString> loadProfile(const QString &given);

    // Opens the local store (token included). Must run before any request.
    static void initializeStore();

    // After the configuration has arrived: ask whether a newer version exists; a yes sets
    // the update flag and posts UpdateAvailableEvent.
    static void onConfigLoaded(const QJsonObject &answer);
};

} // namespace tamrix
