// Raw text on the single-instance socket, both ways: what a later launch (or anything else
// able to connect) sends the running client, and what a running client answers a later
// launch. The running client answers one line or drops the peer and hands on only checked
// routes; a later launch takes only "ok" as handed over and prints no control characters.
#include "app/SingleInstance.h"
#include "core/RouteLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using tamrix::SingleInstance;

QTemporaryDir *folder = nullptr;
SingleInstance *running = nullptr;
QStringList received;

// A running client of the fuzzer's own: answers every launch with the bytes of the input.
std::mutex answerLock;
QByteArray answer;

void serveAnswers(int listener)
{
    for (;;) {
        const int peer = ::accept(listener, nullptr, nullptr);
        if (peer < 0)
            continue;
        char c = 0;
        while (::read(peer, &c, 1) == 1 && c != '\n') {}
        QByteArray bytes;
        {
            const std::lock_guard<std::mutex> hold(answerLock);
            bytes = answer;
        }
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(peer, bytes.constData() + sent, size_t(bytes.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(peer);
    }
}

QString startAnswerer()
{
    const QString path = folder->filePath(QStringLiteral("answerer"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(listener, 8) != 0)
        __builtin_trap();
    std::thread(serveAnswers, listener).detach();
    return path;
}

QString answererPath;

bool hasControl(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// The input as a launch's message to the running client.
void sendToRunning(const QByteArray &bytes)
{
    received.clear();
    QLocalSocket socket;
    socket.connectToServer(running->socketPath());
    if (!socket.waitForConnected(2000))
        __builtin_trap();
    socket.write(bytes);
    socket.flush();
    // Without a whole line the running client waits for more: hang up instead of waiting.
    if (!bytes.left(4096).contains('\n') && bytes.size() < 4096) {
        socket.disconnectFromServer();
        QCoreApplication::processEvents();
        if (!received.isEmpty())
            __builtin_trap();
        return;
    }
    QEventLoop loop;
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, [&loop] { loop.exit(1); });
    if (socket.state() != QLocalSocket::UnconnectedState && loop.exec() != 0)
        __builtin_trap(); // neither an answer nor a dropped line
    const QByteArray reply = socket.readAll();
    if (reply.isEmpty()) // dropped: too long without an end of line
        return;
    if (!reply.endsWith('\n') || reply.count('\n') != 1)
        __builtin_trap();
    if (reply == "ok\n") {
        if (received.size() != 1)
            __builtin_trap();
        const QString route = received.constFirst();
        if (!route.isEmpty() && tamrix::RouteLink::checkRoute(route).route != route)
            __builtin_trap();
    } else if (!reply.startsWith("refused ") || !received.isEmpty()) {
        __builtin_trap();
    }
}

// The input as the running client's answer to this launch.
void answerLaunch(const QByteArray &bytes)
{
    {
        const std::lock_guard<std::mutex> hold(answerLock);
        answer = bytes;
    }
    SingleInstance launch;
    const SingleInstance::Outcome outcome = launch.start(answererPath, QStringLiteral("/detail?id=1"));
    const bool ok = QString::fromUtf8(bytes.left(4096).split('\n').constFirst()).trimmed() == QLatin1String("ok");
    if (outcome == SingleInstance::Outcome::Forwarded) {
        if (!ok)
            __builtin_trap();
    } else if (outcome != SingleInstance::Outcome::Refused || hasControl(launch.message())) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz_instance-XXXXXX"));
    running = new SingleInstance;
    if (running->start(folder->filePath(QStringLiteral("running")), QString()) != SingleInstance::Outcome::Serving)
        __builtin_trap();
    QObject::connect(running, &SingleInstance::routeReceived, [](const QString &route) { received << route; });
    answererPath = startAnswerer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    sendToRunning(bytes);
    answerLaunch(bytes);
    return 0;
}
