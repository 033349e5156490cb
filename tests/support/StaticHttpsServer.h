#pragma once

#include "support/HttpsTestServer.h"

#include <QString>
#include <QThread>
#include <QUrl>

#include <memory>

namespace tamrix::test {

// Serves the files of one folder over HTTPS on loopback, honouring byte ranges (players
// read MP4 files by range). Runs on a thread of its own, so the test's thread may block
// or spin while a player reads.
class StaticHttpsServer
{
public:
    explicit StaticHttpsServer(const QString &root,
                               HttpsTestServer::Certificate certificate = HttpsTestServer::Certificate::Trusted);
    ~StaticHttpsServer();
    StaticHttpsServer(const StaticHttpsServer &) = delete;
    StaticHttpsServer &operator=(const StaticHttpsServer &) = delete;

    // False (see errorString()) when the server cannot listen.
    [[nodiscard]] bool start();
    [[nodiscard]] QString errorString() const { return m_error; }
    // "https://127.0.0.1:<port>/<fileName>"
    [[nodiscard]] QUrl urlOf(const QString &fileName) const;

private:
    class Worker;
    QString m_root;
    HttpsTestServer::Certificate m_certificate;
    QThread m_thread;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace tamrix::test
