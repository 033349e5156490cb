#pragma once

#include "model/OrderedMap.h"

#include <QString>

namespace tamrix {

// What a page reads from the route it is opened with: each parameter of the route's row in the
// route table, as given (a decimal whole number) or else the row's default.
class RouteArgs
{
public:
    explicit RouteArgs(const QString &route);

    // The path has a row in the table.
    [[nodiscard]] bool known() const { return m_known; }
    [[nodiscard]] const QString &path() const { return m_path; }
    // In table order; empty for an unknown path.
    [[nodiscard]] const OrderedMap<qint64> &values() const { return m_values; }
    // 0 for a name the route does not take.
    [[nodiscard]] qint64 value(const QString &name) const;
    [[nodiscard]] qint64 id() const { return value(QStringLiteral("id")); }

private:
    QString m_path;
    OrderedMap<qint64> m_values;
    bool m_known = false;
};

} // namespace tamrix
