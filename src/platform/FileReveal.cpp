/*
 * Sends each request to show a file to the replacement revealer if one is set, otherwise to the
 * system's own way, and provides the folder-opening fallback that the system versions share.
 */
#include "platform/FileReveal.h"

#include "platform/DisplayHold.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tamrix {

namespace {
FileReveal::Revealer &revealer()
{
    // Built on first use, so it is ready however early setRevealer() is called.
    static FileReveal::Revealer r;
    return r;
}
} // namespace

void FileReveal::reveal(const QString &filePath)
{
    if (revealer())
        revealer()(filePath);
    else
        revealWithSystem(filePath);
}

void FileReveal::setRevealer(Revealer r)
{
    revealer() = std::move(r);
}

void openContainingFolder(const QString &filePath)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(filePath).absolutePath());
    if (!QDesktopServices::openUrl(folder))
        qCWarning(lcPlatform).noquote() << "cannot open the folder" << folder.toLocalFile();
}

} // namespace tamrix
