#include "DevService.h"

namespace tamrix::dev {

void registerStaticFiles(DevService &)
{
}

} // namespace tamrix::dev
