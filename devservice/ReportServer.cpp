#include "DevService.h"

namespace tamrix::dev {

void registerReportServer(DevService &)
{
}

} // namespace tamrix::dev
