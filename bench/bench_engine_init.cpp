// Time from creating the engine to its `initialize` event for a local HTTPS clip, next to
// the mpv command line showing one frame of the same address (`--vo=null --ao=null
// --frames=1`, trusting the same CA), alternating, medians. Then the peak RSS of a
// separate process whose window plays the 720p clip.
#include "BenchStats.h"
#include "core/ServiceProfile.h"
#include "player/DiyPlayer.h"
#include "player/DiyPlayerController.h"
#include "player/ExtPlayerController.h"
#include "player/ExtVideo.h"
#include "support/HttpsTestServer.h"
#include "support/StaticHttpsServer.h"
#include "support/TestClips.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tamrix;
using tamrix::test::HttpsTestServer;
using tamrix::test::StaticHttpsServer;
using tamrix::test::TestClips;

namespace {

constexpr int kRuns = 9;
constexpr int kPlayMs = 4000;

void trustTestCa(const QString &caFile)
{
    ServiceProfile profile;
    profile.caFile = caFile;
    ServiceProfile::setCurrent(profile);
}

// Milliseconds from creating the engine to its initialize event; negative on failure.
double timeEngine(const QUrl &url)
{
    QElapsedTimer clock;
    clock.start();
    ExtPlayerController engine(url);
    bool ready = false;
    QObject::connect(&engine, &ExtPlayerController::initialize, &engine, [&] { ready = true; });
    const QDeadlineTimer deadline(20000);
    while (!ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return ready ? ms : -1;
}

// Milliseconds for the mpv command line to open the address, show one frame and exit.
double timeMpvCli(const QUrl &url, const QString &caFile)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    mpv.start(QStringLiteral("mpv"), {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
                                      QStringLiteral("--frames=1"), QStringLiteral("--tls-verify=yes"),
                                      QStringLiteral("--tls-ca-file=") + caFile, url.toString()});
    if (!mpv.waitForFinished(20000) || mpv.exitCode() != 0) {
        std::fprintf(stderr, "mpv failed: %s\n", mpv.readAll().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

qint64 statusKib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QLatin1String(field) + QStringLiteral(":\\s+(\\d+) kB"));
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// The child: a window that plays the clip for a while, then its peak RSS.
int windowRss(int argc, char *argv[], const QUrl &url, const QString &caFile)
{
    ExtVideo::useOpenGl();
    QGuiApplication app(argc, argv);
    trustTestCa(caFile);
    QQuickWindow window;
    window.resize(1280, 720);
    window.show();
    auto *view = new DiyPlayer(url, {}, window.contentItem());
    bool ready = false;
    view->controller()->initialize(&window, [&] {
        ready = true;
        QTimer::singleShot(kPlayMs, &app, &QCoreApplication::quit);
    });
    QTimer::singleShot(30000, &app, [&] { app.exit(1); });
    if (app.exec() != 0 || !ready)
        return 1;
    std::printf("rss_peak_kib=%lld rss_now_kib=%lld\n", statusKib("VmHWM"), statusKib("VmRSS"));
    return 0;
}

// Runs this program again as the window child, under Xvfb when there is no display.
qint64 childPeakRssKib(const QUrl &url, const QString &caFile)
{
    QStringList args = {QStringLiteral("--window-rss"), url.toString(), caFile};
    QString program = QCoreApplication::applicationFilePath();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        args = QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"), program}
            + args;
        program = QStringLiteral("xvfb-run");
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.start(program, args);
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "window child failed: %s\n", child.readAllStandardError().right(2000).constData());
        return -1;
    }
    const QRegularExpression peak(QStringLiteral("rss_peak_kib=(\\d+) rss_now_kib=(\\d+)"));
    const QRegularExpressionMatch match = peak.match(QString::fromLatin1(child.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--window-rss") == 0)
        return windowRss(argc, argv, QUrl(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    if (const QString error = TestClips::ensure(TestClips::Clip::Hd720); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    StaticHttpsServer server(TestClips::directory());
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    const QString caFile = HttpsTestServer::trustedCaFile();
    trustTestCa(caFile);
    const QUrl url = server.urlOf(TestClips::fileName(TestClips::Clip::Hd720));

    // One of each first, so the file cache and the CA are warm for both.
    if (timeEngine(url) < 0 || timeMpvCli(url, caFile) < 0)
        return 1;
    std::vector<double> ours;
    std::vector<double> cli;
    for (int i = 0; i < kRuns; ++i) {
        ours.push_back(timeEngine(url));
        cli.push_back(timeMpvCli(url, caFile));
        if (ours.back() < 0 || cli.back() < 0)
            return 1;
    }
    const double oursMs = median(ours);
    const double cliMs = median(cli);
    std::printf("720p clip over loopback HTTPS, %d runs each, alternating\n", kRuns);
    std::printf("engine create -> initialize: median %.1f ms (min %.1f, max %.1f)\n", oursMs,
                *std::min_element(ours.begin(), ours.end()), *std::max_element(ours.begin(), ours.end()));
    std::printf("mpv --vo=null --ao=null --frames=1: median %.1f ms (min %.1f, max %.1f)\n", cliMs,
                *std::min_element(cli.begin(), cli.end()), *std::max_element(cli.begin(), cli.end()));

    const qint64 rssKib = childPeakRssKib(url, caFile);
    if (rssKib < 0)
        return 1;
    std::printf("window playing the 720p clip for %d s: peak RSS %.1f MiB\n", kPlayMs / 1000, double(rssKib) / 1024);
    std::printf("bench: engine_init_ratio=%.2f\n", oursMs / cliMs);
    return 0;
}
