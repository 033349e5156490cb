/*
 * Without a known way to select a file, opens the folder that holds it.
 */
#include <QtGlobal>

#if !defined(Q_OS_LINUX) && !defined(Q_OS_MACOS) && !defined(Q_OS_WIN)

#include "platform/FileReveal.h"

namespace tamrix {

void revealWithSystem(const QString &filePath)
{
    openContainingFolder(filePath);
}

} // namespace tamrix

#endif
