#pragma once

// A session bus of the test's own. It has no service directories: nothing installed on this
// machine can be started on it in place of a test's stand-in.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace tamrix::test {

class PrivateSessionBus
{
public:
    ~PrivateSessionBus() { stop(); }

    // Starts dbus-daemon and makes it this process's session bus: call it before anything
    // touches the session bus, which then stays this one. Empty on success, else what failed.
    [[nodiscard]] QString start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return QStringLiteral("dbus-daemon is missing: run tools/install-deps.sh");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary directory");
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>unix:dir=%1</listen>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <policy context=\"default\">\n"
                                  "    <allow send_destination=\"*\"/>\n"
                                  "    <allow receive_sender=\"*\"/>\n"
                                  "    <allow own=\"*\"/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                       .arg(m_dir.path())
                       .toUtf8());
        file.close();

        m_daemon.start(
            daemon,
            {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        if (!m_daemon.waitForStarted())
            return m_daemon.errorString();
        if (!QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 10000))
            return QStringLiteral("dbus-daemon printed no address");
        m_address = m_daemon.readLine().trimmed();
        if (m_address.isEmpty())
            return QStringLiteral("dbus-daemon printed an empty address");
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
        if (!QDBusConnection::sessionBus().isConnected())
            return QDBusConnection::sessionBus().lastError().message();
        return {};
    }

    [[nodiscard]] QString address() const { return QString::fromUtf8(m_address); }
    // A path in the bus's own directory where no bus listens.
    [[nodiscard]] QString missingAddress() const
    {
        return QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("none"));
    }

    void stop()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished();
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QByteArray m_address;
};

} // namespace tamrix::test
