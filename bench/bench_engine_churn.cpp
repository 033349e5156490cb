// Switching episodes again and again in one player page: each switch replaces the engine,
// and the old one must go with everything it held. After every switch only one engine may
// be alive; the resident memory after the 200th switch is compared with after the 10th.
#include "PlayerRig.h"

#include "app/MallocArenas.h"

#include "player/ExtVideo.h"
#include "player/MpvCore.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <clocale>
#include <cstdio>

using namespace tamrix;

namespace {

constexpr int kSwitches = 200;
constexpr int kBaselineSwitch = 10;

int fail(const char *why)
{
    std::fprintf(stderr, "bench_engine_churn: %s\n", why);
    return 1;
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

    double baseline = -1;
    int worstAlive = 0;
    for (int i = 1; i <= kSwitches; ++i) {
        const int episode = rig.model->curKisimIndex() % episodes + 1;
        rig.model->onKisimPress(episode);
        if (!bench::waitFor([&] { return rig.initialized >= i + 1; }, 30000)) {
            std::fprintf(stderr, "switch %d: engine %d did not start\n", i, i + 1);
            return 1;
        }
        worstAlive = std::max(worstAlive, MpvCore::liveCount());
        if (i == kBaselineSwitch || i == kSwitches || i % 50 == 0) {
            // The replaced engine is let go on the next turns of the loop and the render thread.
            if (!bench::waitFor([] { return MpvCore::liveCount() == 1; }, 10000)) {
                std::fprintf(stderr, "switch %d: %d engines still alive\n", i, MpvCore::liveCount());
                return 1;
            }
            bench::settle(1000);
            const double rss = bench::rssMib();
            std::printf("switch %d: engines=%d rss_mib=%.1f\n", i, MpvCore::liveCount(), rss);
            std::fflush(stdout);
            if (i == kBaselineSwitch)
                baseline = rss;
            if (i == kSwitches) {
                std::printf("engines alive at most during a switch: %d\n", worstAlive);
                std::printf("bench: churn_rss_growth_mb=%.1f\n", rss - baseline);
            }
        }
    }
    rig.model->dispose();
    return 0;
}
