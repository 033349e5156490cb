/*
 * Builds full https addresses for pictures and media. The rating and label lookups find an entry
 * in the current remote configuration and pass its stored path on to getHandleSrc, which picks the
 * server from the active ServiceProfile.
 */
#include "core/UtileLinks.h"

#include "core/AppState.h"
#include "core/ServiceProfile.h"
#include "model/AppConfigData.h"

#include <QStringList>

namespace tamrix::Utile {

namespace {
// Paths that live on the static-content server, tested in this order.
const QStringList &staticMarkers()
{
    static const QStringList markers = {QStringLiteral("tv/"),    QStringLiteral("movie/"), QStringLiteral("jiemu/"),
                                        QStringLiteral("actor/"), QStringLiteral("anime/"), QStringLiteral("short/"),
                                        QStringLiteral("cdn/")};
    return markers;
}
} // namespace

QString getHandleSrc(const QString &src)
{
    // The first "?" starts the query and later ones become "&": "a?b?c" gives "a?b&c". A source
    // without a query still gets a trailing "?", so "a" gives "a?".
    const QStringList parts = src.split(u'?');
    QString query;
    for (qsizetype i = 1; i < parts.size(); ++i)
        query = query.isEmpty() ? parts.at(i) : query + u'&' + parts.at(i);
    QString result = parts.first() + u'?' + query;

    // Only a source without "http" anywhere in it gets a base address; a marker matches at any
    // position, not just at the start.
    if (!src.contains(QLatin1String("http"))) {
        bool onStatic = false;
        for (const QString &marker : staticMarkers())
            onStatic = onStatic || src.contains(marker);
        const ServiceProfile &profile = ServiceProfile::current();
        result.prepend(onStatic ? profile.staticBaseUrl : profile.apiBaseUrl);
    }

    // The base ends in "/", so a source such as "/tv/a.jpg" doubles the slash at the joint; this
    // pass makes it one again.
    if (result.contains(QLatin1String("//"))) {
        // Keep the scheme's "//" aside, collapse the rest, and always come out as https.
        result.replace(QLatin1String("https://"), QLatin1String("**"));
        result.replace(QLatin1String("http://"), QLatin1String("**"));
        result.replace(QLatin1String("//"), QLatin1String("/"));
        result.replace(QLatin1String("**"), QLatin1String("https://"));
    }
    return result;
}

QString getMovieRatingUrl(const QString &key)
{
    const AppConfigData *config = AppState::currentConfig();
    if (config && config->config && config->config->ratings) {
        if (const Rating *rating = config->config->ratings->find(key))
            return getHandleSrc(rating->icon.value_or(QString()));
    }
    return getHandleSrc(QString());
}

QString getMovieLableUrl(const QString &key)
{
    const AppConfigData *config = AppState::currentConfig();
    if (config && config->config && config->config->labels) {
        if (const Labels *label = config->config->labels->find(key))
            return getHandleSrc(label->src.value_or(QString()));
    }
    return getHandleSrc(QString());
}

} // namespace tamrix::Utile
