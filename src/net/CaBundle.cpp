#include "net/CaBundle.h"

#include "net/NetLog.h"
#include "net/ReplyGuard.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>

namespace tamrix {

namespace {

// The system's store as one PEM text. Reading the distribution's own bundle file is a plain
// file read; asking Qt parses every certificate of the store (about 150 ms here), which an
// engine start must not pay.
QByteArray systemStorePem()
{
    static const char *const bundles[] = {
        "/etc/ssl/certs/ca-certificates.crt", // Debian, Ubuntu, Arch
        "/etc/pki/tls/certs/ca-bundle.crt",   // Fedora, RHEL
        "/etc/ssl/ca-bundle.pem",             // openSUSE
        "/etc/ssl/cert.pem",                  // macOS, Alpine, BSDs
    };
    for (const char *path : bundles) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray pem = file.readAll();
            if (pem.contains("-----BEGIN CERTIFICATE-----")) {
                if (!pem.endsWith('\n'))
                    pem += '\n';
                return pem;
            }
        }
    }
    QByteArray pem;
    for (const QSslCertificate &certificate : QSslConfiguration::systemCaCertificates())
        pem += certificate.toPem();
    return pem;
}

QString writeBundle(const QString &extraCaFile)
{
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
    if (extra.isEmpty())
        qCWarning(lcNet).noquote() << "no certificate in" << extraCaFile;
    QByteArray pem = systemStorePem();
    for (const QSslCertificate &certificate : extra)
        pem += certificate.toPem();

    // One file per content: a player that still reads an older bundle is not disturbed.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tls");
    const QString name =
        QStringLiteral("ca-bundle-%1.pem")
            .arg(QString::fromLatin1(QCryptographicHash::hash(pem, QCryptographicHash::Sha256).toHex().left(16)));
    const QString path = QDir(folder).filePath(name);
    if (QFile::exists(path))
        return path;
    QSaveFile file(path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(pem) != pem.size() || !file.commit()) {
        qCWarning(lcNet).noquote() << "cannot write the CA bundle" << path << file.errorString();
        return {};
    }
    return path;
}

} // namespace

QString caBundleWith(const QString &extraCaFile)
{
    if (extraCaFile.isEmpty())
        return {};
    // Every engine asks; the bundle is made once per CA file as it stands.
    const QFileInfo info(extraCaFile);
    const QString key = extraCaFile + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
    static QMutex lock;
    static QHash<QString, QString> made;
    const QMutexLocker locked(&lock);
    if (const auto it = made.constFind(key); it != made.constEnd() && QFile::exists(*it))
        return *it;
    const QString path = writeBundle(extraCaFile);
    if (!path.isEmpty())
        made.insert(key, path);
    return path;
}

} // namespace tamrix
