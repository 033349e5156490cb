#pragma once

#include <QString>
#include <QStringList>

namespace tamrix {

// What one launch asks the client to open: a tamrix: address given as the argument (as the
// desktop passes a clicked link), or --route. A bad address is refused before any window.
struct LaunchRequest
{
    QString route; // "" for the start page
    QString error; // one line when refused

    [[nodiscard]] static LaunchRequest from(const QStringList &positional, const QString &routeOption);
    // The command line as text, for reading options before the application object exists.
    [[nodiscard]] static QStringList arguments(int argc, char **argv);
};

} // namespace tamrix
