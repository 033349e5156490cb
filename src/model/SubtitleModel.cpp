/*
 * Reads the subtitle tracks of an episode. listFromJson walks the "list" array and calls fromJson
 * for each entry; a throw from there ends the walk and becomes the error text of the result, next
 * to the tracks already read.
 */
#include "model/SubtitleModel.h"

#include "model/JsonRead.h"

#include <QJsonArray>

namespace tamrix {

SubtitleModel SubtitleModel::fromJson(const QJsonObject &json)
{
    using namespace json;
    SubtitleModel m;
    m.id = strictInt(json, QStringLiteral("id"));
    m.movieId = strictInt(json, QStringLiteral("movie_id"));
    m.movieIndex = strictInt(json, QStringLiteral("movie_index"));
    // Read leniently, so a version that yields no integer counts as 0 and does not cost the track.
    m.version = readInt(json, QStringLiteral("version")).value_or(0);
    m.langCode = strictText(json, QStringLiteral("lang_code"));
    m.isRtl = strictInt(json, QStringLiteral("is_rtl"));
    m.isMt = strictInt(json, QStringLiteral("is_mt"));
    if (const auto url = readText(json, QStringLiteral("url")))
        m.url = *url;
    m.isEnc = strictInt(json, QStringLiteral("is_enc"));
    m.fileType = strictInt(json, QStringLiteral("file_type"));
    m.status = strictInt(json, QStringLiteral("status"));
    m.langLabel = strictText(json, QStringLiteral("lang_label"));
    return m;
}

SubtitleModel::List SubtitleModel::listFromJson(const QJsonObject &data)
{
    List list;
    const QJsonValue entries = data.value(QLatin1String("list"));
    // A missing "list" gives no tracks and no error, just like an empty one.
    if (!entries.isArray())
        return list;
    try {
        for (const QJsonValue &entry : entries.toArray()) {
            if (!entry.isObject())
                throw JsonReadError(QStringLiteral("a track is not an object"));
            SubtitleModel track = fromJson(entry.toObject());
            // The size is taken before the append, so it is the track's own position: 0 and 1 are
            // selected, 2 and later are not.
            track.selected = list.tracks.size() < 2;
            list.tracks.append(track);
        }
    } catch (const std::exception &e) {
        list.error = QString::fromStdString(e.what());
        // An empty error means the whole list was read, so a failure without a message needs a
        // text of its own.
        if (list.error.isEmpty())
            list.error = QStringLiteral("unreadable entry");
    }
    return list;
}

} // namespace tamrix
