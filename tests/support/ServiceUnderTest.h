#pragma once

#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace tamrix::test {

// What a test of the client's code against the reference service sets up first: the client's
// settings and token in the program's own folders, and one service on loopback that the client
// trusts and talks to.
struct ServiceUnderTest
{
    explicit ServiceUnderTest(QStringList serviceArguments = {}) : service(std::move(serviceArguments)) {}

    DevServiceProcess service;

    // Empty text when ready, else why not.
    QString start()
    {
        useTestStore();
        if (!service.start())
            return service.errorString();
        service.pointClientHere();
        return {};
    }
};

} // namespace tamrix::test
