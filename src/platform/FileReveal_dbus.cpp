/*
 * Asks the desktop's file manager over D-Bus to show the file selected, without waiting for the
 * answer. With no session bus, or when the call ends in an error, the containing folder is opened
 * instead.
 */
#include <QtGlobal>

#if defined(Q_OS_LINUX)

#include "platform/DisplayHold.h"
#include "platform/FileReveal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QUrl>

namespace tamrix {

namespace {
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
// A file manager that does not answer within 5000 ms ends the call with an error, which leads to
// the folder fallback.
constexpr int kCallTimeoutMs = 5000;
} // namespace

// The desktop's file manager over D-Bus; without one, the folder as the desktop opens folders.
void revealWithSystem(const QString &filePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openContainingFolder(filePath);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)} << QString();
    // The function returns before the reply, so the application owns the watcher and the lambda
    // keeps its own copy of the path.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [filePath](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (!w->isError())
            return;
        qCInfo(lcPlatform).noquote() << "no file manager on the session bus (" << w->error().name()
                                     << "); opening the folder";
        openContainingFolder(filePath);
    });
}

} // namespace tamrix

#endif
