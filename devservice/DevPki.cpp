/*
 * Creates a small certificate chain by running the openssl program: a self-signed CA, a server key
 * with its signing request, and a server certificate signed by that CA. Each step reads files that
 * an earlier one left in the same directory, so the order is fixed and the first error stops the
 * rest.
 */
#include "DevPki.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

namespace tamrix::dev {

namespace {

// Runs one openssl command and blocks until it ends, for up to 10 seconds to start and 60 to
// finish. Empty text means success. Error output is merged into standard output, and simplified()
// folds it into a single line for the message.
QString runOpenssl(const QString &dir, const QStringList &args)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), args);
    if (!process.waitForStarted(10000))
        return QStringLiteral("cannot run openssl: ") + process.errorString();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2")
            .arg(args.value(0), QString::fromLocal8Bit(process.readAll()).simplified());
    return {};
}

} // namespace

DevPki::DevPki(QString dir, QString caName) : m_dir(std::move(dir)), m_caName(std::move(caName))
{
}

QString DevPki::ensure() const
{
    // Only when all three files exist is nothing done. If one is gone, the whole set is made again
    // with a new CA, so a client that kept a copy of the old ca.pem has to take the new one.
    if (QFile::exists(caFile()) && QFile::exists(certFile()) && QFile::exists(keyFile()))
        return {};
    if (!QDir().mkpath(m_dir))
        return QStringLiteral("cannot create %1").arg(m_dir);
    // Shared by both keys: a P-256 key, stored without a passphrase because nobody is there to
    // type one.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // File names are relative, since openssl runs inside m_dir. The extensions mark this
    // certificate as a CA that may sign others.
    QString error = runOpenssl(
        m_dir,
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
            + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                          QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("3650"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=") + m_caName, QStringLiteral("-addext"),
                          QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                          QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    if (error.isEmpty())
        error = runOpenssl(m_dir,
                           QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ecKey
                               + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                             QStringLiteral("-out"), QStringLiteral("server.csr"),
                                             QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
    if (!error.isEmpty())
        return error;
    // The extensions go into a file of their own, as `openssl x509 -req` does not carry them over
    // from the request by default.
    QSaveFile ext(m_dir + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly))
        return ext.errorString();
    ext.write("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n"
              "basicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n");
    if (!ext.commit())
        return ext.errorString();
    // `-CAcreateserial` makes the CA's serial number file when there is none yet, as on the first
    // run.
    error = runOpenssl(m_dir,
                       {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                        QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                        QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                        QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                        QStringLiteral("825"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
    if (!error.isEmpty())
        return error;
    // The private keys are for this user only.
    QFile::setPermissions(m_dir + QStringLiteral("/ca.key"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(keyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

} // namespace tamrix::dev
