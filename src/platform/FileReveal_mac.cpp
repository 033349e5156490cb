/*
 * Runs the system's open tool to select the file in Finder, and opens the containing folder if the
 * tool cannot be started.
 */
#include <QtGlobal>

#if defined(Q_OS_MACOS)

#include "platform/DisplayHold.h"
#include "platform/FileReveal.h"

#include <QProcess>
#include <QStringList>

namespace tamrix {

// Finder, with the file selected.
void revealWithSystem(const QString &filePath)
{
    if (!QProcess::startDetached(QStringLiteral("/usr/bin/open"), {QStringLiteral("-R"), filePath}))
        openContainingFolder(filePath);
}

} // namespace tamrix

#endif
