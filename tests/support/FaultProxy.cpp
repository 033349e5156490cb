/*
 * Stands between the client and the service as a TLS server and spoils chosen answers.
 * handleRequest() counts the request, looks up the fault for its path and then forwards it, cuts
 * the connection, holds it open, streams a long body or sends a canned answer. Forwarding is
 * asynchronous, so the responder is shared with the reply's callback, while stalled and streamed
 * requests park theirs in m_stalled until the proxy is destroyed.
 */
#include "support/FaultProxy.h"

#include "net/HttpRequest.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkReply>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace tamrix::test {

namespace {

QByteArray faultBody(Fault fault)
{
    // The two named bodies go out with status 200, so the client can notice the fault only by
    // reading them. The default body accompanies the error statuses.
    switch (fault) {
    case Fault::Malformed:
        return QByteArrayLiteral("{\"code\":1,\"msg\":\"\",\"data\":{\"list\":[{\"id\":");
    case Fault::BadScramble:
        return QByteArrayLiteral("{\"code\":1,\"msg\":\"\",\"isJiami\":true,\"data\":\"%%not-scrambled%%\"}");
    default:
        return QByteArrayLiteral("{\"code\":0,\"msg\":\"error\"}");
    }
}

int faultStatus(Fault fault)
{
    switch (fault) {
    case Fault::Unauthorized:
        return 401;
    case Fault::NotFound:
        return 404;
    case Fault::ServerError:
        return 500;
    default:
        return 200;
    }
}

void answer(QHttpServerResponder &responder, int status, const QByteArray &contentType, const QByteArray &body)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    if (!contentType.isEmpty())
        responder.writeHeader(QByteArrayLiteral("Content-Type"), contentType);
    // Taken from the body actually sent, so a truncated answer arrives as a complete HTTP response
    // and fails in the JSON, not in the transfer.
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    responder.writeBody(body);
}

} // namespace

FaultProxy::FaultProxy(QString upstream, QString caFile, QString certFile, QString keyFile, QObject *parent)
    : TlsTestServer(parent), m_upstream(std::move(upstream)), m_caFile(std::move(caFile)),
      m_certFile(std::move(certFile)), m_keyFile(std::move(keyFile))
{
}

FaultProxy::~FaultProxy() = default;

bool FaultProxy::start()
{
    // listenTls() reports failure as text; an empty string means it is listening.
    m_error = listenTls(m_certFile, m_keyFile);
    return m_error.isEmpty();
}

void FaultProxy::clearCounts()
{
    // Faults and held requests stay as they are, and a stream still running goes on adding to
    // m_streamed.
    m_counts.clear();
    m_total = 0;
    m_streamed = 0;
}

bool FaultProxy::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    ++m_counts[path];
    ++m_total;
    // A path's own entry comes first, then "*", then None. With "*" set to Drop and "/a" set to
    // None, "/a" is still forwarded. The query is not part of the key.
    const Fault fault = m_faults.value(path, m_faults.value(QStringLiteral("*"), Fault::None));
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    switch (fault) {
    case Fault::None:
    case Fault::Truncated:
        forward(request, socket, responder, fault == Fault::Truncated);
        break;
    case Fault::Drop:
        socket->abort();
        break;
    case Fault::Stall:
        m_stalled.push_back(responder);
        break;
    case Fault::Endless:
    case Fault::Oversized:
        // The bytes bypass the responder, which is merely kept alive here while stream() writes to
        // the socket itself.
        m_stalled.push_back(responder);
        stream(socket, fault == Fault::Endless ? -1 : m_oversize);
        break;
    default:
        answer(*responder, faultStatus(fault), QByteArrayLiteral("application/json"), faultBody(fault));
        break;
    }
    // Sent once the fault has been applied, but a forwarded request is still waiting for the
    // service's answer at this point.
    Q_EMIT requestReceived(path);
    return true;
}

void FaultProxy::stream(QTcpSocket *socket, qint64 length)
{
    QByteArray head = QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n");
    // Without a length, only closing the connection could end the body, and stream() never closes
    // it.
    head += length < 0 ? QByteArrayLiteral("Connection: close\r\n")
                       : QByteArrayLiteral("Content-Length: ") + QByteArray::number(length) + "\r\n";
    head += "\r\n";
    // A small send buffer: what counts as streamed is then close to what the client took in.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 128 * 1024);
    socket->write(head);
    // Valid JSON if it ever ended: only a size limit, not a parse error, may stop it.
    const QByteArray opening = QByteArrayLiteral("{\"code\":1,\"msg\":\"\",\"data\":\"");
    const QByteArray closing = QByteArrayLiteral("\"}");
    // Shared because feed is copied into each connection below, and all copies must advance one
    // count.
    auto sent = std::make_shared<qint64>(0);
    const QPointer<QTcpSocket> alive(socket);
    // Keeps a little queued and tops it up as it drains, so an endless body costs no memory.
    auto feed = [this, alive, sent, length, opening, closing] {
        constexpr qint64 chunk = 64 * 1024;
        // What waits to go out, plain or already encrypted.
        const auto queued = [&alive] {
            const auto *tls = qobject_cast<QSslSocket *>(alive.data());
            return alive->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
        };
        // Stops adding at 256 KiB queued. m_streamed therefore runs ahead of what the client took
        // in by what is still queued or in the system's buffers.
        while (alive && alive->state() == QAbstractSocket::ConnectedState && queued() < 4 * chunk) {
            if (length >= 0 && *sent >= length)
                return;
            QByteArray bytes;
            if (*sent == 0)
                bytes = opening;
            qint64 size = chunk;
            if (length >= 0)
                size = std::min(size, length - *sent);
            const bool last = length >= 0 && *sent + size == length;
            // Opening and closing count towards the chunk. With the default 17 MiB there are 272
            // chunks of 65536 bytes: the first is 27 bytes of opening and 65509 of filler, the
            // last 65534 of filler and 2 of closing.
            bytes += QByteArray(std::max<qint64>(0, size - bytes.size() - (last ? closing.size() : 0)), 'a');
            if (last)
                bytes += closing;
            alive->write(bytes);
            *sent += bytes.size();
            m_streamed += bytes.size();
        }
    };
    // On a TLS socket the encrypted queue drains separately from the plain one, so both signals
    // have to trigger a refill.
    connect(socket, &QIODevice::bytesWritten, this, feed);
    if (auto *tls = qobject_cast<QSslSocket *>(socket))
        connect(tls, &QSslSocket::encryptedBytesWritten, this, feed);
    feed();
}

void FaultProxy::forward(const QHttpServerRequest &request, QTcpSocket *socket,
                         std::shared_ptr<QHttpServerResponder> responder, bool truncate)
{
    QUrl target(m_upstream);
    // Replaces any path in the upstream address, so just its scheme, host and port matter. The
    // query stays percent-encoded, so an escaped "%26" does not turn into a separator.
    target.setPath(request.url().path());
    target.setQuery(request.url().query(QUrl::FullyEncoded), QUrl::StrictMode);
    QNetworkRequest out(target);
    out.setSslConfiguration(HttpRequest::trustedTls(m_caFile));
    for (const auto &[name, value] : request.headers()) {
        const QByteArray lower = name.toLower();
        // These describe the client's connection to the proxy; the network manager sets its own
        // for the one to the service.
        if (lower != "host" && lower != "content-length" && lower != "connection")
            out.setRawHeader(name, value);
    }
    const QByteArray method =
        request.method() == QHttpServerRequest::Method::Get ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST");
    QNetworkReply *reply = m_manager.sendCustomRequest(out, method, request.body());
    // The client may have given up and closed the connection meanwhile.
    connect(reply, &QNetworkReply::finished, this, [reply, responder, truncate, alive = QPointer<QTcpSocket>(socket)] {
        // Scheduled first, so the early return below does not leak the reply.
        reply->deleteLater();
        if (!alive || alive->state() != QAbstractSocket::ConnectedState)
            return;
        QByteArray body = reply->readAll();
        if (truncate)
            body.truncate(body.size() / 2);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means the service gave no HTTP answer, which the client sees as 502. Of the
        // service's headers, just the content type is passed on.
        answer(*responder, status > 0 ? status : 502, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
               body);
    });
}

void FaultProxy::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Every request is handled above.
}

quint16 closedPort()
{
    // The system picks the port, and 0 is returned if none could be taken. Nothing reserves it
    // after close(), so use it soon.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace tamrix::test
