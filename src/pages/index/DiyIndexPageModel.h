#pragma once

#include "model/DiyItem.h"
#include "model/HomeDataModel.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tamrix {

class FeedEntriesModel;
class FeedRowsModel;

// One home feed: its rows page by page, the endless grid fed by the row of ui_type 11,
// refresh, load more, and the reload when the signed-in identity changes.
class DiyIndexPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("FeedRowsModel.h")
    Q_MOC_INCLUDE("FeedEntriesModel.h")
    Q_PROPERTY(int feedId READ feedId WRITE setFeedId NOTIFY feedIdChanged)
    Q_PROPERTY(int movieType READ movieType WRITE setMovieType NOTIFY movieTypeChanged)
    // True once the first answer is shown.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // The two page requests of a refresh are under way.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The footer's load: "idle", "loading" or "failed".
    Q_PROPERTY(QString loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(bool hasGrid READ hasGrid NOTIFY gridChanged)
    // The first page failed before anything was shown (a service down at start): the page
    // offers to load again.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(tamrix::FeedRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(tamrix::FeedEntriesModel *grid READ grid CONSTANT)

public:
    // The endless grid's geometry.
    static constexpr qreal gridMargin = 20;
    static constexpr qreal gridMaxCellWidth = 200;
    static constexpr qreal gridAspect = 0.49; // width : height
    static constexpr qreal gridRowGap = 6;
    // How near the end (in pixels) a scroll starts the next load.
    static constexpr qreal loadTriggerDistance = 20;
    static constexpr qint64 gridUiType = 11;

    explicit DiyIndexPageModel(QObject *parent = nullptr);
    ~DiyIndexPageModel() override;

    [[nodiscard]] int feedId() const { return m_feedId; }
    void setFeedId(int id);
    [[nodiscard]] int movieType() const { return m_movieType; }
    void setMovieType(int type);
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] QString loadState() const { return m_loadState; }
    [[nodiscard]] bool hasGrid() const { return m_gridItem.has_value(); }
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] FeedRowsModel *rows() const { return m_rows; }
    [[nodiscard]] FeedEntriesModel *grid() const { return m_grid; }

    // The feed so far (none before the first answer) and the row feeding the grid.
    [[nodiscard]] const std::optional<HomeDataModel> &feed() const { return m_feed; }
    [[nodiscard]] const std::optional<DiyItem> &gridItem() const { return m_gridItem; }

    // Pages 1 and 2 again; on first show, on a pull-down, on a change of the signed-in user.
    Q_INVOKABLE void refresh();
    // The next page: more rows, or more titles for the grid.
    Q_INVOKABLE void loadMore();
    // The footer of a failed load was clicked: ask for the same page again.
    Q_INVOKABLE void retryLoad();
    // The list moved: within 20 of its furthest extent, load more unless a load is running.
    Q_INVOKABLE void scrolled(qreal position, qreal maxExtent);
    // The "بارلىق" link of row `row`: its parameters go to the categories tab.
    Q_INVOKABLE void openRowLink(int row);
    // The error state's button: the feed again.
    Q_INVOKABLE void retry();

    // {columns, cellWidth, cellHeight, rowGap, margin} of the grid in a list `width` wide.
    Q_INVOKABLE static QVariantMap gridLayout(qreal width);
    [[nodiscard]] static int gridColumns(qreal width);

Q_SIGNALS:
    void feedIdChanged();
    void movieTypeChanged();
    void loadedChanged();
    void refreshingChanged();
    void loadStateChanged();
    void gridChanged();
    void failedChanged();
    // A refresh put both pages on screen.
    void refreshed();
    // A load finished, with or without an answer.
    void loadFinished(bool ok);

private:
    void startLoad(bool advance);
    void mergeLoaded(HomeDataModel answer);
    void showFirstPage(HomeDataModel page1, int generation);
    void showBothPages(QList<DiyItem> page1Rows, HomeDataModel page2, int generation);
    void replaceFeed(std::optional<HomeDataModel> feed);
    void clearGrid();
    void setLoaded(bool loaded);
    void setRefreshing(bool refreshing);
    void setLoadState(const QString &state);
    void setFailed(bool failed);

    int m_feedId = 0;
    int m_movieType = 0;
    bool m_loaded = false;
    bool m_refreshing = false;
    QString m_loadState = QStringLiteral("idle");
    // A newer refresh makes the answers of an older one stale.
    int m_refreshGeneration = 0;
    // A refresh ends the footer's load; an older load still merges but leaves the footer alone.
    int m_loadGeneration = 0;
    bool m_failed = false;
    std::optional<HomeDataModel> m_feed;
    std::optional<DiyItem> m_gridItem;
    FeedRowsModel *m_rows = nullptr;
    FeedEntriesModel *m_grid = nullptr;
};

} // namespace tamrix
