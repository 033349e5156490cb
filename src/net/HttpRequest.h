#pragma once

#include "model/JsonMap.h"
#include "net/HttpError.h"
#include "net/ReplyGuard.h"

#include <QFuture>
#include <QJsonValue>
#include <QSslConfiguration>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
template <typename T> class QPromise;

namespace tamrix {

// Extra headers for one request; the four common headers are put over them.
struct RequestOptions
{
    JsonMap headers;
};

// The one client of the API server. Lives for the whole run on the UI thread.
class HttpRequest
{
public:
    static HttpRequest &instance();

    // Puts "token", "lang", "terminal" and "version" into the options' headers,
    // overwriting same-named headers of the caller.
    static RequestOptions &setAuthorizationHeader(RequestOptions &options);

    // POST to a path under the API base URL (or an absolute http(s) address).
    // Yields the decoded body: JSON when the answer is labelled JSON, else its text.
    QFuture<QJsonValue> post(const QString &path, const std::optional<JsonMap> &data = std::nullopt,
                             std::optional<RequestOptions> options = std::nullopt,
                             const std::optional<JsonMap> &params = std::nullopt);

    // GET with the common headers and no trace; used for subtitle files.
    QFuture<QJsonValue> get(const QString &pathOrUrl);

    // The address a path resolves to, with the query appended.
    [[nodiscard]] static QString resolveUrl(const QString &baseUrl, const QString &path,
                                            const std::optional<JsonMap> &params);

    // Trust the system store plus the profile's CA. Called again when the profile changes.
    void configureTls(const QString &extraCaFile);
    // The TLS settings every client of the service uses: peers verified against the system
    // store plus `extraCaFile` (none when empty).
    [[nodiscard]] static QSslConfiguration trustedTls(const QString &extraCaFile);
    [[nodiscard]] const QSslConfiguration &sslConfiguration() const { return m_ssl; }

    // Connect and receive time-outs, 30 s each unless a test shortens them.
    void setTimeouts(int connectMs, int receiveMs);
    [[nodiscard]] int connectTimeout() const { return m_connectTimeoutMs; }
    [[nodiscard]] int receiveTimeout() const { return m_receiveTimeoutMs; }

    // The shared network manager; other plain clients of the app reuse it.
    [[nodiscard]] QNetworkAccessManager *manager() const { return m_manager; }

    // One trace line as the console shows it: credentials masked.
    [[nodiscard]] static QStringList traceLines(const QString &path, const std::optional<JsonMap> &params,
                                                const std::optional<JsonMap> &data, const JsonMap &headers);

private:
    HttpRequest();
    QFuture<QJsonValue> send(const QByteArray &verb, const QString &path, const std::optional<JsonMap> &data,
                             RequestOptions options, const std::optional<JsonMap> &params, bool trace);
    // One request on the way to its answer; `elsewhere` counts the times it was sent on to
    // another origin without the token.
    struct Hop
    {
        QString path;
        bool trace = false;
        int elsewhere = 0;
    };
    static constexpr int kMaxElsewhere = 5;
    void issue(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body, RequestKind kind,
               const Hop &hop, const std::shared_ptr<QPromise<QJsonValue>> &promise);

    QNetworkAccessManager *m_manager = nullptr;
    QSslConfiguration m_ssl;
    int m_connectTimeoutMs = 30000;
    int m_receiveTimeoutMs = 30000;
};

// The client's single hook: requests and answers pass unchanged; every transport
// error is written to the console and passed on as it is.
class HttpInterceptor
{
public:
    static void onError(const HttpError &error, const std::optional<QByteArray> &failedAnswer);
};

} // namespace tamrix
