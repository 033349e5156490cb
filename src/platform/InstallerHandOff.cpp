#include "platform/InstallerHandOff.h"

#include "platform/DisplayHold.h"
#include "platform/FileReveal.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace tamrix {

namespace {

// The system's signature check for the kind of file, as a program and its arguments; an
// empty program when the kind has none (such a file is not opened).
std::pair<QString, QStringList> signatureCheck(const QString &filePath)
{
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    if (suffix == QLatin1String("pkg") || suffix == QLatin1String("mpkg"))
        return {QStringLiteral("/usr/sbin/spctl"),
                {QStringLiteral("--assess"), QStringLiteral("--type"), QStringLiteral("install"), filePath}};
    if (suffix == QLatin1String("dmg"))
        return {QStringLiteral("/usr/sbin/spctl"),
                {QStringLiteral("--assess"), QStringLiteral("--type"), QStringLiteral("open"),
                 QStringLiteral("--context"), QStringLiteral("context:primary-signature"), filePath}};
    if (suffix == QLatin1String("app"))
        return {QStringLiteral("/usr/bin/codesign"),
                {QStringLiteral("--verify"), QStringLiteral("--deep"), QStringLiteral("--strict"), filePath}};
    return {};
}

} // namespace

InstallerHandOff::InstallerHandOff(QObject *parent)
    : QObject(parent)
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
    if (checksSignatures()) {
        checkSignature(filePath);
        return;
    }
    FileReveal::reveal(filePath);
    Q_EMIT done(Outcome::Revealed);
}

void InstallerHandOff::checkSignature(const QString &filePath)
{
    const auto [program, arguments] = signatureCheck(filePath);
    const auto refuse = [this, filePath](const QString &why) {
        qCWarning(lcPlatform).noquote() << "installer refused:" << why << "; deleting" << filePath;
        QFile::remove(filePath);
        Q_EMIT done(Outcome::Refused);
    };
    if (program.isEmpty()) {
        refuse(QStringLiteral("no signature check for this kind of file"));
        return;
    }
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::finished, this,
            [this, process, filePath, refuse](int exitCode, QProcess::ExitStatus exitStatus) {
                process->deleteLater();
                const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
                if (exitStatus != QProcess::NormalExit || exitCode != 0) {
                    refuse(output.isEmpty() ? QStringLiteral("signature check failed") : output);
                    return;
                }
                openChecked(filePath);
            });
    connect(process, &QProcess::errorOccurred, this, [process, refuse](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        refuse(QStringLiteral("the signature check did not start"));
    });
    process->start(program, arguments);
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
