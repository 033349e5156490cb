#include "DevService.h"

namespace tamrix::dev {

void registerUserListsApi(DevService &)
{
}

} // namespace tamrix::dev
