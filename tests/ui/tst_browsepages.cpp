// The three browsing pages drawn offscreen against the real reference service: the grid's
// tiles from the right with the bars above them, the search box that has the keyboard and
// submits on Enter, and my lists opening on the history segment.
#include "UiTestSupport.h"

#include "../devservice/AccountKit.h"
#include "config/AppFonts.h"
#include "core/AppState.h"
#include "router/AppRoter.h"
#include "window/ImageNetworkFactory.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QTest>

using namespace tamrix;

class TestBrowsePages : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;
    ImageNetworkFactory m_factory;
    std::unique_ptr<QQmlEngine> m_engine;

    std::unique_ptr<QQuickWindow> show(const QByteArray &page)
    {
        auto w = test::showInWindow(*m_engine, page + " { objectName: \"page\"; anchors.fill: parent }", {870, 720});
        if (!w)
            return {};
        QQuickItem *item = test::findItem(w->contentItem(), QStringLiteral("page"));
        if (!item || !QTest::qWaitFor([&] { return item->property("loaded").toBool(); }, 20000))
            return {};
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AppFonts::install();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->setNetworkAccessManagerFactory(&m_factory);
        test::addUiImportPath(*m_engine);
    }

    void init()
    {
        AppState::reset();
        AppRoter::router()->reset();
    }

    void categoriesGrid()
    {
        auto w = show("FilterPage");
        QVERIFY(w);
        QQuickItem *page = test::findItem(w->contentItem(), QStringLiteral("page"));
        const QList<QQuickItem *> tiles = test::itemsNamed(page, QStringLiteral("filterTile"));
        QVERIFY(tiles.size() >= 4);
        // Only what is in view (and a row ahead) is built.
        QVERIFY(tiles.size() < 18);
        // Bars first, then the tiles of the first row from the right edge, 16 apart.
        const QList<QQuickItem *> rows = test::itemsNamed(page, QStringLiteral("chipRow"));
        QCOMPARE(rows.size(), 1 + 4);
        const auto edges = [&] {
            qreal right = 0;
            qreal top = 1e9;
            for (QQuickItem *t : test::itemsNamed(page, QStringLiteral("filterTile"))) {
                const QRectF r = t->mapRectToScene(QRectF(0, 0, t->width(), t->height()));
                right = std::max(right, r.right());
                top = std::min(top, r.top());
            }
            return std::pair{qRound(right), qRound(top)};
        };
        for (QQuickItem *t : tiles) {
            QVERIFY(t->width() <= 200);
            QCOMPARE(qRound(t->height() * 0.6), qRound(t->width()));
        }
        QTRY_COMPARE(edges(), (std::pair{870 - 16, 33 * 5 + 40}));
        const qreal top = edges().second;
        const QRectF lastRow = rows.last()->mapRectToScene(QRectF(0, 0, rows.last()->width(), rows.last()->height()));
        QVERIFY(lastRow.bottom() <= top);
    }

    void searchBoxTakesTheKeyboard()
    {
        auto w = show("SearchPageV2");
        QVERIFY(w);
        QQuickItem *box = test::findItem(w->contentItem(), QStringLiteral("searchBox"));
        QVERIFY(box);
        QTRY_VERIFY(box->hasActiveFocus());
        QObject *model = test::findItem(w->contentItem(), QStringLiteral("page"))->property("model").value<QObject *>();
        for (const QChar ch : QStringLiteral("گۈلنار")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w.get(), &press);
        }
        QTest::keyClick(w.get(), Qt::Key_Return);
        QTRY_COMPARE(model->property("query").toString(), QStringLiteral("گۈلنار"));
        QQuickItem *list = test::findItem(w->contentItem(), QStringLiteral("resultList"));
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QTRY_VERIFY(!test::itemsNamed(list, QStringLiteral("resultAction")).isEmpty());
        // An actor: the person line, "details".
        QCOMPARE(test::itemsNamed(list, QStringLiteral("resultAction")).first()->property("text").toString(),
                 QStringLiteral("تەپسىلات"));
        QVERIFY(test::findItem(w->contentItem(), QStringLiteral("hotPanel"))->isVisible());
    }

    void myListsOpenOnHistory()
    {
        QVERIFY(!test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
        auto w = show("RecommendPage");
        QVERIFY(w);
        QQuickItem *bar = test::findItem(w->contentItem(), QStringLiteral("segmentBar"));
        QVERIFY(bar);
        QQuickItem *history = test::findItem(bar, QStringLiteral("segment3"));
        QQuickItem *awaited = test::findItem(bar, QStringLiteral("segment0"));
        QCOMPARE(history->property("color").value<QColor>(), QColor("#2EC121"));
        // "كۆرگەنلىرىم" stands at the right end of the bar.
        QVERIFY(history->mapToScene({0, 0}).x() > awaited->mapToScene({0, 0}).x());
    }
};

QTEST_MAIN(TestBrowsePages)
#include "tst_browsepages.moc"
