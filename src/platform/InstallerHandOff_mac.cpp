/*
 * Decides on macOS whether a downloaded installer is opened or deleted. The file is marked as
 * quarantined, then two tools run one after the other: codesign describes this application, and
 * spctl gives Gatekeeper's verdict on the installer. CodeSignature::refusal() weighs both outputs
 * and exit codes together, and its answer leads to refuse() or openChecked(), each of which emits
 * done(). The tools run asynchronously, so this object has to live until then.
 */
#include <QtGlobal>

#if defined(Q_OS_MACOS)

#include "platform/CodeSignature.h"
#include "platform/DisplayHold.h"
#include "platform/InstallerHandOff.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUuid>

#include <sys/xattr.h>

#include <functional>
#include <memory>
#include <utility>

namespace tamrix {

namespace {

// Gatekeeper's verdict for the kind of file, as arguments of spctl; empty when the kind
// has none (such a file is not opened).
QStringList assessArguments(const QString &filePath)
{
    // Only the part after the last dot counts, in lower case: "Setup.new.PKG" gives "pkg".
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    if (suffix == QLatin1String("pkg") || suffix == QLatin1String("mpkg"))
        return {QStringLiteral("--assess"), QStringLiteral("-vv"), QStringLiteral("--type"), QStringLiteral("install"),
                filePath};
    // A disk image is assessed as a document being opened, by the signature on the image itself.
    if (suffix == QLatin1String("dmg"))
        return {QStringLiteral("--assess"),
                QStringLiteral("-vv"),
                QStringLiteral("--type"),
                QStringLiteral("open"),
                QStringLiteral("--context"),
                QStringLiteral("context:primary-signature"),
                filePath};
    if (suffix == QLatin1String("app"))
        return {QStringLiteral("--assess"), QStringLiteral("-vv"), QStringLiteral("--type"), QStringLiteral("execute"),
                filePath};
    return {};
}

// Runs a tool and hands over its exit code and everything it printed (codesign reports on
// the error stream); a tool that does not start counts as a failure.
void runTool(QObject *owner, const QString &program, const QStringList &arguments,
             std::function<void(int exitCode, const QString &output)> then)
{
    // The owner is both parent and connection context: if it goes first, the process goes with it
    // and the callback is never called.
    auto *process = new QProcess(owner);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Shared by both handlers below, so that whichever comes first reports and the callback runs
    // only once.
    auto reported = std::make_shared<bool>(false);
    QObject::connect(process, &QProcess::finished, owner,
                     [process, then, reported](int exitCode, QProcess::ExitStatus exitStatus) {
                         process->deleteLater();
                         if (std::exchange(*reported, true))
                             return;
                         const QString output = QString::fromLocal8Bit(process->readAll());
                         // After a crash the exit code means nothing, so -1 stands for failure.
                         then(exitStatus == QProcess::NormalExit ? exitCode : -1, output);
                     });
    QObject::connect(process, &QProcess::errorOccurred, owner, [process, then, reported](QProcess::ProcessError error) {
        // A process that fails to start never emits finished, so it is reported here. A crash
        // emits both signals and is left to the handler above.
        if (error != QProcess::FailedToStart || std::exchange(*reported, true))
            return;
        process->deleteLater();
        then(-1, QString());
    });
    process->start(program, arguments);
}

// The system checks a quarantined file again when it is first opened.
bool markQuarantined(const QString &filePath)
{
    const QByteArray value = CodeSignature::quarantineValue(QDateTime::currentDateTimeUtc(),
                                                            QCoreApplication::applicationName(), QUuid::createUuid());
    // setxattr is a system call that takes the path as bytes in the file system's encoding, not as
    // a QString.
    const QByteArray path = QFile::encodeName(filePath);
    return setxattr(path.constData(), "com.apple.quarantine", value.constData(), size_t(value.size()), 0, 0) == 0;
}

} // namespace

void InstallerHandOff::refuse(const QString &filePath, const QString &why)
{
    // The file is removed before done() is emitted, so listeners hear of the refusal after the
    // attempt to delete it.
    qCWarning(lcPlatform).noquote() << "installer refused:" << why << "; deleting" << filePath;
    QFile::remove(filePath);
    Q_EMIT done(Outcome::Refused);
}

void InstallerHandOff::checkSignature(const QString &filePath)
{
    if (!markQuarantined(filePath))
        qCWarning(lcPlatform).noquote() << "cannot mark" << filePath << "as quarantined";
    const QStringList assess = assessArguments(filePath);
    // Settled before any tool runs: a "zip", for example, has no arguments here and is refused at
    // once.
    if (assess.isEmpty()) {
        refuse(filePath, QStringLiteral("no signature check for this kind of file"));
        return;
    }
    // First this application's own Team ID, then Gatekeeper's word on the installer.
    const QString self = QCoreApplication::applicationFilePath();
    runTool(this, QStringLiteral("/usr/bin/codesign"), {QStringLiteral("-dv"), QStringLiteral("--verbose=2"), self},
            [this, filePath, assess](int ownExit, const QString &ownOutput) {
                // Runs whatever codesign returned; its exit code and output are carried along and
                // judged with those of spctl.
                runTool(this, QStringLiteral("/usr/sbin/spctl"), assess,
                        [this, filePath, ownExit, ownOutput](int exitCode, const QString &output) {
                            // An empty result means that nothing speaks against the installer;
                            // otherwise it holds the reason for the log.
                            const auto why = CodeSignature::refusal(ownOutput, ownExit, output, exitCode);
                            if (why)
                                refuse(filePath, *why);
                            else
                                openChecked(filePath);
                        });
            });
}

} // namespace tamrix

#endif
