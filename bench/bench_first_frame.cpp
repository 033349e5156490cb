// Opening the player page in the signed-in client → the first video picture on its screen, next
// to the mpv command line on the same HTTPS address → the first picture in a window of its own.
// Alternating, five runs each after one warm-up run each, against a reference service of its own;
// medians and their ratio. Then the client's peak RSS while it plays the 720P source for a few
// seconds. Needs a display (make bench gives Xvfb).
//
// The client is timed two ways: with the route opened in a window that is already on screen (as a
// user opens it from a title's page; `--route-when-shown`), which is the figure set against mpv,
// and with the route opened during start-up, which also waits for the window's own first frame
// (160 ms of OpenGL set-up on llvmpipe that block the UI thread) and start-up's other requests.
//
// Where the clocks run:
// - client: its own "player-first-frame-ms: N", from pushing the route (before the page exists)
//   to the swap that put the first picture of the page's engine on screen.
// - mpv: its own "--msg-time" stamp on "first video frame after restart shown". mpv's clock starts
//   as its player core is created, and it logs that line once the VO has drawn and flipped the
//   first frame (it waits for the VO before logging), so it is the same "on screen" moment, taken
//   inside the process: neither pipe nor scheduling delay of this program counts. Process start
//   and exit (`--frames=1` quits after that frame) are outside both numbers.
// mpv renders with `--vo=gpu --gpu-context=x11egl --gpu-sw=yes`: OpenGL on llvmpipe, the same
// renderer that libmpv's render API runs inside the client. Plain `--vo=gpu` refuses llvmpipe while
// probing ("suspected software renderer") and falls through to nothing; `--vo=x11` would scale in
// software into an XImage, a cheaper path than the client's. Sound and decoding as the client's
// engine has them: mpv's own choice of audio output (here it tries PipeWire, ALSA and JACK, finds
// none and goes on without sound, which costs both players the same 100-150 ms; `--ao=null` would
// spare mpv alone), `--hwdec=auto-safe` and `--ytdl=no`.
#include "BenchStats.h"
#include "core/LocalStore.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileLinks.h"
#include "model/UserModel.h"
#include "services/Movie.h"
#include "services/UserServer.h"
#include "support/DevServiceProcess.h"
#include "support/FutureWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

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

struct ClientRun
{
    double ms = -1;      // what the client printed
    double peakMiB = -1; // after playing on for the asked time
};

// Starts the client on the player route and waits for its "player-first-frame-ms:" line; then lets
// it play on for `playMs` and reads its peak RSS. Kills it either way.
ClientRun runClient(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                    int playMs = 0)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ClientRun run;
    QByteArray out;
    const QRegularExpression line(QStringLiteral("player-first-frame-ms: (\\d+)"));
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning && run.ms < 0) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
        if (const auto m = line.match(QString::fromLatin1(out)); m.hasMatch())
            run.ms = m.captured(1).toDouble();
    }
    if (run.ms >= 0 && playMs > 0) {
        const QDeadlineTimer playing(playMs);
        while (!playing.hasExpired() && process.state() != QProcess::NotRunning)
            process.waitForFinished(int(playing.remainingTime()));
        if (process.state() != QProcess::NotRunning)
            run.peakMiB = peakMiB(process.processId());
    }
    if (run.ms < 0 || (playMs > 0 && run.peakMiB < 0))
        std::fprintf(stderr, "bench_first_frame: the client gave no first frame (or quit): %s\n",
                     process.readAllStandardError().right(1500).constData());
    process.kill();
    process.waitForFinished(5000);
    return run;
}

// mpv's own time stamp, in ms, of its first frame on screen; negative on failure.
double runMpv(const QString &url, const QString &caFile, const QProcessEnvironment &env)
{
    QProcess mpv;
    mpv.setProcessEnvironment(env);
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    mpv.start(QStringLiteral("mpv"),
              {QStringLiteral("--no-config"), QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-context=x11egl"),
               QStringLiteral("--gpu-sw=yes"), QStringLiteral("--hwdec=auto-safe"), QStringLiteral("--ytdl=no"),
               QStringLiteral("--frames=1"), QStringLiteral("--tls-verify=yes"),
               QStringLiteral("--tls-ca-file=") + caFile, QStringLiteral("--msg-time"),
               QStringLiteral("--msg-level=all=warn,cplayer=v"), url});
    const bool finished = mpv.waitForFinished(30000);
    const QString out = QString::fromLocal8Bit(mpv.readAll());
    const QRegularExpression shown(QStringLiteral("^\\[\\s*([0-9.]+)\\] \\[cplayer\\] first video frame after restart shown"),
                                   QRegularExpression::MultilineOption);
    const auto m = shown.match(out);
    // Without a sound device mpv ends with an error status after the frame; the frame is what counts.
    if (!finished || !m.hasMatch()) {
        std::fprintf(stderr, "bench_first_frame: mpv showed no frame: %s\n", qPrintable(out.right(1500)));
        mpv.kill();
        mpv.waitForFinished(5000);
        return -1;
    }
    return m.captured(1).toDouble() * 1000.0;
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
    if (envelope.value(QLatin1String("code")).toInt() != 1 || data.value(QLatin1String("quality")).toString() != quality)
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
        || runMpv(*url480, caFile, env) < 0)
        return 1;
    std::vector<double> clientMs, startupMs, mpvMs;
    for (int i = 0; i < kRuns; ++i) {
        const ClientRun c = runClient(client, shownArgs, env);
        const double m = runMpv(*url480, caFile, env);
        const ClientRun s = runClient(client, clientArgs, env);
        if (c.ms < 0 || m < 0 || s.ms < 0)
            return 1;
        clientMs.push_back(c.ms);
        mpvMs.push_back(m);
        startupMs.push_back(s.ms);
        std::printf("run %d: client %.0f ms (at start-up %.0f ms), mpv %.0f ms\n", i + 1, c.ms, s.ms, m);
        std::fflush(stdout);
    }
    const double clientMed = median(clientMs), startupMed = median(startupMs), mpvMed = median(mpvMs);
    std::printf("median: client route -> first frame %.0f ms (route opened during start-up %.0f ms), "
                "mpv -> first frame %.0f ms\n",
                clientMed, startupMed, mpvMed);

    // The 720P source, as a user who chose it before would get it.
    LocalStore::setCurQualtyKey(QStringLiteral("720P"));
    LocalStore::settings().sync();
    const ClientRun playing = runClient(client, clientArgs, env, kPlayMs);
    if (playing.peakMiB < 0)
        return 1;
    std::printf("client playing 720P for %d s: peak RSS %.1f MiB\n", kPlayMs / 1000, playing.peakMiB);
    std::printf("bench: player_peak_rss_mib=%.1f\n", playing.peakMiB);
    std::printf("bench: first_frame_ratio_at_startup=%.2f\n", startupMed / mpvMed);
    std::printf("bench: first_frame_ratio=%.2f\n", clientMed / mpvMed);
    return 0;
}
