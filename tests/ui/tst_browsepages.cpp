// The three browsing pages in a real window (Xvfb) against the real reference service: the
// grid's tiles from the right with the bars above them, a tapped tag chip's id as the service
// received it, the search box that has the keyboard as soon as the page is shown (from the
// side panel or a route at start) and submits on Enter, and my lists opening on history.
#include "UiTestSupport.h"

#include "../devservice/AccountKit.h"
#include "core/AppState.h"
#include "router/AppRoter.h"
#include "support/PageView.h"

#include <QJSValue>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTest>
#include <QUrlQuery>

using namespace tamrix;
using tamrix::test::centreOf;

class TestBrowsePages : public QObject
{
    Q_OBJECT

    test::PageView m_view;

    std::unique_ptr<QQuickWindow> show(const QByteArray &page)
    {
        auto w = m_view.show(page + " { objectName: \"page\"; anchors.fill: parent }", {870, 720});
        if (!test::PageView::loadedPage(w.get()))
            return {};
        return w;
    }

    // The requests the service received on `path`, oldest first: {"query", "body"}.
    QJsonArray received(const QString &path)
    {
        const QJsonObject answer =
            m_view.service.call(QStringLiteral("/dev/received"), {{QStringLiteral("path"), path}});
        return test::dataOf(answer).value(QLatin1String("list")).toArray();
    }

    static QVariantMap chipData(QQuickItem *chip)
    {
        QVariant v = chip->property("modelData");
        if (v.canConvert<QJSValue>())
            v = v.value<QJSValue>().toVariant();
        return v.toMap();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_view.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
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

    // A tap on a tag chip: the service receives the chip's id as the whole number it is.
    void tagChipSendsItsIdAsAWholeNumber()
    {
        auto w = show("FilterPage");
        QVERIFY(w);
        QQuickItem *page = test::findItem(w->contentItem(), QStringLiteral("page"));
        const QList<QQuickItem *> rows = test::itemsNamed(page, QStringLiteral("chipRow"));
        QVERIFY(rows.size() >= 2);
        // The first tag row (the type bar comes first): its first chip that is not "all".
        QQuickItem *chip = nullptr;
        for (QQuickItem *c : test::itemsNamed(rows.at(1), QStringLiteral("chip"))) {
            if (chipData(c).value("is_all").toInt() != 1) {
                chip = c;
                break;
            }
        }
        QVERIFY(chip);
        const QVariantMap data = chipData(chip);
        const QString key = QStringLiteral("tag_type_%1").arg(data.value("type").toLongLong());
        const QString path = QStringLiteral("/api/index/filterMovieV3");
        const qsizetype before = received(path).size();

        QTest::mouseClick(w.get(), Qt::LeftButton, {}, centreOf(chip));
        QTRY_VERIFY_WITH_TIMEOUT(received(path).size() > before, 20000);
        const QUrlQuery query(received(path).last().toObject().value(QLatin1String("query")).toString());
        QCOMPARE(query.queryItemValue(key), QString::number(data.value("id").toLongLong()));
        for (const auto &[name, value] : query.queryItems())
            QVERIFY2(!value.contains(u'.'), qPrintable(name + u'=' + value));
        QTRY_VERIFY(chip->property("selected").toBool());
    }

    void searchBoxTakesTheKeyboard_data()
    {
        QTest::addColumn<bool>("routeAtStart");
        QTest::newRow("from the side panel's entry") << false;
        QTest::newRow("with the route at start") << true;
    }
    void searchBoxTakesTheKeyboard()
    {
        QFETCH(bool, routeAtStart);
        QQmlComponent main(&m_view.engine(), QUrl(QStringLiteral("qrc:/Tamrix/Ui/shell/Main.qml")));
        std::unique_ptr<QQuickWindow> w(qobject_cast<QQuickWindow *>(main.create()));
        QVERIFY2(w, qPrintable(main.errorString()));
        // As the client does with a route: pushed before the window is on screen.
        if (routeAtStart)
            AppRoter::router()->push(QStringLiteral("/search"));
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        if (!routeAtStart) {
            QQuickItem *entry = test::findItem(w->contentItem(), QStringLiteral("search"));
            QVERIFY(entry);
            QTRY_VERIFY(entry->isVisible() && entry->width() > 0);
            QTest::mouseClick(w.get(), Qt::LeftButton, {}, centreOf(entry));
        }
        QQuickItem *stack = test::findItem(w->contentItem(), QStringLiteral("pageStack"));
        const auto searchPage = [&]() -> QQuickItem * {
            auto *top = stack->property("currentItem").value<QQuickItem *>();
            auto *page = top ? top->property("page").value<QQuickItem *>() : nullptr;
            return page && page->objectName() == QLatin1String("searchPage") ? page : nullptr;
        };
        QTRY_VERIFY(searchPage());
        QQuickItem *page = searchPage();
        QTRY_VERIFY_WITH_TIMEOUT(page->property("loaded").toBool(), 20000);

        // Typed into the window, as the keyboard does: no click into the box first.
        const QString name = QStringLiteral("گۈلنار");
        for (const QChar ch : name)
            QTest::sendKeyEvent(QTest::Click, w.get(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(w.get(), Qt::Key_Return);
        QObject *model = page->property("model").value<QObject *>();
        QTRY_COMPARE_WITH_TIMEOUT(model->property("query").toString(), name, 20000);
        QQuickItem *box = test::findItem(page, QStringLiteral("searchBox"));
        QVERIFY(box->hasActiveFocus());
        QQuickItem *list = test::findItem(page, QStringLiteral("resultList"));
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QTRY_VERIFY(!test::itemsNamed(list, QStringLiteral("resultAction")).isEmpty());
        // An actor: the person line, "details".
        QCOMPARE(test::itemsNamed(list, QStringLiteral("resultAction")).first()->property("text").toString(),
                 QStringLiteral("تەپسىلات"));
        QVERIFY(test::findItem(page, QStringLiteral("hotPanel"))->isVisible());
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
