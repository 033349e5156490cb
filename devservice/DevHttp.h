#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <vector>

class QHttpServerResponder;
class QTcpSocket;

namespace tamrix::dev {

// One request as a handler sees it.
struct DevRequest
{
    QByteArray method; // "GET", "POST", ...
    QString path;      // decoded, without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress peer;

    [[nodiscard]] QByteArray header(const QByteArray &name) const; // case-insensitive
    [[nodiscard]] bool hasHeader(const QByteArray &name) const;
    // The body as a JSON object; nothing when it is empty or anything else.
    [[nodiscard]] std::optional<QJsonObject> jsonBody() const;
    [[nodiscard]] bool fromLoopback() const;
};

// What goes back on the wire.
struct DevReply
{
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("application/json");
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Above 0: the body goes out at about this many bytes a second (to watch a download).
    int bytesPerSecond = 0;
    // Above 0: the full length is announced, this many bytes go out, then the connection drops.
    int dropAfterBytes = 0;

    static DevReply json(const QJsonObject &object, int status = 200);
    static DevReply bytes(const QByteArray &body, const QByteArray &contentType, int status = 200);
    // A plain-text refusal with the given HTTP status.
    static DevReply error(int status, const QString &text);
};

using DevHandler = std::function<DevReply(const DevRequest &)>;

// One HTTPS server (API, static or report) with exact-path and prefix routes.
// Paths are matched case-sensitively: their mixed capitalisation is part of the interface.
class DevServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit DevServer(QString name, QObject *parent = nullptr);

    void route(const QString &path, DevHandler handler);
    // Longest matching prefix wins; exact routes go first.
    void routePrefix(const QString &prefix, DevHandler handler);

    // TLS from the PEM files, then listen. 0 on failure, with errorString().
    quint16 start(const QHostAddress &address, quint16 port, const QString &certFile, const QString &keyFile);
    [[nodiscard]] QString errorString() const { return m_error; }
    [[nodiscard]] const QString &name() const { return m_name; }

    // Test hooks: a path's answers go out `ms` later (0: at once again), and the last
    // requests each path received, oldest first.
    void setDelay(const QString &path, int ms);
    [[nodiscard]] QList<DevRequest> received(const QString &path) const { return m_received.value(path); }

    // Answers a request directly (tests and the dev hooks use the same path).
    DevReply dispatch(const DevRequest &request) const;
    // Requests under "/dev/" must carry this in DevKeys::hookSecretHeader; none set, none pass.
    void setHookSecret(const QByteArray &secret) { m_hookSecret = secret; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    static constexpr int keptRequests = 50;
    static void writeReply(QHttpServerResponder &responder, QTcpSocket *socket, const DevReply &reply);

    QString m_name;
    QString m_error;
    QByteArray m_hookSecret;
    QHash<QString, DevHandler> m_exact;
    std::vector<std::pair<QString, DevHandler>> m_prefixes;
    QHash<QString, int> m_delays;
    QHash<QString, QList<DevRequest>> m_received;
};

} // namespace tamrix::dev
