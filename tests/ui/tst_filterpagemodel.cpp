// The categories page against the real reference service: the first request its link makes,
// the type and tag bars' reloads, paging to the end, a later page without chip rows, failed
// loads, and a malformed link read the same by the feed and by the page.
#include "UiTestSupport.h"

#include "core/EventBus.h"
#include "core/HomeTabChangeEvent.h"
#include "core/ServiceProfile.h"
#include "filter/FilterBarModel.h"
#include "filter/FilterTitlesModel.h"
#include "model/UtileStrToMap.h"
#include "net/HttpRequest.h"
#include "pages/filter/FilterPageModel.h"
#include "pages/index/DiyIndexPageModel.h"
#include "pages/index/IndexPageModel.h"
#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"
#include "support/ServiceUnderTest.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tamrix;

namespace {

// The query of every filter request in the captured trace, in order.
QStringList filterQueries(const test::LogCapture &log)
{
    return test::tracedParams(log, QStringLiteral("/api/index/filterMovieV3"));
}

QString params(const QString &inner)
{
    return QStringLiteral("----params:{%1}------").arg(inner);
}

// Runs `action` and waits for the load it starts; false when none ends in time.
template <class F> bool loads(FilterPageModel &model, F action, bool expectOk = true)
{
    QSignalSpy done(&model, &FilterPageModel::loadFinished);
    action();
    return done.wait(20000) && done.first().first().toBool() == expectOk;
}

QVariantMap chipOf(const QVariantList &rows, qint64 type, qint64 id)
{
    for (const QVariant &row : rows) {
        for (const QVariant &c : row.toList()) {
            const QVariantMap chip = c.toMap();
            if (chip.value("type").toLongLong() == type && chip.value("id").toLongLong() == id)
                return chip;
        }
    }
    return {};
}

QVariantMap allChipOf(const QVariantList &rows, qint64 type)
{
    for (const QVariant &row : rows) {
        for (const QVariant &c : row.toList()) {
            const QVariantMap chip = c.toMap();
            if (chip.value("type").toLongLong() == type && chip.value("is_all").toLongLong() == 1)
                return chip;
        }
    }
    return {};
}

// The page with both bars wired as the view wires them.
struct Page
{
    explicit Page(const QVariantMap &open)
    {
        model.setOpenParams(open);
        typeBar.setRows(FilterPageModel::typeRows());
        typeBar.selectItems(model.typeInitialItems());
        tagBar.selectFromParams(model.openParams());
        QObject::connect(&typeBar, &FilterBarModel::changed, &model, &FilterPageModel::typeChanged);
        QObject::connect(&tagBar, &FilterBarModel::changed, &model, &FilterPageModel::tagChanged);
        QObject::connect(&model, &FilterPageModel::tagRowsChanged, &tagBar,
                         [this] { tagBar.setRows(model.tagRows()); });
    }
    FilterPageModel model;
    FilterBarModel typeBar;
    FilterBarModel tagBar;
    QAbstractItemModelTester tester{model.titles(), QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestFilterPageModel : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init() { m_env.service.pointClientHere(); }

    void openingParameters_data()
    {
        QTest::addColumn<QVariantMap>("open");
        QTest::addColumn<QString>("firstQuery");
        QTest::addColumn<qint64>("typeChip");
        QTest::addColumn<qint64>("tagRow");
        QTest::addColumn<qint64>("tagChip"); // -1: the row's "all" chip

        QTest::newRow("link: m_type, ui_type and a tag")
            << QVariantMap{{"m_type", "2"}, {"ui_type", "category"}, {"tag_type_1", "12"}}
            << params("m_type: 2, page: 1, tag_type_1: 12, type: 2") << qint64(2) << qint64(1) << qint64(12);
        QTest::newRow("type all") << QVariantMap{{"type", "all"}} << params("page: 1, type: 0") << qint64(0)
                                  << qint64(1) << qint64(-1);
        QTest::newRow("no type") << QVariantMap{} << params("page: 1, type: 0") << qint64(0) << qint64(2) << qint64(-1);
    }
    void openingParameters()
    {
        QFETCH(QVariantMap, open);
        QFETCH(QString, firstQuery);
        QFETCH(qint64, typeChip);
        QFETCH(qint64, tagRow);
        QFETCH(qint64, tagChip);

        test::LogCapture log;
        Page page(open);
        QVERIFY(!page.model.openParams().contains("ui_type"));
        // The first request goes out at once; the service's answer does not matter here.
        QSignalSpy done(&page.model, &FilterPageModel::loadFinished);
        page.model.refresh();
        QCOMPARE(filterQueries(log).value(0), firstQuery);
        QVERIFY(done.wait(20000));

        // The type bar shows the opening type, and only it.
        for (const QVariant &chip : FilterPageModel::typeRows().first().toList())
            QCOMPARE(page.typeBar.checkSelect(chip.toMap()), chip.toMap().value("id").toLongLong() == typeChip);
        QVERIFY(done.first().first().toBool());
        const QVariantMap chosen =
            tagChip == -1 ? allChipOf(page.model.tagRows(), tagRow) : chipOf(page.model.tagRows(), tagRow, tagChip);
        QVERIFY(!chosen.isEmpty());
        QVERIFY(page.tagBar.checkSelect(chosen));
    }

    void typeChipsReload_data()
    {
        QTest::addColumn<QVariantMap>("open");
        QTest::addColumn<qint64>("tapped");
        QTest::addColumn<QString>("sent"); // "" when nothing is asked for

        QTest::newRow("all while type 0: reload with -1") << QVariantMap{} << qint64(0) << params("page: 1, type: -1");
        QTest::newRow("all while type 2") << QVariantMap{{"type", "2"}} << qint64(0) << params("page: 1, type: -1");
        QTest::newRow("the selected type") << QVariantMap{{"type", "2"}} << qint64(2) << QString();
        QTest::newRow("another type") << QVariantMap{} << qint64(3) << params("page: 1, type: 3");
    }
    void typeChipsReload()
    {
        QFETCH(QVariantMap, open);
        QFETCH(qint64, tapped);
        QFETCH(QString, sent);

        Page page(open);
        QVERIFY(loads(page.model, [&] { page.model.refresh(); }));
        test::LogCapture log;
        const QVariantMap chip = chipOf(FilterPageModel::typeRows(), FilterPageModel::typeRowType, tapped);
        page.typeBar.tap(chip);
        if (sent.isEmpty()) {
            QVERIFY(!page.model.refreshing());
            QVERIFY(filterQueries(log).isEmpty());
            return;
        }
        QCOMPARE(filterQueries(log), QStringList{sent});
        QVERIFY(page.model.refreshing());
        QSignalSpy done(&page.model, &FilterPageModel::loadFinished);
        QVERIFY(done.wait(20000));
        QVERIFY(page.typeBar.checkSelect(chip));
        // A second tap on the same chip asks for nothing.
        page.typeBar.tap(chip);
        QVERIFY(!page.model.refreshing());
        QCOMPARE(filterQueries(log).size(), 1);
    }

    void tagTapReloadsFromPageOneWithRowKeysOnly()
    {
        Page page({{"m_type", "1"}, {"ui_type", "category"}, {"tag_type_1", "11"}});
        QVERIFY(loads(page.model, [&] { page.model.refresh(); }));
        QCOMPARE(page.model.tagRows().size(), 4);
        test::LogCapture log;

        const QVariantMap region = chipOf(page.model.tagRows(), 2, 21);
        QVERIFY(loads(page.model, [&] { page.tagBar.tap(region); }));
        // Rows never chosen send -1; "m_type" is no longer sent; the current type still is.
        QCOMPARE(
            filterQueries(log),
            QStringList{params("page: 1, tag_type_1: 11, tag_type_2: 21, tag_type_3: -1, tag_type_4: -1, type: 1")});
        QCOMPARE(page.model.list()->current_page, 1);
        for (const MovieDetail &m : page.model.titles()->titles())
            QCOMPARE(m.type, 1);

        // The chip already chosen reloads again.
        QVERIFY(loads(page.model, [&] { page.tagBar.tap(region); }));
        QCOMPARE(filterQueries(log).size(), 2);
        QCOMPARE(filterQueries(log).last(), filterQueries(log).first());
    }

    void pagesUntilTheLast()
    {
        Page page({});
        QVERIFY(loads(page.model, [&] { page.model.refresh(); }));
        const int perPage = page.model.titles()->count();
        QVERIFY(perPage > 0);
        const qint64 last = *page.model.list()->last_page;
        QVERIFY2(last >= 2, "the seed needs two pages of titles");
        QCOMPARE(page.model.headerHeight(), 33 * (4 + 1) + 40);

        // Later pages carry null chip rows: appended, and the rows of page 1 stay.
        for (qint64 p = 2; p <= last; ++p) {
            test::LogCapture log;
            QVERIFY(loads(page.model, [&] { page.model.scrolled(980, 990); }));
            QCOMPARE(filterQueries(log), QStringList{params(QStringLiteral("page: %1, type: 0").arg(p))});
            QCOMPARE(page.model.list()->current_page, p);
        }
        QCOMPARE(page.model.titles()->count(), int(*page.model.list()->total));
        QCOMPARE(page.model.tagRows().size(), 4);
        QCOMPARE(page.model.headerHeight(), 33 * (4 + 1) + 40);

        // At the last page: the no-more state, and nothing asked for.
        test::LogCapture log;
        page.model.scrolled(980, 990);
        QCOMPARE(page.model.loadState(), QStringLiteral("noMore"));
        page.model.loadMore();
        QCOMPARE(page.model.loadState(), QStringLiteral("noMore"));
        QVERIFY(filterQueries(log).isEmpty());

        // A pull-down starts over from page 1.
        QVERIFY(loads(page.model, [&] { page.model.refresh(); }));
        QCOMPARE(page.model.titles()->count(), perPage);
        QCOMPARE(page.model.loadState(), QStringLiteral("idle"));
    }

    // The next page is asked for only while the answer's page is before its last one; an
    // answer past the last page ends the list as the last page does.
    void pagingStopsAtTheLastPage_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("afterLoadMore");
        QTest::newRow("before the last page: the next one") << 1 << 2 << QStringLiteral("loading");
        QTest::newRow("at the last page") << 2 << 2 << QStringLiteral("noMore");
        QTest::newRow("past the last page") << 3 << 2 << QStringLiteral("noMore");
    }
    void pagingStopsAtTheLastPage()
    {
        QFETCH(int, current);
        QFETCH(int, last);
        QFETCH(QString, afterLoadMore);
        test::HttpsTestServer server;
        QVERIFY(test::pointClientAt(server));
        server.script(QStringLiteral("/api/index/filterMovieV3"),
                      test::ScriptedAnswer::json(QStringLiteral("{\"code\":1,\"msg\":\"\",\"isJiami\":false,\"data\":"
                                                                "{\"list\":{\"total\":40,\"current_page\":%1,"
                                                                "\"last_page\":%2,\"per_page\":20,\"data\":[]}}}")
                                                     .arg(current)
                                                     .arg(last)
                                                     .toUtf8()));
        FilterPageModel model;
        QVERIFY(loads(model, [&] { model.refresh(); }));
        server.clearRequests();
        model.loadMore();
        QCOMPARE(model.loadState(), afterLoadMore);
        if (afterLoadMore == QLatin1String("loading")) {
            QSignalSpy done(&model, &FilterPageModel::loadFinished);
            QVERIFY(done.wait(20000));
            QCOMPARE(server.requests().size(), 1);
        }
    }

    void failedLoadsKeepWhatIsShown()
    {
        Page page({});
        QVERIFY(loads(page.model, [&] { page.model.refresh(); }));
        const int shown = page.model.titles()->count();

        // Nobody listens there: the load fails, the footer offers a retry, nothing is lost.
        ServiceProfile down = ServiceProfile::current();
        down.apiBaseUrl = QStringLiteral("https://127.0.0.1:1/");
        ServiceProfile::setCurrent(down);
        QVERIFY(loads(
            page.model, [&] { page.model.loadMore(); }, false));
        QCOMPARE(page.model.loadState(), QStringLiteral("failed"));
        QCOMPARE(page.model.titles()->count(), shown);
        QCOMPARE(page.model.list()->current_page, 1);
        // Scrolling does not retry by itself.
        test::LogCapture quiet;
        page.model.scrolled(980, 990);
        QVERIFY(filterQueries(quiet).isEmpty());

        // A failed refresh ends its spinner and keeps the grid.
        QVERIFY(loads(
            page.model, [&] { page.model.refresh(); }, false));
        QVERIFY(!page.model.refreshing());
        QCOMPARE(page.model.titles()->count(), shown);

        // The retry asks for the page that failed, not the one after.
        m_env.service.pointClientHere();
        page.model.loadMore(); // refresh reset the footer; this fails no more
        QSignalSpy done(&page.model, &FilterPageModel::loadFinished);
        QVERIFY(done.wait(20000));
        QCOMPARE(page.model.list()->current_page, 2);
        ServiceProfile::setCurrent(down);
        QVERIFY(loads(
            page.model, [&] { page.model.loadMore(); }, false));
        m_env.service.pointClientHere();
        test::LogCapture log;
        QVERIFY(loads(page.model, [&] { page.model.retryLoad(); }));
        QCOMPARE(filterQueries(log), QStringList{params("page: 3, type: 0")});
    }

    // A feed row's link with a piece that has no "=": the feed hands over what the one helper
    // makes of it, and the categories page opens with exactly that.
    void malformedLinkIsReadOnceAlike()
    {
        const QString link = QStringLiteral("m_type=2&ui_type=category&tag_type_1");
        test::HttpsTestServer server;
        QVERIFY(test::pointClientAt(server));
        const QByteArray row = "{\"id\":9,\"ui_type\":8,\"name\":\"n\",\"more_params\":\"" + link.toUtf8()
            + "\",\"data\":[{\"id\":1,\"name\":\"a\"}]}";
        server.script(
            QStringLiteral("/api/Index/homeV4"),
            test::ScriptedAnswer::json("{\"code\":1,\"msg\":\"\",\"isJiami\":false,\"data\":{\"current_page\":1,"
                                       "\"last_page\":1,\"data\":["
                                       + row + "]}}"));
        DiyIndexPageModel feed;
        QSignalSpy refreshed(&feed, &DiyIndexPageModel::refreshed);
        feed.refresh();
        QVERIFY(refreshed.wait(20000));

        IndexPageModel tabs;
        feed.openRowLink(0);
        QTRY_COMPARE(tabs.selectedTab(), IndexPageModel::categoriesTab);
        QVariantMap expected;
        for (const auto &[key, value] : Utile::strToMap(link))
            expected.insert(key, value);
        QCOMPARE(tabs.filterParams(), expected);

        m_env.service.pointClientHere();
        test::LogCapture log;
        Page page(tabs.filterParams());
        QVERIFY(loads(page.model, [&] { page.model.refresh(); }));
        QCOMPARE(filterQueries(log), QStringList{params("page: 1, type: 0")});
    }
};

QTEST_MAIN(TestFilterPageModel)
#include "tst_filterpagemodel.moc"
