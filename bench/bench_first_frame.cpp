// Opening the player page in the signed-in client → the first video picture on its screen, next
// to mpv on the same HTTPS address → its first picture. Alternating, five runs each after one
// warm-up run each, against a reference service of its own; medians, their ratios and the parts
// of each figure. Then the client's peak RSS while it plays the 720P source for a few seconds.
// Needs a display (make bench gives Xvfb).
//
// Two figures, each with its own peer:
// - first_frame_ratio: the route opened in a client window that is already on screen (as a user
//   opens it from a title's page; `--route-when-shown`), against an mpv already running idle with
//   its window and OpenGL context up (`--idle --force-window=immediate`), told over its IPC socket
//   to `loadfile` the address, timed from that command to its first frame.
// - first_frame_ratio_at_startup: the route opened during start-up, which also waits for the
//   window's own first frame and start-up's other requests, against the mpv command line started
//   fresh on the address. Both timed by this program's clock from starting the process to the
//   line that reports the first frame on screen arriving on its output: loading the program,
//   its libraries and everything before the first frame counts on both sides.
//
// Where the clocks run for first_frame_ratio, and for the in-process parts printed beside the
// start-up figure:
// - client: its own "player-first-frame-ms: N", from pushing the route (before the page exists)
//   to the swap that put the first picture of the page's engine on screen.
// - mpv: its own "--msg-time" stamps. The end is "first video frame after restart shown", which
//   mpv logs once the VO has drawn and flipped the first frame, so it is the same "on screen"
//   moment, taken inside the process: neither pipe nor scheduling delay of this program counts.
//   The start is the core's creation (the fresh command line; process start is outside), or for
//   the idle mpv the "print-text" marker sent in the same write just before `loadfile`, which
//   mpv's core runs right before the load.
// mpv renders with `--vo=gpu --gpu-context=x11egl --gpu-sw=yes`: OpenGL on llvmpipe, the same
// renderer that libmpv's render API runs inside the client. Plain `--vo=gpu` refuses llvmpipe while
// probing ("suspected software renderer") and falls through to nothing; `--vo=x11` would scale in
// software into an XImage, a cheaper path than the client's. Sound as the client's engine has it:
// mpv's own choice of audio output (here it tries PipeWire, ALSA and JACK, finds none and goes on
// without sound, which costs both players the same; `--ao=null` would spare mpv alone). The start
// options that decide the first frame (decoding, ...) are the engine's own, given to mpv too.
#include "BenchStats.h"
#include "core/LocalStore.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileLinks.h"
#include "model/UserModel.h"
#include "player/MpvStartOptions.h"
#include "services/Movie.h"
#include "services/UserServer.h"
#include "support/DevServiceProcess.h"
#include "support/FutureWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tamrix;

namespace {

constexpr int kRuns = 5;
constexpr int kPlayMs = 4000;
constexpr qint64 kTitle = 1;
constexpr int kEpisode = 1;
const QString kMobile = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("tamrix123");

// Waiting on one process runs no event loop, so the reference service's log would go unread
// and, its pipe full, the service would stop answering: read it whenever we wait.
void drainService()
{
    QCoreApplication::processEvents();
}

struct ClientRun
{
    double ms = -1;            // what the client printed
    double sinceSpawnMs = -1;  // from starting the process to that line on its output
    double peakMiB = -1;       // after playing on for the asked time
    std::vector<double> marks; // ms from opening the page to each of kMarks; -1 when not seen
};

// The steps the client logs on its way to the first frame (debug lines, with the process clock).
const char *const kMarks[] = {"detail answered",      "sources answered",     "address answered",
                              "engine created",       "engine loadfile sent", "engine first frame decoded",
                              "first frame on screen"};

std::vector<double> marksOf(const QString &log)
{
    std::vector<double> marks(std::size(kMarks), -1.0);
    const QRegularExpression opened(QStringLiteral("^ *([0-9.]+) tamrix\\.player\\.page: page opened"),
                                    QRegularExpression::MultilineOption);
    const auto o = opened.match(log);
    if (!o.hasMatch())
        return marks;
    const double start = o.captured(1).toDouble();
    for (std::size_t i = 0; i < std::size(kMarks); ++i) {
        const QRegularExpression line(QStringLiteral("^ *([0-9.]+) tamrix\\.player(\\.page)?: ")
                                          + QRegularExpression::escape(QLatin1String(kMarks[i])),
                                      QRegularExpression::MultilineOption);
        // The first after the page opened (a prepared engine is created before the address).
        auto it = line.globalMatch(log, o.capturedStart());
        if (it.hasNext())
            marks[i] = (it.next().captured(1).toDouble() - start) * 1000.0;
    }
    return marks;
}

void printMarks(const char *who, const std::vector<ClientRun> &runs)
{
    std::printf("%s, medians from opening the page:", who);
    for (std::size_t i = 0; i < std::size(kMarks); ++i) {
        std::vector<double> at;
        for (const ClientRun &run : runs)
            at.push_back(run.marks.size() > i ? run.marks[i] : -1);
        std::printf("%s %s %.0f", i ? "," : "", kMarks[i], median(at));
    }
    std::printf(" ms\n");
}

// Starts the client on the player route and waits for its "player-first-frame-ms:" line; then lets
// it play on for `playMs` and reads its peak RSS. Kills it either way.
ClientRun runClient(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                    int playMs = 0)
{
    QProcess process;
    QProcessEnvironment withSteps = env;
    withSteps.insert(QStringLiteral("QT_LOGGING_RULES"),
                     QStringLiteral("tamrix.player.debug=true;tamrix.player.page.debug=true"));
    withSteps.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time process} %{category}: %{message}"));
    process.setProcessEnvironment(withSteps);
    QElapsedTimer spawn;
    spawn.start();
    process.start(program, arguments);
    ClientRun run;
    QByteArray out;
    const QRegularExpression line(QStringLiteral("player-first-frame-ms: (\\d+)"));
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning && run.ms < 0) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
        if (const auto m = line.match(QString::fromLatin1(out)); m.hasMatch()) {
            run.sinceSpawnMs = double(spawn.nsecsElapsed()) / 1e6;
            run.ms = m.captured(1).toDouble();
        }
        drainService();
    }
    if (run.ms >= 0 && playMs > 0) {
        const QDeadlineTimer playing(playMs);
        while (!playing.hasExpired() && process.state() != QProcess::NotRunning) {
            process.waitForFinished(50);
            drainService();
        }
        if (process.state() != QProcess::NotRunning)
            run.peakMiB = peakMiB(process.processId());
    }
    const QByteArray err = process.readAllStandardError();
    run.marks = marksOf(QString::fromLocal8Bit(err));
    if (run.ms < 0 || (playMs > 0 && run.peakMiB < 0))
        std::fprintf(stderr, "bench_first_frame: the client gave no first frame (or quit): %s\n",
                     err.right(1500).constData());
    process.kill();
    process.waitForFinished(5000);
    return run;
}

// What mpv is started with on both paths: the client's renderer, its start options, its trust.
QStringList mpvArguments(const QString &caFile)
{
    QStringList args = {QStringLiteral("--no-config"),          QStringLiteral("--vo=gpu"),
                        QStringLiteral("--gpu-context=x11egl"), QStringLiteral("--gpu-sw=yes"),
                        QStringLiteral("--tls-verify=yes"),     QStringLiteral("--tls-ca-file=") + caFile,
                        QStringLiteral("--msg-time"),           QStringLiteral("--msg-level=all=warn,cplayer=v")};
    for (const MpvOption &option : kMpvStartOptions)
        args << QStringLiteral("--%1=%2").arg(QLatin1String(option.name), QLatin1String(option.value));
    return args;
}

// mpv's own stamp of its first frame on screen in `log`, in ms; negative when absent.
double shownStamp(const QString &log)
{
    const QRegularExpression shown(
        QStringLiteral("^\\[\\s*([0-9.]+)\\] \\[cplayer\\] first video frame after restart shown"),
        QRegularExpression::MultilineOption);
    const auto m = shown.match(log);
    return m.hasMatch() ? m.captured(1).toDouble() * 1000.0 : -1;
}

struct MpvRun
{
    double stampMs = -1;      // mpv's own stamp of its first frame on screen (from its core's creation)
    double sinceSpawnMs = -1; // from starting the process to that line on its output
};

// The fresh command line; negative figures on failure.
MpvRun runMpv(const QString &url, const QString &caFile, const QProcessEnvironment &env)
{
    QProcess mpv;
    mpv.setProcessEnvironment(env);
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer spawn;
    spawn.start();
    mpv.start(QStringLiteral("mpv"), mpvArguments(caFile) + QStringList{QStringLiteral("--frames=1"), url});
    MpvRun run;
    QString out;
    const QDeadlineTimer deadline(30000);
    // Without a sound device mpv ends with an error status after the frame; the frame is what counts.
    while (!deadline.hasExpired() && run.stampMs < 0) {
        const bool running = mpv.state() != QProcess::NotRunning;
        if (running)
            mpv.waitForReadyRead(50);
        out += QString::fromLocal8Bit(mpv.readAll());
        run.stampMs = shownStamp(out);
        if (run.stampMs >= 0)
            run.sinceSpawnMs = double(spawn.nsecsElapsed()) / 1e6;
        else if (!running)
            break;
        drainService();
    }
    if (run.stampMs < 0) {
        std::fprintf(stderr, "bench_first_frame: mpv showed no frame: %s\n", qPrintable(out.right(1500)));
        run = MpvRun{};
    }
    mpv.kill();
    mpv.waitForFinished(5000);
    return run;
}

// One IPC request to a running mpv; its answer line, or empty.
QByteArray ask(QLocalSocket &socket, const QByteArray &request)
{
    socket.write(request + '\n');
    socket.flush();
    const QDeadlineTimer deadline(5000);
    QByteArray line;
    while (!deadline.hasExpired()) {
        if (socket.canReadLine()) {
            line = socket.readLine();
            // Skip events; the answer carries the request's id.
            if (line.contains("\"request_id\":7"))
                return line;
            continue;
        }
        socket.waitForReadyRead(50);
    }
    return {};
}

// The idle mpv with its window up, told to load the address: ms from the command to its
// first frame on screen, both by mpv's clock; negative on failure.
double runMpvIdle(const QString &url, const QString &caFile, const QProcessEnvironment &env)
{
    QTemporaryDir dir;
    const QString socketPath = dir.filePath(QStringLiteral("mpv.sock"));
    QProcess mpv;
    mpv.setProcessEnvironment(env);
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    mpv.start(QStringLiteral("mpv"),
              mpvArguments(caFile)
                  + QStringList{QStringLiteral("--idle=yes"), QStringLiteral("--force-window=immediate"),
                                QStringLiteral("--input-ipc-server=") + socketPath});
    const auto failed = [&mpv](const char *what) {
        std::fprintf(stderr, "bench_first_frame: idle mpv: %s: %s\n", what, mpv.readAll().right(1500).constData());
        mpv.kill();
        mpv.waitForFinished(5000);
        return -1.0;
    };
    QLocalSocket socket;
    const QDeadlineTimer up(20000);
    while (!up.hasExpired() && mpv.state() != QProcess::NotRunning) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(100))
            break;
        QThread::msleep(20);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return failed("no IPC socket");
    // Its window exists and OpenGL is up, as the client's window is when the route opens.
    bool windowUp = false;
    while (!up.hasExpired() && !windowUp) {
        windowUp =
            ask(socket, R"({"command":["get_property","vo-configured"],"request_id":7})").contains("\"data\":true");
        if (!windowUp)
            QThread::msleep(20);
    }
    if (!windowUp)
        return failed("its window never came up");
    // Let it draw its idle window once, as the client's window swapped its first frame.
    QThread::msleep(200);
    QByteArray orders = R"({"command":["print-text","bench-loadfile"]})";
    orders += "\n"
        + QJsonDocument(QJsonObject{{QStringLiteral("command"), QJsonArray{QStringLiteral("loadfile"), url}}})
              .toJson(QJsonDocument::Compact)
        + "\n";
    socket.write(orders);
    socket.flush();
    QString out;
    const QDeadlineTimer playing(30000);
    while (!playing.hasExpired() && mpv.state() != QProcess::NotRunning && shownStamp(out) < 0) {
        mpv.waitForReadyRead(50);
        drainService();
        out += QString::fromLocal8Bit(mpv.readAll());
        socket.readAll(); // events we do not need
    }
    const QRegularExpression marker(QStringLiteral("^\\[\\s*([0-9.]+)\\] bench-loadfile$"),
                                    QRegularExpression::MultilineOption);
    const auto m = marker.match(out);
    const double shown = shownStamp(out);
    socket.abort();
    mpv.kill();
    mpv.waitForFinished(5000);
    if (!m.hasMatch() || shown < 0) {
        std::fprintf(stderr, "bench_first_frame: idle mpv showed no frame: %s\n", qPrintable(out.right(1500)));
        return -1;
    }
    return shown - m.captured(1).toDouble() * 1000.0;
}

// Signs in through the service as the client's dialog does; the user and token land in the
// store (settings file and token file under XDG_CONFIG_HOME), where the client reads them.
bool signIn()
{
    const QFuture<QJsonObject> answer = UserServer::loginByPassword(kPassword, kMobile);
    if (!test::waitFor(answer, 20000) || test::failureOf(answer))
        return false;
    const QJsonObject envelope = answer.result();
    if (envelope.value(QLatin1String("code")).toInt() != 1)
        return false;
    const UserModelChangeEvent event(UserModel::fromJson(envelope.value(QLatin1String("data")).toObject()));
    if (!event.user || !event.user->id)
        return false;
    LocalStore::setUserId(*event.user->id);
    LocalStore::settings().sync();
    return true;
}

// The address the client plays for `quality`, asked as the page asks (the signed-in user's play token).
std::optional<QString> playUrl(const QString &quality)
{
    const QFuture<QJsonObject> answer = Movie::getUrlV4(kTitle, kEpisode, quality);
    if (!test::waitFor(answer, 20000) || test::failureOf(answer))
        return std::nullopt;
    const QJsonObject envelope = answer.result();
    const QJsonObject data = envelope.value(QLatin1String("data")).toObject();
    if (envelope.value(QLatin1String("code")).toInt() != 1
        || data.value(QLatin1String("quality")).toString() != quality)
        return std::nullopt;
    return Utile::getHandleSrc(data.value(QLatin1String("url")).toString());
}

int fail(const char *what)
{
    std::fprintf(stderr, "bench_first_frame: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Our own few requests need no trace among the results.
    QLoggingCategory::setFilterRules(QStringLiteral("tamrix.http.info=false"));
    // The client's names: the store below is the client's store.
    QCoreApplication::setOrganizationName(QStringLiteral("TamrixTV"));
    QCoreApplication::setApplicationName(QStringLiteral("tamrix"));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return fail("needs a display (run it under xvfb-run, as make bench does)");

    // A private home for the client, and for this process before it touches the store.
    QTemporaryDir home;
    if (!home.isValid())
        return fail("no temporary directory");
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(dir);
        qputenv(name, dir.toLocal8Bit());
    }
    qputenv("TAMRIX_TOKEN_STORE", "file");

    test::DevServiceProcess service;
    if (!service.start())
        return fail(qPrintable(service.errorString()));
    service.pointClientHere();
    LocalStore::initialize();
    if (!signIn())
        return fail("cannot sign in through the service");
    const std::optional<QString> url480 = playUrl(QStringLiteral("480P"));
    if (!url480)
        return fail("the service gave no 480P play address");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // make bench runs everything offscreen by default; the picture needs the real display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/../tamrix");
    const QStringList clientArgs = {QStringLiteral("--profile"), service.profilePath(), QStringLiteral("--route"),
                                    QStringLiteral("/player?id=%1&curKisimIndex=%2").arg(kTitle).arg(kEpisode),
                                    QStringLiteral("--first-frame-report")};
    const QString caFile = service.profile().caFile;

    // No stored quality: the page asks for 480P, the address mpv gets.
    std::printf("title %lld, episode %d, 480P: %s\n", static_cast<long long>(kTitle), kEpisode, qPrintable(*url480));
    // One unmeasured run each: disk and font caches are warm for every measured run.
    const QStringList shownArgs = clientArgs + QStringList{QStringLiteral("--route-when-shown")};
    if (runClient(client, shownArgs, env).ms < 0 || runClient(client, clientArgs, env).ms < 0
        || runMpv(*url480, caFile, env).stampMs < 0 || runMpvIdle(*url480, caFile, env) < 0)
        return 1;
    std::vector<double> clientMs, startupMs, mpvMs, idleMs, startupSpawnMs, mpvSpawnMs;
    std::vector<ClientRun> shownRuns, startupRuns;
    for (int i = 0; i < kRuns; ++i) {
        // Each client run next to its own peer, the order turning each run.
        ClientRun shown, atStart;
        MpvRun m;
        double idle = -1;
        if (i % 2 == 0) {
            shown = runClient(client, shownArgs, env);
            idle = runMpvIdle(*url480, caFile, env);
            atStart = runClient(client, clientArgs, env);
            m = runMpv(*url480, caFile, env);
        } else {
            idle = runMpvIdle(*url480, caFile, env);
            shown = runClient(client, shownArgs, env);
            m = runMpv(*url480, caFile, env);
            atStart = runClient(client, clientArgs, env);
        }
        const double c = shown.ms, s = atStart.ms;
        shownRuns.push_back(shown);
        startupRuns.push_back(atStart);
        if (c < 0 || m.stampMs < 0 || s < 0 || idle < 0)
            return 1;
        clientMs.push_back(c);
        idleMs.push_back(idle);
        startupMs.push_back(s);
        mpvMs.push_back(m.stampMs);
        startupSpawnMs.push_back(atStart.sinceSpawnMs);
        mpvSpawnMs.push_back(m.sinceSpawnMs);
        std::printf("run %d: client in a shown window %.0f ms, idle mpv loadfile %.0f ms; from process start: client "
                    "%.0f ms (%.0f from its route), fresh mpv %.0f ms (%.0f from its core's creation)\n",
                    i + 1, c, idle, atStart.sinceSpawnMs, s, m.sinceSpawnMs, m.stampMs);
        std::fflush(stdout);
    }
    const double clientMed = median(clientMs), startupMed = median(startupMs), mpvMed = median(mpvMs),
                 idleMed = median(idleMs);
    std::printf("median: client route -> first frame %.0f ms against idle mpv loadfile -> first frame %.0f ms; "
                "client route during start-up %.0f ms against fresh mpv core creation -> first frame %.0f ms\n",
                clientMed, idleMed, startupMed, mpvMed);
    std::printf("median from process start to the first frame on screen: client %.0f ms, fresh mpv %.0f ms\n",
                median(startupSpawnMs), median(mpvSpawnMs));
    printMarks("client in a shown window", shownRuns);
    printMarks("client at start-up", startupRuns);

    // The 720P source, as a user who chose it before would get it.
    LocalStore::setCurQualtyKey(QStringLiteral("720P"));
    LocalStore::settings().sync();
    const ClientRun playing = runClient(client, clientArgs, env, kPlayMs);
    if (playing.peakMiB < 0)
        return 1;
    std::printf("client playing 720P for %d s: peak RSS %.1f MiB\n", kPlayMs / 1000, playing.peakMiB);
    std::printf("bench: player_peak_rss_mib=%.1f\n", playing.peakMiB);
    std::printf("bench: first_frame_ratio_at_startup=%.2f\n", median(startupSpawnMs) / median(mpvSpawnMs));
    std::printf("bench: first_frame_ratio=%.2f\n", clientMed / idleMed);
    return 0;
}
