// The home feed's state against the real reference service: the two-page refresh, load
// more and the endless grid's adoption, failures, row links, the reload on a change of
// the signed-in identity, the row kinds, card ids and the banner selection memory.
#include "UiTestSupport.h"

#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/HomeTabChangeEvent.h"
#include "core/ServiceProfile.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "model/HomeDataModel.h"
#include "pages/index/BannerMemory.h"
#include "pages/index/DiyIndexPageModel.h"
#include "pages/index/FeedEntriesModel.h"
#include "pages/index/FeedRowsModel.h"
#include "pages/index/FeedRules.h"
#include "services/IndexServer.h"
#include "support/BusFlush.h"
#include "support/FaultProxy.h"
#include "support/FutureWait.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"
#include "support/ServiceUnderTest.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tamrix;

namespace {

using RowIds = QList<qint64>;

// A missing id becomes -1 instead of being skipped, so the list keeps the row count and positions,
// and a comparison still notices a row without an id.
RowIds idsOf(const QList<DiyItem> &rows)
{
    RowIds out;
    for (const DiyItem &row : rows)
        out << row.id.value_or(-1);
    return out;
}

RowIds entryIdsOf(const QList<DiyDataItems> &entries)
{
    RowIds out;
    for (const DiyDataItems &e : entries)
        out << e.id.value_or(-1);
    return out;
}

RowIds shownRows(const DiyIndexPageModel &model)
{
    return model.feed() ? idsOf(model.feed()->data.value_or(QList<DiyItem>())) : RowIds();
}

// One page of a feed as the service gives it to the client's own service layer.
HomeDataModel pageOf(int feed, int page, qint64 lastId = 0)
{
    // Sends a real request of its own, which lands in a running LogCapture just as the model's
    // requests do. Callers therefore fetch outside the stretch they check or count the extra
    // query. A timeout or failure gives an empty HomeDataModel.
    const QFuture<QJsonObject> answer = IndexServer::getHomeV4(feed, page, feed, lastId);
    if (!test::waitFor(answer, 20000) || test::failureOf(answer))
        return {};
    return HomeDataModel::fromJson(answer.result());
}

// The query of every feed request in the captured request trace, in order.
QStringList feedQueries(const test::LogCapture &log)
{
    return test::tracedParams(log, QStringLiteral("/api/Index/homeV4"));
}

QString query(int feed, int page, qint64 lastId)
{
    // %1 fills both id and movie_type, since the tests use the same number for both. query(0, 2,
    // 0) gives "----params:{id: 0, page: 2, movie_type: 0, last_id: 0}------".
    return QStringLiteral("----params:{id: %1, page: %2, movie_type: %1, last_id: %3}------")
        .arg(feed)
        .arg(page)
        .arg(lastId);
}

bool refreshed(DiyIndexPageModel &model)
{
    // The spy is set up before the refresh starts so that the signal cannot slip past. False means
    // that no refreshed signal came within 20 seconds.
    QSignalSpy done(&model, &DiyIndexPageModel::refreshed);
    model.refresh();
    return done.wait(20000);
}

bool loaded(DiyIndexPageModel &model, bool expectOk = true)
{
    // The signal's first argument tells whether the load worked. With expectOk false a failing
    // load counts as the wanted outcome, and a timeout gives false in both cases.
    QSignalSpy done(&model, &DiyIndexPageModel::loadFinished);
    model.loadMore();
    return done.wait(20000) && done.first().first().toBool() == expectOk;
}

// A model of one feed with the item-model checks running on its two lists.
struct Feed
{
    explicit Feed(int id)
    {
        model.setFeedId(id);
        model.setMovieType(id);
    }
    // Declared ahead of the testers, because their initialisers call model.rows() and
    // model.grid(), and because members are destroyed in reverse order, which takes the testers
    // down before the lists they watch.
    DiyIndexPageModel model;
    QAbstractItemModelTester rowsTester{model.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester gridTester{model.grid(), QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// Fields that are not passed stay unset, so row(std::nullopt) stands for an answer without
// ui_type. The same holds for entry() below.
DiyItem row(std::optional<qint64> uiType, std::optional<QString> dataType = std::nullopt)
{
    DiyItem r;
    r.ui_type = uiType;
    r.data_type = std::move(dataType);
    return r;
}

DiyDataItems entry(std::optional<qint64> id, std::optional<QString> mid)
{
    DiyDataItems e;
    e.id = id;
    e.mid = std::move(mid);
    return e;
}

} // namespace

// Lets these types travel in a QVariant, which is how addColumn() and QFETCH pass table values;
// cardIds_data() has columns of both optional types.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(FeedRules::RowKind)

class TestDiyIndexPageModel : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;

    // Points the client at a port where nobody answers, and back.
    void breakService()
    {
        const quint16 port = test::closedPort();
        QVERIFY(port != 0);
        // Works on a copy of the running service's profile and swaps just the base address, so
        // requests fail at the connection while the other settings stay as they were.
        ServiceProfile dead = m_env.service.profile();
        dead.apiBaseUrl = QStringLiteral("https://127.0.0.1:%1/").arg(port);
        ServiceProfile::setCurrent(dead);
    }
    void mendService() { m_env.service.pointClientHere(); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        mendService();
        AppState::reset();
        Utile::setToken(std::nullopt);
        BannerMemory::reset();
    }

    void refreshPutsPageOneInFrontOfPageTwo_data()
    {
        QTest::addColumn<int>("feed");
        for (int feed = 0; feed <= 4; ++feed)
            QTest::addRow("feed %d", feed) << feed;
    }
    void refreshPutsPageOneInFrontOfPageTwo()
    {
        QFETCH(int, feed);
        // Read before the capture below starts, so that these two requests do not appear among the
        // model's own.
        const RowIds expected = idsOf(pageOf(feed, 1).data.value_or(QList<DiyItem>()))
            + idsOf(pageOf(feed, 2).data.value_or(QList<DiyItem>()));
        QVERIFY(expected.size() > 4);

        Feed f(feed);
        QSignalSpy firstShown(&f.model, &DiyIndexPageModel::loadedChanged);
        test::LogCapture log("tamrix.http");
        QVERIFY(refreshed(f.model));
        // The loaded flag changes once for the whole refresh, though two answers arrive.
        QCOMPARE(firstShown.count(), 1);
        QVERIFY(f.model.loaded());
        QVERIFY(!f.model.refreshing());
        QCOMPARE(shownRows(f.model), expected);
        QCOMPARE(f.model.rows()->rowCount(), expected.size());
        QCOMPARE(f.model.feed()->current_page, 2);
        QVERIFY(!f.model.hasGrid());
        // One request after the other, both without a grid row.
        QCOMPARE(feedQueries(log), (QStringList{query(feed, 1, 0), query(feed, 2, 0)}));

        // Again: the same rows, not twice.
        QVERIFY(refreshed(f.model));
        QCOMPARE(shownRows(f.model), expected);
    }

    // Feed 1 ends its second page with the grid row: the first load adopts it, the next
    // one asks for that row's further titles.
    void endlessGridIsAdoptedThenFed_data()
    {
        QTest::addColumn<int>("feed");
        // Counts the ordinary loads needed after the refresh until the last row is of type 11:
        // none for feed 1, whose page 2 ends with it, and one for feed 0, where page 3 brings it.
        QTest::addColumn<int>("loadsBeforeGridRow");
        QTest::addColumn<bool>("moreTitles");
        // Feed 1's thirteen films overflow one grid page: the next asks on and gets the last one.
        QTest::newRow("grid row on the second page") << 1 << 0 << true;
        QTest::newRow("grid row arrives by a load") << 0 << 1 << true;
    }
    void endlessGridIsAdoptedThenFed()
    {
        QFETCH(int, feed);
        QFETCH(int, loadsBeforeGridRow);
        QFETCH(bool, moreTitles);
        Feed f(feed);
        QVERIFY(refreshed(f.model));
        for (int i = 0; i < loadsBeforeGridRow; ++i)
            QVERIFY(loaded(f.model));
        const QList<DiyItem> rows = f.model.feed()->data.value_or(QList<DiyItem>());
        QCOMPARE(rows.last().ui_type, 11);
        // Having the row in the feed is not enough; the grid appears with the next load.
        QVERIFY(!f.model.hasGrid());
        const DiyItem gridRow = rows.last();
        const qint64 gridId = *gridRow.id;
        // Taken before the load, which raises current_page: 2 + 1 = 3 for feed 1, 3 + 1 = 4 for
        // feed 0.
        const int adoptPage = int(*f.model.feed()->current_page) + 1;

        test::LogCapture log("tamrix.http");
        QSignalSpy gridShown(&f.model, &DiyIndexPageModel::gridChanged);
        QVERIFY(loaded(f.model));
        QCOMPARE(gridShown.count(), 1);
        QVERIFY(f.model.hasGrid());
        // The row's own titles form the grid; the rows of that answer are not used.
        QCOMPARE(f.model.gridItem()->id, gridId);
        QCOMPARE(entryIdsOf(f.model.gridItem()->data.value_or(QList<DiyDataItems>())),
                 entryIdsOf(gridRow.data.value_or(QList<DiyDataItems>())));
        QCOMPARE(f.model.grid()->rowCount(), gridRow.data->size());
        QCOMPARE(shownRows(f.model), idsOf(rows));

        QVERIFY(loaded(f.model));
        // Repeats the request that the model has just made, so the last row's titles in this
        // answer are the ones that must have been appended.
        const QList<DiyItem> next = pageOf(feed, adoptPage + 1, gridId).data.value_or(QList<DiyItem>());
        QVERIFY(!next.isEmpty());
        const RowIds more = entryIdsOf(next.last().data.value_or(QList<DiyDataItems>()));
        QCOMPARE(!more.isEmpty(), moreTitles);
        QCOMPARE(entryIdsOf(f.model.gridItem()->data.value_or(QList<DiyDataItems>())),
                 entryIdsOf(gridRow.data.value_or(QList<DiyDataItems>())) + more);
        QCOMPARE(f.model.grid()->rowCount(), gridRow.data->size() + more.size());
        QCOMPARE(shownRows(f.model), idsOf(rows));
        // The adopting load still sends last_id 0; the grid's id goes out with the load after it.
        // The third query is the test's own pageOf() call. For feed 1 the pages are 3, 4 and 4.
        QCOMPARE(feedQueries(log),
                 (QStringList{query(feed, adoptPage, 0), query(feed, adoptPage + 1, gridId),
                              query(feed, adoptPage + 1, gridId)}));
        QCOMPARE(f.model.feed()->current_page, adoptPage + 1);

        // A refresh forgets the grid until the end is reached again.
        QVERIFY(refreshed(f.model));
        QVERIFY(!f.model.hasGrid());
        QCOMPARE(f.model.grid()->rowCount(), 0);
    }

    void loadAppendsRowsAndCopiesLastPage()
    {
        Feed f(0);
        QVERIFY(refreshed(f.model));
        const RowIds before = shownRows(f.model);
        const HomeDataModel page3 = pageOf(0, 3);
        QVERIFY(loaded(f.model));
        QCOMPARE(shownRows(f.model), before + idsOf(page3.data.value_or(QList<DiyItem>())));
        QCOMPARE(f.model.feed()->current_page, 3);
        QCOMPARE(f.model.feed()->last_page, page3.last_page);
        QCOMPARE(f.model.loadState(), QStringLiteral("idle"));
    }

    void failedLoadKeepsRowsAndRetriesTheSamePage()
    {
        Feed f(0);
        QVERIFY(refreshed(f.model));
        const RowIds before = shownRows(f.model);

        breakService();
        QVERIFY(loaded(f.model, false));
        QCOMPARE(shownRows(f.model), before);
        // The page number has moved on to 3 although nothing arrived. The retry below must
        // therefore ask for 3 again and not for 4.
        QCOMPARE(f.model.feed()->current_page, 3);
        QCOMPARE(f.model.loadState(), QStringLiteral("failed"));
        // Reaching the end again does not hammer a dead service; the footer's click does retry.
        QSignalSpy started(&f.model, &DiyIndexPageModel::loadStateChanged);
        f.model.scrolled(1000, 1000);
        // Can be checked at once, because scrolled() sets the loading state before it returns when
        // it starts a load.
        QCOMPARE(started.count(), 0);

        mendService();
        test::LogCapture log("tamrix.http");
        QSignalSpy done(&f.model, &DiyIndexPageModel::loadFinished);
        f.model.retryLoad();
        QVERIFY(done.wait(20000));
        // Compared before the pageOf() call in the next check, which would add a second query for
        // page 3.
        QCOMPARE(feedQueries(log), QStringList{query(0, 3, 0)});
        QCOMPARE(shownRows(f.model), before + idsOf(pageOf(0, 3).data.value_or(QList<DiyItem>())));
        QCOMPARE(f.model.loadState(), QStringLiteral("idle"));
    }

    // An empty answer: nobody listens. Otherwise the feed's endpoint answers this text.
    void failedRefreshKeepsRows_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("service gone") << QByteArray();
        // In this row and the next two the service does answer, but with data that is no feed
        // object: null, a list or a text. The last two carry code 1, so the code alone does not
        // tell.
        QTest::newRow("data null") << QByteArray(R"({"code":0,"data":null})");
        QTest::newRow("data a list") << QByteArray(R"({"code":1,"data":[]})");
        QTest::newRow("data a text") << QByteArray(R"({"code":1,"data":"none"})");
    }
    void failedRefreshKeepsRows()
    {
        QFETCH(QByteArray, answer);
        Feed f(1);
        QVERIFY(refreshed(f.model));
        QVERIFY(loaded(f.model)); // adopts the grid
        QVERIFY(f.model.hasGrid());
        const RowIds before = shownRows(f.model);
        QVERIFY(!before.isEmpty());

        if (answer.isEmpty()) {
            breakService();
        } else {
            // Makes the service give this body for the feed path until it is told otherwise. The
            // code check below matters, because a refused request would leave the normal answers
            // in place.
            const QJsonObject fixed = m_env.service.call(QStringLiteral("/dev/answer"),
                                                         {{QStringLiteral("path"), QStringLiteral("/api/Index/homeV4")},
                                                          {QStringLiteral("body"), QString::fromUtf8(answer)}});
            QCOMPARE(fixed.value(QLatin1String("code")).toInt(), 1);
        }
        // A null body takes the fixed answer away. The guard runs also when a failing check leaves
        // the function early, which would otherwise spoil the feed for the tests after it.
        const auto restore = qScopeGuard([this] {
            m_env.service.call(QStringLiteral("/dev/answer"),
                               {{QStringLiteral("path"), QStringLiteral("/api/Index/homeV4")},
                                {QStringLiteral("body"), QJsonValue()}});
        });
        f.model.refresh();
        QVERIFY(f.model.refreshing());
        QTRY_VERIFY_WITH_TIMEOUT(!f.model.refreshing(), 20000);
        QCOMPARE(shownRows(f.model), before);
        // The feed stood at page 3 after the adopting load. A failed refresh leaves it at 1, with
        // the old rows kept, the grid gone and loaded still true.
        QCOMPARE(f.model.feed()->current_page, 1);
        QVERIFY(!f.model.hasGrid());
        QVERIFY(f.model.loaded());
    }

    void scrollNearTheEndLoadsOnceAtATime_data()
    {
        // The rule is extent - position < 20, strictly: 1000 - 980 = 20 starts nothing, while 1000
        // - 981 = 19 starts a load.
        QTest::addColumn<qreal>("position");
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<bool>("loads");
        QTest::newRow("far from the end") << qreal(100) << qreal(1000) << false;
        QTest::newRow("exactly 20 before the end") << qreal(980) << qreal(1000) << false;
        QTest::newRow("19 before the end") << qreal(981) << qreal(1000) << true;
        QTest::newRow("at the end") << qreal(1000) << qreal(1000) << true;
    }
    void scrollNearTheEndLoadsOnceAtATime()
    {
        QFETCH(qreal, position);
        QFETCH(qreal, extent);
        QFETCH(bool, loads);
        Feed f(2);
        QVERIFY(refreshed(f.model));
        test::LogCapture log("tamrix.http");
        f.model.scrolled(position, extent);
        QCOMPARE(f.model.loadState(), loads ? QStringLiteral("loading") : QStringLiteral("idle"));
        if (loads) {
            // More moves while the load runs start nothing more.
            f.model.scrolled(extent, extent);
            f.model.scrolled(extent + 5, extent);
            QTRY_COMPARE_WITH_TIMEOUT(f.model.loadState(), QStringLiteral("idle"), 20000);
        }
        QCOMPARE(feedQueries(log).size(), loads ? 1 : 0);
    }

    void rowLinkCarriesItsParameters_data()
    {
        QTest::addColumn<qint64>("rowId");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("title row with three pieces")
            << qint64(103) << QStringList{"m_type", "ui_type", "tag_type_3"} << QStringList{"2", "category", "2024"};
        QTest::newRow("title row with two pieces")
            << qint64(104) << QStringList{"m_type", "ui_type"} << QStringList{"2", "category"};
        QTest::newRow("row without parameters") << qint64(101) << QStringList{} << QStringList{};
    }
    void rowLinkCarriesItsParameters()
    {
        QFETCH(qint64, rowId);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, values);
        Feed f(0);
        QVERIFY(refreshed(f.model));
        // openRowLink() takes a position, while the table names rows by id. indexOf() gives -1 for
        // an id that is not in the feed, which the next check catches.
        const int index = int(shownRows(f.model).indexOf(rowId));
        QVERIFY(index >= 0);

        QObject listener;
        QList<HomeTabChangeEvent> heard;
        EventBus::instance().on<HomeTabChangeEvent>(&listener, [&heard](const HomeTabChangeEvent &e) { heard << e; });
        f.model.openRowLink(index);
        // Events may be delivered later than they are posted, so the bus is flushed before
        // counting what was heard.
        QVERIFY(test::flushEventBus());
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().params.keys(), keys);
        for (qsizetype i = 0; i < keys.size(); ++i)
            QCOMPARE(*heard.first().params.find(keys.at(i)), values.at(i));

        // A row that does not exist posts nothing.
        f.model.openRowLink(int(shownRows(f.model).size()));
        QVERIFY(test::flushEventBus());
        QCOMPARE(heard.size(), 1);
    }

    void userChangeRefreshesOnlyWhenFlagged_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refreshes");
        // Tokens; "" is no user.
        QTest::newRow("sign-in") << QString() << QStringLiteral("a") << true;
        QTest::newRow("sign-out") << QStringLiteral("a") << QString() << true;
        QTest::newRow("another member") << QStringLiteral("a") << QStringLiteral("b") << true;
        QTest::newRow("same token again") << QStringLiteral("a") << QStringLiteral("a") << false;
        QTest::newRow("still nobody") << QString() << QString() << false;
    }
    void userChangeRefreshesOnlyWhenFlagged()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, refreshes);
        // Users built here share the id 10001 and differ in their token, so it is the token that
        // decides whether the identity changed. An empty token gives no user.
        const auto user = [](const QString &token) {
            std::optional<UserModel> u;
            if (!token.isEmpty()) {
                u.emplace();
                u->id = 10001;
                u->token = token;
            }
            return u;
        };
        // Has to come before the event is built: the event is given just the new user, so the old
        // one reaches its refresh flag through the shared state.
        AppState::setCurrentUser(user(before));
        // The first refresh ends before the capture and the spies begin, so what they record stems
        // from the event.
        Feed f(3);
        QVERIFY(refreshed(f.model));

        test::LogCapture log("tamrix.feed");
        QSignalSpy refreshing(&f.model, &DiyIndexPageModel::refreshingChanged);
        QSignalSpy done(&f.model, &DiyIndexPageModel::refreshed);
        const UserModelChangeEvent event(user(after));
        QCOMPARE(event.refresh, refreshes);
        EventBus::instance().fire(event);
        QVERIFY(test::flushEventBus());
        if (refreshes) {
            QVERIFY(done.wait(20000));
            QCOMPARE(log.lines(), QStringList{QStringLiteral("event.refresh")});
        } else {
            // A refresh that should not happen gives no signal to wait for; 200 ms leaves it time
            // to show itself.
            QTest::qWait(200);
            QCOMPARE(refreshing.count(), 0);
            QVERIFY(log.lines().isEmpty());
        }
        Utile::setToken(std::nullopt);
    }

    // The page goes away while its first request is out: the answer still comes and reaches
    // nothing. A live page on the same feed goes on to ask for page 2; the gone one must not.
    void answersAfterThePageIsGoneAreDropped()
    {
        test::LogCapture log;
        Feed live(0);
        auto gone = std::make_unique<Feed>(0);
        QSignalSpy refreshed(&live.model, &DiyIndexPageModel::refreshed);
        live.model.refresh();
        gone->model.refresh();
        // The event loop does not run between the request and this point, so the answer cannot
        // have been delivered yet.
        gone.reset();
        QVERIFY(refreshed.wait(20000));
        const auto answers = [&] {
            return std::count_if(log.lines().cbegin(), log.lines().cend(), [](const QString &line) {
                return line.startsWith(QLatin1String("[/api/Index/homeV4,"));
            });
        };
        // Both first pages and the live page's second were answered.
        QTRY_COMPARE_WITH_TIMEOUT(answers(), 3, 20000);
        QTest::qWait(100);
        const QStringList sent = feedQueries(log);
        // Page 1 was asked for twice, once by each model, and page 2 once. Had the destroyed model
        // gone on, there would be two queries for page 2 and four in total.
        QCOMPARE(sent.count(query(0, 1, 0)), 2);
        QCOMPARE(sent.count(query(0, 2, 0)), 1);
        QCOMPARE(sent.size(), 3);
    }

    void rowKinds_data()
    {
        QTest::addColumn<DiyItem>("item");
        QTest::addColumn<QString>("kind");
        QTest::newRow("1") << row(1) << "banner";
        QTest::newRow("2") << row(2) << "banner";
        QTest::newRow("9") << row(9) << "banner";
        // Type 7 is the one type in this table where data_type decides: "more" makes a header,
        // while "movie" or no value makes a line of films.
        QTest::newRow("7 more") << row(7, QStringLiteral("more")) << "header";
        QTest::newRow("7 movie") << row(7, QStringLiteral("movie")) << "movies";
        QTest::newRow("7 without data_type") << row(7) << "movies";
        QTest::newRow("8") << row(8) << "movies";
        QTest::newRow("10") << row(10) << "movies";
        // The grid row has no place among the drawn rows; its titles appear through grid() once a
        // load has adopted it.
        QTest::newRow("11") << row(11) << "none";
        QTest::newRow("12") << row(12) << "studios";
        QTest::newRow("13") << row(13) << "actors";
        QTest::newRow("14") << row(14) << "strip";
        QTest::newRow("4") << row(4) << "none";
        QTest::newRow("5") << row(5) << "none";
        QTest::newRow("15") << row(15) << "none";
        QTest::newRow("unknown") << row(99) << "none";
        QTest::newRow("missing") << row(std::nullopt) << "none";
    }
    void rowKinds()
    {
        QFETCH(DiyItem, item);
        QFETCH(QString, kind);
        QCOMPARE(FeedRules::kindName(FeedRules::rowKind(item)), kind);
    }

    // The home feed of the seed holds every kind, and the rows model says so.
    void seedFeedShowsEveryKind()
    {
        Feed f(0);
        QVERIFY(refreshed(f.model));
        QStringList kinds;
        for (int r = 0; r < f.model.rows()->rowCount(); ++r)
            kinds << f.model.rows()->index(r).data(FeedRowsModel::KindRole).toString();
        // The order matters, as other checks rely on it: row 0 is the banner, row 1 a header
        // without entries and row 2 the first movie line. The grid row comes with page 3, so no
        // "none" appears yet.
        QCOMPARE(kinds, (QStringList{"banner", "header", "movies", "movies", "strip", "actors", "movies", "studios"}));
        // Entries are there for the rows that show them.
        FeedEntriesModel *banner = f.model.rows()->entries(0);
        QVERIFY(banner);
        QCOMPARE(banner->rowCount(), 5);
        QAbstractItemModelTester tester(banner, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QVariantMap first = banner->get(0);
        QCOMPARE(first.value("name").toString(), pageOf(0, 1).data->first().data->first().name.value());
        QVERIFY(first.value("preview").toString().contains(QLatin1String("m3u8")));
        QCOMPARE(first.value("detailId").toLongLong(), 1);
        QCOMPARE(f.model.rows()->index(1).data(FeedRowsModel::EntryCountRole).toInt(), 0);
    }

    void cardIds_data()
    {
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<std::optional<QString>>("mid");
        QTest::addColumn<qint64>("rowCard");
        QTest::addColumn<qint64>("gridCard");
        // With id 5 and mid "123" a row's card uses 123, while the grid's card uses 5, since it
        // does not look at mid.
        QTest::newRow("mid 123") << std::optional<qint64>(5) << std::optional<QString>("123") << qint64(123)
                                 << qint64(5);
        QTest::newRow("mid abc") << std::optional<qint64>(5) << std::optional<QString>("abc") << qint64(5) << qint64(5);
        QTest::newRow("mid missing") << std::optional<qint64>(5) << std::optional<QString>() << qint64(5) << qint64(5);
        QTest::newRow("mid empty") << std::optional<qint64>(5) << std::optional<QString>("") << qint64(5) << qint64(5);
        // The parse is strict: a leading space, a fraction, a hex prefix or too many digits makes
        // mid unusable, and the card falls back to id 5.
        QTest::newRow("mid with a space")
            << std::optional<qint64>(5) << std::optional<QString>(" 12") << qint64(5) << qint64(5);
        QTest::newRow("mid with a fraction")
            << std::optional<qint64>(5) << std::optional<QString>("12.0") << qint64(5) << qint64(5);
        QTest::newRow("mid in hex") << std::optional<qint64>(5) << std::optional<QString>("0x1F") << qint64(5)
                                    << qint64(5);
        QTest::newRow("mid negative") << std::optional<qint64>(5) << std::optional<QString>("-7") << qint64(-7)
                                      << qint64(5);
        // Twenty digits exceed the signed 64-bit maximum of 9223372036854775807, and the result is
        // the id, not a wrapped or clipped number.
        QTest::newRow("mid too long for an integer")
            << std::optional<qint64>(5) << std::optional<QString>("99999999999999999999") << qint64(5) << qint64(5);
        QTest::newRow("nothing") << std::optional<qint64>() << std::optional<QString>() << qint64(0) << qint64(0);
        QTest::newRow("mid only") << std::optional<qint64>() << std::optional<QString>("42") << qint64(42) << qint64(0);
    }
    void cardIds()
    {
        QFETCH(std::optional<qint64>, id);
        QFETCH(std::optional<QString>, mid);
        QFETCH(qint64, rowCard);
        QFETCH(qint64, gridCard);
        QList<DiyDataItems> list{entry(id, mid)};
        // The models read through a function that returns a pointer to the list, so the list has
        // to outlive them. The CardIds value is the sole difference between the two.
        FeedEntriesModel inRow([&list] { return &list; }, FeedEntriesModel::CardIds::PreferMid);
        FeedEntriesModel inGrid([&list] { return &list; }, FeedEntriesModel::CardIds::EntryId);
        QCOMPARE(inRow.index(0).data(FeedEntriesModel::CardIdRole).toLongLong(), rowCard);
        QCOMPARE(inGrid.index(0).data(FeedEntriesModel::CardIdRole).toLongLong(), gridCard);
    }

    void cardFacts()
    {
        DiyDataItems e = entry(3, QStringLiteral("3"));
        e.src1 = QStringLiteral("cdn/poster/3.jpg");
        e.tags5_text_list = QStringList{"a", "b", "c", "d", "e"};
        e.extra.emplace();
        e.extra->h_pos_clear = QString();
        QList<DiyDataItems> list{e, entry(4, std::nullopt)};
        FeedEntriesModel model([&list] { return &list; }, FeedEntriesModel::CardIds::PreferMid);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QVariantMap full = model.get(0);
        // Both pictures come from src1 and differ in the requested width, 300 for the card and 140
        // for the round one.
        QCOMPARE(full.value("image").toString(), QStringLiteral("cdn/poster/3.jpg?w=300"));
        QCOMPARE(full.value("roundPicture").toString(), QStringLiteral("cdn/poster/3.jpg?w=140"));
        QCOMPARE(full.value("tags").toStringList(), (QStringList{"a", "b", "c"}));
        // A placeholder wide picture falls back to the entry's own.
        QCOMPARE(full.value("background").toString(), QStringLiteral("cdn/poster/3.jpg"));
        // An entry without "is_collect" is not in the favourites: its card still has the button.
        QCOMPARE(full.value("collect"), QVariant(false));
        // Missing fields arrive as empty or zero values. A missing picture must not turn into a
        // bare "?w=300".
        const QVariantMap bare = model.get(1);
        QCOMPARE(bare.value("image").toString(), QString());
        QCOMPARE(bare.value("tags").toStringList(), QStringList());
        QCOMPARE(bare.value("isToplam").toInt(), 0);
        QCOMPARE(bare.value("detailId").toLongLong(), 0);
        QCOMPARE(bare.value("name").toString(), QString());

        // A card's new state is kept in its entry.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setCollect(1, true);
        // The write lands in the list behind the pointer, not in a copy held by the model.
        QCOMPARE(list.at(1).is_collect, true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.index(1).data(FeedEntriesModel::CollectRole), QVariant(true));
        // The list has two entries, so 7 is out of range: the call is ignored and no change is
        // signalled.
        model.setCollect(7, true);
        QCOMPARE(changed.count(), 1);
    }

    void collectStateIsWrittenBackIntoTheFeed()
    {
        Feed f(0);
        QVERIFY(refreshed(f.model));
        // For feed 0 this load brings page 3, whose last row is the grid row.
        QVERIFY(loaded(f.model));
        QVERIFY(loaded(f.model)); // adopts the grid
        const int movies = 2;
        FeedEntriesModel *line = f.model.rows()->entries(movies);
        QVERIFY(line && line->rowCount() > 1);
        line->setCollect(1, true);
        QCOMPARE(f.model.feed()->data->at(movies).data->at(1).is_collect, true);
        f.model.grid()->setCollect(2, true);
        QCOMPARE(f.model.gridItem()->data->at(2).is_collect, true);
        // A load that appends to the grid keeps it.
        QVERIFY(loaded(f.model));
        QCOMPARE(f.model.gridItem()->data->at(2).is_collect, true);
    }

    void bannerSelectionMemory_data()
    {
        QTest::addColumn<QList<QVariantList>>("steps");
        // Each step: {"build", row id (-1 none), entry count, expected selection}
        //         or {"choose", index}.
        const auto build = [](qint64 row, int count, int expected) {
            return QVariantList{"build", row, count, expected};
        };
        const auto choose = [](int index) { return QVariantList{"choose", index}; };
        QTest::newRow("first build selects the first entry") << QList<QVariantList>{build(101, 5, 0)};
        QTest::newRow("a click survives rebuilds of the same row")
            << QList<QVariantList>{build(101, 5, 0), choose(3), build(101, 5, 3), build(101, 5, 3)};
        // choose(3) is tied to row 101. Building row 102 resets the selection to 0 and takes over
        // the memory, so its later choose(2) is lost in turn when row 101 is built again.
        QTest::newRow("two banner rows reset each other") << QList<QVariantList>{
            build(101, 5, 0), choose(3), build(102, 4, 0), choose(2), build(101, 5, 0), build(102, 4, 0)};
        // Index 4 does not fit 3 entries, so the selection becomes 0 and this is what is
        // remembered: the later build with 5 entries gives 0, not 4.
        QTest::newRow("index past the end gives the first")
            << QList<QVariantList>{build(101, 5, 0), choose(4), build(101, 3, 0), build(101, 5, 0)};
        // Nothing to select gives -1, and the earlier choice of 2 is forgotten with it: the full
        // row afterwards starts at 0.
        QTest::newRow("a row without entries selects nothing")
            << QList<QVariantList>{build(101, 5, 0), choose(2), build(101, 0, -1), build(101, 5, 0)};
        // The test body turns -1 into an invalid QVariant. Two builds without an id count as the
        // same row, so the choice of 2 holds.
        QTest::newRow("rows without ids share the memory")
            << QList<QVariantList>{build(-1, 5, 0), choose(2), build(-1, 5, 2)};
    }
    void bannerSelectionMemory()
    {
        QFETCH(QList<QVariantList>, steps);
        for (const QVariantList &step : steps) {
            if (step.at(0) == QLatin1String("choose")) {
                BannerMemory::choose(step.at(1).toInt());
                continue;
            }
            const qint64 rowId = step.at(1).toLongLong();
            const QVariant id = rowId < 0 ? QVariant() : QVariant(rowId);
            QCOMPARE(BannerMemory::selectFor(id, step.at(2).toInt()), step.at(3).toInt());
            // The row is remembered by each build, also when it has no entries and selectFor()
            // gave -1.
            QCOMPARE(BannerMemory::bannerId(), rowId < 0 ? std::nullopt : std::optional<qint64>(rowId));
        }
    }

    void gridLayout_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        // A margin of 20 on both sides leaves 870 - 40 = 830. Cells may be at most 200 wide, and
        // 830 / 200 = 4.15 is rounded up to 5 columns of 166.
        QTest::newRow("870 wide") << qreal(870) << 5;
        QTest::newRow("exactly four cells") << qreal(840) << 4;
        // 801 / 200 is just over 4, so a fifth column is added and the cells shrink to 160.2.
        QTest::newRow("a little over four") << qreal(841) << 5;
        QTest::newRow("narrow") << qreal(100) << 1;
        // A width below the two margins leaves no room: the space is clamped to 0, but the column
        // count stays at 1, so the cell width comes out as 0.
        QTest::newRow("nothing") << qreal(0) << 1;
    }
    void gridLayout()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        const QVariantMap layout = DiyIndexPageModel::gridLayout(width);
        QCOMPARE(layout.value("columns").toInt(), columns);
        const qreal cell = layout.value("cellWidth").toReal();
        QVERIFY(cell <= 200);
        // The columns fill the space between the margins exactly, with no gap counted between
        // cells: 5 x 166 = 830.
        QCOMPARE(cell * columns, std::max<qreal>(0, width - 40));
        QCOMPARE(layout.value("cellHeight").toReal(), cell / 0.49);
        QCOMPARE(layout.value("rowGap").toReal(), 6.0);
    }
};

QTEST_MAIN(TestDiyIndexPageModel)
#include "tst_diyindexpagemodel.moc"
