// The static-content server: HLS clips, pictures and subtitle files under "/cdn/".
#include "DevCatalogue.h"
#include "DevService.h"
#include "MediaGen.h"
#include "Pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QRegularExpression>

namespace tamrix::dev {

namespace {

// Plain names joined by "/": no "..", no hidden or empty segments, nothing absolute.
bool isSafeRelativePath(const QString &path)
{
    // The first character class leaves out the dot, so ".." and ".hidden" fail while "index.m3u8"
    // passes.
    static const QRegularExpression segment(QStringLiteral("^[A-Za-z0-9_@-][A-Za-z0-9_.@-]*$"));
    if (path.isEmpty())
        return false;
    // split() keeps empty parts, so "/a", "a//b" and "a/" each give an empty segment, which the
    // pattern refuses because it needs at least one character.
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString &p) { return segment.match(p).hasMatch(); });
}

DevReply mediaFile(const QString &file)
{
    // The whole file is read into memory. A suffix other than the two below goes out as
    // octet-stream.
    const QFileInfo info(file);
    QFile in(file);
    if (!info.isFile() || !in.open(QIODevice::ReadOnly))
        return DevReply::error(404, QStringLiteral("no such file"));
    QByteArray type = QByteArrayLiteral("application/octet-stream");
    if (info.suffix() == QLatin1String("m3u8"))
        type = QByteArrayLiteral("application/vnd.apple.mpegurl");
    else if (info.suffix() == QLatin1String("ts"))
        type = QByteArrayLiteral("video/mp2t");
    return DevReply::bytes(in.readAll(), type);
}

DevReply subtitleFile(DevService &service, const QString &path)
{
    // "subtitle/12/3/ug.srt" gives title 12, episode 3 and language "ug". The digit limits keep
    // both numbers within range of the conversions below.
    static const QRegularExpression pattern(QStringLiteral("^subtitle/(\\d{1,9})/(\\d{1,4})/([a-z]{2})\\.srt$"));
    const auto m = pattern.match(path);
    if (!m.hasMatch())
        return DevReply::error(404, QStringLiteral("no such subtitle"));
    const DevTitle *title = service.catalogue().title(m.captured(1).toLongLong());
    const int episode = m.captured(2).toInt();
    // Episodes count from 1, and those past the uploaded ones have no subtitles: with 5 uploaded,
    // 1 to 5 pass and 6 is a 404.
    if (!title || episode < 1 || episode > title->uploaded)
        return DevReply::error(404, QStringLiteral("no such subtitle"));
    for (const media::SubtitleTrack &track : media::subtitleTracks(*title)) {
        if (track.lang != m.captured(3))
            continue;
        const QString text = media::subtitleText(*title, episode, track.lang);
        // Tested before the scrambled flag, so a "cut" track goes out as plain SubRip text even if
        // that flag is set. A body of 1000 bytes gets a drop point of 500.
        if (track.kind == QLatin1String("cut")) {
            DevReply reply = DevReply::bytes(text.toUtf8(), QByteArrayLiteral("application/x-subrip; charset=utf-8"));
            reply.dropAfterBytes = int(reply.body.size() / 2);
            return reply;
        }
        // A "notscrambled" track is sent plain although its flag may say it is scrambled.
        if (!track.scrambled || track.kind == QLatin1String("notscrambled"))
            return DevReply::bytes(text.toUtf8(), QByteArrayLiteral("application/x-subrip; charset=utf-8"));
        // A scrambled track is the SubRip text as one JSON string, scrambled like a payload.
        const QString scrambled = service.scrambler().scrambleText(Scrambler::asciiJson(QJsonValue(text)));
        // Base64 is pure ASCII, so toLatin1() loses nothing here.
        return DevReply::bytes(scrambled.toLatin1(), QByteArrayLiteral("text/plain; charset=us-ascii"));
    }
    return DevReply::error(404, QStringLiteral("no such subtitle"));
}

} // namespace

void registerStaticFiles(DevService &service)
{
    const QString mediaDir = service.options().mediaDir;
    service.addPreparation([mediaDir] { return media::prepareClips(mediaDir); });
    // The route's handler holds a copy of this pointer, which keeps the pictures alive after this
    // function returns.
    auto pictures = std::make_shared<Pictures>(mediaDir + QStringLiteral("/pictures/v1"), service.catalogue());

    service.statics().routePrefix(QStringLiteral("/cdn/"), [&service, pictures, mediaDir](const DevRequest &r) {
        if (r.method != "GET")
            return DevReply::error(405, QStringLiteral("GET only"));
        // "/cdn/" is five characters long: "/cdn/a/b.ts" becomes "a/b.ts". The check below must
        // come before the path is joined to the media directory.
        const QString path = r.path.mid(5);
        if (!isSafeRelativePath(path))
            return DevReply::error(400, QStringLiteral("bad path"));
        if (path.startsWith(media::hlsDir() + QLatin1Char('/')))
            return mediaFile(mediaDir + QLatin1Char('/') + path);
        if (path.startsWith(QLatin1String("subtitle/")))
            return subtitleFile(service, path);
        // 0 means that no width was asked for. An explicit "w=0" is refused below, so the two
        // cannot be confused.
        int width = 0;
        if (r.query.hasQueryItem(QStringLiteral("w"))) {
            bool ok = false;
            width = r.query.queryItemValue(QStringLiteral("w")).toInt(&ok);
            if (!ok || width <= 0)
                return DevReply::error(400, QStringLiteral("w must be a positive number"));
        }
        DevReply reply = pictures->serve(path, width);
        // A picture never changes under its address, as on a real content server: clients may
        // keep it a day without asking again.
        if (reply.status == 200)
            reply.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("public, max-age=86400")});
        return reply;
    });
}

} // namespace tamrix::dev
