/*
 * Serves files from one folder over HTTPS, whole or by a single byte range. The public object
 * lives on the caller's thread and owns a second thread, where a worker does the listening and
 * answering. start() blocks until the worker has tried to listen, so the error text and port are
 * settled when it returns. The destructor hands the worker back to its own thread for deletion
 * before joining that thread.
 */
#include "support/StaticHttpsServer.h"

#include "support/TlsTestServer.h"

#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>

namespace tamrix::test {

// Lives on m_thread after start(). It keeps only the root folder and opens the file anew for each
// request, so no state passes from one request to the next.
class StaticHttpsServer::Worker : public TlsTestServer
{
public:
    explicit Worker(const QString &root) : m_root(root) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        const QString name = request.url().path().mid(1);
        QFile file(QDir(m_root).filePath(name));
        // The bare "/" gives an empty name and ends here. So does a name with two dots anywhere,
        // even "a..b.mp4"; each gets the same 404 as a file that cannot be opened.
        if (name.isEmpty() || name.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly)) {
            responder.writeStatusLine(QHttpServerResponder::StatusCode::NotFound);
            responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArrayLiteral("0"));
            responder.writeBody(QByteArray());
            return true;
        }
        const qint64 total = file.size();
        qint64 first = 0;
        // Both ends are inclusive. An empty file gives -1, which makes the length below 0.
        qint64 last = total - 1;
        bool partial = false;
        // Takes "bytes=a-b", "bytes=a-" and "bytes=-n". Anything else, such as a list of ranges,
        // does not match and gets the whole file with status 200, as does a bare "bytes=-".
        static const QRegularExpression range(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
        const QRegularExpressionMatch match =
            range.match(QString::fromLatin1(request.value(QByteArrayLiteral("Range"))));
        if (match.hasMatch() && !(match.captured(1).isEmpty() && match.captured(2).isEmpty())) {
            partial = true;
            if (match.captured(1).isEmpty()) { // the last N bytes
                // With 1000 bytes, "bytes=-200" gives 800 to 999. Asking for more than the file
                // holds is clamped to its start.
                first = std::max<qint64>(0, total - match.captured(2).toLongLong());
            } else {
                first = match.captured(1).toLongLong();
                // An end past the file is cut back: "bytes=100-5000" of 1000 bytes becomes 100 to
                // 999.
                if (!match.captured(2).isEmpty())
                    last = std::min(last, match.captured(2).toLongLong());
            }
            // Catches a start beyond the end, a reversed range such as "bytes=5-2", and any range
            // on an empty file. The reply carries the real size so the client can ask again.
            if (first >= total || first > last) {
                responder.writeStatusLine(QHttpServerResponder::StatusCode::RequestRangeNotSatisfiable);
                responder.writeHeader(QByteArrayLiteral("Content-Range"), "bytes */" + QByteArray::number(total));
                responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArrayLiteral("0"));
                responder.writeBody(QByteArray());
                return true;
            }
        }
        file.seek(first);
        // The +1 counts the inclusive end: 100 to 199 is 100 bytes.
        const QByteArray body = file.read(last - first + 1);
        responder.writeStatusLine(partial ? QHttpServerResponder::StatusCode::PartialContent
                                          : QHttpServerResponder::StatusCode::Ok);
        responder.writeHeader(QByteArrayLiteral("Content-Type"),
                              name.endsWith(QLatin1String(".ts")) ? QByteArrayLiteral("video/mp2t")
                                                                  : QByteArrayLiteral("video/mp4"));
        responder.writeHeader(QByteArrayLiteral("Accept-Ranges"), QByteArrayLiteral("bytes"));
        if (partial)
            responder.writeHeader(QByteArrayLiteral("Content-Range"),
                                  "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                                      + QByteArray::number(total));
        // Taken from the bytes read, so a HEAD reply states the length a GET would have although
        // its body is left out.
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
        if (request.method() == QHttpServerRequest::Method::Head)
            responder.writeBody(QByteArray());
        else
            responder.writeBody(body);
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    QString m_root;
};

StaticHttpsServer::StaticHttpsServer(const QString &root, HttpsTestServer::Certificate certificate)
    : m_root(root), m_certificate(certificate)
{
}

StaticHttpsServer::~StaticHttpsServer()
{
    // The thread deletes the server on its way out, where its sockets live.
    if (m_worker)
        m_worker->deleteLater();
    // The wait matters: destroying a QThread that is still running aborts the program. If start()
    // never got as far as the thread, both calls return at once.
    m_thread.quit();
    m_thread.wait();
}

bool StaticHttpsServer::start()
{
    const TestPki &pki = TestPki::shared();
    if (!pki.isValid()) {
        m_error = pki.error();
        return false;
    }
    const bool trusted = m_certificate == HttpsTestServer::Certificate::Trusted;
    // The thread has to be running before the blocking call below, which would otherwise wait
    // forever for an event loop. The worker gets no parent, because an object with a parent cannot
    // be moved to another thread.
    m_thread.start();
    m_worker = new Worker(m_root);
    m_worker->moveToThread(&m_thread);
    // The server listens on its own thread, where its sockets will live.
    QMetaObject::invokeMethod(
        m_worker,
        [this, cert = pki.serverCertFile(trusted), key = pki.serverKeyFile(trusted)] {
            // These members belong to the caller's object but are written on the worker's thread.
            // No lock is needed, since the caller is blocked until this returns.
            m_error = m_worker->listenTls(cert, key);
            m_port = m_worker->port();
        },
        Qt::BlockingQueuedConnection);
    return m_error.isEmpty();
}

QUrl StaticHttpsServer::urlOf(const QString &fileName) const
{
    // The port is 0 until start() has run, so call this afterwards.
    return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(m_port).arg(fileName));
}

} // namespace tamrix::test
