#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

namespace tamrix {

// Paging shared by the lists that grow page by page (actors, filmography, gallery, the
// categories grid, search results): page 1 replaces the list, later pages are added, the
// footer says "idle", "loading", "noMore" or "failed". A subclass sends the request for a
// page and takes its answer.
class PagedList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(QString loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pagingChanged)
    Q_PROPERTY(int lastPage READ lastPage NOTIFY pagingChanged)
    // Page 1 failed before anything was shown: the page offers to load again.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    static constexpr qreal loadTriggerDistance = 20;

    explicit PagedList(QObject *parent = nullptr);

    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] QString loadState() const { return m_loadState; }
    // 1 before the first answer; the last page is the current one when the answer had none.
    [[nodiscard]] int currentPage() const { return int(m_currentPage.value_or(1)); }
    [[nodiscard]] int lastPage() const { return int(m_lastPage.value_or(currentPage())); }
    [[nodiscard]] bool failed() const { return m_failed; }

    // Page 1 again, replacing the list (pull-down, first show, a chip change).
    Q_INVOKABLE void refresh();
    // The next page, or the no-more state at the last one (or past it).
    Q_INVOKABLE void loadMore();
    // The failed footer was clicked: the same page again.
    Q_INVOKABLE void retryLoad();
    // The list moved: within 20 of its end, load more unless the footer is busy.
    Q_INVOKABLE void scrolled(qreal position, qreal maxExtent);
    // The error state's button: page 1 again.
    Q_INVOKABLE virtual void retry();

Q_SIGNALS:
    void loadedChanged();
    void refreshingChanged();
    void loadStateChanged();
    void pagingChanged();
    void failedChanged();
    // A load ended, with its answer shown or not.
    void loadFinished(bool ok);

protected:
    // What became of an answer: shown; refused (unreadable, the load failed); or answered with
    // nothing to show (the paging stays, the load ends as not ok).
    enum class Taken { Shown, Refused, Nothing };
    // Where a shown answer stands. Without a current page nothing more is asked for; without
    // a last page the next one always is.
    struct Paging
    {
        std::optional<qint64> current;
        std::optional<qint64> last;
    };

    virtual QFuture<QJsonObject> request(int page) = 0;
    // The answer's data object; `reload` when it replaces the list.
    virtual Taken take(const QJsonObject &data, bool reload) = 0;
    // Read after `take` showed the answer: by default the answer's "current_page" (else the
    // page asked for) and "last_page" (else the current one).
    [[nodiscard]] virtual Paging pagingOf(const QJsonObject &data, int page) const;
    // Whether the list shows anything: a failed page 1 offers to load again only when not.
    [[nodiscard]] virtual bool showsAnything() const { return m_loaded; }

private:
    void load(int page, bool reload);
    void fail(bool reload);
    void setLoaded(bool loaded);
    void setRefreshing(bool refreshing);
    void setLoadState(const QString &state);
    void setFailed(bool failed);

    bool m_loaded = false;
    bool m_refreshing = false;
    QString m_loadState = QStringLiteral("idle");
    std::optional<qint64> m_currentPage;
    std::optional<qint64> m_lastPage;
    // A reload makes the answers of earlier loads stale.
    int m_generation = 0;
    bool m_failed = false;
};

} // namespace tamrix
