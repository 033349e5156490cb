// Time from creating the engine to its `initialize` event for a local HTTPS clip, next to a
// bare libmpv in this same process doing the same: created with the same start options, no
// picture (`vo=null`, as the engine without a surface), trusting the same CA, timed from
// mpv_create to its first frame decoded with the duration known (the engine's own end
// point). Alternating, medians, with the parts of each. Then the peak RSS of a separate
// process whose window plays the 720p clip.
#include "BenchStats.h"
#include "core/ServiceProfile.h"
#include "player/DiyPlayer.h"
#include "player/DiyPlayerController.h"
#include "player/ExtPlayerController.h"
#include "player/ExtVideo.h"
#include "player/MpvStartOptions.h"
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

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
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

struct Timed
{
    double total = -1; // create -> ready; negative on failure
    double started = -1, loadfile = -1, loaded = -1, restarted = -1;
};

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// From creating the engine to its initialize event, and the engine's own steps.
Timed timeEngine(const QUrl &url)
{
    QElapsedTimer clock;
    clock.start();
    ExtPlayerController engine(url);
    bool ready = false;
    QObject::connect(&engine, &ExtPlayerController::initialize, &engine, [&] { ready = true; });
    const QDeadlineTimer deadline(20000);
    while (!ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    Timed t;
    if (!ready)
        return t;
    t.total = msSince(clock);
    const ExtPlayerController::StartTimes &s = engine.startTimes();
    t.started = s.started;
    t.loadfile = s.loadfile;
    t.loaded = s.loaded;
    t.restarted = s.restarted;
    return t;
}

// The same with the bare library: mpv_create, options, initialise, loadfile, and waiting on
// its events until the first frame is decoded and the duration known.
Timed timeBareMpv(const QUrl &url, const QString &caFile)
{
    QElapsedTimer clock;
    clock.start();
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return {};
    for (const MpvOption &option : kMpvStartOptions)
        mpv_set_option_string(mpv, option.name, option.value);
    const QByteArray ca = caFile.toLocal8Bit();
    mpv_set_option_string(mpv, "tls-verify", "yes");
    mpv_set_option_string(mpv, "tls-ca-file", ca.constData());
    mpv_set_option_string(mpv, "vo", "null");
    Timed t;
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return t;
    }
    mpv_observe_property(mpv, 1, "duration", MPV_FORMAT_DOUBLE);
    t.started = msSince(clock);
    const QByteArray address = url.toString(QUrl::FullyEncoded).toUtf8();
    const char *command[] = {"loadfile", address.constData(), nullptr};
    mpv_command_async(mpv, 0, command);
    t.loadfile = msSince(clock);
    bool haveDuration = false;
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && (t.restarted < 0 || !haveDuration)) {
        const mpv_event *event = mpv_wait_event(mpv, 1.0);
        if (event->event_id == MPV_EVENT_FILE_LOADED)
            t.loaded = msSince(clock);
        else if (event->event_id == MPV_EVENT_PLAYBACK_RESTART && t.loaded >= 0 && t.restarted < 0)
            t.restarted = msSince(clock);
        else if (event->event_id == MPV_EVENT_PROPERTY_CHANGE
                 && static_cast<mpv_event_property *>(event->data)->format == MPV_FORMAT_DOUBLE)
            haveDuration = true;
        else if (event->event_id == MPV_EVENT_END_FILE)
            break;
    }
    if (t.restarted >= 0 && haveDuration)
        t.total = msSince(clock);
    mpv_terminate_destroy(mpv);
    return t;
}

void printParts(const char *who, const std::vector<Timed> &runs)
{
    std::vector<double> started, toLoaded, toRestart, rest, total;
    for (const Timed &t : runs) {
        started.push_back(t.started);
        toLoaded.push_back(t.loaded - t.loadfile);
        toRestart.push_back(t.restarted - t.loaded);
        rest.push_back(t.total - t.restarted);
        total.push_back(t.total);
    }
    std::printf("%s: median %.1f ms (min %.1f, max %.1f) = mpv created and initialised %.1f, loadfile -> opened "
                "%.1f, opened -> first frame decoded %.1f, then ready %.1f\n",
                who, median(total), *std::min_element(total.begin(), total.end()),
                *std::max_element(total.begin(), total.end()), median(started), median(toLoaded), median(toRestart),
                median(rest));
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
    if (timeEngine(url).total < 0 || timeBareMpv(url, caFile).total < 0)
        return 1;
    std::vector<Timed> ours;
    std::vector<Timed> bare;
    for (int i = 0; i < kRuns; ++i) {
        // Alternating which goes first, so neither always runs right after the other.
        const bool oursFirst = i % 2 == 0;
        if (!oursFirst)
            bare.push_back(timeBareMpv(url, caFile));
        ours.push_back(timeEngine(url));
        if (oursFirst)
            bare.push_back(timeBareMpv(url, caFile));
        if (ours.back().total < 0 || bare.back().total < 0)
            return 1;
    }
    std::printf("720p clip over loopback HTTPS, %d runs each, alternating\n", kRuns);
    printParts("engine create -> initialize", ours);
    printParts("bare libmpv create -> first frame decoded and duration known", bare);
    std::vector<double> oursTotal, bareTotal;
    for (int i = 0; i < kRuns; ++i) {
        oursTotal.push_back(ours[i].total);
        bareTotal.push_back(bare[i].total);
    }
    const double oursMs = median(oursTotal);
    const double bareMs = median(bareTotal);

    const qint64 rssKib = childPeakRssKib(url, caFile);
    if (rssKib < 0)
        return 1;
    std::printf("window playing the 720p clip for %d s: peak RSS %.1f MiB\n", kPlayMs / 1000, double(rssKib) / 1024);
    std::printf("bench: engine_init_ratio=%.2f\n", oursMs / bareMs);
    return 0;
}
