#pragma once

#include "model/DiyItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

#include <functional>

namespace tamrix {

class FeedEntriesModel;

// The rows of a home feed, one list item per row, with the view each row gets and
// a model of its entries.
class FeedRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home feed")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        RowIdRole,
        UiTypeRole,
        NameRole,
        EntriesRole,
        EntryCountRole,
    };
    Q_ENUM(Role)

    // `source` gives the feed's rows, or null before the first answer; asked on every read.
    using Source = std::function<QList<DiyItem> *()>;
    explicit FeedRowsModel(Source source, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return rowCount(); }

    // The entries of row `row` (null for a bad index).
    Q_INVOKABLE tamrix::FeedEntriesModel *entries(int row) const;

    // The page changes the rows between these calls.
    void beginReset();
    void endReset();
    void beginAppend(int count);
    void endAppend();

Q_SIGNALS:
    void countChanged();

private:
    void makeEntryModels();

    Source m_source;
    QList<FeedEntriesModel *> m_entries;
};

} // namespace tamrix
