// The display-sleep inhibitor against a private session bus with a stand-in screen saver
// service that records what it is asked and can hold its answers back.

#include "PrivateSessionBus.h"
#include "platform/DisplaySleep.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using tamrix::DisplaySleep;

namespace {

// Serves as both the bus name and the interface name; ping() passes it for each.
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kLongPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kShortPath = QStringLiteral("/ScreenSaver");

// One Inhibit call as it arrived, with the cookie given for it, so that a test can match a later
// UnInhibit to it.
struct InhibitCall
{
    QString application;
    QString reason;
    uint cookie;
};

// Its public slots become the D-Bus methods when publish() exports them, under the interface named
// in the class info. QDBusContext gives a slot access to the call it is serving, which Inhibit
// needs to answer later. It runs in the test's own thread, so calls are served while the event
// loop runs.
class FakeScreenSaver : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QList<InhibitCall> inhibits;
    QList<uint> unInhibits;
    bool holdReplies = false;

    // Sends the answers held back so far.
    void answer()
    {
        for (const QDBusMessage &reply : std::as_const(m_held))
            QDBusConnection(QStringLiteral("fake")).send(reply);
        // Each held reply goes out once; a second answer() with nothing new held sends nothing.
        m_held.clear();
    }

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        const uint cookie = m_nextCookie++;
        // Recorded before any answer is sent, so a test can see that the call arrived while its
        // reply is still held.
        inhibits.append({application, reason, cookie});
        if (holdReplies) {
            // Tells Qt not to send the return value as the reply. The reply has to be made now,
            // while message() still refers to this call.
            setDelayedReply(true);
            m_held.append(message().createReply(cookie));
        }
        return cookie;
    }
    void UnInhibit(uint cookie) { unInhibits.append(cookie); }
    // Does nothing: ping() needs its reply, not its effect.
    void Ping() {}

private:
    uint m_nextCookie = 0; // 0 is a cookie like any other
    QList<QDBusMessage> m_held;
};

// Warnings of our category, seen while alive.
class WarningCatcher
{
public:
    // The handler is a plain function without an object, so the previous handler is kept in a
    // static member. One catcher at a time: a second would save handle itself as the previous
    // handler.
    WarningCatcher() { s_previous = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(s_previous); }
    // Static, so the lines outlast the catcher; a test clears them before it counts.
    static inline QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Other messages go on to the previous handler, so they still reach the test log and do
        // not disturb the count.
        if (type == QtWarningMsg && qstrcmp(context.category, "tamrix.platform") == 0)
            lines.append(text);
        else
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class TestDisplaySleep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void inhibitOnceAndRelease_data();
    void inhibitOnceAndRelease();
    void releaseWhenAnswered_data();
    void releaseWhenAnswered();
    void twoObjectsHoldTheirOwnCookies();
    void noServiceWarnsOnce();

private:
    QDBusConnection fakeBus() const { return QDBusConnection(QStringLiteral("fake")); }
    void publish(const QString &path);
    void ping();

    tamrix::test::PrivateSessionBus m_bus;
    std::unique_ptr<FakeScreenSaver> m_fake;
    // The paths published in this row: cleanup() unregisters them and ping() calls the first.
    QStringList m_paths;
};

void TestDisplaySleep::initTestCase()
{
#if !defined(Q_OS_LINUX)
    // Skipping here skips the test functions as well, so no bus is started.
    QSKIP("the display is kept awake over D-Bus only on Linux");
#endif
    // Comes before any use of the session bus, because start() sets the address that connection is
    // opened with.
    const QString failure = m_bus.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("fake")).isConnected());
}

void TestDisplaySleep::init()
{
    m_fake = std::make_unique<FakeScreenSaver>();
    m_paths.clear();
}

void TestDisplaySleep::cleanup()
{
    for (const QString &path : std::as_const(m_paths))
        fakeBus().unregisterObject(path);
    // The name is given up as well, since noServiceWarnsOnce() needs a bus on which nobody owns
    // it.
    fakeBus().unregisterService(kService);
    m_fake.reset();
}

void TestDisplaySleep::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    m_bus.stop();
}

void TestDisplaySleep::publish(const QString &path)
{
    // The object is registered before the name is claimed, so whoever sees the service also finds
    // the object.
    QVERIFY(fakeBus().registerObject(path, m_fake.get(), QDBusConnection::ExportAllSlots));
    m_paths.append(path);
    if (!fakeBus().interface()->isServiceRegistered(kService))
        QVERIFY(fakeBus().registerService(kService));
}

void TestDisplaySleep::ping()
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, m_paths.constFirst(), kService, QStringLiteral("Ping"));
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    QVERIFY(finished.wait());
    QVERIFY(!watcher.isError());
}

void TestDisplaySleep::inhibitOnceAndRelease_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("freedesktop path") << kLongPath;
    // Nothing is registered at the long path in this row, so the request has to reach the service
    // through the short one.
    QTest::newRow("only the short path") << kShortPath;
}

void TestDisplaySleep::inhibitOnceAndRelease()
{
    QFETCH(QString, path);
    publish(path);

    DisplaySleep sleep;
    sleep.allow(); // before any prevent: nothing to give back
    QVERIFY(!sleep.preventing());
    sleep.prevent(QStringLiteral("Playing a video"));
    // A repeated prevent() must not ask again: one allow() gives back one cookie, and a second
    // would stay held.
    sleep.prevent(QStringLiteral("Playing a video"));
    QVERIFY(sleep.preventing());
    // The call arrives through the event loop, which QTRY_COMPARE runs until the values match or
    // its time is up.
    QTRY_COMPARE(m_fake->inhibits.size(), 1);
    QCOMPARE(m_fake->inhibits[0].application, QCoreApplication::applicationName());
    QCOMPARE(m_fake->inhibits[0].reason, QStringLiteral("Playing a video"));

    sleep.allow();
    QVERIFY(!sleep.preventing());
    QTRY_COMPARE(m_fake->unInhibits, QList<uint>{m_fake->inhibits[0].cookie});
    // Calls on one connection arrive in order: a second Inhibit would have come before the UnInhibit.
    QCOMPARE(m_fake->inhibits.size(), 1);

    sleep.allow();
    sleep.prevent(QStringLiteral("Playing again"));
    QTRY_COMPARE(m_fake->inhibits.size(), 2);
    QCOMPARE(m_fake->inhibits[1].reason, QStringLiteral("Playing again"));
    QCOMPARE(m_fake->unInhibits.size(), 1); // the second allow() gave nothing back
}

// Crosses the two ways of letting go, allow() and destruction, with the cookie being known or
// still on its way.
void TestDisplaySleep::releaseWhenAnswered_data()
{
    QTest::addColumn<bool>("answerFirst");
    QTest::addColumn<bool>("destroy");
    QTest::newRow("allow after the answer") << true << false;
    QTest::newRow("allow before the answer") << false << false;
    QTest::newRow("destroyed after the answer") << true << true;
    QTest::newRow("destroyed before the answer") << false << true;
}

void TestDisplaySleep::releaseWhenAnswered()
{
    QFETCH(bool, answerFirst);
    QFETCH(bool, destroy);
    publish(kLongPath);
    // Set before prevent(), so the answer is held until answer() is called.
    m_fake->holdReplies = true;

    auto sleep = std::make_unique<DisplaySleep>();
    sleep->prevent(QStringLiteral("Playing a video"));
    QTRY_COMPARE(m_fake->inhibits.size(), 1);
    if (answerFirst) {
        m_fake->answer();
        // The stand-in answers in order, so once the ping is back the cookie is in too.
        ping();
    }
    if (destroy)
        sleep.reset();
    else
        sleep->allow();
    // Sends nothing if the answer already went out. Otherwise the cookie arrives only now, after
    // allow() or even after the object is gone, and it still has to be given back.
    m_fake->answer();
    QTRY_COMPARE(m_fake->unInhibits, QList<uint>{m_fake->inhibits[0].cookie});
    QCOMPARE(m_fake->inhibits.size(), 1);
}

void TestDisplaySleep::twoObjectsHoldTheirOwnCookies()
{
    publish(kLongPath);
    DisplaySleep first;
    auto second = std::make_unique<DisplaySleep>();
    first.prevent(QStringLiteral("first"));
    // Waiting between the two requests fixes their order, so that inhibits[0] belongs to first and
    // inhibits[1] to second.
    QTRY_COMPARE(m_fake->inhibits.size(), 1);
    second->prevent(QStringLiteral("second"));
    QTRY_COMPARE(m_fake->inhibits.size(), 2);
    const uint firstCookie = m_fake->inhibits[0].cookie;
    const uint secondCookie = m_fake->inhibits[1].cookie;
    QVERIFY(firstCookie != secondCookie);

    second.reset();
    QTRY_COMPARE(m_fake->unInhibits, QList<uint>{secondCookie});
    // Destroying one object gives back its own cookie and leaves the other's request in force.
    QVERIFY(first.preventing());
    first.allow();
    QTRY_COMPARE(m_fake->unInhibits, (QList<uint>{secondCookie, firstCookie}));
}

void TestDisplaySleep::noServiceWarnsOnce()
{
    WarningCatcher warnings;
    WarningCatcher::lines.clear();
    DisplaySleep sleep;
    sleep.prevent(QStringLiteral("Playing a video"));
    // preventing() reports what was asked for, not whether a screen saver service agreed.
    QVERIFY(sleep.preventing());
    QTRY_COMPARE(WarningCatcher::lines.size(), 1);
    // The bus gives this error for a name that has no owner and that it cannot start a service
    // for.
    QVERIFY2(WarningCatcher::lines[0].contains(QStringLiteral("ServiceUnknown")), qPrintable(WarningCatcher::lines[0]));
    sleep.allow();
    QVERIFY(!sleep.preventing());

    // Nothing is left stuck: once the service is there, the next page is served.
    publish(kLongPath);
    sleep.prevent(QStringLiteral("Playing a video"));
    QTRY_COMPARE(m_fake->inhibits.size(), 1);
    // Still the single warning from the first attempt; the successful one adds none.
    QCOMPARE(WarningCatcher::lines.size(), 1);
    // The failed request brought no cookie, so the allow() after it had nothing to give back.
    QVERIFY(m_fake->unInhibits.isEmpty());
}

QTEST_GUILESS_MAIN(TestDisplaySleep)
#include "tst_displaysleep.moc"
