/*
 * Shows a list of maps to a view, where the position of a name in the field list decides its role
 * number. data and roleNames must use the same offset, or a delegate would read the wrong field.
 */
#include "MapListModel.h"

namespace tamrix {

MapListModel::MapListModel(const QStringList &fields, QObject *parent) : QAbstractListModel(parent), m_fields(fields)
{
}

int MapListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MapListModel::data(const QModelIndex &index, int role) const
{
    // Undoes the numbering of roleNames: Qt::UserRole + 1 is field 0, Qt::UserRole + 3 is field 2.
    // Qt's built-in roles come out negative and get no value.
    const int field = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= m_rows.size() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows.at(index.row()).value(m_fields.at(field));
}

QHash<int, QByteArray> MapListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_fields.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_fields.at(i).toUtf8());
    return names;
}

void MapListModel::replace(QList<QVariantMap> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    Q_EMIT countChanged();
}

void MapListModel::append(const QList<QVariantMap> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
    Q_EMIT countChanged();
}

} // namespace tamrix
