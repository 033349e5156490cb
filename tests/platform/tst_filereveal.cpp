// Showing a downloaded file in the file manager, against a private session bus: with a
// stand-in file manager the file is handed to it (as an encoded file address) and nothing
// else opens; without one the containing folder goes to the desktop's opener, which the
// test records instead of letting anything start.

#include "platform/FileReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using tamrix::FileReveal;

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &) { shown << uris; }
    void Ping() {}
};

// Stands in for the desktop's opener of file addresses.
class Opener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestFileReveal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void handsTheFileToTheFileManager();
    void withoutAFileManagerOpensTheFolder();

private:
    QDBusConnection fakeBus() const { return QDBusConnection(QStringLiteral("fake")); }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    FakeFileManager m_fake;
    Opener m_opener;
};

void TestFileReveal::initTestCase()
{
#if !defined(Q_OS_LINUX)
    QSKIP("the file manager is reached over D-Bus only on Linux");
#endif
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    QVERIFY2(!daemon.isEmpty(), "dbus-daemon is missing: run tools/install-deps.sh");
    QVERIFY(m_dir.isValid());
    // No service directories: no real file manager may be started in place of the stand-in.
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                   .arg(m_dir.path())
                   .toUtf8());
    file.close();
    m_daemon.start(
        daemon,
        {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    QVERIFY(m_daemon.waitForStarted());
    QTRY_VERIFY(m_daemon.canReadLine());
    const QByteArray address = m_daemon.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QVERIFY(QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake")).isConnected());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opener, "open");
}

void TestFileReveal::cleanup()
{
    fakeBus().unregisterObject(kPath);
    fakeBus().unregisterService(kService);
    m_fake.shown.clear();
    m_opener.opened.clear();
}

void TestFileReveal::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
}

void TestFileReveal::handsTheFileToTheFileManager()
{
    QVERIFY(fakeBus().registerObject(kPath, &m_fake, QDBusConnection::ExportAllSlots));
    QVERIFY(fakeBus().registerService(kService));
    // A space and Uyghur letters: the address must be encoded, not the bare path.
    const QString path = m_dir.filePath(QStringLiteral("يېڭى نەشىر/TamrixTV-1120.dmg"));
    FileReveal::reveal(path);
    QTRY_COMPARE(m_fake.shown.size(), 1);
    QCOMPARE(m_fake.shown.constFirst(), QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    QVERIFY(m_fake.shown.constFirst().constFirst().startsWith(QLatin1String("file:///")));
    QVERIFY(!m_fake.shown.constFirst().constFirst().contains(QLatin1Char(' ')));

    // The answer to ShowItems reaches the client before the answer to a later call.
    QDBusPendingCallWatcher ping(QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Ping"))));
    QSignalSpy answered(&ping, &QDBusPendingCallWatcher::finished);
    QVERIFY(answered.wait());
    QCoreApplication::processEvents();
    QCOMPARE(m_opener.opened, QList<QUrl>());
}

void TestFileReveal::withoutAFileManagerOpensTheFolder()
{
    QVERIFY(!fakeBus().interface()->isServiceRegistered(kService));
    const QString path = m_dir.filePath(QStringLiteral("TamrixTV-1120.dmg"));
    FileReveal::reveal(path);
    QTRY_COMPARE(m_opener.opened.size(), 1);
    QCOMPARE(m_opener.opened.constFirst(), QUrl::fromLocalFile(m_dir.path()));
    QCOMPARE(m_fake.shown.size(), 0);
}

QTEST_MAIN(TestFileReveal)
#include "tst_filereveal.moc"
