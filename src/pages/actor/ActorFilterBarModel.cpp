/*
 * Copies the server's filter rows into the base bar's chip rows, stamping every chip with its
 * row's key so that keyOf() can name the row from a chip alone.
 */
#include "ActorFilterBarModel.h"

namespace tamrix {

namespace {

// Each chip carries its row's key, so a tap knows which row it belongs to.
const QString kRowKey = QStringLiteral("row_key");

} // namespace

ActorFilterBarModel::ActorFilterBarModel(QObject *parent) : FilterBarModel(parent)
{
}

void ActorFilterBarModel::setFilters(const QVariantList &filters)
{
    m_filters = filters;
    QVariantList rows;
    for (const QVariant &f : filters) {
        const QVariantMap filter = f.toMap();
        const QString key = filter.value(QStringLiteral("key")).toString();
        QVariantList chips;
        for (const QVariant &c : filter.value(QStringLiteral("data")).toList()) {
            QVariantMap chip = c.toMap();
            chip.insert(kRowKey, key);
            chips << chip;
        }
        // The QVariant wrapper keeps the row as one element; appending the bare list would merge
        // its chips into the outer list and lose the row boundaries.
        rows << QVariant(chips);
    }
    setRows(rows);
    Q_EMIT filtersChanged();
}

QString ActorFilterBarModel::keyOf(const QVariantMap &item) const
{
    return item.value(kRowKey).toString();
}

} // namespace tamrix
