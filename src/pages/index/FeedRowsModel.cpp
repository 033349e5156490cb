/*
 * Presents the rows of a feed as a list model and keeps one FeedEntriesModel per row, at the same
 * position in m_entries. The rows stay with their owner and are read through the source callback.
 * The owner calls begin, changes the rows, then calls end; the end calls create the missing entry
 * models before the views are told, so a new row's entries are ready when first read.
 */
#include "FeedRowsModel.h"

#include "FeedEntriesModel.h"
#include "FeedRules.h"

namespace tamrix {

FeedRowsModel::FeedRowsModel(Source source, QObject *parent) : QAbstractListModel(parent), m_source(std::move(source))
{
}

int FeedRowsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const QList<DiyItem> *rows = m_source ? m_source() : nullptr;
    return rows ? int(rows->size()) : 0;
}

QVariant FeedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex has passed, so rowCount() found a list longer than this row; that is why neither
    // the source nor the list is tested for null here.
    const QList<DiyItem> *rows = m_source();
    const DiyItem &row = rows->at(index.row());
    switch (role) {
    case KindRole:
        return FeedRules::kindName(FeedRules::rowKind(row));
    case RowIdRole:
        return row.id ? QVariant(*row.id) : QVariant();
    case UiTypeRole:
        return row.ui_type.value_or(0);
    case NameRole:
        return row.name.value_or(QString());
    case EntriesRole:
        return QVariant::fromValue(entries(index.row()));
    case EntryCountRole:
        return row.data ? int(row.data->size()) : 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> FeedRowsModel::roleNames() const
{
    return {{KindRole, "kind"}, {RowIdRole, "rowId"},     {UiTypeRole, "uiType"},
            {NameRole, "name"}, {EntriesRole, "entries"}, {EntryCountRole, "entryCount"}};
}

FeedEntriesModel *FeedRowsModel::entries(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries.at(row) : nullptr;
}

// Starts at the size of m_entries: with 10 models and 20 rows it makes models 10 to 19 and leaves
// the first 10, which views may be using, untouched.
void FeedRowsModel::makeEntryModels()
{
    const int rows = rowCount();
    for (int r = int(m_entries.size()); r < rows; ++r) {
        // Captures the row number, not an address, because an append or a replaced feed can move
        // the rows in memory.
        auto source = [this, r]() -> QList<DiyDataItems> * {
            QList<DiyItem> *list = m_source();
            if (!list || r >= list->size() || !(*list)[r].data)
                return nullptr;
            return &*(*list)[r].data;
        };
        auto *model = new FeedEntriesModel(source, FeedEntriesModel::CardIds::PreferMid, this);
        // entries() hands these models to QML; C++ ownership rules out deletion by its garbage
        // collector while m_entries still points at them.
        QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
        m_entries.append(model);
    }
}

void FeedRowsModel::beginReset()
{
    // Views being torn down may still hold the old entry models: empty them before the
    // rows change and let them go later.
    for (FeedEntriesModel *m : std::as_const(m_entries)) {
        m->detach();
        m->deleteLater();
    }
    m_entries.clear();
    beginResetModel();
}

void FeedRowsModel::endReset()
{
    makeEntryModels();
    endResetModel();
    Q_EMIT countChanged();
}

void FeedRowsModel::beginAppend(int count)
{
    const int from = rowCount();
    beginInsertRows({}, from, from + count - 1);
}

void FeedRowsModel::endAppend()
{
    makeEntryModels();
    endInsertRows();
    Q_EMIT countChanged();
}

} // namespace tamrix
