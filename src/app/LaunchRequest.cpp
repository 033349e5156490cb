/*
 * Turns the command line into one route or one error: arguments() makes the text the parser reads,
 * from() settles address against option.
 */
#include "app/LaunchRequest.h"

#include "core/RouteLink.h"

namespace tamrix {

LaunchRequest LaunchRequest::from(const QStringList &positional, const QString &routeOption)
{
    if (positional.size() > 1)
        return {QString(), QStringLiteral("give one tamrix: address at a time")};
    if (positional.isEmpty())
        return {routeOption, QString()};
    if (!routeOption.isEmpty())
        return {QString(), QStringLiteral("give either a tamrix: address or --route, not both")};
    // The checks above leave exactly one entry, so first() is valid here.
    const RouteLink::Checked checked = RouteLink::fromAddress(positional.first());
    if (!checked.ok())
        return {QString(),
                QStringLiteral("refused %1: %2").arg(RouteLink::printable(positional.first()), checked.error)};
    return {checked.route, QString()};
}

QStringList LaunchRequest::arguments(int argc, char **argv)
{
    QStringList out;
    // Starts at 0 because QCommandLineParser::parse() takes the first entry as the program name;
    // without it, a real argument would be lost.
    for (int i = 0; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

} // namespace tamrix
