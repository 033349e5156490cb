#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace tamrix {

// A request that failed on the way: time-out, no connection, refused certificate,
// or an HTTP status outside 200–299 (then `statusCode` and `body` are the server's).
class HttpError : public std::runtime_error
{
public:
    enum class Kind {
        ConnectionTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse,
        ConnectionError,
        Cancel,
        Unknown
    };

    HttpError(Kind kind, const QString &message, int statusCode = 0, const QByteArray &body = {})
        : std::runtime_error(message.toStdString()), m_kind(kind), m_statusCode(statusCode), m_body(body)
    {
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // 0 when no HTTP answer arrived.
    [[nodiscard]] int statusCode() const { return m_statusCode; }
    [[nodiscard]] const QByteArray &body() const { return m_body; }

private:
    Kind m_kind;
    int m_statusCode;
    QByteArray m_body;
};

// The answer was not of the shape the caller needs (not a JSON object, scrambled data not a text).
class HttpTypeError : public std::runtime_error
{
public:
    explicit HttpTypeError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace tamrix
