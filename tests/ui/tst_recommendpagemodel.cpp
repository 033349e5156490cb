// The my-lists page against the real reference service: the list each segment asks for, the
// groups it shows (empty ones take no room), sign-in on HTTP 401 with the reload after it, a
// late answer for a segment no longer chosen, and the lists following sign-out and sign-in.
#include "UiTestSupport.h"

#include "../devservice/AccountKit.h"
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "pages/recommed/RecommendPageModel.h"
#include "router/AppRoter.h"
#include "services/UserMovieServer.h"
#include "support/BusFlush.h"
#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/ServiceUnderTest.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace tamrix;

namespace {

// Path and body of every list request in the captured trace, in order.
QStringList listRequests(const test::LogCapture &log)
{
    QStringList out;
    const QStringList &lines = log.lines();
    // A request takes three lines of the trace, with the path on the first and the body on the
    // third. The bound i + 2 keeps a block cut off at the end from being read past the list.
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        // The prefix "----path--:" has 11 characters, hence mid(11); the body line's prefix has 9.
        // chopped(6) takes the six closing characters off either line. A change to the trace
        // format has to be followed here.
        if (lines.at(i).startsWith(QLatin1String("----path--:/api/UserMovieControl/get")))
            out << lines.at(i).mid(11).chopped(6) + u' ' + lines.at(i + 2).mid(9).chopped(6);
    }
    return out;
}

// wait() only notices a signal that arrives while it is waiting. An action that finished its load
// before returning would therefore count as not finished, after the full 20 seconds. A QVERIFY
// inside the action leaves only the lambda, although its failure is still recorded.
template <class F> bool finished(RecommendPageModel &model, F action)
{
    QSignalSpy done(&model, &RecommendPageModel::loadFinished);
    action();
    return done.wait(20000);
}

// Reads the groups the page displays, not all those received, so a label missing here means that
// the group takes no room.
QStringList shownLables(const RecommendPageModel &model)
{
    QStringList out;
    for (const QVariant &g : model.shownGroups())
        out << g.toMap().value("lable").toString();
    return out;
}

} // namespace

// Each test signs in, builds a model and drives it through refresh() or selectSegment(), then
// checks both the displayed groups and the requests in the captured trace. The service, router,
// event bus and stored token are shared by all tests, which is why init() and cleanup() put the
// router and the sign-in back around each one.
class TestRecommendPageModel : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;

    // The helper returns the token, so an empty string means that the sign-in failed.
    bool signIn()
    {
        return !test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty();
    }

    // The service answers `path` `ms` late (0: at once).
    bool delay(const QString &path, int ms)
    {
        // Code 1 is the service's success. The delay stays in force until it is set back to 0, so
        // whoever sets one has to undo it.
        return test::codeOf(m_env.service.call(QStringLiteral("/dev/delay"),
                                               {{QStringLiteral("path"), path}, {QStringLiteral("ms"), ms}}))
            == 1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Something watched and something kept, through the client's own calls.
        QVERIFY(signIn());
        // groupsShown() reads these numbers back: title 3, episode 2 and 100 as the second to
        // resume at. Title 10 on the next line is the favourite it looks for. Change them
        // together.
        QCOMPARE(test::codeOf(test::answerOf(UserMovieServer::savePlayData(3, 2, 40, 100))), 1);
        QCOMPARE(test::codeOf(test::answerOf(UserMovieServer::addCollect(10))), 1);
    }

    // Signing in before each test is needed because signedOut() throws the token away and another
    // test may have run before.
    void init()
    {
        AppRoter::router()->reset();
        QVERIFY(signIn());
    }

    // Runs after a failed test too, so a dialog left open or still marked as built cannot reach
    // the next one.
    void cleanup()
    {
        AppRoter::router()->setDialogBuilt(QStringLiteral("login"), false);
        AppRoter::router()->reset();
        AppState::reset();
    }

    // The first two segments share one path and differ only in the mode, which runs against the
    // position: position 0 sends mode 1, position 1 sends mode 0.
    void segments_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("request");
        QTest::newRow("awaited titles") << 0 << QStringLiteral("/api/UserMovieControl/getSubscribeHomeV2 {mode: 1}");
        QTest::newRow("subscriptions") << 1 << QStringLiteral("/api/UserMovieControl/getSubscribeHomeV2 {mode: 0}");
        QTest::newRow("favourites") << 2 << QStringLiteral("/api/UserMovieControl/getFavoriteListV2 {}");
    }
    void segments()
    {
        QFETCH(int, position);
        QFETCH(QString, request);

        test::LogCapture log;
        RecommendPageModel model;
        // A new page starts on the fourth segment, the history, so the first refresh must ask for
        // the recent list.
        QCOMPARE(model.selectedSegment(), 3);
        QCOMPARE(model.segments().at(3).toMap().value("text").toString(), QStringLiteral("كۆرگەنلىرىم"));
        QVERIFY(finished(model, [&] { model.refresh(); }));
        QCOMPARE(listRequests(log), QStringList{QStringLiteral("/api/UserMovieControl/getRecentListV2 {}")});

        QVERIFY(finished(model, [&] { QVERIFY(model.selectSegment(position)); }));
        // Index 0 is the history request made above. value(1) gives an empty string when no second
        // request was sent, so that case fails the comparison instead of reading past the list.
        QCOMPARE(listRequests(log).value(1), request);
        // The chosen segment again asks for nothing.
        QVERIFY(!model.selectSegment(position));
        QVERIFY(!model.loading());
        // Still two: the history and the segment chosen once.
        QCOMPARE(listRequests(log).size(), 2);
    }

    void groupsShown()
    {
        RecommendPageModel model;
        QVERIFY(finished(model, [&] { model.refresh(); }));
        // The history: what was watched, with where to resume.
        const QVariantList history = model.shownGroups();
        // first() on an empty list is undefined, so emptiness is ruled out before the entry is
        // read.
        QVERIFY(!history.isEmpty());
        const QVariantMap first = history.first().toMap();
        QCOMPARE(first.value("kind").toString(), QStringLiteral("titles"));
        const QVariantMap watched = first.value("items").toList().first().toMap();
        QCOMPARE(watched.value("mid").toLongLong(), 3);
        QCOMPARE(watched.value("set_index").toLongLong(), 2);
        QCOMPARE(watched.value("cur_sec").toLongLong(), 100);

        // Favourites: the kept title; the empty actor and studio groups take no room.
        QVERIFY(finished(model, [&] { model.selectSegment(2); }));
        // An item may carry the title's number as "mid" or as "id", so a 10 in either field counts
        // as the kept title.
        bool kept = false;
        for (const QVariant &g : model.shownGroups()) {
            QVERIFY(!g.toMap().value("items").toList().isEmpty());
            for (const QVariant &item : g.toMap().value("items").toList())
                kept =
                    kept || item.toMap().value("mid").toLongLong() == 10 || item.toMap().value("id").toLongLong() == 10;
        }
        QVERIFY(kept);
        QVERIFY(!shownLables(model).contains(QStringLiteral("ئارتىسلار")));
    }

    // Servers may send groups with an empty or no list: they take no room, not even a header.
    void emptyGroupsTakeNoRoom()
    {
        // A scripted listener takes the place of the service, so that the test can fix exactly
        // which groups arrive.
        test::HttpsTestServer server;
        QVERIFY(test::pointClientAt(server));
        // Five groups: "a" has an empty list, "b" has none at all, and "c", "d" and "e" have
        // entries.
        server.script(QStringLiteral("/api/UserMovieControl/getRecentListV2"),
                      test::ScriptedAnswer::json(R"({"code":1,"msg":"","isJiami":false,"data":{"list":[
                          {"type":0,"lable":"a","list":[]},
                          {"type":30,"lable":"b"},
                          {"type":30,"lable":"c","list":[{"id":601,"v_pos":"actor/601.jpg"},{"id":602},{"id":603}]},
                          {"type":20,"lable":"d","list":[{"id":701}]},
                          {"type":1,"lable":"e","list":[{"mid":3,"name":"x"}]}]}})"));
        RecommendPageModel model;
        QVERIFY(finished(model, [&] { model.refresh(); }));
        // The client goes back to the service before the comparisons. A failed one leaves the
        // function at once, and the scripted server ends with it.
        m_env.service.pointClientHere();
        // All five groups are kept as received; the empty ones are left out only of those shown.
        QCOMPARE(model.groups().size(), 5);
        QCOMPARE(shownLables(model), (QStringList{"c", "d", "e"}));
        QStringList kinds;
        for (const QVariant &g : model.shownGroups())
            kinds << g.toMap().value("kind").toString();
        // The kind follows from the group's type: 30 gives actors, 20 studios and 1 titles.
        QCOMPARE(kinds, (QStringList{"actors", "studios", "titles"}));
        QCOMPARE(model.shownGroups().first().toMap().value("items").toList().size(), 3);
    }

    void signedOut_data()
    {
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("signs in: the list loads at once") << true;
        QTest::newRow("cancels: the page stays empty") << false;
    }
    void signedOut()
    {
        QFETCH(bool, signsIn);
        // init() has just signed in, so the token is taken away again to make the service refuse
        // the list.
        Utile::setToken(std::nullopt);
        AppRoter *router = AppRoter::router();
        // The router is told that the login dialog exists, although no window is there. The test
        // itself plays the dialog through finishDialog().
        router->setDialogBuilt(QStringLiteral("login"), true);
        QSignalSpy asked(router, &AppRoter::dialogRequested);

        test::LogCapture log;
        RecommendPageModel model;
        // A refused load ends with loadFinished as well, so the same helper serves here.
        QVERIFY(finished(model, [&] { model.refresh(); }));
        // The dialog may be asked for after the load has ended, so the count is polled. The signal
        // carries the dialog's number first and its name second.
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("login"));
        QVERIFY(model.shownGroups().isEmpty());

        if (!signsIn) {
            // An empty variant is the result of a cancelled dialog, while "ok" below stands for a
            // completed sign-in.
            router->finishDialog(asked.first().first().toInt(), QVariant());
            // Nothing is asked for again: the dialog's end reaches the page synchronously.
            QCoreApplication::processEvents();
            QVERIFY(!model.loading());
            QCOMPARE(listRequests(log).size(), 1);
            QVERIFY(model.shownGroups().isEmpty());
            return;
        }
        // The token has to be there before the dialog ends, because the "ok" starts the reload
        // straight away.
        QVERIFY(signIn());
        QVERIFY(finished(model, [&] { router->finishDialog(asked.first().first().toInt(), QStringLiteral("ok")); }));
        QCOMPARE(listRequests(log).size(), 2);
        QVERIFY(!model.shownGroups().isEmpty());
    }

    // The history answers late, after the user has gone on to the favourites: its answer
    // is for a segment no longer chosen and changes nothing.
    void lateAnswerOfAnEarlierSegmentIsDropped()
    {
        const QString history = QStringLiteral("/api/UserMovieControl/getRecentListV2");
        // The delay of 1.5 seconds leaves time for the favourites to arrive first.
        QVERIFY(delay(history, 1500));
        // Undone on every way out, a failed check included; otherwise each later test that loads
        // the history would be slowed down.
        const auto undo = qScopeGuard([&] { delay(history, 0); });
        test::LogCapture log;
        RecommendPageModel model;
        model.refresh();
        // The history request is still open here, so the loadFinished awaited belongs to the
        // favourites.
        QVERIFY(finished(model, [&] { QVERIFY(model.selectSegment(2)); }));
        const QVariantList favourites = model.shownGroups();
        QVERIFY(!favourites.isEmpty());

        // An answer is recognised by a trace line that starts with "[", the path and a comma,
        // which tells it from the line of the request.
        const auto historyAnswered = [&] {
            return std::any_of(log.lines().cbegin(), log.lines().cend(),
                               [&](const QString &line) { return line.startsWith(u'[' + history + u','); });
        };
        // Shows that the history really is late. Had it answered already, the rest of the test
        // would pass without proving anything.
        QVERIFY(!historyAnswered());
        QTRY_VERIFY_WITH_TIMEOUT(historyAnswered(), 20000);
        // Gives whatever the late answer has queued a chance to reach the model before the page is
        // compared.
        QCoreApplication::processEvents();
        QCOMPARE(model.selectedSegment(), 2);
        QCOMPARE(model.shownGroups(), favourites);
        QVERIFY(!model.loading());
    }

    // Signing out empties the page and asks for sign-in; signing in (through that dialog)
    // loads the new user's lists once.
    void listsFollowTheUser()
    {
        const QString token = test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123"));
        QVERIFY(!token.isEmpty());
        UserModel user;
        user.id = 1;
        user.token = token;
        EventBus::instance().fire(UserModelChangeEvent(user));
        // The event must be delivered before the model exists. Arriving later, it could start a
        // load of its own and upset the request counts below.
        QVERIFY(test::flushEventBus());
        AppRoter *router = AppRoter::router();
        router->setDialogBuilt(QStringLiteral("login"), true);
        QSignalSpy asked(router, &AppRoter::dialogRequested);

        test::LogCapture log;
        RecommendPageModel model;
        QVERIFY(finished(model, [&] { model.refresh(); }));
        QVERIFY(!model.shownGroups().isEmpty());

        // Attached after the first load, so that only the change caused by the sign-out is seen.
        QSignalSpy groups(&model, &RecommendPageModel::groupsChanged);
        // A change event without a user means signed out.
        EventBus::instance().fire(UserModelChangeEvent(std::nullopt));
        QTRY_VERIFY(!groups.isEmpty());
        QVERIFY(model.shownGroups().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 20000);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("login"));
        QVERIFY(model.shownGroups().isEmpty());
        // The refresh made the first request. The second follows the sign-out and is the one that
        // leads to the dialog.
        QCOMPARE(listRequests(log).size(), 2);

        // The dialog signs the user in: the sign-in reloads, the dialog's "ok" adds nothing.
        QVERIFY(finished(model, [&] { EventBus::instance().fire(UserModelChangeEvent(user)); }));
        QVERIFY(!model.shownGroups().isEmpty());
        router->finishDialog(asked.first().first().toInt(), QStringLiteral("ok"));
        QCoreApplication::processEvents();
        QVERIFY(!model.loading());
        // Three in all: the refresh, the reload after the sign-out and the one after the sign-in.
        // A fourth would mean that the dialog's "ok" had loaded the lists again.
        QCOMPARE(listRequests(log).size(), 3);
    }
};

QTEST_MAIN(TestRecommendPageModel)
#include "tst_recommendpagemodel.moc"
