/*
 * Holds the search results as a flat list and gives views their fields by role, replacing absent
 * values with 0 or an empty string. Pages are added at the end by append() and a new search starts
 * with clear(). Both wrap the change in the begin and end calls that keep attached views in step,
 * then emit countChanged.
 */
#include "SearchResultsModel.h"

namespace tamrix {

SearchResultsModel::SearchResultsModel(QObject *parent) : QAbstractListModel(parent)
{
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    // In a flat list a row has no children, so a valid parent has 0 rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SearchItemModel &item = m_items.at(index.row());
    switch (role) {
    case ItemIdRole:
        return item.id.value_or(0);
    case NameRole:
        return item.name.value_or(QString());
    case DetailRole:
        return item.detail.value_or(QString());
    // Posters are asked for 300 wide.
    case PosterRole:
        // Without a poster the result is empty, rather than a bare "?w=300" that would look like
        // an address.
        return item.v_pos ? *item.v_pos + QStringLiteral("?w=300") : QString();
    case CatInfosRole:
        return item.cat_infos.value_or(QString());
    case DataTypeRole:
        return item.data_type.value_or(0);
    case IsToplamRole:
        return item.is_toplam.value_or(0);
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},     {NameRole, "name"},         {DetailRole, "detail"},    {PosterRole, "poster"},
            {CatInfosRole, "catInfos"}, {DataTypeRole, "dataType"}, {IsToplamRole, "isToplam"}};
}

void SearchResultsModel::clear()
{
    if (m_items.isEmpty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
    Q_EMIT countChanged();
}

void SearchResultsModel::append(const QList<SearchItemModel> &items)
{
    // An empty page must stop here: its last row would come before its first, a range
    // beginInsertRows() does not allow.
    if (items.isEmpty())
        return;
    // Both ends are inclusive: with 20 rows present and 10 arriving, the new rows are 20 to 29.
    beginInsertRows({}, int(m_items.size()), int(m_items.size() + items.size() - 1));
    m_items += items;
    endInsertRows();
    Q_EMIT countChanged();
}

} // namespace tamrix
