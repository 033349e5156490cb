#pragma once

#include <QString>

namespace tamrix::dev {

// The service's own certificate authority and a server certificate for loopback,
// made once with the openssl command line and kept in the data directory.
class DevPki
{
public:
    // `caName` is the CA's common name; two CAs made side by side need different ones.
    explicit DevPki(QString dir, QString caName = QStringLiteral("TamrixTV local reference service CA"));

    // Makes what is missing. The empty text on success, else one line saying why.
    [[nodiscard]] QString ensure() const;

    [[nodiscard]] QString caFile() const { return m_dir + QStringLiteral("/ca.pem"); }
    [[nodiscard]] QString certFile() const { return m_dir + QStringLiteral("/server.pem"); }
    [[nodiscard]] QString keyFile() const { return m_dir + QStringLiteral("/server.key"); }

private:
    QString m_dir;
    QString m_caName;
};

} // namespace tamrix::dev
