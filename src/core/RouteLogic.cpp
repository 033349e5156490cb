#include "core/RouteLogic.h"

#include <QUrlQuery>

namespace tamrix {

namespace {

struct Param
{
    const char *name;
    qint64 defaultValue;
};

struct RouteSpec
{
    const char *path;
    QList<Param> params;
};

const QList<RouteSpec> &routeTable()
{
    static const QList<RouteSpec> table = {
        {"/index", {}},
        {"/movieDetail", {{"id", 0}, {"setIndex", 1}, {"isToplam", 0}, {"curSec", 0}}},
        {"/player", {{"id", 0}, {"curSec", 0}, {"curKisimIndex", 0}}},
        {"/search", {}},
        {"/actorList", {}},
        {"/actorDetail", {{"id", 0}}},
        {"/studioDetail", {{"id", 0}}},
        {"/studioList", {}},
    };
    return table;
}

} // namespace

RouteLogic::Location RouteLogic::parse(const QString &route)
{
    Location location;
    const qsizetype mark = route.indexOf(u'?');
    location.path = mark < 0 ? route : route.left(mark);
    if (mark >= 0) {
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
    return ok ? value : defaultValue;
}

std::optional<qint64> RouteLogic::decimalInteger(const QString &text)
{
    qsizetype i = 0;
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        i = 1;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<OrderedMap<qint64>> RouteLogic::routeArguments(const QString &route)
{
    const Location location = parse(route);
    for (const RouteSpec &spec : routeTable()) {
        if (location.path != QLatin1String(spec.path))
            continue;
        OrderedMap<qint64> args;
        for (const Param &p : spec.params)
            args.insert(QLatin1String(p.name), queryInt(location, QLatin1String(p.name), p.defaultValue));
        return args;
    }
    return std::nullopt;
}

QStringList RouteLogic::knownPaths()
{
    QStringList out;
    for (const RouteSpec &spec : routeTable())
        out << QLatin1String(spec.path);
    return out;
}

} // namespace tamrix
