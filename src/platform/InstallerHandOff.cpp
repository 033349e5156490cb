/*
 * Passes a downloaded installer on and reports the outcome through done(). On macOS the signature
 * check comes first and ends in openChecked() or a refusal; elsewhere the file is only revealed,
 * and done() is emitted before handOver() returns.
 */
#include "platform/InstallerHandOff.h"

#include "platform/DisplayHold.h"
#include "platform/FileReveal.h"

#include <QDesktopServices>
#include <QUrl>

namespace tamrix {

InstallerHandOff::InstallerHandOff(QObject *parent) : QObject(parent)
{
}

bool InstallerHandOff::checksSignatures()
{
#if defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

void InstallerHandOff::handOver(const QString &filePath)
{
#if defined(Q_OS_MACOS)
    checkSignature(filePath);
#else
    FileReveal::reveal(filePath);
    Q_EMIT done(Outcome::Revealed);
#endif
}

void InstallerHandOff::openChecked(const QString &filePath)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(filePath))) {
        Q_EMIT done(Outcome::Opened);
        return;
    }
    qCCritical(lcPlatform).noquote() << "the system cannot open" << filePath;
    Q_EMIT done(Outcome::OpenFailed);
}

} // namespace tamrix
