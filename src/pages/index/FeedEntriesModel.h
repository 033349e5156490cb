#pragma once

#include "model/DiyDataItems.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

#include <functional>

namespace tamrix {

// The entries of one feed row (or of the endless grid) as the cards read them. It reads
// the page's own lists, so a collect state written back here is the one the page keeps.
class FeedEntriesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home feed")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        CardIdRole = Qt::UserRole + 1,
        EntryIdRole,
        NameRole,
        ImageRole,
        PictureRole,
        RoundPictureRole,
        PreviewRole,
        ScoreRole,
        IsToplamRole,
        RatingRole,
        TagsRole,
        CollectRole,
        BackgroundRole,
        TextPngRole,
        DetailIdRole,
    };
    Q_ENUM(Role)

    // Which id a card opens: a title row's cards prefer "mid", the grid's take "id".
    enum class CardIds { PreferMid, EntryId };

    // `source` gives the list to show, or null for none; it is asked on every read.
    using Source = std::function<QList<DiyDataItems> *()>;
    FeedEntriesModel(Source source, CardIds ids, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return rowCount(); }

    // One entry as a map keyed by the role names (empty for a bad index).
    Q_INVOKABLE QVariantMap get(int index) const;
    // A card reports its new collect state: kept in the entry so a rebuilt card shows it.
    Q_INVOKABLE void setCollect(int index, bool collected);

    // The page changes the source between these calls.
    void beginReset() { beginResetModel(); }
    void endReset();
    void beginAppend(int count);
    void endAppend();
    // Shows nothing from now on: the list it read is about to go.
    void detach();

Q_SIGNALS:
    void countChanged();

private:
    [[nodiscard]] const DiyDataItems *entry(int index) const;

    Source m_source;
    CardIds m_ids;
};

} // namespace tamrix
