#pragma once

#include <QAbstractHttpServer>
#include <QString>

namespace tamrix::test {

// An HTTP server of the tests that listens with TLS on a free loopback port. Every test server
// and the fault proxy start the same way, so a pair that cannot be read or parsed fails alike.
class TlsTestServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using QAbstractHttpServer::QAbstractHttpServer;

    // Shows the PEM certificate and key (EC or RSA) and listens on a free loopback port.
    // The empty text on success, else what failed. Call it on the server's own thread.
    [[nodiscard]] QString listenTls(const QString &certFile, const QString &keyFile);

    // 0 until listening.
    [[nodiscard]] quint16 port() const { return m_port; }
    // "https://127.0.0.1:<port>/"
    [[nodiscard]] QString baseUrl() const;

private:
    quint16 m_port = 0;
};

} // namespace tamrix::test
