/*
 * Checks that a client already running takes over the routes of later launches instead of a second
 * window opening. The fixture listens on a socket whose path is derived from the runtime folder,
 * the profile path and the settings folder; child processes given the same three find it and hand
 * over a link, a --route or nothing. What arrives is read from the shared router's stack and the
 * window's visibility, and what is refused from the child's exit code and error line. Launches are
 * awaited in the event loop, because the serving side runs in this same thread.
 */
#include "app/SingleInstance.h"
#include "router/AppRoter.h"

#include <QFileOpenEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamrix;

namespace {

// The defaults describe a launch that did not end in time: -1 equals neither the 0 nor the 2 that
// the tests expect, so such a run cannot pass as a result.
struct ChildRun
{
    int exitCode = -1;
    QString err;
};

// Uses lstat(), so a symbolic link reports its own type and not its target's. On failure it
// returns 0, which also has no permission bits set; check the file type first, or a missing file
// looks like a private one.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Binds a Unix socket at `path` and closes it without removing the file, as a crash leaves it.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The address is zeroed and the last byte is never written, so the name stays null-terminated.
    // A path too long for sun_path would be cut and the socket bound under another name.
    std::memcpy(addr.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof(addr.sun_path) - 1));
    // bind() creates the file, and closing the descriptor does not remove it. Without a listen() a
    // later connect finds a file with nobody behind it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return bound;
}

} // namespace

// The first client is this test process (its router and a window); every later launch is
// the real client program, started with the same user, profile and settings folder.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_profile;
    // Where m_first listens. It is computed under the environment that launched children inherit,
    // so they arrive at the same path.
    QString m_socket;
    // Declared after m_home, so it is destroyed before the folder that holds its socket is
    // removed.
    SingleInstance m_first;
    QWindow m_window;

    // The runtime and settings folders must match this process's, since the socket path depends on
    // both; with a different one the child would find nobody and become a client of its own. The
    // offscreen platform lets it run without a display.
    QProcessEnvironment childEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TAMRIX_TOKEN_STORE"), QStringLiteral("file"));
        return env;
    }

    // Runs a second launch without blocking this thread: the first client must keep answering.
    ChildRun launch(const QStringList &arguments, const QString &profile = {})
    {
        QProcess child;
        child.setProcessEnvironment(childEnvironment());
        // Connected before start(), so that even a very quick exit is recorded.
        QSignalSpy finished(&child, &QProcess::finished);
        child.start(QStringLiteral(TAMRIX_CLIENT_BIN),
                    QStringList{QStringLiteral("--profile"), profile.isEmpty() ? m_profile : profile} + arguments);
        // wait() runs the event loop, which lets m_first accept and answer the child meanwhile.
        // QProcess::waitForFinished() here would block this thread, and the child would wait for
        // an answer that cannot come.
        if (!finished.wait(60000)) {
            child.kill();
            child.waitForFinished();
            return {};
        }
        return {child.exitCode(), QString::fromUtf8(child.readAllStandardError())};
    }

    // A profile the client starts with; its servers are nowhere, which the window survives.
    QString writeProfile(const QString &name) const
    {
        // Needed only where a launch becomes the window and really reads its profile. Returns an
        // empty string if the file cannot be opened for writing.
        const QString path = m_home.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        const QString nowhere = QStringLiteral("https://127.0.0.1:9/");
        const QJsonObject profile{
            {"api_base_url", nowhere},
            {"static_base_url", nowhere},
            {"report_base_url", nowhere},
            {"ca_file", ""},
            {"scramble_key", "24b8182f9e1d41da85e9b692e194edb3"},
            {"empty_sentinels", QJsonArray{"W10=", "bnVsbA=="}},
            {"api_app_id", "2690"},
            {"api_app_key_parts", QJsonArray{"d1667f", "5cae32c4b", "0884cdfb6", "be025301"}},
            {"report_app_id", "47726078"},
            {"report_secret", "BF1B88B3746596D80D358843CFB94243"},
            {"base64_alphabet", "YdmU+qAvn8KrTDZNsLXb92Mzu1p7WB0y/4cJkeal6GxPCS3FQjEOwI5iVohgRfHt="},
            {"captcha_serial_id", "8lskfitn6x4an"},
        };
        file.write(QJsonDocument(profile).toJson());
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString runtime = m_home.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime));
        // Owner-only rights are set explicitly, because mkpath() alone leaves them to the
        // process's umask.
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Both variables must be set before socketPathFor() is called, as its result changes with
        // them.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        // Forwarding happens before the profile is read: it need not exist.
        m_profile = m_home.filePath(QStringLiteral("profile.json"));

        QString why;
        m_socket = SingleInstance::socketPathFor(m_profile, &why);
        QVERIFY2(!m_socket.isEmpty(), qPrintable(why));
        // From here on m_first serves for the whole run, so the launches below have somebody to
        // hand over to. The empty second argument means that this start brings no route.
        QCOMPARE(m_first.start(m_socket, QString()), SingleInstance::Outcome::Serving);
        m_first.deliverTo(&m_window);
    }

    // Runs before each test function and each data row. The router and the window are shared by
    // the whole run, so without this a route opened by one row would still be on the stack in the
    // next.
    void init()
    {
        AppRoter::router()->reset();
        m_window.hide();
    }

    void forwardsItsRoute_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("link to a title") << QStringList{"tamrix:/movieDetail?id=7"}
                                         << QStringList{"/index", "/movieDetail?id=7"};
        QTest::newRow("link to an episode, empty authority") << QStringList{"tamrix:///player?id=7&curKisimIndex=2"}
                                                             << QStringList{"/index", "/player?id=7&curKisimIndex=2"};
        QTest::newRow("--route") << QStringList{"--route", "/movieDetail?id=9&setIndex=2"}
                                 << QStringList{"/index", "/movieDetail?id=9&setIndex=2"};
        // A launch without arguments still has to bring up the window, while the stack stays at
        // the home page.
        QTest::newRow("nothing: only the window") << QStringList{} << QStringList{"/index"};
    }
    void forwardsItsRoute()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, stack);
        // Makes sure that the visibility checked at the end comes from this launch and not from an
        // earlier row.
        QVERIFY(!m_window.isVisible());
        const ChildRun second = launch(arguments);
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        // The first client opened the route before it answered, so it is there already.
        QCOMPARE(AppRoter::router()->stack(), stack);
        QVERIFY(m_window.isVisible());
    }

    // The rows cover both places where a route can be turned down. The test body treats them
    // alike, because the user should get the same exit code and the same kind of message from
    // either.
    void refusesAndOpensNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("why");
        // Refused by the second launch before it reaches the first.
        QTest::newRow("unknown route in a link") << QStringList{"tamrix:/nowhere?id=1"} << "not a known route";
        QTest::newRow("letters for the id") << QStringList{"tamrix:/movieDetail?id=abc"} << "whole number";
        QTest::newRow("two links") << QStringList{"tamrix:/movieDetail?id=7", "tamrix:/movieDetail?id=8"}
                                   << "one tamrix: address at a time";
        QTest::newRow("link and --route")
            << QStringList{"tamrix:/movieDetail?id=7", "--route", "/movieDetail?id=8"} << "not both";
        // Refused by the running client, which checks what it is handed.
        QTest::newRow("unknown --route") << QStringList{"--route", "/nowhere"} << "refused \"/nowhere\"";
        QTest::newRow("--route with a bad value")
            << QStringList{"--route", "/player?id=7&curKisimIndex=x"} << "whole number";
    }
    void refusesAndOpensNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, why);
        const ChildRun bad = launch(arguments);
        QCOMPARE(bad.exitCode, 2);
        // Trimming removes the final line break, so a line break that is still inside means that
        // more than one line was printed.
        const QString line = bad.err.trimmed();
        QVERIFY2(line.startsWith(QLatin1String("tamrix: ")) && !line.contains(u'\n'), qPrintable(bad.err));
        QVERIFY2(line.contains(why), qPrintable(line));
        // A good launch after it gets through; had the bad one opened anything, it would be below.
        const ChildRun good = launch({QStringLiteral("tamrix:/movieDetail?id=3")});
        QVERIFY2(good.exitCode == 0, qPrintable(good.err));
        // The comparison is exact. If the refused "/movieDetail?id=7" had been opened, it would
        // show up here as an additional entry or in place of the expected ones.
        QCOMPARE(AppRoter::router()->stack(), (QStringList{"/index", "/movieDetail?id=3"}));
    }

    void socketIsPrivateToTheUser()
    {
        const QString dir = QFileInfo(m_socket).path();
        QVERIFY(S_ISDIR(modeOf(dir)));
        // Exactly 0700 is required of the folder, while the socket below only has to give nothing
        // to group and others.
        QCOMPARE(modeOf(dir) & 0777, mode_t(0700));
        // The type check comes first because modeOf() returns 0 for a missing file, which alone
        // would satisfy the permission check after it.
        QVERIFY(S_ISSOCK(modeOf(m_socket)));
        QCOMPARE(modeOf(m_socket) & 077, mode_t(0));
        if (::geteuid() != 0)
            QSKIP("trying it as another user needs root");
        // As another user: the folder does not even let it reach the socket.
        const QByteArray path = QFile::encodeName(m_socket);
        // The change of user happens in a child process, since root rights given up here could not
        // be regained for the rest of the tests. The path is encoded before the fork, so the child
        // needs nothing but system calls.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The group has to be changed first: after setuid() the process no longer has the
            // right to call setgid(). The child ends with _exit(), which skips the exit handlers
            // and stream flushing it inherited from the test. Its codes are 0 for access denied, 1
            // for connected, 2 for another error and 3 when the user could not be changed.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr = {};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof(addr.sun_path) - 1));
            const int rc = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
            ::_exit(rc == 0 ? 1 : errno == EACCES ? 0 : 2);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        // A child killed by a signal has no exit code, so this must hold before WEXITSTATUS is
        // read.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void refusesAFolderOthersCanReach_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("open to everyone") << "open";
        QTest::newRow("a link to elsewhere") << "symlink";
    }
    void refusesAFolderOthersCanReach()
    {
        QFETCH(QString, kind);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // This is the folder that socketPathFor() uses under the runtime folder. It is put there
        // beforehand, so the function meets one that it did not make itself.
        const QString planted = runtime.filePath(QStringLiteral("tamrix"));
        if (kind == QLatin1String("open")) {
            QVERIFY(QDir().mkpath(planted));
            // chmod() is not subject to the umask, so the folder really gets 0777.
            QVERIFY(::chmod(QFile::encodeName(planted).constData(), 0777) == 0);
        } else {
            // The target is a QTemporaryDir, which is private to its owner. The refusal must
            // therefore come from the link itself and not from the rights of the place it leads
            // to.
            QVERIFY(QFile::link(m_home.path(), planted));
        }
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QString why;
        const QString path = SingleInstance::socketPathFor(m_profile, &why);
        // Restored before the checks, because a failing QVERIFY2 returns from the function at once
        // and would leave the later tests with a runtime folder that is gone.
        qputenv("XDG_RUNTIME_DIR", saved);
        QVERIFY2(path.isEmpty(), qPrintable(path));
        QVERIFY2(why.contains(QLatin1String("not a folder private to this user")), qPrintable(why));
    }

    void keyedByProfileAndSettings()
    {
        QString why;
        // The same inputs must give the same path again, or a second launch could never find the
        // first.
        QCOMPARE(SingleInstance::socketPathFor(m_profile, &why), m_socket);
        QVERIFY(SingleInstance::socketPathFor(m_home.filePath(QStringLiteral("other.json")), &why) != m_socket);
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config2"))));
        const QString otherSettings = SingleInstance::socketPathFor(m_profile, &why);
        // Put back before the check for the same reason as in the test above: a failure returns
        // immediately.
        qputenv("XDG_CONFIG_HOME", saved);
        QVERIFY(otherSettings != m_socket);
    }

    void takesOverASocketLeftByACrash()
    {
        // Lies beside the real socket, in a folder already known to be acceptable, but under
        // another name, so m_first is not disturbed.
        const QString path = QFileInfo(m_socket).path() + QStringLiteral("/stale-test");
        QVERIFY(leaveStaleSocket(path));
        QVERIFY(QFileInfo::exists(path));
        SingleInstance next;
        // The leftover file would make a plain bind() fail with "address in use", so Serving shows
        // that it was recognised as dead and replaced.
        QCOMPARE(next.start(path, QString()), SingleInstance::Outcome::Serving);
        QCOMPARE(next.socketPath(), path);
    }

    // Two real launches started together with nobody running: exactly one becomes the window,
    // the other hands over to it. Their listen() is slowed down, so without a lock both would
    // find nobody and both listen.
    void twoLaunchesTogetherMakeOneWindow()
    {
        // A profile of its own gives the two launches a socket path that m_first does not serve;
        // otherwise both would simply hand over to this process.
        const QString profile = writeProfile(QStringLiteral("race.json"));
        QProcessEnvironment env = childEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TAMRIX_SLOW_LISTEN));
        env.insert(QStringLiteral("TAMRIX_TEST_LISTEN_DELAY_MS"), QStringLiteral("700"));
        // A sanitizer runtime would refuse to come after the preloaded library.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        QProcess first;
        QProcess second;
        // A failing check leaves the function early, and this guard still ends whatever is
        // running. It is declared after the two processes, so it runs before their destructors.
        const auto stop = qScopeGuard([&first, &second] {
            for (QProcess *p : {&first, &second}) {
                if (p->state() != QProcess::NotRunning) {
                    p->kill();
                    p->waitForFinished();
                }
            }
        });
        QSignalSpy firstDone(&first, &QProcess::finished);
        QSignalSpy secondDone(&second, &QProcess::finished);
        for (QProcess *p : {&first, &second}) {
            p->setProcessEnvironment(env);
            p->start(QStringLiteral(TAMRIX_CLIENT_BIN), {QStringLiteral("--profile"), profile});
        }
        QVERIFY(first.waitForStarted() && second.waitForStarted());

        // The one that hands over ends with 0; the other is the window and stays.
        QTRY_VERIFY_WITH_TIMEOUT(firstDone.count() + secondDone.count() >= 1, 30000);
        // Either may win the race, so the roles are assigned by who has finished. If the first has
        // ended, the second must be the window, and the other way round.
        QProcess &handedOver = firstDone.count() ? first : second;
        QProcess &window = firstDone.count() ? second : first;
        const QString err = QString::fromUtf8(handedOver.readAllStandardError());
        QCOMPARE(handedOver.exitStatus(), QProcess::NormalExit);
        QVERIFY2(handedOver.exitCode() == 0, qPrintable(err));
        QVERIFY2(window.state() == QProcess::Running, qPrintable(QString::fromUtf8(window.readAllStandardError())));
        // And it is the one listening: a third launch reaches it.
        const ChildRun third = launch({QStringLiteral("tamrix:/movieDetail?id=4")}, profile);
        QVERIFY2(third.exitCode == 0, qPrintable(third.err));
        QCOMPARE(window.state(), QProcess::Running);
    }

    // A client that takes the connection and never answers: the launch gives up with one
    // line and exit code 2, and opens no window of its own.
    void aPeerThatDoesNotAnswer()
    {
        const QString profile = m_home.filePath(QStringLiteral("silent.json"));
        QString why;
        const QString path = SingleInstance::socketPathFor(profile, &why);
        QVERIFY2(!path.isEmpty(), qPrintable(why));
        // It listens where a launch with this profile looks for a running client. A plain server
        // accepts the connection but does not write to it.
        QLocalServer silent;
        silent.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY2(silent.listen(path), qPrintable(silent.errorString()));
        int connections = 0;
        // The handler can run while launch() waits in the event loop. Taking out the pending
        // connections counts them without replying or closing them.
        connect(&silent, &QLocalServer::newConnection, &silent, [&silent, &connections] {
            while (silent.nextPendingConnection())
                ++connections;
        });
        const ChildRun run = launch({QStringLiteral("--route"), QStringLiteral("/movieDetail?id=7")}, profile);
        QCOMPARE(run.exitCode, 2);
        const QString line = run.err.trimmed();
        QVERIFY2(line == QLatin1String("tamrix: the running client did not answer"), qPrintable(run.err));
        // One connection means that the launch did not try again after the silence.
        QCOMPARE(connections, 1);
    }

    void opensLinksTheSystemHandsOver()
    {
        // How macOS passes a clicked link to a running application.
        QFileOpenEvent good(QUrl(QStringLiteral("tamrix:/movieDetail?id=5")));
        // sendEvent() returns only after the event has been handled, so the stack can be compared
        // without waiting.
        QCoreApplication::sendEvent(QCoreApplication::instance(), &good);
        QFileOpenEvent bad(QUrl(QStringLiteral("tamrix:/movieDetail?id=x")));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &bad);
        // The bad link was sent last: had it opened or reset anything, the stack left by id=5
        // would look different.
        QCOMPARE(AppRoter::router()->stack(), (QStringList{"/index", "/movieDetail?id=5"}));
        QVERIFY(m_window.isVisible());
    }
};

// The application object is created before the test object, which the QWindow member needs.
QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
