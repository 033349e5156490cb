#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace tamrix {

// Paging shared by the actor list, the filmography and the gallery: page 1 replaces the
// list, later pages are added, the footer says "idle", "loading", "noMore" or "failed".
// A subclass sends the request for a page and takes its answer.
class PagedList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(QString loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagingChanged)
    Q_PROPERTY(int lastPage READ lastPage NOTIFY pagingChanged)
    // Page 1 failed before anything was shown: the page offers to load again.
    Q_PROPERTY(bool failed READ firstLoadFailed NOTIFY failedChanged)

public:
    static constexpr qreal loadTriggerDistance = 20;

    explicit PagedList(QObject *parent = nullptr);

    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] QString loadState() const { return m_loadState; }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] int lastPage() const { return m_lastPage; }
    [[nodiscard]] bool firstLoadFailed() const { return m_failed; }

    // Page 1 again, replacing the list (pull-down, first show, a chip change).
    Q_INVOKABLE void refresh();
    // The next page, or the no-more state at the last one.
    Q_INVOKABLE void loadMore();
    // The failed footer was clicked: the same page again.
    Q_INVOKABLE void retryLoad();
    // The list moved: within 20 of its end, load more unless the footer is busy.
    Q_INVOKABLE void scrolled(qreal position, qreal maxExtent);
    // The error state's button: page 1 again.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void loadedChanged();
    void refreshingChanged();
    void loadStateChanged();
    void pagingChanged();
    void failedChanged();
    // A load ended, with its answer shown or not.
    void loadFinished(bool ok);

protected:
    virtual QFuture<QJsonObject> request(int page) = 0;
    // The answer's data object; `reload` when it replaces the list. False refuses the answer.
    virtual bool take(const QJsonObject &data, bool reload) = 0;
    // Where the answer keeps "current_page" and "last_page".
    [[nodiscard]] virtual QJsonObject pagingOf(const QJsonObject &data) const { return data; }

private:
    void load(int page, bool reload);
    void failed(bool reload);
    void setLoaded(bool loaded);
    void setRefreshing(bool refreshing);
    void setLoadState(const QString &state);
    void setFailed(bool failed);

    bool m_loaded = false;
    bool m_refreshing = false;
    QString m_loadState = QStringLiteral("idle");
    int m_currentPage = 1;
    int m_lastPage = 1;
    // A reload makes the answers of earlier loads stale.
    int m_generation = 0;
    bool m_failed = false;
};

} // namespace tamrix
