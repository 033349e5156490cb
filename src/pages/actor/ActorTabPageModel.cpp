/*
 * Backs one tab of an actor, either a picture gallery or a list of movies. The kind is fixed at
 * construction and steers both request() and take(), so only one of the two models is ever filled.
 * Loading waits for the first show(); masonry() then computes tile positions from the picture rows
 * loaded so far.
 */
#include "ActorTabPageModel.h"

#include "paging/GridRule.h"
#include "paging/MapListModel.h"

#include "config/UiLog.h"
#include "core/ServiceProfile.h"
#include "filter/FilterTitlesModel.h"
#include "model/ActorGalleryModel.h"
#include "model/JsonRead.h"
#include "model/MovieDetail.h"
#include "services/ActorServer.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace tamrix {

// An unset type never equals galleryType, so such a tab is a movie list that asks for type 0.
ActorTabPageModel::ActorTabPageModel(qint64 actorId, std::optional<int> tabType, QObject *parent)
    : PagedList(parent), m_actorId(actorId), m_gallery(tabType == galleryType), m_mType(tabType.value_or(0)),
      m_titles(new FilterTitlesModel(this)),
      m_pictures(new MapListModel(
          {QStringLiteral("pictureId"), QStringLiteral("path"), QStringLiteral("width"), QStringLiteral("height")},
          this))
{
}

void ActorTabPageModel::show()
{
    if (m_started)
        return;
    // The flag is set before the signal and the load, so a handler that calls show() again returns
    // at once. Later reloads have to use refresh().
    m_started = true;
    Q_EMIT startedChanged();
    refresh();
}

QVariantMap ActorTabPageModel::gridLayout(qreal width)
{
    return GridRule::layout(width, tileMaxWidth, tileGap, tileAspect);
}

// Places the pictures in list order, each at the foot of the shortest column. With two columns 100
// wide, pictures of 100x200, 100x100 and 100x50 land at (0,0), (100,0) and (100,100); the columns
// end at 200 and 150, so the total height is 200.
QVariantMap ActorTabPageModel::masonry(qreal width) const
{
    const qreal usable = std::max<qreal>(0, width);
    // Rounding up keeps a column from exceeding the maximum width: a view 2.5 times that wide gets
    // three columns. At least one column is kept even at width 0, which avoids a division by zero
    // below and leaves min_element and max_element a value to find.
    const int columns = std::max(1, int(std::ceil(usable / galleryColumnMaxWidth)));
    const qreal columnWidth = usable / columns;
    QList<qreal> heights(columns, 0);
    QVariantList items;
    for (const QVariantMap &picture : m_pictures->rows()) {
        const qreal w = picture.value(QStringLiteral("width")).toReal();
        const qreal h = picture.value(QStringLiteral("height")).toReal();
        // A picture without a usable size is shown square.
        const qreal tileHeight = w > 0 && h > 0 ? columnWidth * h / w : columnWidth;
        // On a tie the leftmost column wins, so the first tiles fill the top from left to right.
        const auto shortest = int(std::min_element(heights.cbegin(), heights.cend()) - heights.cbegin());
        items << QVariantMap{{QStringLiteral("x"), shortest * columnWidth},
                             {QStringLiteral("y"), heights.at(shortest)},
                             {QStringLiteral("width"), columnWidth},
                             {QStringLiteral("height"), tileHeight}};
        heights[shortest] += tileHeight;
    }
    return {{QStringLiteral("height"), *std::max_element(heights.cbegin(), heights.cend())},
            {QStringLiteral("items"), items}};
}

QString ActorTabPageModel::fullPictureUrl(const QString &path)
{
    // The two parts are joined as they are, so any slash between them must come from the base
    // address or the path.
    return ServiceProfile::current().staticBaseUrl + path;
}

QFuture<QJsonObject> ActorTabPageModel::request(int page)
{
    // The two calls take the page at opposite ends of their argument lists; the values are all
    // integers, so a swap would still compile.
    if (m_gallery)
        return ActorServer::getGalleryV2(page, m_actorId);
    return ActorServer::getMoviesByMovieType(m_mType, m_actorId, page);
}

PagedList::Taken ActorTabPageModel::take(const QJsonObject &data, bool reload)
{
    // A missing "data", or one that is not an array, reads as an empty list and still counts as
    // shown; on a reload the model is then given no rows.
    const QJsonArray list = data.value(QLatin1String("data")).toArray();
    if (m_gallery) {
        // The pictures are collected apart from the model, so an unreadable entry refuses the
        // whole answer without leaving half a page behind.
        QList<QVariantMap> pictures;
        try {
            for (const QJsonValue &v : list) {
                const ActorGalleryModel g = ActorGalleryModel::fromJson(v.toObject());
                pictures << QVariantMap{{QStringLiteral("pictureId"), g.id.value_or(0)},
                                        {QStringLiteral("path"), g.path.value_or(QString())},
                                        {QStringLiteral("width"), g.width.value_or(0)},
                                        {QStringLiteral("height"), g.height.value_or(0)}};
            }
        } catch (const JsonReadError &e) {
            qCWarning(lcActorTab).noquote() << "gallery answer refused:" << e.what();
            return Taken::Refused;
        }
        if (reload)
            m_pictures->replace(pictures);
        else
            m_pictures->append(pictures);
        return Taken::Shown;
    }
    QList<MovieDetail> titles;
    for (const QJsonValue &v : list)
        titles << MovieDetail::fromJson(v.toObject());
    if (reload)
        m_titles->replace(std::move(titles));
    else
        m_titles->append(titles);
    return Taken::Shown;
}

} // namespace tamrix
