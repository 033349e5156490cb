/*
 * Builds route strings and takes them apart again. parse() splits path from query and queryInt()
 * reads one number with a fallback. routeArguments() goes through RouteArgs, which calls both of
 * these with the names and defaults of the route table.
 */
#include "core/RouteLogic.h"

#include "core/RouteArgs.h"
#include "core/RouteTable.h"

#include <QUrlQuery>

namespace tamrix {

RouteLogic::Location RouteLogic::parse(const QString &route)
{
    Location location;
    // "/player?id=7&curSec=30" gives the path "/player" and the query id=7, curSec=30; without a
    // "?" the whole text is the path.
    const qsizetype mark = route.indexOf(u'?');
    location.path = mark < 0 ? route : route.left(mark);
    if (mark >= 0) {
        // Pairs are split before they are decoded, so an encoded "&" inside a value does not start
        // a new pair.
        const QUrlQuery query(route.mid(mark + 1));
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            location.query.insert(key, value);
    }
    return location;
}

QString RouteLogic::initialRoute(const QString &platformDefault)
{
    return platformDefault == QLatin1String("/") ? QStringLiteral("/index") : platformDefault;
}

QString RouteLogic::movieDetailRoute(qint64 id, std::optional<qint64> isToplam, std::optional<qint64> setIndex,
                                     std::optional<qint64> curSec)
{
    // A value that is not given is left out, so the reader falls back to the table's default, such
    // as 1 for setIndex. A given 0 is written out.
    QString route = QStringLiteral("/movieDetail?id=") + QString::number(id);
    if (isToplam)
        route += QStringLiteral("&isToplam=") + QString::number(*isToplam);
    if (setIndex)
        route += QStringLiteral("&setIndex=") + QString::number(*setIndex);
    if (curSec)
        route += QStringLiteral("&curSec=") + QString::number(*curSec);
    return route;
}

bool RouteLogic::movieDetailReplacesTop(const QString &currentPath)
{
    return currentPath == QLatin1String("/movieDetail");
}

QString RouteLogic::playRoute(qint64 id, qint64 episode, qint64 curSec)
{
    QString route = QStringLiteral("/player?id=") + QString::number(id) + QStringLiteral("&curKisimIndex=")
        + QString::number(episode);
    // Leaving it out loses nothing for 0, because the table's default for curSec is also 0.
    if (curSec > 0)
        route += QStringLiteral("&curSec=") + QString::number(curSec);
    return route;
}

QString RouteLogic::actorDetailRoute(qint64 id)
{
    return QStringLiteral("/actorDetail?id=") + QString::number(id);
}

QString RouteLogic::studioDetailRoute(qint64 id)
{
    return QStringLiteral("/studioDetail?id=") + QString::number(id);
}

qint64 RouteLogic::queryInt(const Location &location, const QString &name, qint64 defaultValue)
{
    const QString *text = location.query.find(name);
    if (!text)
        return defaultValue;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok, 10);
    // "abc", an empty value or a number beyond qint64 gives the default; a negative number is
    // returned as it is.
    return ok ? value : defaultValue;
}

std::optional<qint64> RouteLogic::decimalInteger(const QString &text)
{
    qsizetype i = 0;
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        i = 1;
    // Catches a lone sign and, with both sides 0, the empty text.
    if (i == text.size())
        return std::nullopt;
    // toLongLong ignores spaces around a number, so the characters are checked here first.
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Only digits are left by now, so a failure means overflow, as for 9223372036854775808.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<OrderedMap<qint64>> RouteLogic::routeArguments(const QString &route)
{
    const RouteArgs args(route);
    if (!args.known())
        return std::nullopt;
    // Parameters the route omits are included: "/movieDetail?id=7" gives id 7, setIndex 1,
    // isToplam 0 and curSec 0.
    return args.values();
}

QStringList RouteLogic::knownPaths()
{
    QStringList out;
    for (const RouteTable::Route &route : RouteTable::routes())
        out << route.path;
    return out;
}

} // namespace tamrix
