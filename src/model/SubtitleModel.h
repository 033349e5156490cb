#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tamrix {

// One subtitle track of an episode as the track list gives it.
class SubtitleModel
{
public:
    std::optional<qint64> id;
    std::optional<qint64> movieId;
    std::optional<qint64> movieIndex;
    qint64 version = 0;
    std::optional<QString> langCode;
    std::optional<qint64> isRtl;
    std::optional<qint64> isMt;
    // None when the entry has no text "url".
    std::optional<QString> url;
    std::optional<qint64> isEnc;
    std::optional<qint64> fileType;
    std::optional<qint64> status;
    std::optional<QString> langLabel;
    bool selected = false;

    // Throws JsonReadError for a field of the wrong type ("url" and "version" fall back).
    // `url` is kept as the list gives it; the page joins it to the static server.
    static SubtitleModel fromJson(const QJsonObject &json);

    struct List
    {
        QList<SubtitleModel> tracks;
        // Why the reading stopped early ("" when the whole list was read).
        QString error;
    };
    // A track list answer (the data object holding "list"): its tracks in order, the first two
    // selected. An entry that does not read ends the list; the tracks before it are kept.
    static List listFromJson(const QJsonObject &data);
};

} // namespace tamrix
