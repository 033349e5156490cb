#pragma once

#include "core/ServiceProfile.h"

namespace tamrix::test {

// Fixed values for tests. Made once with Python's `random` (seed 20261215);
// vectors in the tests were computed from these with openssl/python3, not with our code.
inline ServiceProfile testProfile(const QString &apiBase = QStringLiteral("https://api.test.invalid/"),
                                  const QString &staticBase = QStringLiteral("https://static.test.invalid/"),
                                  const QString &reportBase = QStringLiteral("https://report.test.invalid/"),
                                  const QString &caFile = {})
{
    ServiceProfile p;
    p.apiBaseUrl = apiBase;
    p.staticBaseUrl = staticBase;
    p.reportBaseUrl = reportBase;
    p.caFile = caFile;
    p.scrambleKey = QStringLiteral("24b8182f9e1d41da85e9b692e194edb3");
    p.emptySentinels = {QStringLiteral("W10="), QStringLiteral("bnVsbA==")};
    p.apiAppId = QStringLiteral("2690");
    p.apiAppKeyParts = {QStringLiteral("d1667f"), QStringLiteral("5cae32c4b"), QStringLiteral("0884cdfb6"),
                        QStringLiteral("be025301")};
    p.reportAppId = QStringLiteral("47726078");
    p.reportSecret = QStringLiteral("BF287A2359382ABC9AC2E661A5015522");
    p.base64Alphabet = QStringLiteral("YdmU+qAvn8KrTDZNsLXb92Mzu1p7WB0y/4cJkeal6GxPCS3FQjEOwI5iVohgRfHt=");
    p.captchaSerialId = QStringLiteral("8lskfitn6x4an");
    return p;
}

} // namespace tamrix::test
