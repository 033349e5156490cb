// The soak (`make soak`): the player route on a long clip, the service asking for a report
// every second, for SOAK_MINUTES (default 30). Prints the resident memory each minute and, at
// the end, whether the service's report log is one chain: one report at a time, each about a
// second after the one before, none missing.
#include "PlayerRig.h"

#include "app/MallocArenas.h"

#include "player/ExtVideo.h"
#include "player/MpvCore.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QProcess>

#include <algorithm>
#include <clocale>
#include <cstdio>

using namespace tamrix;

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "soak: %s\n", qPrintable(why));
    return 1;
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// The clip of the first episode of title 1 (clip 2) in 480P, looped by ffmpeg into one long
// stream whose clock runs on, in place of the short one in a copy of the service's media.
QString makeLongClip(const QString &mediaDir, int minutes)
{
    const QString dir = mediaDir + QStringLiteral("/hls/v1/clip2/480P");
    const QString source = mediaDir + QStringLiteral("/short480P");
    if (!QDir().rename(dir, source) || !QDir().mkpath(dir))
        return QStringLiteral("cannot set the clip aside");
    // Reports stop for good in an episode's last five minutes: the clip runs that much longer.
    const int loops = (minutes * 60 + 300 + 120) / 20 + 1;
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-stream_loop"), QString::number(loops), QStringLiteral("-i"),
                  source + QStringLiteral("/index.m3u8"), QStringLiteral("-c"), QStringLiteral("copy"),
                  QStringLiteral("-f"), QStringLiteral("hls"), QStringLiteral("-hls_time"), QStringLiteral("2"),
                  QStringLiteral("-hls_playlist_type"), QStringLiteral("vod"), QStringLiteral("-hls_segment_filename"),
                  dir + QStringLiteral("/seg%05d.ts"), dir + QStringLiteral("/index.m3u8")});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg: ") + QString::fromLocal8Bit(ffmpeg.readAll().right(1000));
    return {};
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
        return fail(QStringLiteral("needs a display (tools/soak.sh runs it under xvfb-run)"));
    const int minutes = qEnvironmentVariableIsSet("SOAK_MINUTES") ? qEnvironmentVariableIntValue("SOAK_MINUTES") : 30;
    if (minutes < 1)
        return fail(QStringLiteral("SOAK_MINUTES must be at least 1"));

    // The media of the build tree (made by the first start of the service), copied.
    const QString built = QStringLiteral(TAMRIX_DEVSERVICE_MEDIA);
    if (!QFile::exists(built + QStringLiteral("/hls/v1/clip2/480P/index.m3u8"))) {
        test::DevServiceProcess maker;
        if (!maker.start())
            return fail(maker.errorString());
    }
    QTemporaryDir media;
    if (!media.isValid() || !copyTree(built, media.path()))
        return fail(QStringLiteral("cannot copy the service's media"));
    if (const QString error = makeLongClip(media.path(), minutes); !error.isEmpty())
        return fail(error);

    bench::PlayerRig rig(
        {QStringLiteral("--media-dir"), media.path(), QStringLiteral("--report-interval"), QStringLiteral("1")});
    if (const QString error = rig.start(QStringLiteral("/player?id=1&curKisimIndex=1")); !error.isEmpty())
        return fail(error);
    std::printf("soak: %d minutes, clip of %lld s\n", minutes, qint64(rig.model->durationSeconds()));
    std::printf("minute 0: rss_mib=%.1f engines=%d position=%lld s\n", bench::rssMib(), MpvCore::liveCount(),
                qint64(rig.model->positionSeconds()));
    std::fflush(stdout);
    for (int minute = 1; minute <= minutes; ++minute) {
        bench::settle(60000);
        std::printf("minute %d: rss_mib=%.1f engines=%d position=%lld s playing=%d\n", minute, bench::rssMib(),
                    MpvCore::liveCount(), qint64(rig.model->positionSeconds()), int(rig.model->isPlaying()));
        std::fflush(stdout);
    }
    rig.model->goBack();
    bench::settle(3000);

    // The service's log: reports in order of arrival.
    const QJsonArray reports = rig.service.call(QStringLiteral("/dev/reports"))
                                   .value(QLatin1String("data"))
                                   .toObject()
                                   .value(QLatin1String("list"))
                                   .toArray();
    qint64 minGap = -1, maxGap = 0, previous = -1;
    int backwards = 0;
    qint64 lastSec = -1;
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const QJsonObject r = reports.at(i).toObject();
        const qint64 at = r.value(QLatin1String("received_ms")).toInteger();
        // The form's values arrive as texts.
        const QJsonObject fields = r.value(QLatin1String("fields")).toObject();
        const qint64 sec = fields.value(QLatin1String("curSec")).toVariant().toLongLong();
        const int action = fields.value(QLatin1String("action")).toVariant().toInt();
        // Leaving sends its own last report whenever the user leaves: not part of the timing.
        const bool leaving = i == reports.size() - 1 && action == 4;
        if (previous >= 0 && !leaving) {
            const qint64 gap = at - previous;
            // Where the chain stopped or doubled: what came before and after.
            if (gap > 2000 || gap < 900)
                std::printf("gap of %lld ms before a report with action %d at %lld s (the one before: %lld s)\n", gap,
                            action, sec, lastSec);
            minGap = minGap < 0 ? gap : std::min(minGap, gap);
            maxGap = std::max(maxGap, gap);
        }
        backwards += (lastSec >= 0 && sec < lastSec) ? 1 : 0;
        if (i < 3 || i == reports.size() - 1)
            std::printf("report %lld: action %d at %lld s\n", qint64(i + 1), action, sec);
        previous = at;
        lastSec = sec;
    }
    // A second chain would put two reports within the same second; a broken one leaves a hole.
    const bool oneChain = reports.size() >= minutes * 50 && minGap >= 900 && maxGap <= 5000 && backwards == 0;
    std::printf("reports=%lld gap_ms min=%lld max=%lld position_backwards=%d one_chain=%s\n", qint64(reports.size()),
                minGap, maxGap, backwards, oneChain ? "yes" : "no");
    return oneChain ? 0 : 1;
}
