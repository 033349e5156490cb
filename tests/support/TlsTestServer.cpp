/*
 * Loads the certificate and key, hands both to the server, then opens the port; the first step
 * that fails ends the start with its text.
 */
#include "support/TlsTestServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace tamrix::test {

QString TlsTestServer::listenTls(const QString &certFile, const QString &keyFile)
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(certFile, QSsl::Pem);
    QFile keyIn(keyFile);
    if (certs.isEmpty() || !keyIn.open(QIODevice::ReadOnly))
        return QStringLiteral("test certificate or key cannot be read");
    const QByteArray keyPem = keyIn.readAll();
    QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
    // The parser must be told the algorithm, so the same bytes are tried as EC first and as RSA
    // when that gives a null key.
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        return QStringLiteral("test server key cannot be parsed");
    sslSetup(certs.first(), key);
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        return QStringLiteral("cannot listen on loopback");
    return {};
}

QString TlsTestServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_port);
}

} // namespace tamrix::test
