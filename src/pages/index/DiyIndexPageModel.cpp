/*
 * Loads a home feed page by page and shows it through two list models that read this object's data
 * in place: m_rows over m_feed and m_grid over m_gridItem. A refresh shows page 1, then requests
 * page 2 and joins the two. Later loads run through startLoad and mergeLoaded, which add rows
 * until the last row has ui_type 11 and from then on feed the grid. Two counters tell late answers
 * from current ones, and changes in the number of rows or titles sit between a begin and an end
 * call of the matching model.
 */
#include "DiyIndexPageModel.h"

#include "FeedEntriesModel.h"
#include "FeedRowsModel.h"

#include "config/UiLog.h"
#include "core/Async.h"
#include "core/EventBus.h"
#include "core/HomeTabChangeEvent.h"
#include "core/UserModelChangeEvent.h"
#include "model/UtileStrToMap.h"
#include "pages/index/FeedRules.h"
#include "services/IndexServer.h"
#include "services/StartupFeed.h"

#include <QLoggingCategory>

#include <cmath>

namespace tamrix {

DiyIndexPageModel::DiyIndexPageModel(QObject *parent) : QObject(parent)
{
    // Both sources work out the address on each call, so the models follow when m_feed or
    // m_gridItem is replaced or emptied; a stored pointer would go stale.
    m_rows = new FeedRowsModel(
        [this]() -> QList<DiyItem> * { return m_feed && m_feed->data ? &*m_feed->data : nullptr; }, this);
    m_grid = new FeedEntriesModel(
        [this]() -> QList<DiyDataItems> * { return m_gridItem && m_gridItem->data ? &*m_gridItem->data : nullptr; },
        FeedEntriesModel::CardIds::EntryId, this);

    // Ends with the page. Only a change of the signed-in identity reloads the feed.
    EventBus::instance().on<UserModelChangeEvent>(this, [this](const UserModelChangeEvent &event) {
        if (!event.refresh)
            return;
        qCInfo(lcFeed).noquote() << "event.refresh";
        refresh();
    });
}

DiyIndexPageModel::~DiyIndexPageModel() = default;

void DiyIndexPageModel::setFeedId(int id)
{
    if (id == m_feedId)
        return;
    m_feedId = id;
    Q_EMIT feedIdChanged();
}

void DiyIndexPageModel::setMovieType(int type)
{
    if (type == m_movieType)
        return;
    m_movieType = type;
    Q_EMIT movieTypeChanged();
}

void DiyIndexPageModel::refresh()
{
    // The footer's load and the header's refresh end at once.
    ++m_loadGeneration;
    setLoadState(QStringLiteral("idle"));
    if (m_feed)
        m_feed->current_page = 1;
    // Besides emptying the grid, this makes startLoad send 0 as the last id until mergeLoaded
    // picks a grid row again.
    clearGrid();

    // The callbacks carry the number they started with. If a second refresh starts, the first
    // one's answer holds 1 against 2 and is dropped, leaving the rows and the refreshing flag to
    // the newer one.
    const int generation = ++m_refreshGeneration;
    setRefreshing(true);
    async::then(
        StartupFeed::getHomeV4(m_feedId, 1, m_movieType, 0), this,
        [this, generation](const QJsonObject &data) { showFirstPage(HomeDataModel::fromJson(data), generation); },
        [this, generation](std::exception_ptr) {
            // The rows shown stay; the client has reported the error.
            if (generation == m_refreshGeneration)
                setFailed(!m_loaded);
            if (generation == m_refreshGeneration)
                setRefreshing(false);
        });
}

void DiyIndexPageModel::showFirstPage(HomeDataModel page1, int generation)
{
    if (generation != m_refreshGeneration)
        return;
    // Copied before the move below empties page1: showBothPages needs these rows to tell whether
    // the feed still holds page 1 alone, and to build the joined list.
    const QList<DiyItem> page1Rows = page1.data.value_or(QList<DiyItem>());
    replaceFeed(std::move(page1));
    setLoaded(true);
    setFailed(false);

    async::then(
        IndexServer::getHomeV4(m_feedId, 2, m_movieType, 0), this,
        [this, page1Rows, generation](const QJsonObject &data) {
            showBothPages(page1Rows, HomeDataModel::fromJson(data), generation);
        },
        [this, generation](std::exception_ptr) {
            if (generation == m_refreshGeneration)
                setRefreshing(false);
        });
}

void DiyIndexPageModel::showBothPages(QList<DiyItem> page1Rows, HomeDataModel page2, int generation)
{
    if (generation != m_refreshGeneration)
        return;
    const QList<DiyItem> page2Rows = page2.data.value_or(QList<DiyItem>());
    page2.data = page1Rows + page2Rows;
    // Set by hand so that the next loadMore asks for page 3, whatever page number the answer
    // carries.
    page2.current_page = 2;

    const bool firstPageShown = m_feed && m_feed->data.value_or(QList<DiyItem>()) == page1Rows;
    if (firstPageShown && !page2Rows.isEmpty()) {
        // Page 1 is on screen as it came: add page 2 below it, the rows above stay built.
        m_rows->beginAppend(int(page2Rows.size()));
        // beginAppend has already taken its first index from the old m_feed, so the swap must come
        // after it; endAppend then builds the entry models for the new rows.
        m_feed = std::move(page2);
        m_rows->endAppend();
    } else if (firstPageShown) {
        // Page 2 brought no rows, so the joined list equals the one shown and the views need no
        // signal; the swap just takes over the other fields of the newer answer.
        m_feed = std::move(page2);
    } else {
        // A load merged into page 1 meanwhile; the two refresh pages win.
        replaceFeed(std::move(page2));
    }
    setRefreshing(false);
    Q_EMIT refreshed();
}

void DiyIndexPageModel::loadMore()
{
    startLoad(true);
}

void DiyIndexPageModel::retryLoad()
{
    // The failed load has already moved current_page on: ask for that page again.
    if (m_loadState == QLatin1String("failed"))
        startLoad(false);
}

void DiyIndexPageModel::retry()
{
    setFailed(false);
    refresh();
}

// With advance, current_page is raised before the request and a missing one counts as 1: from page
// 2 it asks for 3, and if that fails retryLoad asks for 3 again. Without a feed it asks for page
// 1.
void DiyIndexPageModel::startLoad(bool advance)
{
    int page = 1;
    if (m_feed) {
        if (advance)
            m_feed->current_page = m_feed->current_page.value_or(1) + 1;
        page = int(m_feed->current_page.value_or(1));
    }
    const qint64 lastId = m_gridItem ? m_gridItem->id.value_or(0) : 0;
    const int generation = m_loadGeneration;
    setLoadState(QStringLiteral("loading"));
    async::then(
        IndexServer::getHomeV4(m_feedId, page, m_movieType, lastId), this,
        [this, generation](const QJsonObject &data) {
            // Merged into whatever the feed holds now, also after a refresh started.
            mergeLoaded(HomeDataModel::fromJson(data));
            if (generation == m_loadGeneration)
                setLoadState(QStringLiteral("idle"));
            Q_EMIT loadFinished(true);
        },
        [this, generation](std::exception_ptr) {
            // Rows stay as they are; current_page stays advanced.
            if (generation == m_loadGeneration)
                setLoadState(QStringLiteral("failed"));
            Q_EMIT loadFinished(false);
        });
}

// The last row held decides where an answer goes. Without a feed the answer becomes the feed. If
// the last row has ui_type 11, the first load opens the grid from that row, and the next one
// appends the entries of the answer's last row, so 12 titles and 12 more make 24. Otherwise the
// answer's rows join the list.
void DiyIndexPageModel::mergeLoaded(HomeDataModel answer)
{
    if (!m_feed) {
        replaceFeed(std::move(answer));
        setLoaded(true);
        return;
    }
    m_feed->last_page = answer.last_page;
    const QList<DiyItem> rows = m_feed->data.value_or(QList<DiyItem>());
    const QList<DiyItem> answerRows = answer.data.value_or(QList<DiyItem>());

    if (!rows.isEmpty() && rows.last().ui_type == gridUiType) {
        if (!m_gridItem) {
            // The grid starts with the titles its row already holds; this answer's rows are not used.
            m_grid->beginReset();
            // A copy of the row: titles appended to the grid later do not lengthen the entry list
            // of the row in m_feed.
            m_gridItem = rows.last();
            m_grid->endReset();
            Q_EMIT gridChanged();
        } else if (!answerRows.isEmpty()) {
            const QList<DiyDataItems> more = answerRows.last().data.value_or(QList<DiyDataItems>());
            if (!more.isEmpty()) {
                m_grid->beginAppend(int(more.size()));
                m_gridItem->data = m_gridItem->data.value_or(QList<DiyDataItems>()) + more;
                m_grid->endAppend();
            }
        }
        // The answer's rows stay out of the feed, so the ui_type 11 row remains last and the next
        // load takes this branch again.
        return;
    }
    // An empty answer must stop here: beginAppend(0) would announce a range that ends before it
    // starts, which beginInsertRows does not accept.
    if (answerRows.isEmpty())
        return;
    m_rows->beginAppend(int(answerRows.size()));
    m_feed->data = rows + answerRows;
    m_rows->endAppend();
}

void DiyIndexPageModel::scrolled(qreal position, qreal maxExtent)
{
    // A failed load waits for a click on the footer rather than retrying on every move.
    if (m_loadState != QLatin1String("idle"))
        return;
    // With an extent of 1000 a load starts past 980, not at 980 itself. A list too short to
    // scroll, with extent 0, loads at position 0 already, since 0 is greater than -20.
    if (position > maxExtent - loadTriggerDistance)
        loadMore();
}

void DiyIndexPageModel::openRowLink(int row)
{
    if (!m_feed || !m_feed->data || row < 0 || row >= m_feed->data->size())
        return;
    HomeTabChangeEvent event;
    event.params = Utile::strToMap(m_feed->data->at(row).more_params.value_or(QString()));
    EventBus::instance().fire(event);
}

// Rounding up keeps cells within gridMaxCellWidth: a width of 1000 leaves 960 between the margins,
// and 4.8 becomes 5 columns of 192. A width of 40 or less still gives one column, which keeps the
// division in gridLayout defined.
int DiyIndexPageModel::gridColumns(qreal width)
{
    const qreal usable = std::max<qreal>(0, width - 2 * gridMargin);
    return std::max(1, int(std::ceil(usable / gridMaxCellWidth)));
}

QVariantMap DiyIndexPageModel::gridLayout(qreal width)
{
    const int columns = gridColumns(width);
    const qreal cellWidth = std::max<qreal>(0, width - 2 * gridMargin) / columns;
    return {{QStringLiteral("columns"), columns},
            {QStringLiteral("cellWidth"), cellWidth},
            {QStringLiteral("cellHeight"), cellWidth / gridAspect},
            {QStringLiteral("rowGap"), gridRowGap},
            {QStringLiteral("margin"), gridMargin}};
}

void DiyIndexPageModel::replaceFeed(std::optional<HomeDataModel> feed)
{
    m_rows->beginReset();
    m_feed = std::move(feed);
    m_rows->endReset();
}

void DiyIndexPageModel::clearGrid()
{
    if (!m_gridItem)
        return;
    m_grid->beginReset();
    m_gridItem.reset();
    m_grid->endReset();
    Q_EMIT gridChanged();
}

void DiyIndexPageModel::setLoaded(bool loaded)
{
    if (loaded == m_loaded)
        return;
    m_loaded = loaded;
    Q_EMIT loadedChanged();
}

// A refresh started during another sets true again and emits nothing, so bindings see one rise and
// one fall across both.
void DiyIndexPageModel::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

void DiyIndexPageModel::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    Q_EMIT failedChanged();
}

void DiyIndexPageModel::setLoadState(const QString &state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    Q_EMIT loadStateChanged();
}

} // namespace tamrix
