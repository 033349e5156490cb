/*
 * Drives page loading: refresh asks for page 1, loadMore for the page after the current one, and
 * both go through load, which hands the answer to the subclass's take. The current page moves only
 * when an answer was shown, so a failed page can be asked for again. A generation number ties each
 * answer to the reload it belongs to, and answers from before the latest reload are dropped.
 */
#include "PagedList.h"

#include "core/Async.h"

namespace tamrix {

PagedList::PagedList(QObject *parent) : QObject(parent)
{
}

void PagedList::refresh()
{
    load(1, true);
}

void PagedList::loadMore()
{
    // A reload under way replaces the list; nothing to add to it.
    if (m_refreshing || m_loadState == QLatin1String("loading"))
        return;
    // Past the last page counts as the end too: an answer beyond it never keeps asking.
    if (!m_currentPage || (m_lastPage && *m_currentPage >= *m_lastPage)) {
        setLoadState(QStringLiteral("noMore"));
        return;
    }
    load(int(*m_currentPage + 1), false);
}

void PagedList::retryLoad()
{
    if (m_loadState != QLatin1String("failed"))
        return;
    setLoadState(QStringLiteral("idle"));
    // The failed load left the current page as it was, so this asks for the same page.
    loadMore();
}

void PagedList::retry()
{
    setFailed(false);
    refresh();
}

void PagedList::scrolled(qreal position, qreal maxExtent)
{
    // A failed load waits for a click on the footer rather than retrying on every move.
    if (m_loadState != QLatin1String("idle") || m_refreshing)
        return;
    // With maxExtent 1000 this loads from just past 980. A list too short to scroll has maxExtent
    // 0 and loads at position 0.
    if (position > maxExtent - loadTriggerDistance)
        loadMore();
}

void PagedList::load(int page, bool reload)
{
    // A reload takes a new number and a further page keeps the current one: if page 3 was sent
    // under 4 and a refresh makes it 5, the answer to page 3 no longer matches.
    const int generation = reload ? ++m_generation : m_generation;
    if (reload) {
        // The answer of an overtaken page load is dropped and can't clear its own "loading", so it
        // is cleared here.
        setLoadState(QStringLiteral("idle"));
        setRefreshing(true);
    } else {
        setLoadState(QStringLiteral("loading"));
    }
    async::then(
        request(page), this,
        [this, generation, reload, page](const QJsonObject &data) {
            if (generation != m_generation)
                return;
            switch (take(data, reload)) {
            case Taken::Refused:
                fail(reload);
                return;
            // The current page stays, so the next loadMore asks for the same page again.
            case Taken::Nothing:
                setFailed(false);
                setRefreshing(false);
                setLoadState(QStringLiteral("idle"));
                Q_EMIT loadFinished(false);
                return;
            case Taken::Shown:
                break;
            }
            const Paging paging = pagingOf(data, page);
            m_currentPage = paging.current;
            m_lastPage = paging.last;
            Q_EMIT pagingChanged();
            setLoaded(true);
            setFailed(false);
            setRefreshing(false);
            setLoadState(QStringLiteral("idle"));
            // Comes last, so a handler that calls loadMore finds the footer idle and no refresh
            // under way.
            Q_EMIT loadFinished(true);
        },
        [this, generation, reload](std::exception_ptr) {
            // What is shown stays; the client has reported the error.
            if (generation == m_generation)
                fail(reload);
        });
}

PagedList::Paging PagedList::pagingOf(const QJsonObject &data, int page) const
{
    const int current = data.value(QLatin1String("current_page")).toInt(page);
    // If page 3 was asked for and the answer names neither page, both become 3, and the next
    // loadMore ends in "noMore".
    return {current, data.value(QLatin1String("last_page")).toInt(current)};
}

void PagedList::fail(bool reload)
{
    // A failed reload over a list already shown leaves the list without the error state; a failed
    // further page shows only in the footer.
    if (reload)
        setFailed(!showsAnything());
    if (reload)
        setRefreshing(false);
    else
        setLoadState(QStringLiteral("failed"));
    Q_EMIT loadFinished(false);
}

void PagedList::setLoaded(bool loaded)
{
    if (loaded == m_loaded)
        return;
    m_loaded = loaded;
    Q_EMIT loadedChanged();
}

void PagedList::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

void PagedList::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    Q_EMIT failedChanged();
}

void PagedList::setLoadState(const QString &state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    Q_EMIT loadStateChanged();
}

} // namespace tamrix
