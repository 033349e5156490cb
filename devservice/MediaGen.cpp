/*
 * Makes the video clips and subtitle texts that the development service plays. At start,
 * prepareClips() has ffmpeg encode the missing clips into a versioned folder, guarded by a lock
 * file and moved into place once finished. Titles have no video of their own: clipFor() maps a
 * title and episode to one of the few clips, and the subtitle text takes its length from that same
 * mapping so cues and video match. Subtitles are not stored but built as text on request, with a
 * separate set of tracks for titles marked "stress".
 */
#include "MediaGen.h"

#include "DevCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace tamrix::dev::media {

namespace {

// Bump when the recipe changes, so old media is not reused.
const QString kVersion = QStringLiteral("v1");
// ffmpeg opens this file itself while drawing text, so prepareClips() checks that it exists before
// encoding.
const QString kFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");

// The label does triple duty: it is the folder name on disk, the quality part of the playlist path
// and the text burnt into the picture. The bitrate is in ffmpeg's own notation.
struct Quality
{
    const char *label;
    int width;
    int height;
    const char *bitrate;
};
// The position in this table is the number in the stream names s0 to s2 and v0 to v2. The filter
// graph splits into three and the argument loops count to three, so a further quality needs
// changes there as well.
constexpr Quality kQualities[] = {
    {"480P", 854, 480, "300k"},
    {"720P", 1280, 720, "500k"},
    {"1080P", 1920, 1080, "800k"},
};
// Indexed by clip number minus one, as are the colours below. The subtitle lines print times with
// a fixed minute 0, so lengths should stay under a minute.
constexpr int kSeconds[clipCount] = {12, 20, 24};
constexpr const char *kColours[clipCount] = {"0x1d3557", "0x2d6a4f", "0x5a189a"};

// Builds one ffmpeg run that writes all three qualities of a clip: two generated inputs, a filter
// graph that draws once and scales three times, then one group of output options per quality.
// Nothing is run here. The quality folders below outDir must exist before ffmpeg starts.
QStringList ffmpegArguments(int clip, const QString &outDir)
{
    const int seconds = clipSeconds(clip);
    // The clock is burnt in before the split, so every quality shows the same position.
    QString graph = QStringLiteral("[0:v]drawbox=x='mod(t*240\\,1700)':y=760:w=220:h=220:color=0xe63946:t=fill,"
                                   "drawtext=fontfile=%1:text='%{pts\\:hms}':fontsize=150:fontcolor=white:"
                                   "x=(w-tw)/2:y=280,split=3[s0][s1][s2]")
                        .arg(kFont);
    // Adds one branch per quality, which scales its copy and then writes clip number and label on
    // it. Writing after scaling keeps the text sharp, and its size follows the height: 480 / 14
    // gives 34 pixels, 720 gives 51 and 1080 gives 77.
    for (int i = 0; i < 3; ++i) {
        const Quality &q = kQualities[i];
        graph += QStringLiteral(";[s%1]scale=%2:%3,drawtext=fontfile=%4:text='clip %5  %6':fontsize=%7:"
                                "fontcolor=white@0.8:x=(w-tw)/2:y=h/12[v%1]")
                     .arg(i)
                     .arg(q.width)
                     .arg(q.height)
                     .arg(kFont)
                     .arg(clip)
                     .arg(QLatin1String(q.label))
                     .arg(q.height / 14);
    }
    // Input 0 is a plain colour and input 1 a steady tone, both cut to the clip's length. The tone
    // tells the clips apart by ear: 330 + 110 * clip gives 440, 550 and 660 Hz.
    QStringList args{QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("color=c=%1:size=1920x1080:rate=15:duration=%2")
                         .arg(QLatin1String(kColours[clip - 1]))
                         .arg(seconds),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=%1:duration=%2").arg(330 + 110 * clip).arg(seconds),
                     QStringLiteral("-filter_complex"),
                     graph};
    // ffmpeg applies output options to the next output file named, so the whole group is repeated
    // before each playlist and the playlist path has to come last. All three outputs share the one
    // audio input. Scene-cut detection is off so that no extra keyframes disturb the even spacing;
    // a 12-second clip then gives six segments per quality.
    for (int i = 0; i < 3; ++i) {
        const Quality &q = kQualities[i];
        const QString dir = outDir + QLatin1Char('/') + QLatin1String(q.label);
        // Two-second segments: a keyframe every 30 frames at 15 frames a second.
        args += {QStringLiteral("-map"),
                 QStringLiteral("[v%1]").arg(i),
                 QStringLiteral("-map"),
                 QStringLiteral("1:a"),
                 QStringLiteral("-c:v"),
                 QStringLiteral("libx264"),
                 QStringLiteral("-preset"),
                 QStringLiteral("veryfast"),
                 QStringLiteral("-b:v"),
                 QLatin1String(q.bitrate),
                 QStringLiteral("-pix_fmt"),
                 QStringLiteral("yuv420p"),
                 QStringLiteral("-g"),
                 QStringLiteral("30"),
                 QStringLiteral("-keyint_min"),
                 QStringLiteral("30"),
                 QStringLiteral("-sc_threshold"),
                 QStringLiteral("0"),
                 QStringLiteral("-c:a"),
                 QStringLiteral("aac"),
                 QStringLiteral("-b:a"),
                 QStringLiteral("48k"),
                 QStringLiteral("-f"),
                 QStringLiteral("hls"),
                 QStringLiteral("-hls_time"),
                 QStringLiteral("2"),
                 QStringLiteral("-hls_playlist_type"),
                 QStringLiteral("vod"),
                 QStringLiteral("-hls_segment_filename"),
                 dir + QStringLiteral("/seg%03d.ts"),
                 dir + QStringLiteral("/index.m3u8")};
    }
    return args;
}

// Looks for the three playlists and not for the segments. That is enough for a finished folder
// because prepareClips() moves a clip there as a whole, after ffmpeg has ended well.
bool clipComplete(const QString &dir)
{
    for (const Quality &q : kQualities) {
        if (!QFile::exists(dir + QLatin1Char('/') + QLatin1String(q.label) + QStringLiteral("/index.m3u8")))
            return false;
    }
    return true;
}

} // namespace

// Consecutive episodes get different clips. Title 10 plays clip 2 for episode 1, since (10 + 1 -
// 1) % 3 is 1, then clip 3 and clip 1 for the next two. Title id and episode must add up to at
// least 1, or the result falls outside the clip numbers.
int clipFor(qint64 titleId, int episode)
{
    return int((titleId + episode - 1) % clipCount) + 1;
}

// Clip numbers start at 1; larger ones wrap around, so 4 has the length of clip 1, 12 seconds.
int clipSeconds(int clip)
{
    return kSeconds[(clip - 1) % clipCount];
}

// Both the encoder's folder and the playlist path are built from this, so a new version moves them
// together and old clips are simply no longer found.
QString hlsDir()
{
    return QStringLiteral("hls/") + kVersion;
}

// Clip 2 in "720P" gives cdn/hls/v1/clip2/720P/index.m3u8. The quality must be one of the labels
// in kQualities, in the same spelling; it is not checked here.
QString playlistPath(int clip, const QString &quality)
{
    return QStringLiteral("cdn/%1/clip%2/%3/index.m3u8").arg(hlsDir()).arg(clip).arg(quality);
}

// Blocks until all clips are there or something fails, which can take minutes on a first start.
// Clips finished before a failure stay and are skipped by the next call.
QString prepareClips(const QString &mediaDir)
{
    const QString root = mediaDir + QLatin1Char('/') + hlsDir();
    bool allThere = true;
    for (int clip = 1; clip <= clipCount; ++clip)
        allThere = allThere && clipComplete(root + QStringLiteral("/clip%1").arg(clip));
    // Returning before the checks below means that a machine with finished clips needs neither
    // ffmpeg nor the font.
    if (allThere)
        return {};

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return QStringLiteral("ffmpeg is not installed (apt install ffmpeg); it makes the video clips");
    if (!QFile::exists(kFont))
        return QStringLiteral("%1 is missing (apt install fonts-dejavu-core); the clips show a clock in it").arg(kFont);
    // The lock file lies beside this folder, as v1.lock, so its parent folder has to exist before
    // the lock is taken.
    if (!QDir().mkpath(root))
        return QStringLiteral("cannot create %1").arg(root);

    // Two services may start at once on one media directory: one encodes, the other waits.
    QLockFile lock(root + QStringLiteral(".lock"));
    // Zero switches off the rule that a lock is stale once it reaches a certain age. The default
    // of thirty seconds is shorter than an encoding may take, and a second service could then take
    // the lock from a busy one.
    lock.setStaleLockTime(0);
    // The first try does not wait, so that the message appears before the long one, which gives up
    // after twenty minutes.
    if (!lock.tryLock(0)) {
        std::fprintf(stderr, "tamrix-devservice: another service is encoding the clips; waiting for it\n");
        if (!lock.tryLock(20 * 60 * 1000))
            return QStringLiteral("cannot lock %1.lock").arg(root);
    }

    for (int clip = 1; clip <= clipCount; ++clip) {
        const QString finalDir = root + QStringLiteral("/clip%1").arg(clip);
        // Checked again under the lock: after a wait, the other service has usually made some or
        // all of the clips already.
        if (clipComplete(finalDir))
            continue;
        std::fprintf(stderr, "tamrix-devservice: encoding clip %d of %d (first start only)\n", clip, clipCount);
        // Encoding goes into a hidden folder named after this process, so a half-made clip is not
        // taken for a finished one. It lies in the same parent as the final folder, which lets the
        // move be a plain rename.
        const QString tmpDir =
            root + QStringLiteral("/.clip%1-%2.part").arg(clip).arg(QCoreApplication::applicationPid());
        // An earlier process with the same number may have left a folder behind.
        QDir(tmpDir).removeRecursively();
        // The HLS output of ffmpeg does not create these folders by default.
        for (const Quality &q : kQualities)
            QDir().mkpath(tmpDir + QLatin1Char('/') + QLatin1String(q.label));

        QProcess process;
        // ffmpeg reports errors on the error channel, while readAll() below reads the standard
        // one; merging brings the reason into the message.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(ffmpeg, ffmpegArguments(clip, tmpDir));
        // The wait also fails if ffmpeg could not be started or runs beyond fifteen minutes. A
        // clean exit alone is not trusted: the three playlists must be there too.
        if (!process.waitForFinished(15 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0 || !clipComplete(tmpDir)) {
            // Only the last line of the output is kept, to fit the one-line result. When ffmpeg
            // printed nothing, for example because it did not start, the process's own error text
            // is used.
            const QString why = QString::fromLocal8Bit(process.readAll()).trimmed().section(QLatin1Char('\n'), -1);
            QDir(tmpDir).removeRecursively();
            return QStringLiteral("ffmpeg could not make clip %1: %2")
                .arg(clip)
                .arg(why.isEmpty() ? process.errorString() : why);
        }
        // An incomplete folder may still stand here, and a rename does not replace a folder that
        // has content.
        QDir(finalDir).removeRecursively();
        if (!QDir().rename(tmpDir, finalDir))
            return QStringLiteral("cannot move %1 to %2").arg(tmpDir, finalDir);
    }
    return {};
}

// The "stress" set is tested first and so wins over the title's type. Its tracks are the ones that
// fill in the last field, which says how the file misbehaves.
QList<SubtitleTrack> subtitleTracks(const DevTitle &title)
{
    if (title.subtitleSet == QLatin1String("stress"))
        return {{QStringLiteral("ug"), QStringLiteral("ئۇيغۇرچە"), true, false, false, QStringLiteral("long")},
                {QStringLiteral("zh"), QStringLiteral("中文"), false, false, true, QStringLiteral("notscrambled")},
                {QStringLiteral("en"), QStringLiteral("English"), false, false, false, QStringLiteral("cut")}};
    // Short series carry two tracks, the rest three; one is always scrambled and one
    // machine-translated, as on the real service.
    if (title.type == 5)
        return {{QStringLiteral("ug"), QStringLiteral("ئۇيغۇرچە"), true, false, false},
                {QStringLiteral("zh"), QStringLiteral("中文"), false, true, true}};
    // With three tracks the two traits are spread out: "zh" is scrambled and "en"
    // machine-translated. With two tracks "zh" carries both.
    return {{QStringLiteral("ug"), QStringLiteral("ئۇيغۇرچە"), true, false, false},
            {QStringLiteral("zh"), QStringLiteral("中文"), false, false, true},
            {QStringLiteral("en"), QStringLiteral("English"), false, true, false}};
}

QString subtitlePath(qint64 titleId, int episode, const QString &lang)
{
    return QStringLiteral("cdn/subtitle/%1/%2/%3.srt").arg(titleId).arg(episode).arg(lang);
}

// Builds numbered SubRip cues from a handful of fixed phrases. The same title, episode and
// language give the same text each time, so nothing needs to be stored.
QString subtitleText(const DevTitle &title, int episode, const QString &lang)
{
    static const QHash<QString, QStringList> lines{
        {QStringLiteral("ug"),
         {QStringLiteral("ياخشىمۇسىز!"), QStringLiteral("بۈگۈن ھاۋا بەك ياخشى."), QStringLiteral("بىز يولغا چىقايلى."),
          QStringLiteral("بۇ يەردە نېمە بولدى؟"), QStringLiteral("ماڭا ئىشىنىڭ."), QStringLiteral("ئەتە كۆرۈشەيلى.")}},
        {QStringLiteral("zh"),
         {QStringLiteral("你好！"), QStringLiteral("今天天气很好。"), QStringLiteral("我们出发吧。"),
          QStringLiteral("这里发生了什么？"), QStringLiteral("相信我。"), QStringLiteral("明天见。")}},
        {QStringLiteral("en"),
         {QStringLiteral("Hello!"), QStringLiteral("The weather is lovely today."), QStringLiteral("Let's set off."),
          QStringLiteral("What happened here?"), QStringLiteral("<i>Trust me.</i>"),
          QStringLiteral("See you tomorrow.")}},
    };
    // A language without phrases of its own gets the English ones.
    const QStringList phrases = lines.value(lang, lines.value(QStringLiteral("en")));
    // Goes through the same mapping as the video, so the cues end with the clip this episode
    // really plays.
    const int seconds = clipSeconds(clipFor(title.id, episode));
    // Formats milliseconds the SubRip way, with a comma before the thousandths: 8,399,300 becomes
    // 02:19:59,300.
    const auto stamp = [](int ms) {
        return QStringLiteral("%1:%2:%3,%4")
            .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
            .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
            .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
            .arg(ms % 1000, 3, 10, QLatin1Char('0'));
    };
    QString out;
    int number = 1;
    if (title.subtitleSet == QLatin1String("stress") && lang == QLatin1String("ug")) {
        // Twelve thousand cues, a new one every 700 ms, each on screen for two seconds, so
        // that up to three overlap.
        for (; number <= 12000; ++number) {
            // Cue 1 runs from 0 to 2000 ms and cues 2 and 3 start at 700 and 1400, so all three
            // show together until cue 1 ends, just before cue 4 at 2100. The last cue starts at
            // 8,399,300 ms, far beyond the clip's end; the clip length plays no part in this set.
            const int start = (number - 1) * 700;
            out += QString::number(number) + QLatin1Char('\n') + stamp(start) + QStringLiteral(" --> ")
                + stamp(start + 2000) + QLatin1Char('\n') + phrases.at(number % phrases.size())
                + QStringLiteral(" (%1)\n\n").arg(number);
        }
        return out;
    }
    // One cue every three seconds, each naming its own second so a screenshot shows the sync.
    for (int start = 0; start + 2500 <= seconds * 1000; start += 3000, ++number) {
        // The first cue names the title and episode, and later ones go through the phrases, cue 2
        // taking the first and cue 8 the first again. A cue must end within the clip: in 12
        // seconds there are four, starting at 0, 3, 6 and 9, the last ending at 11.5.
        const QString text = number == 1 ? title.name + QStringLiteral(" — ") + QString::number(episode)
                + (lang == QLatin1String("ug") ? QStringLiteral("-قىسىم") : QStringLiteral(" #"))
                                         : phrases.at((number - 2) % phrases.size());
        // Cue 3 reads 00:00:06,000 --> 00:00:08,500 and ends in (0:06). The final arg() applies to
        // its own literal alone, so a percent sign in a title's name is left untouched.
        out += QString::number(number) + QLatin1Char('\n') + stamp(start) + QStringLiteral(" --> ")
            + stamp(start + 2500) + QLatin1Char('\n') + text
            + QStringLiteral("\n(0:%1)\n\n").arg(start / 1000, 2, 10, QLatin1Char('0'));
    }
    return out;
}

} // namespace tamrix::dev::media
