#pragma once

#include "core/ServiceProfile.h"
#include "support/StaticHttpsServer.h"
#include "support/TestClips.h"
#include "support/TestProfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <memory>

namespace tamrix::test {

// Makes the clips, serves their folder over HTTPS with the test CA, and makes the
// profile trust that CA, as the service profile does in the product.
[[nodiscard]] inline QString
servePlayerClips(std::unique_ptr<StaticHttpsServer> &server,
                 HttpsTestServer::Certificate certificate = HttpsTestServer::Certificate::Trusted)
{
    for (const TestClips::Clip clip : {TestClips::Clip::Bars, TestClips::Clip::SizeChange}) {
        if (const QString error = TestClips::ensure(clip); !error.isEmpty())
            return error;
    }
    server = std::make_unique<StaticHttpsServer>(TestClips::directory(), certificate);
    if (!server->start())
        return server->errorString();
    ServiceProfile::setCurrent(testProfile({}, {}, {}, HttpsTestServer::trustedCaFile()));
    return {};
}

// Lets the event loop run for a while (to see that nothing more arrives).
inline void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace tamrix::test
