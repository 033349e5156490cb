#include "DevService.h"

namespace tamrix::dev {

void registerAccountApi(DevService &)
{
}

} // namespace tamrix::dev
