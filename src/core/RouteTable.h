#pragma once

#include <QList>
#include <QString>

namespace tamrix {

// Every route the client opens, in one table: the path, the query parameters its page reads
// (whole numbers, with their defaults), the page's file in the resources and whether the page
// stack frames it. A new page is one row here plus its folder.
class RouteTable
{
public:
    struct Param
    {
        QString name;
        qint64 defaultValue;
    };

    struct Route
    {
        QString path;
        QList<Param> params;
        QString page;
        // The stack wraps the page in UnversalWindow; false for pages that bring their own frame.
        bool framed;
    };

    // In table order.
    [[nodiscard]] static const QList<Route> &routes();
    // The row of a path (no query), or null.
    [[nodiscard]] static const Route *find(const QString &path);
};

} // namespace tamrix
