/*
 * Resolves a route string against the route table once, at construction. Query names that the row
 * does not list are dropped.
 */
#include "core/RouteArgs.h"

#include "core/RouteLogic.h"
#include "core/RouteTable.h"

namespace tamrix {

RouteArgs::RouteArgs(const QString &route)
{
    const RouteLogic::Location location = RouteLogic::parse(route);
    m_path = location.path;
    const RouteTable::Route *row = RouteTable::find(m_path);
    // An unknown route still keeps its path, but has no values.
    if (!row)
        return;
    m_known = true;
    for (const RouteTable::Param &p : row->params)
        m_values.insert(p.name, RouteLogic::queryInt(location, p.name, p.defaultValue));
}

qint64 RouteArgs::value(const QString &name) const
{
    const qint64 *v = m_values.find(name);
    return v ? *v : 0;
}

} // namespace tamrix
