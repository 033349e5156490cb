#pragma once

#include "core/ServiceProfile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tamrix::test {

// A real tamrix-devservice on free loopback ports with a data directory of its own and
// the media cache shared in the build tree (made once, reused by every test).
class DevServiceProcess
{
public:
    explicit DevServiceProcess(QStringList extraArguments = {});
    ~DevServiceProcess();

    // Starts it and waits for "ready" (the first start in a build tree makes the media).
    [[nodiscard]] bool start();
    [[nodiscard]] const QString &errorString() const { return m_error; }
    // Everything the service wrote to its two streams so far.
    [[nodiscard]] QString output();

    [[nodiscard]] const ServiceProfile &profile() const { return m_profile; }
    [[nodiscard]] QString profilePath() const;
    [[nodiscard]] QString dataDir() const;

    // Makes this service the client's peer: current profile and trusted CA.
    void pointClientHere() const;

    // POSTs JSON to a path of the API server ("/dev/..."), outside the client's code, with the
    // hooks' secret, and returns the answer's object (empty on failure).
    QJsonObject call(const QString &path, const QJsonObject &body = {});
    // The secret the hooks want, read from the data directory, and the header that carries it.
    [[nodiscard]] const QByteArray &hookSecret() const { return m_hookSecret; }
    [[nodiscard]] static QByteArray hookSecretHeader();
    // GET of a whole address with the service's CA; status and body.
    struct Fetched
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };
    Fetched get(const QString &url);
    Fetched post(const QString &url, const QByteArray &body, const QByteArray &contentType,
                 const QList<QPair<QByteArray, QByteArray>> &headers = {});

private:
    QNetworkAccessManager &manager();

    QStringList m_arguments;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    ServiceProfile m_profile;
    QByteArray m_hookSecret;
    QString m_error;
    QString m_output;
};

} // namespace tamrix::test
