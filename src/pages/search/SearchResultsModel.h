/*
 * Declares the list model through which views read search results by role, while C++ code reads
 * the same items through items().
 */
#pragma once

#include "model/SearchItemModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

namespace tamrix {

// The search results as their cards read them.
class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the search page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Custom roles start above Qt::UserRole, clear of Qt's own; each one needs an entry in both
    // data() and roleNames().
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        NameRole,
        DetailRole,
        PosterRole,
        CatInfosRole,
        DataTypeRole,
        IsToplamRole
    };
    Q_ENUM(Role)

    explicit SearchResultsModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_items.size()); }
    // Refers to the live list, so a reference to an item must not be kept across clear() or
    // append().
    [[nodiscard]] const QList<SearchItemModel> &items() const { return m_items; }

    void clear();
    void append(const QList<SearchItemModel> &items);

Q_SIGNALS:
    void countChanged();

private:
    QList<SearchItemModel> m_items;
};

} // namespace tamrix
