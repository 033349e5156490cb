#pragma once

#include "support/TlsTestServer.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QString>

#include <memory>
#include <vector>

class QHttpServerResponder;

namespace tamrix::test {

// The ways an answer can go wrong on the way to the client.
enum class Fault {
    None,         // passed on to the service as it is
    Drop,         // the connection is closed without an answer
    Unauthorized, // 401
    NotFound,     // 404
    ServerError,  // 500
    Stall,        // the request is taken and never answered
    Malformed,    // 200 with JSON that does not parse
    Truncated,    // the service's real answer cut in half
    BadScramble,  // "isJiami" true with a "data" that does not descramble
    Endless,      // 200 with a body of no announced length that never ends
    Oversized,    // 200 with a body of announced length past the cap of every answer kept
};

// A loopback HTTPS proxy in front of the reference service's API server. It counts every
// request by path and answers the ones a test chose with a fault instead of the service's
// answer. It shows the service's own certificate, or one no profile trusts.
class FaultProxy : public TlsTestServer
{
    Q_OBJECT
public:
    // `upstream` is the API base address, `caFile` the CA that signed it; the proxy shows
    // `certFile`/`keyFile` (the service's own pair, or the untrusted test pair).
    FaultProxy(QString upstream, QString caFile, QString certFile, QString keyFile, QObject *parent = nullptr);
    ~FaultProxy() override;

    [[nodiscard]] bool start();
    [[nodiscard]] QString errorString() const { return m_error; }

    // The fault for one path, or for every path ("*"); a path's own setting wins.
    void setFault(const QString &path, Fault fault) { m_faults.insert(path, fault); }
    void clearFaults() { m_faults.clear(); }
    // The length of an Oversized body; past the API answer's cap unless a test says otherwise.
    void setOversize(qint64 bytes) { m_oversize = bytes; }
    // Bytes of Endless and Oversized bodies written so far (what the client let come).
    [[nodiscard]] qint64 streamed() const { return m_streamed; }

    [[nodiscard]] int count(const QString &path) const { return m_counts.value(path); }
    [[nodiscard]] int total() const { return m_total; }
    void clearCounts();

Q_SIGNALS:
    void requestReceived(const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // Writes a 200 with a long JSON-looking body straight to the socket; `length` < 0: endless.
    void stream(QTcpSocket *socket, qint64 length);
    void forward(const QHttpServerRequest &request, QTcpSocket *socket, std::shared_ptr<QHttpServerResponder> responder,
                 bool truncate);

    QString m_upstream;
    QString m_caFile;
    QString m_certFile;
    QString m_keyFile;
    QString m_error;
    QHash<QString, Fault> m_faults;
    QHash<QString, int> m_counts;
    int m_total = 0;
    qint64 m_oversize = 17 * 1024 * 1024;
    qint64 m_streamed = 0;
    QNetworkAccessManager m_manager;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_stalled;
};

// A loopback port nothing listens on (taken and let go at once).
[[nodiscard]] quint16 closedPort();

} // namespace tamrix::test
