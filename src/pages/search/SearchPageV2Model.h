#pragma once

#include "model/SearchHotCardModel.h"

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tamrix {

class SearchResultsModel;

// The search page: the query and its pages of results, and the hot cards beside them.
class SearchPageV2Model : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("SearchResultsModel.h")
    Q_PROPERTY(tamrix::SearchResultsModel *results READ results CONSTANT)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    // The names of the hot cards, in order.
    Q_PROPERTY(QStringList hotCardNames READ hotCardNames NOTIFY hotChanged)
    Q_PROPERTY(int selectedCard READ selectedCard NOTIFY hotChanged)
    // The selected card's titles: maps with "position", "name", "id", "is_toplam".
    Q_PROPERTY(QVariantList hotList READ hotList NOTIFY hotChanged)
    // Left out when the configuration's flag "V" is true.
    Q_PROPERTY(bool hotPanelShown READ hotPanelShown CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The footer: "idle", "loading", "noMore" or "failed".
    Q_PROPERTY(QString loadState READ loadState NOTIFY loadStateChanged)
    // Page 1 failed with no results on screen: the page offers to load again.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    static constexpr qreal loadTriggerDistance = 20;

    explicit SearchPageV2Model(QObject *parent = nullptr);
    ~SearchPageV2Model() override;

    [[nodiscard]] SearchResultsModel *results() const { return m_results; }
    [[nodiscard]] QString query() const { return m_query.value_or(QString()); }
    [[nodiscard]] QStringList hotCardNames() const;
    [[nodiscard]] int selectedCard() const { return m_selectedCard; }
    [[nodiscard]] QVariantList hotList() const;
    [[nodiscard]] bool hotPanelShown() const { return m_hotPanelShown; }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] QString loadState() const { return m_loadState; }
    [[nodiscard]] std::optional<qint64> currentPage() const { return m_currentPage; }
    [[nodiscard]] qint64 lastPage() const { return m_lastPage; }
    [[nodiscard]] bool failed() const { return m_failed; }

    // The page opened: the hot cards, then page 1 of the empty query.
    Q_INVOKABLE void start();
    // Enter in the search box; false when nothing was sent (empty or unchanged text).
    Q_INVOKABLE bool submit(const QString &text);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void retryLoad();
    // The error state's button: page 1 again, and the hot cards when they never came.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void scrolled(qreal position, qreal maxExtent);
    Q_INVOKABLE void openResult(int index);
    Q_INVOKABLE void selectCard(int index);
    Q_INVOKABLE void openHot(int index);

Q_SIGNALS:
    void queryChanged();
    void hotChanged();
    void refreshingChanged();
    void loadStateChanged();
    void failedChanged();
    // Any results answer: the list goes back to its top.
    void answered();
    // A results request ended, with an answer or not.
    void loadFinished(bool ok);

private:
    void request(qint64 page);
    void take(const QJsonObject &envelope, qint64 page, const std::optional<QString> &text);
    void fail(qint64 page);
    void setRefreshing(bool refreshing);
    void setLoadState(const QString &state);
    void setFailed(bool failed);
    [[nodiscard]] const Cards *selected() const;

    SearchResultsModel *m_results = nullptr;
    // The text whose results are shown, and the text of the last page 1 asked for.
    std::optional<QString> m_query;
    std::optional<QString> m_asked;
    std::optional<qint64> m_currentPage;
    qint64 m_lastPage = 1;
    SearchHotCardModel m_hot;
    int m_selectedCard = 0;
    bool m_hotPanelShown = true;
    bool m_refreshing = false;
    QString m_loadState = QStringLiteral("idle");
    // A new page 1 makes the answers of earlier requests stale.
    int m_generation = 0;
    bool m_failed = false;
};

} // namespace tamrix
