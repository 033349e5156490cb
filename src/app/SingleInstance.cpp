#include "app/SingleInstance.h"

#include "core/RouteLink.h"
#include "core/ServiceProfile.h"
#include "router/AppRoter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tamrix {

namespace {

// A route is far shorter; a peer that sends more is not one of ours.
constexpr qint64 kMaxMessage = 4096;
// Only as long as a busy running client may need to take the line and answer.
constexpr int kAnswerWaitMs = 5000;
// A launch holding the lock may itself wait that long twice (to connect, for the answer).
constexpr int kLockWaitMs = 3 * kAnswerWaitMs;

// Beside the socket; a pipe name (Windows) has no folder, so its lock goes to the temporary one.
QString lockPathFor(const QString &socketPath)
{
    const QString name = socketPath + QStringLiteral(".lock");
    return QFileInfo(socketPath).isAbsolute() ? name : QDir::temp().filePath(name);
}

QString instanceKey(const QString &profilePath)
{
    const QFileInfo profile(profilePath);
    const QString canonical = profile.exists() ? profile.canonicalFilePath() : profile.absoluteFilePath();
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QByteArray hash =
        QCryptographicHash::hash((canonical + u'\n' + settings).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(16));
}

#ifdef Q_OS_UNIX
// The folder the socket lives in: made 0700 if new, and refused unless it is a real folder
// of this user that nobody else can enter.
bool ensurePrivateDir(const QString &dir, QString *why)
{
    const QByteArray path = QFile::encodeName(dir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("cannot make %1").arg(dir);
        return false;
    }
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0) {
        *why = QStringLiteral("%1 is not a folder private to this user").arg(dir);
        return false;
    }
    return true;
}
#endif

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
}

QString SingleInstance::socketPathFor(const QString &profilePath, QString *why)
{
    const QString name = QStringLiteral("tamrix-") + instanceKey(profilePath);
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString dir = !runtime.isEmpty() && QFileInfo(runtime).isDir()
        ? QString(runtime + QStringLiteral("/tamrix"))
        : QString(QDir::tempPath() + QStringLiteral("/tamrix-") + QString::number(::geteuid()));
    if (!ensurePrivateDir(dir, why))
        return {};
    return dir + u'/' + name;
#else
    // A named pipe; UserAccessOption limits it to this user.
    Q_UNUSED(why);
    return name + u'-' + qEnvironmentVariable("USERNAME");
#endif
}

std::optional<int> SingleInstance::claim(const QString &profileGiven, const QString &route)
{
    QString why;
    const QString path = socketPathFor(ServiceProfile::resolvePath(profileGiven), &why);
    const Outcome outcome = path.isEmpty() ? Outcome::Alone : start(path, route);
    switch (outcome) {
    case Outcome::Forwarded:
        return 0;
    case Outcome::Refused:
        std::fprintf(stderr, "tamrix: %s\n", qPrintable(m_message));
        return 2;
    case Outcome::Alone:
        std::fprintf(stderr, "tamrix: running without the one-window check: %s\n",
                     qPrintable(path.isEmpty() ? why : m_message));
        return std::nullopt;
    case Outcome::Serving:
        break;
    }
    return std::nullopt;
}

SingleInstance::Outcome SingleInstance::start(const QString &socketPath, const QString &route)
{
    // Asking and taking over are one step for every launch of this user: two launches started
    // together would otherwise both find nobody there and both listen, since listen() puts its
    // socket in place over whatever file is there. The lock goes with the process if it dies.
    const QString lockPath = lockPathFor(socketPath);
    QLockFile lock(lockPath);
    if (!lock.tryLock(kLockWaitMs)) {
        m_message = QStringLiteral("cannot take %1 (error %2)").arg(lockPath).arg(int(lock.error()));
        return Outcome::Alone;
    }
    if (const auto outcome = forward(socketPath, route))
        return *outcome;
    // Nobody answers there: a socket file left by a client that crashed goes.
    QLocalServer::removeServer(socketPath);
    if (listen(socketPath))
        return Outcome::Serving;
    m_message = QStringLiteral("cannot listen on %1: %2").arg(socketPath, m_server.errorString());
    return Outcome::Alone;
}

std::optional<SingleInstance::Outcome> SingleInstance::forward(const QString &socketPath, const QString &route)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kAnswerWaitMs))
        return std::nullopt;
    socket.write(route.toUtf8() + '\n');
    socket.flush();
    while (!socket.canReadLine() && socket.bytesAvailable() < kMaxMessage) {
        if (!socket.waitForReadyRead(kAnswerWaitMs)) {
            m_message = QStringLiteral("the running client did not answer");
            return Outcome::Refused;
        }
    }
    const QString answer = QString::fromUtf8(socket.readLine(kMaxMessage)).trimmed();
    if (answer == QLatin1String("ok"))
        return Outcome::Forwarded;
    const QString why = answer.startsWith(QLatin1String("refused ")) ? answer.mid(8) : answer;
    m_message = QStringLiteral("the running client refused \"%1\": %2")
                    .arg(RouteLink::printable(route), RouteLink::printable(why));
    return Outcome::Refused;
}

bool SingleInstance::listen(const QString &socketPath)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socketPath))
        return false;
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection())
            serve(peer);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket *peer)
{
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // A peer that connects and says nothing is dropped.
    QTimer::singleShot(kAnswerWaitMs, peer, [peer] { peer->abort(); });
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() >= kMaxMessage)
                peer->abort();
            return;
        }
        const QString route = QString::fromUtf8(peer->readLine(kMaxMessage)).trimmed();
        QByteArray answer = "ok\n";
        if (route.isEmpty()) {
            Q_EMIT routeReceived(QString());
        } else if (const RouteLink::Checked checked = RouteLink::checkRoute(route); checked.ok()) {
            Q_EMIT routeReceived(checked.route);
        } else {
            answer = "refused " + checked.error.toUtf8() + '\n';
        }
        peer->write(answer);
        peer->flush();
        peer->disconnectFromServer();
    });
}

void SingleInstance::deliverTo(QWindow *window)
{
    m_window = window;
    QCoreApplication::instance()->installEventFilter(this);
    connect(this, &SingleInstance::routeReceived, this, [this](const QString &route) {
        if (m_window) {
            if (m_window->windowStates() & Qt::WindowMinimized)
                m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
            // show() on a visible window would drop full screen; only a hidden one needs it.
            if (!m_window->isVisible())
                m_window->show();
            m_window->raise();
            m_window->requestActivate();
        }
        if (!route.isEmpty())
            AppRoter::router()->push(route);
    });
}

bool SingleInstance::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FileOpen)
        return QObject::eventFilter(watched, event);
    const QUrl url = static_cast<QFileOpenEvent *>(event)->url();
    if (url.scheme().compare(RouteLink::scheme, Qt::CaseInsensitive) != 0)
        return QObject::eventFilter(watched, event);
    const RouteLink::Checked checked = RouteLink::fromAddress(url.toString(QUrl::FullyEncoded));
    if (checked.ok())
        Q_EMIT routeReceived(checked.route);
    else
        std::fprintf(stderr, "tamrix: refused %s: %s\n", qPrintable(RouteLink::printable(url.toString())),
                     qPrintable(checked.error));
    return true;
}

} // namespace tamrix
