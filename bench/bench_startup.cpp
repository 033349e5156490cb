// Process start → first frame of the home feed with its posters shown, next to process
// start → first frame of a bare Qt Quick window with the same fonts and size. Alternating,
// five runs each after one warm-up run each, against a reference service of its own.
// Medians, their ratio, the parts of each side, and the ratio of the peak resident sizes
// read a few seconds after the first frame (the rows below the first screen are built by then).
// Needs a display (make bench gives Xvfb).
#include "BenchStats.h"
#include "support/DevServiceProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 5;
// Long enough for the second feed page, the rows below the first screen and their pictures.
constexpr int kSettleMs = 4000;

struct Run
{
    double ms = -1;
    double peakMiB = -1;
    // "startup-part: NAME MS" lines: milliseconds since the program's main() began.
    QMap<QString, double> parts;
};

void readParts(const QByteArray &out, Run &run)
{
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("startup-part: ")) {
            const QList<QByteArray> words = line.mid(14).trimmed().split(' ');
            if (words.size() == 2)
                run.parts.insert(QString::fromLatin1(words[0]), words[1].toDouble());
        } else if (line.startsWith("first-frame-ms: ")) {
            run.parts.insert(QStringLiteral("first-frame"), line.mid(16).trimmed().toDouble());
        }
    }
}

// Wall time from starting the program to its "first-frame-ms:" line; its peak RSS kSettleMs later.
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
        process.waitForReadyRead(20);
        out += process.readAllStandardOutput();
        if (out.contains("first-frame-ms:")) {
            run.ms = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (run.ms >= 0) {
        const QDeadlineTimer settle(kSettleMs);
        while (!settle.hasExpired() && process.state() != QProcess::NotRunning)
            process.waitForReadyRead(int(std::max<qint64>(1, settle.remainingTime())));
        out += process.readAllStandardOutput();
        run.peakMiB = peakMiB(process.processId());
        readParts(out, run);
        // What the bench sees before main() runs: starting the process and loading libraries.
        run.parts.insert(QStringLiteral("before-main"), run.ms - run.parts.value(QStringLiteral("first-frame")));
    } else {
        std::fprintf(stderr, "bench_startup: %s gave no first frame: %s\n", qPrintable(program),
                     process.readAllStandardError().right(400).constData());
    }
    process.kill();
    process.waitForFinished(5000);
    return run;
}

void printParts(const char *side, const std::vector<Run> &runs)
{
    QStringList names;
    for (const Run &r : runs)
        for (const QString &name : r.parts.keys())
            if (!names.contains(name))
                names << name;
    std::sort(names.begin(), names.end(), [&runs](const QString &a, const QString &b) {
        return runs.front().parts.value(a, 1e9) < runs.front().parts.value(b, 1e9);
    });
    std::printf("parts of %s (median ms; before-main is the process start, the rest since main):", side);
    for (const QString &name : names) {
        std::vector<double> values;
        for (const Run &r : runs)
            if (r.parts.contains(name))
                values.push_back(r.parts.value(name));
        std::printf(" %s %.0f", qPrintable(name), median(values));
    }
    std::printf("\n");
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
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen")
        && env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("TAMRIX_TOKEN_STORE"), QStringLiteral("file"));
    const QStringList clientArgs = {QStringLiteral("--profile"), service.profilePath(),
                                    QStringLiteral("--first-frame-report")};

    // One unmeasured run each: the picture cache and the font cache are warm for every measured run.
    timeProgram(client, clientArgs, env);
    timeProgram(bare, {}, env);

    // Each round starts with the other side, so that drift in the machine's load hits both alike.
    std::vector<Run> ours, bares;
    for (int i = 0; i < kRuns; ++i) {
        Run a, b;
        if (i % 2 == 0) {
            a = timeProgram(client, clientArgs, env);
            b = timeProgram(bare, {}, env);
        } else {
            b = timeProgram(bare, {}, env);
            a = timeProgram(client, clientArgs, env);
        }
        if (a.ms < 0 || b.ms < 0)
            return 1;
        ours.push_back(a);
        bares.push_back(b);
        std::printf("run %d: home feed %.0f ms (%.0f MiB), bare window %.0f ms (%.0f MiB)\n", i + 1, a.ms, a.peakMiB,
                    b.ms, b.peakMiB);
    }
    const auto column = [](const std::vector<Run> &runs, double Run::*field) {
        std::vector<double> values;
        for (const Run &r : runs)
            values.push_back(r.*field);
        return values;
    };
    const double appMed = median(column(ours, &Run::ms)), bareMed = median(column(bares, &Run::ms));
    const double appPeak = median(column(ours, &Run::peakMiB)), barePeak = median(column(bares, &Run::peakMiB));
    printParts("home feed", ours);
    printParts("bare window", bares);
    std::printf("median: home feed %.0f ms, bare window %.0f ms\n", appMed, bareMed);
    std::printf("peak RSS %d s after the first frame (median): home feed %.0f MiB, bare window %.0f MiB\n",
                kSettleMs / 1000, appPeak, barePeak);
    std::printf("bench: startup_ratio=%.2f\n", appMed / bareMed);
    std::printf("bench: startup_rss_ratio=%.2f\n", appPeak / barePeak);
    return 0;
}
