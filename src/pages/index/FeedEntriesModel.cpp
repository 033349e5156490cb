/*
 * Presents a list of entries owned elsewhere as a Qt list model, asking the source callback for
 * the list at each read and holding no copy. A missing list counts as empty, and data() reaches an
 * entry through entry(), which turns a bad index into null. The owner brackets its changes with
 * beginReset and endReset or beginAppend and endAppend, while setCollect writes straight into the
 * owner's list.
 */
#include "FeedEntriesModel.h"

#include "FeedRules.h"

namespace tamrix {

FeedEntriesModel::FeedEntriesModel(Source source, CardIds ids, QObject *parent)
    : QAbstractListModel(parent), m_source(std::move(source)), m_ids(ids)
{
}

int FeedEntriesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const QList<DiyDataItems> *list = m_source ? m_source() : nullptr;
    return list ? int(list->size()) : 0;
}

// The result points into the source's list, so it is good only until that list changes; data()
// uses it at once and does not keep it.
const DiyDataItems *FeedEntriesModel::entry(int index) const
{
    const QList<DiyDataItems> *list = m_source ? m_source() : nullptr;
    if (!list || index < 0 || index >= list->size())
        return nullptr;
    return &list->at(index);
}

QVariant FeedEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DiyDataItems *e = entry(index.row());
    if (!e)
        return {};
    switch (role) {
    case CardIdRole:
        return m_ids == CardIds::PreferMid ? FeedRules::rowCardId(*e) : FeedRules::gridCardId(*e);
    case EntryIdRole:
        return e->id.value_or(0);
    case NameRole:
        return e->name.value_or(QString());
    case ImageRole:
        return FeedRules::sizedPicture(*e, FeedRules::posterWidth);
    case PictureRole:
        return e->src1.value_or(QString());
    case RoundPictureRole:
        return FeedRules::sizedPicture(*e, FeedRules::roundPictureWidth);
    case PreviewRole:
        return e->src2.value_or(QString());
    case ScoreRole:
        return e->score.value_or(QString());
    case IsToplamRole:
        return e->is_toplam.value_or(0);
    case RatingRole:
        return e->movie_rating.value_or(QString());
    case TagsRole:
        return FeedRules::tagChips(e->tags5_text_list);
    case CollectRole:
        // An entry that says nothing is not in the favourites; its card keeps the button.
        return QVariant(e->is_collect.value_or(false));
    case BackgroundRole:
        return FeedRules::bannerBackground(*e);
    case TextPngRole:
        return e->extra ? e->extra->text_png.value_or(QString()) : QString();
    case DetailIdRole:
        // This is the mid inside extra, separate from the entry's own mid that rowCardId looks at;
        // 0 when either extra or its mid is absent.
        return e->extra ? e->extra->mid.value_or(0) : qint64(0);
    default:
        return {};
    }
}

QHash<int, QByteArray> FeedEntriesModel::roleNames() const
{
    return {{CardIdRole, "cardId"},         {EntryIdRole, "entryId"}, {NameRole, "name"},
            {ImageRole, "image"},           {PictureRole, "picture"}, {RoundPictureRole, "roundPicture"},
            {PreviewRole, "preview"},       {ScoreRole, "score"},     {IsToplamRole, "isToplam"},
            {RatingRole, "rating"},         {TagsRole, "tags"},       {CollectRole, "collect"},
            {BackgroundRole, "background"}, {TextPngRole, "textPng"}, {DetailIdRole, "detailId"}};
}

// Reads each role through data(), so the map holds the same defaults and derived values that a
// delegate sees.
QVariantMap FeedEntriesModel::get(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= rowCount())
        return out;
    const QModelIndex i = index(row);
    const auto roles = roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        out.insert(QString::fromLatin1(it.value()), data(i, it.key()));
    return out;
}

void FeedEntriesModel::setCollect(int row, bool collected)
{
    QList<DiyDataItems> *list = m_source ? m_source() : nullptr;
    if (!list || row < 0 || row >= list->size())
        return;
    (*list)[row].is_collect = collected;
    const QModelIndex i = index(row);
    // Naming CollectRole alone tells views that the card's other values are unchanged.
    Q_EMIT dataChanged(i, i, {CollectRole});
}

void FeedEntriesModel::endReset()
{
    endResetModel();
    Q_EMIT countChanged();
}

// Must run before the list grows, because rowCount() supplies the first new index: 12 entries and
// a count of 5 announce rows 12 to 16. The count has to be at least 1.
void FeedEntriesModel::beginAppend(int count)
{
    const int from = rowCount();
    beginInsertRows({}, from, from + count - 1);
}

void FeedEntriesModel::endAppend()
{
    endInsertRows();
    Q_EMIT countChanged();
}

// Drops the source rather than touching the list, so a view still holding this model finds 0 rows
// and no longer calls back into the owner. This is final, as the source is set only in the
// constructor.
void FeedEntriesModel::detach()
{
    beginResetModel();
    m_source = nullptr;
    endResetModel();
    Q_EMIT countChanged();
}

} // namespace tamrix
