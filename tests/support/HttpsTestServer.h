#pragma once

#include "support/TlsTestServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class QHttpServerResponder;
class QTemporaryDir;

namespace tamrix::test {

// A throw-away certificate authority and a server certificate for 127.0.0.1 and
// localhost, made with the openssl command line into a temporary directory.
class TestPki
{
public:
    // The process-wide set, made on first use: the trusted CA (hand its file to the
    // client) and a second CA the client is never told about.
    static const TestPki &shared();

    [[nodiscard]] bool isValid() const { return m_error.isEmpty(); }
    [[nodiscard]] const QString &error() const { return m_error; }

    [[nodiscard]] QString trustedCaFile() const;
    [[nodiscard]] QString serverCertFile(bool trusted) const;
    [[nodiscard]] QString serverKeyFile(bool trusted) const;

    ~TestPki();

private:
    TestPki();
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_error;
};

// One request as the server saw it.
struct RecordedRequest
{
    QByteArray method;
    QString path;                              // decoded, without the query
    QByteArray rawQuery;                       // as sent, percent-encoded
    QList<QPair<QString, QString>> queryItems; // decoded, in the order sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Header lookup ignores the case of the name.
    [[nodiscard]] bool hasHeader(const QByteArray &name) const;
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
};

// What the server answers on one path.
struct ScriptedAnswer
{
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("application/json");
    QByteArray body;
    bool neverAnswer = false;                          // keep the connection open and say nothing
    QList<QPair<QByteArray, QByteArray>> headers = {}; // more headers of the answer

    static ScriptedAnswer json(const QByteArray &body, int status = 200)
    {
        return {status, "application/json", body, false, {}};
    }
    static ScriptedAnswer silent() { return {200, {}, {}, true, {}}; }
    static ScriptedAnswer redirect(const QString &location, int status = 302)
    {
        return {status, "text/plain", "moved", false, {{"Location", location.toUtf8()}}};
    }
};

// A small HTTPS server on loopback that records every request and answers what the
// test scripted for the path (or the default answer). Runs on the test's event loop.
class HttpsTestServer : public TlsTestServer
{
    Q_OBJECT
public:
    enum class Certificate { Trusted, Untrusted };

    explicit HttpsTestServer(Certificate certificate = Certificate::Trusted, QObject *parent = nullptr);
    ~HttpsTestServer() override;

    // Sets up TLS and listens on a free loopback port. False (see errorString()) on failure.
    [[nodiscard]] bool start();
    [[nodiscard]] QString errorString() const { return m_error; }

    // The same listener under its other name, "https://localhost:<port>/": another origin.
    [[nodiscard]] QString otherHostUrl() const;
    // The CA that signs a Trusted server's certificate.
    [[nodiscard]] static QString trustedCaFile() { return TestPki::shared().trustedCaFile(); }

    void script(const QString &path, const ScriptedAnswer &answer) { m_answers.insert(path, answer); }
    void setDefaultAnswer(const ScriptedAnswer &answer) { m_default = answer; }

    [[nodiscard]] const QList<RecordedRequest> &requests() const { return m_requests; }
    [[nodiscard]] RecordedRequest lastRequest() const
    {
        return m_requests.isEmpty() ? RecordedRequest{} : m_requests.last();
    }
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Certificate m_certificate;
    QString m_error;
    QHash<QString, ScriptedAnswer> m_answers;
    ScriptedAnswer m_default = ScriptedAnswer::json(QByteArrayLiteral("{\"code\":1,\"msg\":\"\",\"data\":{}}"));
    QList<RecordedRequest> m_requests;
    // Responders of requests left unanswered; dropped with the server.
    std::vector<std::unique_ptr<QHttpServerResponder>> m_silent;
};

} // namespace tamrix::test
