/*
 * Answers HTTPS requests for the development service by turning each into a DevRequest, passing it
 * to a registered handler and writing the DevReply that comes back. Requests under "/dev/" must
 * first pass a loopback check and a secret check. Exact routes win over prefix routes, and a path
 * with neither gets a 404. Requests to exact routes outside "/dev/" are remembered per path for
 * tests to read back. A reply can go out whole, late, cut off part way or at a limited pace.
 */
#include "DevHttp.h"

#include "DevKeys.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcDevHttp, "tamrix.devservice.http")

namespace tamrix::dev {

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    default:
        return "OTHER";
    }
}

QHttpServerResponder::StatusCode statusCode(int status)
{
    return static_cast<QHttpServerResponder::StatusCode>(status);
}

// Compares in time that does not depend on where the texts differ. An empty secret matches nothing.
bool sameSecret(const QByteArray &given, const QByteArray &secret)
{
    // The length test comes before the loop because the loop indexes both texts by the secret's
    // length.
    if (secret.isEmpty() || given.size() != secret.size())
        return false;
    // Collects the differing bits of every byte pair, so one mismatch anywhere leaves it non-zero:
    // 'a' against 'b' (0x61 and 0x62) sets 0x03, and later equal bytes cannot clear it.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < secret.size(); ++i)
        difference |= uchar(given.at(i) ^ secret.at(i));
    return difference == 0;
}

} // namespace

// The first header of that name wins, in any letter case. A missing header and an empty one both
// give an empty result; hasHeader tells them apart.
QByteArray DevRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool DevRequest::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.cbegin(), headers.cend(),
                       [&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Gives nothing for an empty body, malformed JSON or a top-level array, so a caller that gets a
// value can rely on it being an object.
std::optional<QJsonObject> DevRequest::jsonBody() const
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool DevRequest::fromLoopback() const
{
    return peer.isLoopback();
}

DevReply DevReply::json(const QJsonObject &object, int status)
{
    return {status, QByteArrayLiteral("application/json"), QJsonDocument(object).toJson(QJsonDocument::Compact), {}, 0};
}

DevReply DevReply::bytes(const QByteArray &body, const QByteArray &contentType, int status)
{
    return {status, contentType, body, {}, 0};
}

DevReply DevReply::error(int status, const QString &text)
{
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), text.toUtf8() + '\n', {}, 0};
}

DevServer::DevServer(QString name, QObject *parent) : QAbstractHttpServer(parent), m_name(std::move(name))
{
}

void DevServer::route(const QString &path, DevHandler handler)
{
    m_exact.insert(path, std::move(handler));
}

void DevServer::routePrefix(const QString &prefix, DevHandler handler)
{
    m_prefixes.emplace_back(prefix, std::move(handler));
    // Longest prefix first, because dispatch takes the first match: "/a/b/" has to be tried before
    // "/a/". The sort is stable, so of two equal prefixes the one registered earlier answers.
    std::stable_sort(m_prefixes.begin(), m_prefixes.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
}

// Returns the bound port, or 0 with the reason left in m_error. Only the first certificate in the
// file is used.
quint16 DevServer::start(const QHostAddress &address, quint16 port, const QString &certFile, const QString &keyFile)
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(certFile, QSsl::Pem);
    QFile key(keyFile);
    if (certs.isEmpty() || !key.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the server certificate %1").arg(certFile);
        return 0;
    }
    // The key has to be an elliptic curve key in PEM form; an RSA key gives a null key and ends
    // the start here.
    const QSslKey sslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
    if (sslKey.isNull()) {
        m_error = QStringLiteral("cannot read the server key %1").arg(keyFile);
        return 0;
    }
    // TLS has to be set up before listen, or the port would be opened for plain HTTP.
    sslSetup(certs.first(), sslKey);
    const quint16 bound = listen(address, port);
    if (bound == 0)
        m_error =
            QStringLiteral("%1 server cannot listen on %2 port %3 (taken?)").arg(m_name, address.toString()).arg(port);
    return bound;
}

DevReply DevServer::dispatch(const DevRequest &request) const
{
    if (const auto it = m_exact.constFind(request.path); it != m_exact.cend())
        return it.value()(request);
    for (const auto &[prefix, handler] : m_prefixes) {
        if (request.path.startsWith(prefix))
            return handler(request);
    }
    return DevReply::error(404, QStringLiteral("no such path: ") + request.path);
}

bool DevServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    DevRequest r;
    r.method = methodName(request.method());
    // The path is percent-decoded, and this one form serves the "/dev/" checks, the routing, the
    // record and the delay, so an encoded spelling of a hook path is still checked as a hook.
    r.path = request.url().path();
    r.query = QUrlQuery(request.url());
    r.headers = request.headers();
    r.body = request.body();
    r.peer = request.remoteAddress();

    // The handler runs right away even for a delayed path: a delay holds back only the writing, so
    // the answer carries the state at the time of the request.
    DevReply reply;
    // The test hooks are for the machine itself, whatever the server listens on, and there only
    // for whoever can read the data directory: any local user can reach the port.
    if (r.path.startsWith(QLatin1String("/dev/")) && !r.fromLoopback())
        reply = DevReply::error(403, QStringLiteral("test hooks answer on loopback only"));
    else if (r.path.startsWith(QLatin1String("/dev/"))
             && !sameSecret(r.header(DevKeys::hookSecretHeader), m_hookSecret))
        reply =
            DevReply::error(403,
                            QStringLiteral("test hooks need the secret in the data directory's %1 file, sent in "
                                           "the %2 header")
                                .arg(QLatin1String(DevKeys::hookSecretFile), QLatin1String(DevKeys::hookSecretHeader)));
    else
        reply = dispatch(r);
    qCDebug(lcDevHttp).noquote() << m_name << r.method << r.path << reply.status;
    // Only exact routes are kept: a bounded set, unlike the pictures' paths.
    if (!r.path.startsWith(QLatin1String("/dev/")) && m_exact.contains(r.path)) {
        QList<DevRequest> &seen = m_received[r.path];
        seen << r;
        // Dropping from the front keeps the newest keptRequests entries, oldest first.
        if (seen.size() > keptRequests)
            seen.removeFirst();
    }

    // A delayed path answers later on its own connection; the others go on meanwhile.
    if (const int delay = m_delays.value(r.path); delay > 0) {
        // The responder is shared with the timer's callback so that it outlives this call. With
        // the socket as context, the callback is dropped if the connection goes away first.
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        QTimer::singleShot(delay, socket, [responder, socket, reply] { writeReply(*responder, socket, reply); });
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    writeReply(responder, socket, reply);
    return true;
}

// Zero or less removes the entry, and handleRequest reads a missing entry as no delay.
void DevServer::setDelay(const QString &path, int ms)
{
    if (ms > 0)
        m_delays.insert(path, ms);
    else
        m_delays.remove(path);
}

void DevServer::writeReply(QHttpServerResponder &responder, QTcpSocket *socket, const DevReply &reply)
{
    responder.writeStatusLine(statusCode(reply.status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
    for (const auto &[k, v] : reply.headers)
        responder.writeHeader(k, v);
    // States the full size even when the body is cut short below, so the client can tell that
    // bytes are missing: with a body of 1000 and a cut at 300 it is promised 1000 and gets 300.
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
    if (reply.dropAfterBytes > 0 && reply.dropAfterBytes < reply.body.size()) {
        responder.writeBody(reply.body.left(reply.dropAfterBytes));
        socket->disconnectFromHost();
        return;
    }
    if (reply.bytesPerSecond <= 0 || reply.body.isEmpty()) {
        responder.writeBody(reply.body);
        return;
    }
    // Paced: a tenth of a second's worth now and every tenth of a second after, on the socket
    // itself (the responder ends with this call). The timer dies with the connection.
    const qsizetype step = std::max<qsizetype>(1, reply.bytesPerSecond / 10);
    // At 50000 bytes per second the step is 5000, so a body of 12000 goes out as 5000 now, 5000
    // after 100 ms and 2000 after 200 ms; the next tick removes the timer. Rates under 10 still
    // send one byte a tick.
    responder.writeBody(reply.body.left(step));
    auto *timer = new QTimer(socket);
    QPointer<QTcpSocket> guard(socket);
    auto sent = std::make_shared<qsizetype>(std::min(step, reply.body.size()));
    const QByteArray body = reply.body;
    connect(timer, &QTimer::timeout, timer, [timer, guard, sent, body, step] {
        if (!guard || *sent >= body.size()) {
            timer->deleteLater();
            return;
        }
        const QByteArray chunk = body.mid(*sent, step);
        guard->write(chunk);
        *sent += chunk.size();
    });
    timer->start(100);
}

// handleRequest returns true for unknown paths too, so those get the 404 text from dispatch and
// not this bare one.
void DevServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace tamrix::dev
