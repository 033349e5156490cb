#pragma once

#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "net/HttpRequest.h"
#include "support/HttpsTestServer.h"
#include "support/OwnFolders.h"
#include "support/TestProfile.h"

namespace tamrix::test {

// Settings and the token file in the program's own folder, never the user's keyring.
inline void useTestStore()
{
    qputenv("TAMRIX_TOKEN_STORE", "file");
    (void)ownFolders();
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
