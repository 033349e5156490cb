// Process start → first frame of the home feed with its posters shown, next to process
// start → first frame of a bare Qt Quick window with the same fonts. Alternating, five runs
// each after one warm-up run each, against a reference service of its own. Medians, their
// ratio and the ratio of the peak resident sizes. Needs a display (make bench gives Xvfb).
#include "BenchStats.h"
#include "support/DevServiceProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;

struct Run
{
    double ms = -1;
    double peakMiB = -1;
};

// Wall time from starting the program to its "first-frame-ms:" line; the program's peak RSS then.
Run timeProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Run run;
    QByteArray out;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
        if (out.contains("first-frame-ms:")) {
            run.ms = double(clock.nsecsElapsed()) / 1e6;
            run.peakMiB = peakMiB(process.processId());
            break;
        }
    }
    if (run.ms < 0)
        std::fprintf(stderr, "bench_startup: %s gave no first frame: %s\n", qPrintable(program),
                     process.readAllStandardError().right(400).constData());
    process.kill();
    process.waitForFinished(5000);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString client = dir + QStringLiteral("/../tamrix");
    const QString bare = dir + QStringLiteral("/startup_bare_window");

    tamrix::test::DevServiceProcess service;
    if (!service.start()) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen") && env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("TAMRIX_TOKEN_STORE"), QStringLiteral("file"));
    const QStringList clientArgs = {QStringLiteral("--profile"), service.profilePath(),
                                    QStringLiteral("--first-frame-report")};

    // One unmeasured run each: the picture cache and the font cache are warm for every measured run.
    timeProgram(client, clientArgs, env);
    timeProgram(bare, {}, env);

    std::vector<double> appMs, bareMs, appRss, bareRss;
    for (int i = 0; i < kRuns; ++i) {
        const Run a = timeProgram(client, clientArgs, env);
        const Run b = timeProgram(bare, {}, env);
        if (a.ms < 0 || b.ms < 0)
            return 1;
        appMs.push_back(a.ms);
        bareMs.push_back(b.ms);
        appRss.push_back(a.peakMiB);
        bareRss.push_back(b.peakMiB);
        std::printf("run %d: home feed %.0f ms (%.0f MiB), bare window %.0f ms (%.0f MiB)\n", i + 1, a.ms,
                    a.peakMiB, b.ms, b.peakMiB);
    }
    const double appMed = median(appMs), bareMed = median(bareMs);
    const double appPeak = *std::max_element(appRss.begin(), appRss.end());
    const double barePeak = *std::max_element(bareRss.begin(), bareRss.end());
    std::printf("median: home feed %.0f ms, bare window %.0f ms\n", appMed, bareMed);
    std::printf("peak RSS: home feed %.0f MiB, bare window %.0f MiB\n", appPeak, barePeak);
    std::printf("bench: startup_ratio=%.2f\n", appMed / bareMed);
    std::printf("bench: startup_rss_ratio=%.2f\n", appPeak / barePeak);
    return 0;
}
