#pragma once

#include <QString>

namespace tamrix::dev {

class DevService;

// Takes an accepted captcha for one SMS request: true when `token` names a puzzle whose
// answer `pointJson` was accepted and has not been used or gone stale. Works once.
bool takeAcceptedCaptcha(DevService &service, const QString &token, const QString &pointJson);

// The puzzle and check endpoints; registered with the sign-in endpoints they guard.
void registerCaptchaApi(DevService &service);

} // namespace tamrix::dev
