#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

namespace tamrix {

// A list of records as maps, one role per named field, that grows by pages without
// resetting the view (so a list keeps its scroll position while it grows).
class MapListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the pages")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    MapListModel(const QStringList &fields, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] const QList<QVariantMap> &rows() const { return m_rows; }
    Q_INVOKABLE QVariantMap get(int row) const { return m_rows.value(row); }

    void replace(QList<QVariantMap> rows);
    void append(const QList<QVariantMap> &rows);

Q_SIGNALS:
    void countChanged();

private:
    QStringList m_fields;
    QList<QVariantMap> m_rows;
};

} // namespace tamrix
