/*
 * Posts the title, collection, play-source and subtitle requests, which differ in how they unwrap
 * the reply. getDetailV5 and getUrlV4 hand on the envelope, and getUrlInfoV2 insists on a "data"
 * object. getCollectionV4 and getSubTitleList insist on it only for "code" 1 and yield an empty
 * object for any other code.
 */
#include "services/Movie.h"

#include "net/Http.h"
#include "net/KeyUtil.h"
#include "services/ServiceYield.h"
#include "services/ServicesLog.h"

#include <QLoggingCategory>

namespace tamrix {

QFuture<QJsonObject> Movie::getDetailV5(qint64 id)
{
    return Http::post(QStringLiteral("/api/movieController/getDetailV5"), JsonMap{{QStringLiteral("id"), id}});
}

QFuture<QJsonObject> Movie::getCollectionV4(qint64 id)
{
    // A reply with "code" 0 gives an empty object, while "code" 1 with a null "data" fails the
    // future.
    return yield::dataIfCodeOne(
        Http::post(QStringLiteral("/api/movieController/getCollectionV4"), JsonMap{{QStringLiteral("id"), id}}));
}

QFuture<QJsonObject> Movie::getSubTitleList(qint64 movieId, int movieIndex)
{
    const JsonMap body{{QStringLiteral("movie_id"), movieId}, {QStringLiteral("movie_index"), movieIndex}};
    return Http::post(QStringLiteral("/api/MovieController/getSubTitleList"), body)
        .then(QtFuture::Launch::Sync, [](const QJsonObject &envelope) {
            // The track list is the first thing to look at when subtitles go missing.
            const QJsonValue data = envelope.value(QStringLiteral("data"));
            // Logged before "code" is checked, so the data of a refused answer shows up too.
            qCInfo(lcServices).noquote() << JsonMap::toPlainText(QVariant::fromValue(data));
            // The same rule as yield::dataIfCodeOne, written out here because the log line needs
            // the envelope first.
            return yield::isCodeOne(envelope) ? yield::recordOf(envelope) : QJsonObject();
        });
}

QFuture<QJsonObject> Movie::getUrlInfoV2(qint64 id, int setId)
{
    const JsonMap body{{QStringLiteral("id"), id}, {QStringLiteral("set_id"), setId}};
    return yield::data(Http::post(QStringLiteral("/tvapi/movieController/getUrlInfoV2"), body));
}

// The quality is upper-cased on the way out, so "1080p" and "1080P" send the same field.
QFuture<QJsonObject> Movie::getUrlV4(qint64 movieId, int setIndex, const QString &quality)
{
    // The token carries its own time stamp, so it is made now, not cached.
    const JsonMap body{{QStringLiteral("movie_id"), movieId},
                       {QStringLiteral("set_index"), setIndex},
                       {QStringLiteral("quality"), quality.toUpper()},
                       {QStringLiteral("key"), KeyUtil::buildUrl(movieId)}};
    return Http::post(QStringLiteral("/api/movieController/getUrlV4"), body);
}

} // namespace tamrix
