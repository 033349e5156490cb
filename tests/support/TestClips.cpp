/*
 * Makes short test videos with ffmpeg and caches them by file name. ensure() returns at once when
 * the clip exists; otherwise it has one of the makers write to a temporary name and renames the
 * result into place. Errors travel as text through each step, with an empty text meaning success.
 * The cache looks only at names, not at contents.
 */
#include "support/TestClips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace tamrix::test {

namespace {

// Runs ffmpeg to the end and returns an empty text, or the reason for failure. Error output is
// merged into standard output so that readAll() picks up ffmpeg's message. The wait also fails
// when the program cannot be started or takes over two minutes, and errorString() then tells
// which. "-y" overwrites a leftover file instead of asking.
QString runFfmpeg(const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(
        QStringLiteral("ffmpeg"),
        QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-y")}
            + args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(process.readAll()) + process.errorString();
    return {};
}

// Input options that generate the picture from a filter graph, so no source file is needed. They
// go first because ffmpeg applies options to the file that follows them.
QStringList lavfi(const QString &graph)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
}

// One keyframe for the whole clip, so a seek that is not exact lands far off.
const QStringList kSingleGop = {QStringLiteral("-c:v"),          QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("ultrafast"),     QStringLiteral("-g"),      QStringLiteral("1000"),
                                QStringLiteral("-sc_threshold"), QStringLiteral("0")};

QString makeBars(const QString &out)
{
    // The box fills rows 48 to 95, the lower half. At 25 fps for 3 s there are 75 frames, far
    // below the 1000-frame keyframe interval. The container is named with "-f" because the
    // temporary name ends in ".part" and a number, from which ffmpeg could not guess it.
    return runFfmpeg(lavfi(QStringLiteral("color=c=red:s=160x96:r=25:d=3"))
                     + QStringList{QStringLiteral("-vf"),
                                   QStringLiteral("drawbox=x=0:y=48:w=160:h=48:color=blue:t=fill,format=yuv420p")}
                     + kSingleGop
                     + QStringList{QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"),
                                   QStringLiteral("mp4"), out});
}

QString makeSizeChange(const QString &out)
{
    // Two transport streams, the second starting where the first ends, joined byte for byte.
    const QString first = out + QStringLiteral(".1");
    const QString second = out + QStringLiteral(".2");
    const auto part = [](const QString &graph, const QString &offset, const QString &file) {
        return runFfmpeg(lavfi(graph) + QStringList{QStringLiteral("-vf"), QStringLiteral("format=yuv420p")}
                         + kSingleGop
                         + QStringList{QStringLiteral("-output_ts_offset"), offset, QStringLiteral("-f"),
                                       QStringLiteral("mpegts"), file});
    };
    // The offset shifts the timestamps: the first part covers 0 to 1.5 s, the second 1.5 to 3 s.
    // Without it the joined clip would jump back to zero halfway.
    QString error = part(QStringLiteral("color=c=red:s=160x96:r=25:d=1.5"), QStringLiteral("0"), first);
    if (error.isEmpty())
        error = part(QStringLiteral("color=c=blue:s=224x96:r=25:d=1.5"), QStringLiteral("1.5"), second);
    // Plain joining works because a transport stream has no index covering the whole file, unlike
    // MP4. The files close at the end of this block, so the data is flushed before the caller
    // renames the result.
    if (error.isEmpty()) {
        QFile a(first);
        QFile b(second);
        QFile joined(out);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || !joined.open(QIODevice::WriteOnly))
            error = QStringLiteral("cannot join the transport streams");
        else
            joined.write(a.readAll() + b.readAll());
    }
    // Reached on failure too; removing a part that was never made does nothing.
    QFile::remove(first);
    QFile::remove(second);
    return error;
}

QString makeHd720(const QString &out)
{
    // Keyframes are at most 50 frames, or 2 s, apart. "+faststart" moves the index to the front,
    // so a player can begin without first reading the end of the file.
    return runFfmpeg(lavfi(QStringLiteral("testsrc2=s=1280x720:r=25:d=6"))
                     + QStringList{QStringLiteral("-vf"), QStringLiteral("format=yuv420p"), QStringLiteral("-c:v"),
                                   QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                                   QStringLiteral("-g"), QStringLiteral("50"), QStringLiteral("-movflags"),
                                   QStringLiteral("+faststart"), QStringLiteral("-f"), QStringLiteral("mp4"), out});
}

} // namespace

QString TestClips::directory()
{
    return QStringLiteral(TAMRIX_CLIP_CACHE);
}

QString TestClips::fileName(Clip clip)
{
    // The name stands for the content. When a maker's arguments change, the version in the name
    // has to change as well, or ensure() will keep handing out the old clip.
    switch (clip) {
    case Clip::Bars:
        return QStringLiteral("bars-160x96-3s-v2.mp4");
    case Clip::SizeChange:
        return QStringLiteral("sizechange-160-224x96-3s-v1.ts");
    case Clip::Hd720:
        return QStringLiteral("testsrc2-1280x720-6s-v2.mp4");
    }
    return {};
}

QString TestClips::ensure(Clip clip)
{
    const QDir dir(directory());
    const QString target = dir.filePath(fileName(clip));
    if (QFile::exists(target))
        return {};
    if (!dir.mkpath(QStringLiteral(".")))
        return QStringLiteral("cannot create ") + dir.path();
    // Made under a name of this process, then renamed: programs running side by side never
    // see half a file.
    const QString partial = target + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid());
    QString error;
    switch (clip) {
    case Clip::Bars:
        error = makeBars(partial);
        break;
    case Clip::SizeChange:
        error = makeSizeChange(partial);
        break;
    case Clip::Hd720:
        error = makeHd720(partial);
        break;
    }
    // QFile::rename() does not replace an existing file. If another program finished first, the
    // rename fails but the target is there, which counts as success.
    if (error.isEmpty() && !QFile::rename(partial, target) && !QFile::exists(target))
        error = QStringLiteral("cannot rename ") + partial;
    // Clears what a failed run or a lost race left behind; after a successful rename there is
    // nothing under this name.
    QFile::remove(partial);
    return error;
}

} // namespace tamrix::test
