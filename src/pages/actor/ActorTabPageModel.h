#pragma once

#include "paging/PagedList.h"

#include <QQmlEngine>
#include <QVariantMap>

namespace tamrix {

class FilterTitlesModel;
class MapListModel;

// One page of the actor page's pager: the actor's titles of one kind ("m_type"), or, for
// the type 10, the gallery. Each keeps its own list while the user switches tabs.
class ActorTabPageModel : public PagedList
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the actor page")
    Q_MOC_INCLUDE("paging/MapListModel.h")
    Q_MOC_INCLUDE("filter/FilterTitlesModel.h")
    Q_PROPERTY(bool gallery READ gallery CONSTANT)
    Q_PROPERTY(int mType READ mType CONSTANT)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(tamrix::FilterTitlesModel *titles READ titles CONSTANT)
    // Roles "pictureId", "path", "width", "height".
    Q_PROPERTY(tamrix::MapListModel *pictures READ pictures CONSTANT)

public:
    static constexpr int galleryType = 10;
    static constexpr qreal tileMaxWidth = 200;
    static constexpr qreal tileGap = 10;
    static constexpr qreal tileAspect = 0.6;
    static constexpr qreal galleryColumnMaxWidth = 400;

    // `tabType`: the tab's "type", none when the tab has none (a filmography of "m_type" 0).
    ActorTabPageModel(qint64 actorId, std::optional<int> tabType, QObject *parent = nullptr);

    [[nodiscard]] bool gallery() const { return m_gallery; }
    [[nodiscard]] int mType() const { return m_mType; }
    [[nodiscard]] bool started() const { return m_started; }
    [[nodiscard]] FilterTitlesModel *titles() const { return m_titles; }
    [[nodiscard]] MapListModel *pictures() const { return m_pictures; }

    // The page is shown: its first load, once.
    Q_INVOKABLE void show();
    // {columns, tileWidth, tileHeight, gap} of the filmography grid `width` wide.
    Q_INVOKABLE static QVariantMap gridLayout(qreal width);
    // The gallery's staggered columns: {"height", "items": [{x, y, width, height}, …]},
    // each picture in the shortest column so far.
    Q_INVOKABLE QVariantMap masonry(qreal width) const;
    // The full-size address of a gallery picture: the static server's base and the path.
    Q_INVOKABLE static QString fullPictureUrl(const QString &path);

Q_SIGNALS:
    void startedChanged();

protected:
    QFuture<QJsonObject> request(int page) override;
    Taken take(const QJsonObject &data, bool reload) override;

private:
    qint64 m_actorId;
    bool m_gallery;
    int m_mType;
    bool m_started = false;
    FilterTitlesModel *m_titles;
    MapListModel *m_pictures;
};

} // namespace tamrix
