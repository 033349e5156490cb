#pragma once

#include <QString>

namespace tamrix {

// Routes handed in from outside the window: a "tamrix:" address from the desktop or a
// browser, or a route another launch of the client passes on. Unlike routes the screens
// build, these are taken only when the path is known and every value is well formed;
// anything else is refused with one line that says why.
class RouteLink
{
public:
    struct Checked
    {
        QString route; // canonical, e.g. "/movieDetail?id=7"
        QString error; // empty when accepted

        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    // "tamrix:/movieDetail?id=7" (or "tamrix:///movieDetail?id=7") -> "/movieDetail?id=7".
    [[nodiscard]] static Checked fromAddress(const QString &address);
    // A bare route such as "/player?id=7&curKisimIndex=2".
    [[nodiscard]] static Checked checkRoute(const QString &route);

    // Outside text as it may appear in a one-line message: control characters replaced, cut short.
    [[nodiscard]] static QString printable(const QString &text);

    static constexpr QLatin1StringView scheme{"tamrix"};
};

} // namespace tamrix
