// The home feed page offscreen against the reference service: row headers, card and
// banner names, actors, the grid after the end is reached, right-to-left lines.
#include "UiTestSupport.h"

#include "core/AppState.h"
#include "core/UtileLinks.h"
#include "devservice/AccountKit.h"
#include "model/HomeDataModel.h"
#include "pages/index/BannerMemory.h"
#include "pages/index/DiyIndexPageModel.h"
#include "player/DiyPlayer.h"
#include "player/DiyPlayerController.h"
#include "router/AppRoter.h"
#include "services/IndexServer.h"
#include "support/PageView.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tamrix;

namespace {

using tamrix::test::itemsNamed;

// Gathers the texts into a set, so two items showing the same text count once and order is lost;
// callers compare which texts appear, not how often. Items that exist but are hidden, themselves
// or through a parent, are left out.
QSet<QString> visibleTexts(QQuickItem *root, const QString &name)
{
    QSet<QString> out;
    for (QQuickItem *item : itemsNamed(root, name)) {
        if (item->isVisible())
            out << item->property("text").toString();
    }
    return out;
}

// Fetches the expected rows straight from the service, past the page and its model. The feed
// number doubles as the movie type, as it does in page(). A timeout, a failed answer and an answer
// without data come back alike as an empty list.
QList<DiyItem> rowsOf(int feed, int page)
{
    const QFuture<QJsonObject> answer = IndexServer::getHomeV4(feed, page, feed, 0);
    if (!test::waitFor(answer, 20000) || test::failureOf(answer))
        return {};
    return HomeDataModel::fromJson(answer.result()).data.value_or(QList<DiyItem>());
}

} // namespace

class TestDiyIndexPage : public QObject
{
    Q_OBJECT

    test::PageView m_view;

    // The page in a window `height` high (tall enough to build every row when asked).
    std::unique_ptr<QQuickWindow> page(int feed, int height)
    {
        QQmlComponent component(&m_view.engine());
        component.setData("import QtQuick\nimport Tamrix.Ui\nWindow { width: 870; height: " + QByteArray::number(height)
                              + "; visible: true\nDiyIndexPage { objectName: \"page\"; anchors.fill: parent; feedId: "
                              + QByteArray::number(feed) + "; movieType: " + QByteArray::number(feed) + " } }",
                          QUrl(QStringLiteral("qrc:/test/Feed.qml")));
        // The caller owns the window, and the page goes with it when the pointer is dropped. If
        // the inline QML does not compile or its root is no window, the result is null and the
        // caller's QVERIFY(w) ends the test.
        std::unique_ptr<QQuickWindow> w(qobject_cast<QQuickWindow *>(component.create()));
        if (!w)
            qWarning() << component.errorString();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_view.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        // These states are shared by the whole process. Without the reset, a thumbnail picked in
        // one test could still be selected in the next, where the banner is expected to open on
        // its first title.
        AppState::reset();
        BannerMemory::reset();
        AppRoter::router()->reset();
    }

    void rowsShowTheirNames()
    {
        const QList<DiyItem> rows = rowsOf(0, 1) + rowsOf(0, 2);
        QSet<QString> headers;
        QSet<QString> cards;
        QSet<QString> actors;
        for (const DiyItem &row : rows) {
            const int ui = int(row.ui_type.value_or(0));
            // Row types that carry a visible title line. A banner or strip has none, and a row
            // without ui_type counts as 0 and so adds nothing to the expectation.
            if (ui == 7 || ui == 8 || ui == 10 || ui == 12 || ui == 13)
                headers << row.name.value_or(QString());
            for (const DiyDataItems &e : row.data.value_or(QList<DiyDataItems>())) {
                if (ui == 7 || ui == 8 || ui == 10)
                    cards << e.name.value_or(QString());
                if (ui == 13)
                    actors << e.name.value_or(QString());
            }
        }
        // Guards against an empty pass: if rowsOf() failed, headers would be empty and the set
        // comparisons below would have nothing to prove.
        QVERIFY(headers.size() >= 6);

        auto w = page(0, 4000);
        QVERIFY(w);
        QQuickItem *pageItem = itemsNamed(w->contentItem(), "page").value(0);
        QVERIFY(pageItem);
        QVERIFY(!pageItem->property("loaded").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(pageItem->property("loaded").toBool(), 20000);
        // The loaded flag alone does not say that the refresh has ended. The header comparison
        // covers pages 1 and 2, so the test waits for that as well.
        QTRY_VERIFY_WITH_TIMEOUT(!pageItem->property("model").value<DiyIndexPageModel *>()->refreshing(), 20000);
        QTRY_COMPARE(visibleTexts(pageItem, "deviderTitle"), headers);
        // Title lines show their first cards; the actor line its first actors.
        const QSet<QString> shownCards = visibleTexts(pageItem, "cardName");
        QVERIFY(!shownCards.isEmpty());
        // QSet::contains() with a set asks for a subset. Equality would be too strict, since a
        // line builds the cards that fit its width and names further along a row do not appear.
        QVERIFY2(cards.contains(shownCards), "a card that no row holds");
        QVERIFY(shownCards.size() >= 6);
        QVERIFY(visibleTexts(pageItem, "actorName").intersects(actors));
        // The banner shows its first title and the play button.
        const DiyDataItems first = rows.first().data->first();
        QCOMPARE(visibleTexts(pageItem, "bannerName"), QSet<QString>{first.name.value()});
        QCOMPARE(visibleTexts(pageItem, "playText"), QSet<QString>{u"قويىمەن"_qs});
        // The strip scrolls: as many thumbnails as fit are built.
        QVERIFY(itemsNamed(pageItem, "bannerThumbnail").size() >= 3);
        QCOMPARE(visibleTexts(pageItem, "refFooterText"), QSet<QString>{u"ئۈستىگە سېرىپ يۈكلەڭ"_qs});
    }

    // Lines begin at the right edge and run to the left.
    void linesRunRightToLeft()
    {
        auto w = page(0, 4000);
        QVERIFY(w);
        QQuickItem *pageItem = itemsNamed(w->contentItem(), "page").value(0);
        QTRY_VERIFY_WITH_TIMEOUT(pageItem->property("loaded").toBool(), 20000);
        QQuickItem *line = nullptr;
        QTRY_VERIFY((line = itemsNamed(pageItem, "movieLine").value(0)) != nullptr);
        QList<QQuickItem *> cards;
        QTRY_VERIFY((cards = itemsNamed(line, "movieWidgetV3")).size() >= 3);
        std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).x() > b->mapToScene(QPointF()).x();
        });
        // The rightmost card ends 20 from the right edge.
        QCOMPARE(cards.first()->mapToScene(QPointF(cards.first()->width(), 0)).x(), 870.0 - 20);
        const QList<DiyItem> rows = rowsOf(0, 1);
        // A type 7 row marked "more" is a bare header without cards, so it is skipped. A row with
        // no data_type also passes, because an empty optional differs from the string.
        const DiyItem &titles = *std::find_if(rows.cbegin(), rows.cend(), [](const DiyItem &r) {
            return r.ui_type == 7 && r.data_type != QLatin1String("more");
        });
        QCOMPARE(itemsNamed(cards.first(), "cardName").value(0)->property("text").toString(),
                 titles.data->first().name.value());
    }

    // A thumbnail click selects its title, remembers it and plays a muted preview; the
    // next click replaces that player.
    void thumbnailClickSelectsAndPreviews()
    {
        const QList<DiyDataItems> entries = rowsOf(0, 1).first().data.value_or(QList<DiyDataItems>());
        QVERIFY(entries.size() >= 3);
        auto w = page(0, 1200);
        QVERIFY(w);
        QQuickItem *pageItem = itemsNamed(w->contentItem(), "page").value(0);
        QTRY_VERIFY_WITH_TIMEOUT(pageItem->property("loaded").toBool(), 20000);
        QQuickItem *banner = nullptr;
        QTRY_VERIFY((banner = itemsNamed(pageItem, "videoBanner").value(0)) != nullptr);
        QVERIFY(itemsNamed(banner, "previewPlayer").isEmpty());

        // A QPointer turns null when its object is deleted, which lets the next round see that the
        // old player is really destroyed and not just hidden.
        QPointer<DiyPlayer> previous;
        // Entry 0 is selected from the start, so clicking it would show no change; 1 and 2 give a
        // first click and a replacing one.
        for (int pick : {1, 2}) {
            QList<QQuickItem *> thumbs;
            QTRY_VERIFY((thumbs = itemsNamed(banner, "bannerThumbnail")).size() > pick);
            // Right to left: entry `pick` is the pick-th from the right.
            std::sort(thumbs.begin(), thumbs.end(), [](QQuickItem *a, QQuickItem *b) {
                return a->mapToScene(QPointF()).x() > b->mapToScene(QPointF()).x();
            });
            QTest::mouseClick(w.get(), Qt::LeftButton, {}, thumbs.at(pick)->mapToScene(QPointF(60, 150)).toPoint());
            QCOMPARE(visibleTexts(banner, "bannerName"), QSet<QString>{entries.at(pick).name.value()});
            QCOMPARE(BannerMemory::bannerIndex(), pick);
            const QList<QQuickItem *> players = itemsNamed(banner, "previewPlayer");
            // Checked without waiting: the old player must have left the banner's items by the
            // time the click returns. Its deletion may follow later, hence the waiting check on
            // previous.
            QCOMPARE(players.size(), 1);
            auto *player = qobject_cast<DiyPlayer *>(players.first());
            QVERIFY(player);
            QCOMPARE(player->url().toString(), Utile::getHandleSrc(entries.at(pick).src2.value()));
            QTRY_VERIFY(!previous);
            previous = player;
            ExtPlayerController *engine = player->controller()->engine();
            QVERIFY(engine);
            // The -1 stands for an engine without a volume, so an unset value cannot pass for
            // muted.
            QTRY_COMPARE(engine->volume().value_or(-1), 0.0);
        }
    }

    void gridFollowsTheRowsAfterTheEnd()
    {
        auto w = page(1, 4000);
        QVERIFY(w);
        QQuickItem *pageItem = itemsNamed(w->contentItem(), "page").value(0);
        auto *model = pageItem->property("model").value<DiyIndexPageModel *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(pageItem->property("loaded").toBool() && !model->refreshing(), 20000);
        // The refresh does not adopt the grid; that takes one more load. The page may have started
        // it by itself already, so a load is requested just when the state is idle, and otherwise
        // the running one is awaited.
        if (!model->hasGrid()) {
            QSignalSpy done(model, &DiyIndexPageModel::loadFinished);
            if (model->loadState() == QLatin1String("idle"))
                model->loadMore();
            QVERIFY(done.wait(20000));
        }
        QVERIFY(model->hasGrid());
        QQuickItem *grid = itemsNamed(pageItem, "feedGrid").value(0);
        QVERIFY(grid);
        QList<QQuickItem *> cells;
        // Unlike the lines, the grid must build a cell for each of its entries, so the counts have
        // to match exactly.
        QTRY_VERIFY((cells = itemsNamed(grid, "movieWidgetV3")).size() == model->gridItem()->data->size());
        QSet<QString> expected;
        for (const DiyDataItems &e : *model->gridItem()->data)
            expected << e.name.value_or(QString());
        QCOMPARE(visibleTexts(grid, "cardName"), expected);
        // 870 wide: five cells of 166 between margins of 20, width to height 0.49.
        const qreal cell = (870.0 - 40) / 5;
        for (QQuickItem *c : std::as_const(cells)) {
            QCOMPARE(c->width(), cell);
            QCOMPARE(c->height(), cell / 0.49);
            const qreal x = c->mapToScene(QPointF()).x();
            // 850 is the width of 870 less the right margin of 20. The small allowances take up
            // rounding in the cell positions.
            QVERIFY(x >= 20 - 0.01 && x + c->width() <= 850 + 0.51);
        }
    }
};

QTEST_MAIN(TestDiyIndexPage)
#include "tst_diyindexpage.moc"
