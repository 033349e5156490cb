/*
 * Serves a list of titles to a view, one row per title, with replace for a new list and append for
 * a further page. Both tell the view through the begin and end calls around the change, then emit
 * countChanged.
 */
#include "FilterTitlesModel.h"

namespace tamrix {

FilterTitlesModel::FilterTitlesModel(QObject *parent) : QAbstractListModel(parent)
{
}

int FilterTitlesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant FilterTitlesModel::data(const QModelIndex &index, int role) const
{
    // Also turns away an index whose row is past the end, so at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MovieDetail &t = m_titles.at(index.row());
    switch (role) {
    case MovieIdRole:
        // Absent fields become 0 or an empty string, so a tile gets a value of the expected type.
        return t.id.value_or(0);
    case VPosRole:
        return t.v_pos.value_or(QString());
    case IsToplamRole:
        return t.is_toplam.value_or(0);
    case LabelsRole:
        return t.labels.value_or(QString());
    case NameRole:
        return t.name.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> FilterTitlesModel::roleNames() const
{
    return {{MovieIdRole, "movieId"},
            {VPosRole, "vPos"},
            {IsToplamRole, "isToplam"},
            {LabelsRole, "labels"},
            {NameRole, "name"}};
}

void FilterTitlesModel::replace(QList<MovieDetail> titles)
{
    beginResetModel();
    m_titles = std::move(titles);
    endResetModel();
    Q_EMIT countChanged();
}

void FilterTitlesModel::append(const QList<MovieDetail> &titles)
{
    if (titles.isEmpty())
        return;
    // The last row is inclusive: 20 titles plus 10 more announces rows 20 to 29. An empty list
    // would give a last row before the first, hence the return above.
    beginInsertRows({}, int(m_titles.size()), int(m_titles.size() + titles.size() - 1));
    m_titles += titles;
    endInsertRows();
    Q_EMIT countChanged();
}

} // namespace tamrix
