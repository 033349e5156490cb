/*
 * Starts Explorer with the file selected, or opens the containing folder if Explorer cannot be
 * started.
 */
#include <QtGlobal>

#if defined(Q_OS_WIN)

#include "platform/FileReveal.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

namespace tamrix {

// Explorer, with the file selected.
void revealWithSystem(const QString &filePath)
{
    // Qt paths use forward slashes, while Explorer expects backslashes here.
    const QString argument = QStringLiteral("/select,") + QDir::toNativeSeparators(filePath);
    if (!QProcess::startDetached(QStringLiteral("explorer.exe"), {argument}))
        openContainingFolder(filePath);
}

} // namespace tamrix

#endif
