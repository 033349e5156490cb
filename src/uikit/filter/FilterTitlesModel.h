/*
 * Declares a flat, read-only list model whose rows are title records, each field reached through
 * its own role. The owner fills it from C++ with replace and append, and count follows the list
 * through countChanged.
 */
#pragma once

#include "model/MovieDetail.h"

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

namespace tamrix {

// The titles of the categories grid, as its tiles read them.
class FilterTitlesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the categories page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Starts past Qt::UserRole to keep clear of Qt's own roles; a new role also needs its case in
    // data and its name in roleNames.
    enum Role { MovieIdRole = Qt::UserRole + 1, VPosRole, IsToplamRole, LabelsRole, NameRole };
    Q_ENUM(Role)

    explicit FilterTitlesModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_titles.size()); }
    [[nodiscard]] const QList<MovieDetail> &titles() const { return m_titles; }

    void replace(QList<MovieDetail> titles);
    void append(const QList<MovieDetail> &titles);

Q_SIGNALS:
    void countChanged();

private:
    QList<MovieDetail> m_titles;
};

} // namespace tamrix
