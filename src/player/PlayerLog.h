#pragma once

// The player library logs under "tamrix.player", which the libmpv loader below it defines.
#include "mpvlib/MpvLog.h"
