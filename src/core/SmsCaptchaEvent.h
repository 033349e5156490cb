#pragma once

#include "model/JsonMap.h"

namespace tamrix {

// The accepted captcha answer, from the captcha dialog to the sign-in dialog.
class SmsCaptchaEvent
{
public:
    JsonMap answer;
};

} // namespace tamrix
