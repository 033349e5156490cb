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

SearchPageV2Model::SearchPageV2Model(QObject *parent) : QObject(parent), m_results(new SearchResultsModel(this))
{
    const AppConfigData *config = AppState::currentConfig();
    m_hotPanelShown = !(config && config->V.value_or(false));
}

SearchPageV2Model::~SearchPageV2Model() = default;

void SearchPageV2Model::start()
{
    async::then(
        IndexServer::getSearchInfoV2(), this,
        [this](const QJsonObject &data) {
            m_hot = SearchHotCardModel::fromJson(data);
            m_selectedCard = 0;
            Q_EMIT hotChanged();
        },
        [](std::exception_ptr) {});
    refresh();
}

bool SearchPageV2Model::submit(const QString &text)
{
    // The query is what an answer came for: after a failed search the same text goes again.
    if (text.isEmpty() || (m_query && *m_query == text) || (m_refreshing && m_asked == text))
        return false;
    m_asked = text;
    request(1);
    return true;
}

void SearchPageV2Model::refresh()
{
    request(1);
}

void SearchPageV2Model::loadMore()
{
    if (m_refreshing || m_loadState == QLatin1String("loading"))
        return;
    if (!m_currentPage || *m_currentPage == m_lastPage) {
        setLoadState(QStringLiteral("noMore"));
        return;
    }
    request(*m_currentPage + 1);
}

void SearchPageV2Model::retryLoad()
{
    if (m_loadState != QLatin1String("failed"))
        return;
    setLoadState(QStringLiteral("idle"));
    loadMore();
}

void SearchPageV2Model::retry()
{
    setFailed(false);
    if (!m_hot.cards)
        start();
    else
        refresh();
}

void SearchPageV2Model::scrolled(qreal position, qreal maxExtent)
{
    if (m_loadState != QLatin1String("idle") || m_refreshing)
        return;
    if (position > maxExtent - loadTriggerDistance)
        loadMore();
}

void SearchPageV2Model::request(qint64 page)
{
    // Page 1 is of the text last asked for; later pages continue the list shown.
    const std::optional<QString> text = page == 1 ? m_asked : m_query;
    const int generation = page == 1 ? ++m_generation : m_generation;
    if (page == 1) {
        setLoadState(QStringLiteral("idle"));
        setRefreshing(true);
    } else {
        setLoadState(QStringLiteral("loading"));
    }
    async::then(
        IndexServer::searchV2(text.value_or(QString()), int(page)), this,
        [this, generation, page, text](const QJsonObject &envelope) {
            if (generation == m_generation)
                take(envelope, page, text);
        },
        [this, generation, page](std::exception_ptr) {
            if (generation == m_generation)
                fail(page);
        });
}

void SearchPageV2Model::take(const QJsonObject &envelope, qint64 page, const std::optional<QString> &text)
{
    QList<SearchItemModel> items;
    const QJsonObject results =
        envelope.value(QLatin1String("data")).toObject().value(QLatin1String("data")).toObject();
    const bool ok = envelope.value(QLatin1String("code")).toInteger(0) == 1;
    if (ok) {
        try {
            for (const QJsonValue &v : results.value(QLatin1String("data")).toArray())
                items << SearchItemModel::fromJson(v.toObject());
        } catch (const JsonReadError &e) {
            qCWarning(lcSearch).noquote() << "search answer refused:" << e.what();
            fail(page);
            return;
        }
    }
    Q_EMIT answered();
    setFailed(false);
    setRefreshing(false);
    setLoadState(QStringLiteral("idle"));
    if (page == 1)
        m_results->clear();
    if (ok) {
        m_results->append(items);
        m_currentPage = json::readInt(results, QStringLiteral("current_page"));
        m_lastPage = json::readInt(results, QStringLiteral("last_page")).value_or(1);
        if (page == 1 && text != m_query) {
            m_query = text;
            Q_EMIT queryChanged();
        }
    }
    Q_EMIT loadFinished(ok);
}

void SearchPageV2Model::fail(qint64 page)
{
    // The results shown stay; the client has reported the error.
    if (page == 1)
        setFailed(m_results->count() == 0);
    if (page == 1)
        setRefreshing(false);
    else
        setLoadState(QStringLiteral("failed"));
    Q_EMIT loadFinished(false);
}

void SearchPageV2Model::openResult(int index)
{
    if (index < 0 || index >= m_results->count())
        return;
    const SearchItemModel &item = m_results->items().at(index);
    if (item.data_type == 1)
        AppRoter::router()->showMovieDetail(item.id.value_or(0),
                                            {{QStringLiteral("isToplam"), item.is_toplam.value_or(0)}});
    else if (item.data_type == 9)
        AppRoter::router()->showActorDetail(item.id.value_or(0));
}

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

void SearchPageV2Model::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

void SearchPageV2Model::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    m_failed = failed;
    Q_EMIT failedChanged();
}

void SearchPageV2Model::setLoadState(const QString &state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    Q_EMIT loadStateChanged();
}

} // namespace tamrix
