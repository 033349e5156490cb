#pragma once

#include <QString>
#include <QStringList>

namespace tamrix::dev {

struct DevTitle;

// The clips every episode plays: a few short HLS clips in three qualities, encoded once
// by ffmpeg into the media directory and reused by every later start.
namespace media {

constexpr int clipCount = 3;
// Clip number (1..clipCount) and length in seconds.
int clipFor(qint64 titleId, int episode);
int clipSeconds(int clip);
// "cdn/hls/…/index.m3u8" on the static server.
QString playlistPath(int clip, const QString &quality);
// Directory of all clips below the media directory ("hls/v1").
QString hlsDir();

// Encodes the missing clips; the empty text or one line saying why it could not.
QString prepareClips(const QString &mediaDir);

// One subtitle track an episode offers.
struct SubtitleTrack
{
    QString lang;  // "ug", "zh", "en"
    QString label; // as the language page shows it
    bool rtl = false;
    bool machineTranslated = false;
    bool scrambled = false;
    // How the file is broken on purpose (the "stress" set): "" none, "long" over 10,000 cues,
    // "notscrambled" listed as scrambled but served plain, "cut" the connection drops mid-body.
    QString kind;
};
QList<SubtitleTrack> subtitleTracks(const DevTitle &title);
// "cdn/subtitle/<title>/<episode>/<lang>.srt"
QString subtitlePath(qint64 titleId, int episode, const QString &lang);

// The SubRip text of one subtitle track of one episode ("ug", "zh" or "en").
QString subtitleText(const DevTitle &title, int episode, const QString &lang);

} // namespace media

} // namespace tamrix::dev
