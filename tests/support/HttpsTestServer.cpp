/*
 * Runs a scripted HTTPS server for tests, along with the certificates it needs. The certificate
 * set is made once per process in a temporary folder, with one subfolder for each authority, and
 * start() picks the pair matching the server's certificate kind. Each request is recorded first,
 * then matched by path to a scripted answer or the default, and announced by a signal last.
 * Scripts therefore have to be in place before the client sends its request.
 */
#include "support/HttpsTestServer.h"

#include "DevPki.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace tamrix::test {

namespace {

// The word names both the authority's subfolder and its CA, so the constructor and the path
// getters have to go through here to meet in the same folder.
QString prefix(bool trusted)
{
    return trusted ? QStringLiteral("trusted") : QStringLiteral("other");
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

} // namespace

TestPki::TestPki() : m_dir(std::make_unique<QTemporaryDir>())
{
    if (!m_dir->isValid()) {
        m_error = m_dir->errorString();
        return;
    }
    // Two independent authorities: the client is told only of the first.
    for (const bool trusted : {true, false}) {
        // An empty text means success. The loop stops at the first failure, so a later success
        // cannot overwrite the error that isValid() looks at.
        m_error =
            dev::DevPki(m_dir->filePath(prefix(trusted)), QStringLiteral("Tamrix %1 test CA").arg(prefix(trusted)))
                .ensure();
        if (!m_error.isEmpty())
            return;
    }
}

TestPki::~TestPki() = default;

const TestPki &TestPki::shared()
{
    // Built by the first caller and destroyed at program exit, which is also when the temporary
    // folder is removed.
    static const TestPki pki;
    return pki;
}

QString TestPki::trustedCaFile() const
{
    return dev::DevPki(m_dir->filePath(prefix(true))).caFile();
}

QString TestPki::serverCertFile(bool trusted) const
{
    return dev::DevPki(m_dir->filePath(prefix(trusted))).certFile();
}

QString TestPki::serverKeyFile(bool trusted) const
{
    return dev::DevPki(m_dir->filePath(prefix(trusted))).keyFile();
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // The first match wins when a name is repeated. An absent header and one with an empty value
    // both give an empty result; hasHeader() tells them apart.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpsTestServer::HttpsTestServer(Certificate certificate, QObject *parent)
    : TlsTestServer(parent), m_certificate(certificate)
{
}

// Defined here because m_silent owns responders that the header only forward-declares; deleting
// them needs the full type.
HttpsTestServer::~HttpsTestServer() = default;

bool HttpsTestServer::start()
{
    const TestPki &pki = TestPki::shared();
    if (!pki.isValid()) {
        m_error = pki.error();
        return false;
    }
    const bool trusted = m_certificate == Certificate::Trusted;
    m_error = listenTls(pki.serverCertFile(trusted), pki.serverKeyFile(trusted));
    return m_error.isEmpty();
}

QString HttpsTestServer::otherHostUrl() const
{
    return QStringLiteral("https://localhost:%1/").arg(port());
}

bool HttpsTestServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest record;
    record.method = methodName(request.method());
    record.path = request.url().path();
    // A fully encoded query is plain ASCII, so Latin-1 loses nothing. For "?a=1%2F2" this keeps
    // "a=1%2F2", while queryItems gets the pair "a", "1/2".
    record.rawQuery = request.url().query(QUrl::FullyEncoded).toLatin1();
    record.queryItems = QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded);
    record.headers = request.headers();
    record.body = request.body();
    m_requests.append(record);

    // The key is the path without its query, so "/a?x=1" and "/a?x=2" get the same answer.
    const ScriptedAnswer answer = m_answers.value(record.path, m_default);
    auto responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    if (answer.neverAnswer) {
        // Holding the responder keeps the request pending until the server is destroyed.
        m_silent.push_back(std::move(responder));
    } else {
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
        if (!answer.contentType.isEmpty())
            responder->writeHeader(QByteArrayLiteral("Content-Type"), answer.contentType);
        for (const auto &[name, value] : answer.headers)
            responder->writeHeader(name, value);
        // Tells the client where the body ends on a connection that stays open; the "moved" body
        // of a redirect gives 5.
        responder->writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(answer.body.size()));
        responder->writeBody(answer.body);
    }
    // Sent for silent answers too, so a test can wait for a request that gets no reply. The record
    // is already in m_requests by now.
    Q_EMIT requestReceived();
    return true;
}

void HttpsTestServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Every request is handled above.
}

} // namespace tamrix::test
