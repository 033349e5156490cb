#include "net/CaBundle.h"

#include "net/ReplyGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>

namespace tamrix {

QString caBundleWith(const QString &extraCaFile)
{
    if (extraCaFile.isEmpty())
        return {};
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
    if (extra.isEmpty())
        qCWarning(lcNet).noquote() << "no certificate in" << extraCaFile;
    QByteArray pem;
    for (const QSslCertificate &certificate : QSslConfiguration::systemCaCertificates())
        pem += certificate.toPem();
    for (const QSslCertificate &certificate : extra)
        pem += certificate.toPem();

    // One file per content: a player that still reads an older bundle is not disturbed.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tls");
    const QString name
        = QStringLiteral("ca-bundle-%1.pem")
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

} // namespace tamrix
