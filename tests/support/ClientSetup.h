#pragma once

#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "net/HttpRequest.h"
#include "support/HttpsTestServer.h"
#include "support/TestProfile.h"

#include <QSettings>
#include <QStandardPaths>

namespace tamrix::test {

// Settings and the token file in the test's own places, never the user's keyring.
inline void useTestStore()
{
    qputenv("TAMRIX_TOKEN_STORE", "file");
    QStandardPaths::setTestModeEnabled(true);
    // ctest runs programs side by side: each keeps its settings in its own folder, so one
    // program's stored choices never leak into another's start.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    LocalStore::initialize();
}

// Starts the server and points the client's three base URLs and its trusted CA at it.
[[nodiscard]] inline bool pointClientAt(HttpsTestServer &server)
{
    if (!server.start())
        return false;
    ServiceProfile::setCurrent(
        testProfile(server.baseUrl(), server.baseUrl(), server.baseUrl(), HttpsTestServer::trustedCaFile()));
    HttpRequest::instance().configureTls(HttpsTestServer::trustedCaFile());
    return true;
}

} // namespace tamrix::test
