#pragma once

#include "model/OrderedMap.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tamrix {

// The rules of navigation, free of any view: route strings, their query values with
// defaults, and when a detail page replaces the top page instead of stacking on it.
class RouteLogic
{
public:
    struct Location
    {
        QString path;
        TextMap query; // decoded, in order
    };

    static Location parse(const QString &route);

    // The platform's default route "/" becomes "/index"; any other is kept.
    [[nodiscard]] static QString initialRoute(const QString &platformDefault);

    // "/movieDetail?id=7", then "&isToplam=", "&setIndex=", "&curSec=" for each given value.
    [[nodiscard]] static QString movieDetailRoute(qint64 id, std::optional<qint64> isToplam = std::nullopt,
                                                  std::optional<qint64> setIndex = std::nullopt,
                                                  std::optional<qint64> curSec = std::nullopt);
    // Moving from one detail page to another replaces it, so "back" skips the chain.
    [[nodiscard]] static bool movieDetailReplacesTop(const QString &currentPath);

    // "/player?id=…&curKisimIndex=…", plus "&curSec=…" only when the second is above 0.
    [[nodiscard]] static QString playRoute(qint64 id, qint64 episode, qint64 curSec);
    [[nodiscard]] static QString actorDetailRoute(qint64 id);
    [[nodiscard]] static QString studioDetailRoute(qint64 id);

    // A query value as a decimal integer, or the default when missing or not a number.
    [[nodiscard]] static qint64 queryInt(const Location &location, const QString &name, qint64 defaultValue);
    // A whole text as a decimal integer with an optional sign: "123" and "-7" are; "", "abc",
    // " 1", "1.0" and "0x1F" are not.
    [[nodiscard]] static std::optional<qint64> decimalInteger(const QString &text);

    // Every query parameter the route table (RouteTable) gives the route's path, with its
    // value or default. Nothing when the path is not a known route.
    [[nodiscard]] static std::optional<OrderedMap<qint64>> routeArguments(const QString &route);
    [[nodiscard]] static QStringList knownPaths();
};

} // namespace tamrix
