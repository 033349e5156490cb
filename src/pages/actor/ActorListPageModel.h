#pragma once

#include "paging/PagedList.h"

#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

namespace tamrix {

class MapListModel;

// The actor list: the chip rows the server sends with every page, the request they make,
// and the grid of portraits that grows page by page.
class ActorListPageModel : public PagedList
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("paging/MapListModel.h")
    // Maps with "key" and "data" (chips with "id", "name", "is_all").
    Q_PROPERTY(QVariantList filterRows READ filterRows NOTIFY filterRowsChanged)
    // Roles "actorId", "icon", "name".
    Q_PROPERTY(tamrix::MapListModel *actors READ actors CONSTANT)

public:
    static constexpr qreal tileMaxWidth = 200;
    static constexpr qreal tileGap = 16;
    static constexpr qreal tileAspect = 0.6; // width : height

    explicit ActorListPageModel(QObject *parent = nullptr);

    [[nodiscard]] QVariantList filterRows() const { return m_filterRows; }
    [[nodiscard]] MapListModel *actors() const { return m_actors; }
    [[nodiscard]] const QVariantMap &requestParams() const { return m_requestParams; }

    // The bar's whole selection after a tap: it becomes the request and page 1 loads.
    Q_INVOKABLE void chipChanged(const QVariantMap &selection);
    // {columns, tileWidth, tileHeight, gap} of the grid `width` wide.
    Q_INVOKABLE static QVariantMap gridLayout(qreal width);

Q_SIGNALS:
    void filterRowsChanged();

protected:
    QFuture<QJsonObject> request(int page) override;
    Taken take(const QJsonObject &data, bool reload) override;
    [[nodiscard]] Paging pagingOf(const QJsonObject &data, int page) const override;

private:
    QVariantMap m_requestParams;
    QVariantList m_filterRows;
    MapListModel *m_actors = nullptr;
};

} // namespace tamrix
