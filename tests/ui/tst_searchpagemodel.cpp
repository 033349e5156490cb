// The search page against the real reference service: what a submit sends, the same text
// again after a failed search, refresh and further pages, the way back to the top on every
// answer, where a result leads, and the hot cards with the configuration's "V" flag.
#include "UiTestSupport.h"

#include "../devservice/AccountKit.h"
#include "core/AppState.h"
#include "model/AppConfigData.h"
#include "pages/search/SearchPageV2Model.h"
#include "pages/search/SearchResultsModel.h"
#include "router/AppRoter.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"
#include "support/ServiceUnderTest.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace tamrix;

namespace {

// The body of every search request in the captured trace, in order.
QStringList searches(const test::LogCapture &log)
{
    // The capture holds what was logged since it was created or last cleared, so callers clear it
    // or create it late to count the requests of one step.
    return test::tracedData(log, QStringLiteral("/api/Index/searchV2"));
}

// Gives the text that a traced request must equal to the character, dashes included: an empty text
// and page 1 give "----data:{text: , page: 1}------". The text is filled in before the page, so it
// must not itself hold a %2 marker.
QString body(const QString &text, int page)
{
    return QStringLiteral("----data:{text: %1, page: %2}------").arg(text).arg(page);
}

// Runs the action and reports whether the load it started succeeded. A failed load and twenty
// seconds without an answer both give false. The wait sees only signals that arrive after the
// action has returned, so the model has to finish its load from the event loop, not inside the
// call.
template <class F> bool answered(SearchPageV2Model &model, F action)
{
    QSignalSpy done(&model, &SearchPageV2Model::loadFinished);
    action();
    return done.wait(20000) && done.first().first().toBool();
}

// The model under a consistency checker that turns any broken row or reset signal of the result
// list into a test failure. The order of the members matters: the tester is built from
// model.results(), so the model must be constructed first and destroyed last.
struct Page
{
    SearchPageV2Model model;
    QAbstractItemModelTester tester{model.results(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    // Opens the page and waits for both of its answers, the first search and the hot cards, which
    // may come in either order.
    bool started()
    {
        // Attached before start(), since the hot cards may arrive while the search is still being
        // waited for.
        QSignalSpy hot(&model, &SearchPageV2Model::hotChanged);
        if (!answered(model, [this] { model.start(); }))
            return false;
        // A signal that has already come must be looked for first: wait() would ignore it and sit
        // out its full time for another.
        return !hot.isEmpty() || hot.wait(20000);
    }
};

} // namespace

class TestSearchPageModel : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;

private Q_SLOTS:
    // The environment reports a failed start as a text; an empty one means the service is up.
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Runs before every data row. The application state and the router are shared by the whole
    // process, so without this a row would inherit the configuration or the route of the one
    // before; the "no configuration" row of hotPanel depends on it.
    void init()
    {
        AppState::reset();
        AppRoter::router()->reset();
    }

    // Each row submits the first text and waits for its answer, then submits the second; the last
    // column says whether that second submit may reach the service.
    void submitRules_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("sent");

        QTest::newRow("a new text") << QStringLiteral("ئانا") << QStringLiteral("كارۋان") << true;
        QTest::newRow("the same text again") << QStringLiteral("ئانا") << QStringLiteral("ئانا") << false;
        QTest::newRow("an empty box") << QStringLiteral("ئانا") << QString() << false;
    }
    void submitRules()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, sent);

        test::LogCapture log;
        Page page;
        QVERIFY(page.started());
        // The page opens on page 1 of the empty query.
        QCOMPARE(searches(log), QStringList{body(QString(), 1)});
        // A QVERIFY inside the lambda leaves only the lambda, so the outer one is needed to stop
        // the test itself.
        QVERIFY(answered(page.model, [&] { QVERIFY(page.model.submit(first)); }));
        const int shown = page.model.results()->count();
        QVERIFY(shown > 0);
        QVERIFY(page.model.results()->items().first().name->contains(first));

        // Drops the requests of the opening and of the first text, so that what is counted below
        // belongs to the second submit alone.
        log.clear();
        if (!sent) {
            QVERIFY(!page.model.submit(second));
            QVERIFY(!page.model.refreshing());
            QVERIFY(searches(log).isEmpty());
            QCOMPARE(page.model.results()->count(), shown);
            return;
        }
        // The query is compared after the answer, because submit() alone does not change it.
        QVERIFY(answered(page.model, [&] { QVERIFY(page.model.submit(second)); }));
        QCOMPARE(searches(log), QStringList{body(second, 1)});
        QCOMPARE(page.model.query(), second);
    }

    void refreshAndFurtherPages()
    {
        Page page;
        QVERIFY(page.started());
        // The size of page 1 is the measure for the rest: the sum after page 2 holds only if the
        // seed fills that page as well.
        const int perPage = page.model.results()->count();
        QVERIFY(perPage > 0);
        QVERIFY2(page.model.lastPage() >= 2, "the seed needs two pages of results");

        // A further page is appended, and also takes the list back to its top.
        QSignalSpy toTop(&page.model, &SearchPageV2Model::answered);
        // Created after the page has opened, so the opening request for page 1 is not in it.
        test::LogCapture log;
        // A position of 495 against an end of 500 is near enough for the model to ask for page 2
        // by itself.
        QVERIFY(answered(page.model, [&] { page.model.scrolled(495, 500); }));
        QCOMPARE(searches(log), QStringList{body(QString(), 2)});
        QCOMPARE(page.model.results()->count(), 2 * perPage);
        QCOMPARE(page.model.currentPage(), 2);
        QCOMPARE(toTop.count(), 1);

        // A pull-down repeats page 1 of the query and replaces the list.
        QVERIFY(answered(page.model, [&] { page.model.refresh(); }));
        // The log was not cleared since the scroll and holds page 2 and then page 1, hence the
        // last entry.
        QCOMPARE(searches(log).last(), body(QString(), 1));
        QCOMPARE(page.model.results()->count(), perPage);
        QCOMPARE(toTop.count(), 2);

        // To the end, then the no-more state without a request.
        while (page.model.currentPage() != page.model.lastPage())
            QVERIFY(answered(page.model, [&] { page.model.loadMore(); }));
        // From here no request may appear: loadMore() on the last page settles the state at once,
        // with nothing to wait for.
        log.clear();
        page.model.loadMore();
        QCOMPARE(page.model.loadState(), QStringLiteral("noMore"));
        QVERIFY(searches(log).isEmpty());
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
        // The reference service cannot be made to answer with a page past its last one, so a
        // scripted server gives the page numbers here.
        test::HttpsTestServer server;
        QVERIFY(test::pointClientAt(server));
        // Declared after the server, so it runs before the server is destroyed, and also when a
        // check returns early. The tests that follow need the client back on the shared service.
        const auto restore = qScopeGuard([this] { m_env.service.pointClientHere(); });
        server.script(QStringLiteral("/api/Index/searchV2"),
                      test::ScriptedAnswer::json(QStringLiteral("{\"code\":1,\"msg\":\"\",\"isJiami\":false,\"data\":"
                                                                "{\"data\":{\"current_page\":%1,\"last_page\":%2,"
                                                                "\"data\":[]}}}")
                                                     .arg(current)
                                                     .arg(last)
                                                     .toUtf8()));
        // Only the search path is scripted, so the model is driven by refresh() and not through
        // Page, which would also wait for the hot cards.
        SearchPageV2Model model;
        QVERIFY(answered(model, [&] { model.refresh(); }));
        server.clearRequests();
        model.loadMore();
        // Read before the event loop runs again, so "loading" means that the request has just been
        // started and not yet answered.
        QCOMPARE(model.loadState(), afterLoadMore);
        // The request in flight is waited for before it is counted; the refresh was cleared away,
        // so exactly one must remain.
        if (afterLoadMore == QLatin1String("loading")) {
            QSignalSpy done(&model, &SearchPageV2Model::loadFinished);
            QVERIFY(done.wait(20000));
            QCOMPARE(server.requests().size(), 1);
        }
    }

    void resultsLeadByKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("dataType");
        QTest::addColumn<QString>("route");

        QTest::newRow("a title opens its detail page")
            << QStringLiteral("ئانا يۇرت") << qint64(1) << QStringLiteral("/movieDetail?id=3&isToplam=0");
        QTest::newRow("an actor opens the actor page")
            << QStringLiteral("گۈلنار") << qint64(9) << QStringLiteral("/actorDetail?id=602");
    }
    void resultsLeadByKind()
    {
        QFETCH(QString, text);
        QFETCH(qint64, dataType);
        QFETCH(QString, route);

        Page page;
        QVERIFY(page.started());
        QVERIFY(answered(page.model, [&] { page.model.submit(text); }));
        QVERIFY(page.model.results()->count() >= 1);
        // Checked before the click, so that a changed seed shows up as a wrong result and not as a
        // wrong route.
        QCOMPARE(page.model.results()->items().first().data_type, dataType);

        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        page.model.openResult(0);
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.first().first().toString(), route);
        QCOMPARE(AppRoter::router()->currentRoute(), route);
    }

    // The text is the query only once its answer came: after a failed search, Enter on the
    // same text searches again.
    void sameTextAfterAFailedSearch()
    {
        const QString path = QStringLiteral("/api/Index/searchV2");
        const QString text = QStringLiteral("ئانا");
        Page page;
        QVERIFY(page.started());
        // The service's answer breaks down for this one search.
        const auto answerWith = [&](const QJsonValue &body) {
            // Sets the body the service gives for the search path; a null value lifts it again.
            // The result is the code of the call, 1 when it was accepted.
            return test::codeOf(m_env.service.call(QStringLiteral("/dev/answer"),
                                                   {{QStringLiteral("path"), path}, {QStringLiteral("body"), body}}));
        };
        QCOMPARE(answerWith(QStringLiteral("not json")), 1);
        // Lifts the broken answer even if a check below ends the test early. On the normal way it
        // runs a second time, which changes nothing.
        const auto restore = qScopeGuard([&] { answerWith(QJsonValue()); });
        // answered() cannot tell a failed load from a missing one, so the signal is watched
        // directly and its flag compared with false.
        QSignalSpy done(&page.model, &SearchPageV2Model::loadFinished);
        QVERIFY(page.model.submit(text));
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(page.model.query(), QString());
        QCOMPARE(answerWith(QJsonValue()), 1);

        test::LogCapture log;
        QVERIFY(answered(page.model, [&] { QVERIFY(page.model.submit(text)); }));
        QCOMPARE(searches(log), QStringList{body(text, 1)});
        QCOMPARE(page.model.query(), text);
        QVERIFY(page.model.results()->items().first().name->contains(text));
        // Now it is the query: the same text again sends nothing.
        QVERIFY(!page.model.submit(text));
        QCOMPARE(searches(log).size(), 1);
    }

    void hotPanel_data()
    {
        QTest::addColumn<QVariant>("v");
        QTest::addColumn<bool>("shown");
        QTest::newRow("V false") << QVariant(false) << true;
        QTest::newRow("V true") << QVariant(true) << false;
        QTest::newRow("no configuration") << QVariant() << true;
    }
    void hotPanel()
    {
        QFETCH(QVariant, v);
        QFETCH(bool, shown);
        // An invalid value leaves the configuration unset, as init() left it; this is a case of
        // its own and must show the panel just as a false flag does.
        if (v.isValid()) {
            AppConfigData config;
            config.V = v.toBool();
            AppState::setCurrentConfig(config);
        }
        Page page;
        // Asked before anything is loaded: the flag alone decides, not the arrival of the cards.
        // The rest runs for a hidden panel too, whose lists are still loaded.
        QCOMPARE(page.model.hotPanelShown(), shown);
        QVERIFY(page.started());

        const QStringList names = page.model.hotCardNames();
        QVERIFY(names.size() >= 2);
        QCOMPARE(page.model.selectedCard(), 0);
        const QVariantList first = page.model.hotList();
        QVERIFY(!first.isEmpty());
        QCOMPARE(first.first().toMap().value("position").toInt(), 1);

        // Created after the opening, so the one signal counted is that of the card change.
        QSignalSpy changed(&page.model, &SearchPageV2Model::hotChanged);
        page.model.selectCard(1);
        QCOMPARE(page.model.selectedCard(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(page.model.hotList() != first);

        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        page.model.openHot(0);
        // openHot() takes its index within the selected card, which is now the second, so the
        // expected route is built from the list as it stands after selectCard(1).
        const QVariantMap entry = page.model.hotList().first().toMap();
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.first().first().toString(),
                 QStringLiteral("/movieDetail?id=%1&isToplam=%2")
                     .arg(entry.value("id").toLongLong())
                     .arg(entry.value("is_toplam").toLongLong()));
    }
};

QTEST_MAIN(TestSearchPageModel)
#include "tst_searchpagemodel.moc"
