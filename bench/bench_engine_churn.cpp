// Switching episodes again and again in one player page: each switch replaces the engine,
// and the old one must go with everything it held. After every switch only one engine may
// be alive. Every ten switches the resident memory is read five times (the median counts),
// as the system sees it: no heap is handed back first, which the client never does either.
// The figure is the least-squares slope of those readings over switches 50 to 200, in MB per
// 100 switches: what keeps growing once the first switches have warmed the caches up.
#include "PlayerRig.h"

#include "BenchStats.h"
#include "app/MallocArenas.h"

#include "player/ExtVideo.h"
#include "player/MpvCore.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <QFile>
#include <QRegularExpression>

#include <clocale>
#include <cstdio>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace tamrix;

namespace {

constexpr int kSwitches = 200;
constexpr int kEvery = 10;
constexpr int kReadings = 5;
constexpr int kSlopeFrom = 50;

int fail(const char *why)
{
    std::fprintf(stderr, "bench_engine_churn: %s\n", why);
    return 1;
}

// Least-squares slope of y over x.
double slope(const std::vector<double> &x, const std::vector<double> &y)
{
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// Where the resident memory lies: anonymous (heap, stacks) or file-backed (library code), and
// how much of the heap is in use against free but still held. For reading the figure.
void printBreakdown(int at)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromLatin1(status.readAll());
    auto kib = [&](const char *name) {
        return QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s+(\\d+) kB"))
            .match(text)
            .captured(1)
            .toDouble();
    };
    double used = -1, held = -1;
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    used = double(info.uordblks + info.hblkhd) / 1048576.0;
    held = double(info.fordblks) / 1048576.0;
#endif
    std::printf("  at %d: anon_mib=%.1f file_mib=%.1f heap_used_mib=%.1f heap_free_held_mib=%.1f\n", at,
                kib("RssAnon") / 1024.0, kib("RssFile") / 1024.0, used, held);
}

} // namespace

int main(int argc, char *argv[])
{
    // As the client does at start.
    limitMallocArenas();
    ExtVideo::useOpenGl();
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QLoggingCategory::setFilterRules(QStringLiteral("tamrix.http.info=false\ntamrix.player.debug=false"));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return fail("needs a display (run it under xvfb-run, as make bench does)");

    bench::PlayerRig rig;
    if (const QString error = rig.start(QStringLiteral("/player?id=1&curKisimIndex=1")); !error.isEmpty())
        return fail(qPrintable(error));
    const int episodes = int(rig.model->setList().size());
    if (episodes < 2)
        return fail("the title has fewer than two episodes");

    int worstAlive = 0;
    std::vector<double> at, mb;
    double first = -1, last = -1;
    for (int i = 1; i <= kSwitches; ++i) {
        const int episode = rig.model->curKisimIndex() % episodes + 1;
        rig.model->onKisimPress(episode);
        if (!bench::waitFor([&] { return rig.initialized >= i + 1; }, 30000)) {
            std::fprintf(stderr, "switch %d: engine %d did not start\n", i, i + 1);
            return 1;
        }
        worstAlive = std::max(worstAlive, MpvCore::liveCount());
        if (i % kEvery != 0)
            continue;
        // The replaced engine is let go on the next turns of the loop and the render thread.
        if (!bench::waitFor([] { return MpvCore::liveCount() == 1; }, 10000)) {
            std::fprintf(stderr, "switch %d: %d engines still alive\n", i, MpvCore::liveCount());
            return 1;
        }
        // Five readings while the new episode plays on, a fifth of a second apart.
        std::vector<double> readings;
        for (int r = 0; r < kReadings; ++r) {
            bench::settle(200);
            readings.push_back(bench::residentMib());
        }
        const double rss = median(readings);
        std::printf("switch %d: engines=%d rss_mib=%.1f\n", i, MpvCore::liveCount(), rss);
        printBreakdown(i);
        std::fflush(stdout);
        if (first < 0)
            first = rss;
        last = rss;
        if (i >= kSlopeFrom) {
            at.push_back(double(i));
            mb.push_back(rss * 1.048576); // MiB to MB
        }
    }
    std::printf("engines alive at most during a switch: %d\n", worstAlive);
    std::printf("rss growth from switch %d to %d: %.1f MiB (untrimmed, for comparison)\n", kEvery, kSwitches,
                last - first);
    std::printf("bench: churn_rss_slope_mb_per_100=%.2f\n", slope(at, mb) * 100.0);
    rig.model->dispose();
    return 0;
}
