// After a whole session (sign-in by password, browsing, playing, sign-out) the token and the
// password are nowhere on the console, in the settings or in the caches. The session is
// driven through the same models the windows use, in this process, with the console as the
// client prints it (the request trace included) caught from the standard error stream.
#include "config/AppFonts.h"
#include "core/AppState.h"
#include "core/LocalStore.h"
#include "core/TokenStore.h"
#include "core/UtileStore.h"
#include "dialogs/LoginContinerModel.h"
#include "dialogs/UserContinerModel.h"
#include "net/HttpTraceOutput.h"
#include "pages/index/DiyIndexPageModel.h"
#include "pages/player/MoviePlayerV3Model.h"
#include "player/DiyPlayer.h"
#include "services/Movie.h"
#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"
#include "support/FutureWait.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace tamrix;

namespace {

const QString kMobile = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("tamrix123");

// Writes every message to the standard error stream as Qt's own handler does.
void toConsole(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// The standard error stream goes to a file while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
        m_previous = qInstallMessageHandler(&toConsole);
    }
    ~ConsoleCapture() { stop(); }

    QString stop()
    {
        if (m_saved >= 0) {
            qInstallMessageHandler(m_previous);
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
            m_file.seek(0);
            m_text = QString::fromUtf8(m_file.readAll());
        }
        return m_text;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QtMessageHandler m_previous = nullptr;
    QString m_text;
};

} // namespace

class TestSessionSecrets : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    test::DevServiceProcess m_service;

    // Whether a file lies under the folder the test scans (links resolved).
    bool insideHome(const QString &path) const
    {
        const QString home = QFileInfo(m_home.path()).canonicalFilePath();
        const QString dir = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
        return !home.isEmpty() && QString(dir + QLatin1Char('/')).startsWith(QString(home + QLatin1Char('/')));
    }

    static bool fileHolds(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The client's own places, not the test mode's: what a user's machine would keep.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toLocal8Bit());
        qputenv("TAMRIX_TOKEN_STORE", "file");
        QCoreApplication::setOrganizationName(QStringLiteral("TamrixTV"));
        QCoreApplication::setApplicationName(QStringLiteral("tamrix"));
        LocalStore::initialize();
        // Offscreen there is no OpenGL: the engine plays without a picture.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        AppFonts::install();
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        m_service.pointClientHere();
    }

    void noSecretLeftBehind()
    {
        ConsoleCapture console;
        installHttpTraceOutput();

        // Sign-in by password, as the dialog does it.
        QString token;
        {
            LoginContinerModel login;
            QSignalSpy signedIn(&login, &LoginContinerModel::signedIn);
            login.setPhone(kMobile);
            login.setPassword(kPassword);
            login.passwordLogin();
            QVERIFY(signedIn.wait(20000));
            token = Utile::getToken();
            QVERIFY(token.size() >= 8);
            LocalStore::setUserId(AppState::currentUserId());
        }
        // The token file is one the scan below reads: it holds the token now.
        const QString tokenFile = TokenStore::fallbackFilePath();
        QVERIFY2(insideHome(tokenFile), qPrintable(tokenFile));
        QTRY_VERIFY(fileHolds(tokenFile, token.toUtf8()));

        // Browsing: a home feed and a title.
        {
            DiyIndexPageModel feed;
            QSignalSpy refreshed(&feed, &DiyIndexPageModel::refreshed);
            feed.refresh();
            QVERIFY(refreshed.wait(20000));
            QVERIFY(test::waitFor(Movie::getDetailV5(1), 20000));
        }

        // Playing: an episode until its first progress report is answered.
        {
            QQuickWindow window;
            window.resize(480, 270);
            auto *view = new DiyPlayer(window.contentItem());
            MoviePlayerV3Model player;
            player.setRoute(QStringLiteral("/player?id=1&curKisimIndex=2"));
            player.setView(view);
            QSignalSpy answered(&player, &MoviePlayerV3Model::reportAnswered);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            player.start();
            QVERIFY(answered.wait(20000));
            QTRY_VERIFY_WITH_TIMEOUT(player.positionSeconds() >= 1, 20000);
            player.dispose();
        }

        // Sign-out from the user centre.
        {
            UserContinerModel centre;
            centre.signOut();
            QVERIFY(Utile::getToken().isEmpty());
        }
        LocalStore::settings().sync();

        const QString printed = console.stop();
        // The console was caught: the request trace is in it, with the token's place masked.
        QVERIFY(printed.contains(QLatin1String("----path--:/api/loginV2/loginByPhone------")));
        QVERIFY(printed.contains(QLatin1String("----path--:/api/movieController/getUrlV4------")));
        QVERIFY2(!printed.contains(token), "the token was printed");
        QVERIFY2(!printed.contains(kPassword), "the password was printed");
        // What goes out in its place opens the account as well.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(kPassword.toUtf8(), QCryptographicHash::Md5).toHex());
        QVERIFY2(!printed.contains(digest), "the password's digest was printed");

        // Every file the client keeps: settings, caches, anything else under its folders.
        int files = 0;
        QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QByteArray bytes = file.readAll();
            ++files;
            QVERIFY2(!bytes.contains(token.toUtf8()), qPrintable(file.fileName() + QLatin1String(" holds the token")));
            QVERIFY2(!bytes.contains(kPassword.toUtf8()) && !bytes.contains(digest.toLatin1()),
                     qPrintable(file.fileName() + QLatin1String(" holds the password")));
        }
        QVERIFY(QFile::exists(LocalStore::settings().fileName()));
        QVERIFY2(insideHome(LocalStore::settings().fileName()), qPrintable(LocalStore::settings().fileName()));
        QVERIFY(files >= 1);
    }
};

QTEST_MAIN(TestSessionSecrets)
#include "tst_sessionsecrets.moc"
