#pragma once

#include "model/SearchHotCardModel.h"
#include "paging/PagedList.h"

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tamrix {

class SearchResultsModel;

// The search page: the query and its pages of results, and the hot cards beside them.
class SearchPageV2Model : public PagedList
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

public:
    explicit SearchPageV2Model(QObject *parent = nullptr);
    ~SearchPageV2Model() override;

    [[nodiscard]] SearchResultsModel *results() const { return m_results; }
    [[nodiscard]] QString query() const { return m_query.value_or(QString()); }
    [[nodiscard]] QStringList hotCardNames() const;
    [[nodiscard]] int selectedCard() const { return m_selectedCard; }
    [[nodiscard]] QVariantList hotList() const;
    [[nodiscard]] bool hotPanelShown() const { return m_hotPanelShown; }

    // The page opened: the hot cards, then page 1 of the empty query.
    Q_INVOKABLE void start();
    // Enter in the search box; false when nothing was sent (empty or unchanged text).
    Q_INVOKABLE bool submit(const QString &text);
    // The error state's button: page 1 again, and the hot cards when they never came.
    Q_INVOKABLE void retry() override;
    Q_INVOKABLE void openResult(int index);
    Q_INVOKABLE void selectCard(int index);
    Q_INVOKABLE void openHot(int index);

Q_SIGNALS:
    void queryChanged();
    void hotChanged();
    // Any results answer: the list goes back to its top.
    void answered();

protected:
    // Page 1 of the text last asked for; later pages continue the list shown.
    QFuture<QJsonObject> request(int page) override;
    // An answer without "code" 1 empties page 1 and shows nothing.
    Taken take(const QJsonObject &envelope, bool reload) override;
    // A missing last page is 1.
    [[nodiscard]] Paging pagingOf(const QJsonObject &envelope, int page) const override;
    [[nodiscard]] bool showsAnything() const override;

private:
    void requestHot();
    [[nodiscard]] const Cards *selected() const;

    SearchResultsModel *m_results = nullptr;
    // The text whose results are shown, and the text of the last page 1 asked for.
    std::optional<QString> m_query;
    std::optional<QString> m_asked;
    SearchHotCardModel m_hot;
    int m_selectedCard = 0;
    bool m_hotPanelShown = true;
};

} // namespace tamrix
