#include "support/HttpsTestServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace tamrix::test {

namespace {

// Runs one openssl command in `dir`; the empty text on success, else what went wrong.
QString runOpenssl(const QString &dir, const QStringList &args)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2")
            .arg(args.value(0), QString::fromLocal8Bit(process.readAll()) + process.errorString());
    return {};
}

// A CA named `name` and a server certificate for loopback that it signs.
QString makeCaAndServer(const QString &dir, const QString &name)
{
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QString error = runOpenssl(dir, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                                        + QStringList{QStringLiteral("-keyout"), name + QStringLiteral("-ca.key"),
                                                      QStringLiteral("-out"), name + QStringLiteral("-ca.pem"),
                                                      QStringLiteral("-days"), QStringLiteral("2"),
                                                      QStringLiteral("-subj"),
                                                      QStringLiteral("/CN=Tamrix %1 test CA").arg(name),
                                                      QStringLiteral("-addext"),
                                                      QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                                      QStringLiteral("-addext"),
                                                      QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    if (!error.isEmpty())
        return error;
    error = runOpenssl(dir, QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ecKey
                                + QStringList{QStringLiteral("-keyout"), name + QStringLiteral("-server.key"),
                                              QStringLiteral("-out"), name + QStringLiteral("-server.csr"),
                                              QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
    if (!error.isEmpty())
        return error;
    QFile ext(dir + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly))
        return ext.errorString();
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
              "basicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n");
    ext.close();
    return runOpenssl(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                            name + QStringLiteral("-server.csr"), QStringLiteral("-CA"), name + QStringLiteral("-ca.pem"),
                            QStringLiteral("-CAkey"), name + QStringLiteral("-ca.key"), QStringLiteral("-CAcreateserial"),
                            QStringLiteral("-out"), name + QStringLiteral("-server.pem"), QStringLiteral("-days"),
                            QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
}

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

TestPki::TestPki()
    : m_dir(std::make_unique<QTemporaryDir>())
{
    if (!m_dir->isValid()) {
        m_error = m_dir->errorString();
        return;
    }
    m_error = makeCaAndServer(m_dir->path(), prefix(true));
    if (m_error.isEmpty())
        m_error = makeCaAndServer(m_dir->path(), prefix(false));
}

TestPki::~TestPki() = default;

const TestPki &TestPki::shared()
{
    static const TestPki pki;
    return pki;
}

QString TestPki::trustedCaFile() const
{
    return m_dir->filePath(prefix(true) + QStringLiteral("-ca.pem"));
}

QString TestPki::serverCertFile(bool trusted) const
{
    return m_dir->filePath(prefix(trusted) + QStringLiteral("-server.pem"));
}

QString TestPki::serverKeyFile(bool trusted) const
{
    return m_dir->filePath(prefix(trusted) + QStringLiteral("-server.key"));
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
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpsTestServer::HttpsTestServer(Certificate certificate, QObject *parent)
    : QAbstractHttpServer(parent), m_certificate(certificate)
{
}

HttpsTestServer::~HttpsTestServer() = default;

bool HttpsTestServer::start()
{
    const TestPki &pki = TestPki::shared();
    if (!pki.isValid()) {
        m_error = pki.error();
        return false;
    }
    const bool trusted = m_certificate == Certificate::Trusted;
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(pki.serverCertFile(trusted), QSsl::Pem);
    QFile keyFile(pki.serverKeyFile(trusted));
    if (certs.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("test certificate or key cannot be read");
        return false;
    }
    const QSslKey key(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    if (key.isNull()) {
        m_error = QStringLiteral("test server key cannot be parsed");
        return false;
    }
    sslSetup(certs.first(), key);
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0) {
        m_error = QStringLiteral("cannot listen on loopback");
        return false;
    }
    return true;
}

QString HttpsTestServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_port);
}

bool HttpsTestServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest record;
    record.method = methodName(request.method());
    record.path = request.url().path();
    record.rawQuery = request.url().query(QUrl::FullyEncoded).toLatin1();
    record.queryItems = QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded);
    record.headers = request.headers();
    record.body = request.body();
    m_requests.append(record);

    const ScriptedAnswer answer = m_answers.value(record.path, m_default);
    auto responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    if (answer.neverAnswer) {
        m_silent.push_back(std::move(responder));
    } else {
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
        if (!answer.contentType.isEmpty())
            responder->writeHeader(QByteArrayLiteral("Content-Type"), answer.contentType);
        responder->writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(answer.body.size()));
        responder->writeBody(answer.body);
    }
    Q_EMIT requestReceived();
    return true;
}

void HttpsTestServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Every request is handled above.
}

} // namespace tamrix::test
