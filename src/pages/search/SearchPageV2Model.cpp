/*
 * Runs the search page: a paged search whose results live in a SearchResultsModel, and a separate
 * request for the hot cards. The paging base class calls request() to fetch a page, and take() and
 * pagingOf() to read the answer. Two texts are kept apart: submit() stores the new one in m_asked,
 * and take() copies it to m_query once its first page is accepted, so later pages keep following
 * the list on screen. The hot cards' names, titles and selection are all announced by hotChanged.
 */
#include "SearchPageV2Model.h"

#include "SearchResultsModel.h"

#include "config/UiLog.h"
#include "core/AppState.h"
#include "core/Async.h"
#include "model/AppConfigData.h"
#include "model/JsonRead.h"
#include "router/AppRoter.h"
#include "services/IndexServer.h"

#include <QJsonArray>
#include <QLoggingCategory>

namespace tamrix {

SearchPageV2Model::SearchPageV2Model(QObject *parent) : PagedList(parent), m_results(new SearchResultsModel(this))
{
    // Read once here, as the property is constant: without a configuration, or with the flag
    // unset, the panel is shown.
    const AppConfigData *config = AppState::currentConfig();
    m_hotPanelShown = !(config && config->V.value_or(false));
}

SearchPageV2Model::~SearchPageV2Model() = default;

void SearchPageV2Model::start()
{
    requestHot();
    refresh();
}

// A failure is dropped silently and leaves m_hot.cards unset if no cards came before; retry()
// tests just that to decide whether to ask again.
void SearchPageV2Model::requestHot()
{
    async::then(
        IndexServer::getSearchInfoV2(), this,
        [this](const QJsonObject &data) {
            m_hot = SearchHotCardModel::fromJson(data);
            // The new set may be shorter than the old one, so the selection goes back to the first
            // card.
            m_selectedCard = 0;
            Q_EMIT hotChanged();
        },
        [](std::exception_ptr) {});
}

// With results for "abc" shown, "abc" is turned down and "abd" is sent; a second "abd" is turned
// down while the first is still refreshing.
bool SearchPageV2Model::submit(const QString &text)
{
    // The query is what an answer came for: after a failed search the same text goes again.
    if (text.isEmpty() || (m_query && *m_query == text) || (refreshing() && m_asked == text))
        return false;
    m_asked = text;
    refresh();
    return true;
}

void SearchPageV2Model::retry()
{
    if (!m_hot.cards)
        requestHot();
    PagedList::retry();
}

QFuture<QJsonObject> SearchPageV2Model::request(int page)
{
    // Before the first submit() both texts are unset and the empty string is searched for.
    return IndexServer::searchV2((page == 1 ? m_asked : m_query).value_or(QString()), page);
}

namespace {

// The answer nests its "data" keys: the outer two are objects and the third, read in take(), is
// the array of items beside the page numbers. A missing level yields an empty object, hence no
// items.
QJsonObject resultsOf(const QJsonObject &envelope)
{
    return envelope.value(QLatin1String("data")).toObject().value(QLatin1String("data")).toObject();
}

} // namespace

PagedList::Taken SearchPageV2Model::take(const QJsonObject &envelope, bool reload)
{
    // All items are parsed before anything is changed, so an item that cannot be read leaves the
    // shown results and m_query as they were.
    QList<SearchItemModel> items;
    const bool ok = envelope.value(QLatin1String("code")).toInteger(0) == 1;
    if (ok) {
        try {
            for (const QJsonValue &v : resultsOf(envelope).value(QLatin1String("data")).toArray())
                items << SearchItemModel::fromJson(v.toObject());
        } catch (const JsonReadError &e) {
            qCWarning(lcSearch).noquote() << "search answer refused:" << e.what();
            return Taken::Refused;
        }
    }
    Q_EMIT answered();
    // Page 1 replaces the list and later pages extend it. The clearing comes before the check of
    // ok, so a page 1 answer with another code also empties the list.
    if (reload)
        m_results->clear();
    if (!ok)
        return Taken::Nothing;
    m_results->append(items);
    // A page 1 answer is for the text last asked for: any later ask would have made it stale.
    if (reload && m_asked != m_query) {
        m_query = m_asked;
        Q_EMIT queryChanged();
    }
    return Taken::Shown;
}

PagedList::Paging SearchPageV2Model::pagingOf(const QJsonObject &envelope, int) const
{
    const QJsonObject results = resultsOf(envelope);
    return {json::readInt(results, QStringLiteral("current_page")),
            json::readInt(results, QStringLiteral("last_page")).value_or(1)};
}

bool SearchPageV2Model::showsAnything() const
{
    return m_results->count() > 0;
}

void SearchPageV2Model::openResult(int index)
{
    if (index < 0 || index >= m_results->count())
        return;
    const SearchItemModel &item = m_results->items().at(index);
    // Type 1 opens a movie and type 9 an actor; a result of another type, or without one, opens
    // nothing.
    if (item.data_type == 1)
        AppRoter::router()->showMovieDetail(item.id.value_or(0),
                                            {{QStringLiteral("isToplam"), item.is_toplam.value_or(0)}});
    else if (item.data_type == 9)
        AppRoter::router()->showActorDetail(item.id.value_or(0));
}

// The pointer leads into m_hot and holds only until the next hot answer replaces it, so callers
// use it at once and do not store it.
const Cards *SearchPageV2Model::selected() const
{
    if (!m_hot.cards || m_selectedCard < 0 || m_selectedCard >= m_hot.cards->size())
        return nullptr;
    return &m_hot.cards->at(m_selectedCard);
}

QStringList SearchPageV2Model::hotCardNames() const
{
    QStringList out;
    if (m_hot.cards) {
        for (const Cards &card : *m_hot.cards)
            out << card.name.value_or(QString());
    }
    return out;
}

QVariantList SearchPageV2Model::hotList() const
{
    QVariantList out;
    const Cards *card = selected();
    if (!card || !card->list)
        return out;
    int position = 0;
    for (const HotCardMovieModel &m : *card->list) {
        // Positions count from 1 for display, while openHot() takes indexes from 0: the title at
        // position 1 is opened with index 0.
        out << QVariantMap{{QStringLiteral("position"), ++position},
                           {QStringLiteral("name"), m.name.value_or(QString())},
                           {QStringLiteral("id"), m.id.value_or(0)},
                           {QStringLiteral("is_toplam"), m.is_toplam.value_or(0)}};
    }
    return out;
}

void SearchPageV2Model::selectCard(int index)
{
    if (!m_hot.cards || index < 0 || index >= m_hot.cards->size() || index == m_selectedCard)
        return;
    m_selectedCard = index;
    Q_EMIT hotChanged();
}

void SearchPageV2Model::openHot(int index)
{
    const Cards *card = selected();
    if (!card || !card->list || index < 0 || index >= card->list->size())
        return;
    const HotCardMovieModel &m = card->list->at(index);
    AppRoter::router()->showMovieDetail(m.id.value_or(0), {{QStringLiteral("isToplam"), m.is_toplam.value_or(0)}});
}

} // namespace tamrix
