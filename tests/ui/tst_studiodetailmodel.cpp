// The studio page against the real reference service: its sections, the toggles that send
// their request whoever is signed in and change only on "code" 1, the busy flag, and a
// refusal's message.
#include "UiTestSupport.h"

#include "../devservice/AccountKit.h"
#include "core/AppState.h"
#include "detail/FollowToggles.h"
#include "model/UserModel.h"
#include "pages/studio/StudioDetailPageModel.h"
#include "router/AppRoter.h"
#include "services/StudioServer.h"
#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"
#include "support/ServiceUnderTest.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamrix;

namespace {

std::unique_ptr<StudioDetailPageModel> openStudio(const QString &route)
{
    auto page = std::make_unique<StudioDetailPageModel>();
    QSignalSpy done(page.get(), &StudioDetailPageModel::loadFinished);
    page->setRoute(route);
    if (!page->loading() || !done.wait(20000))
        return {};
    return page;
}

// Taps a toggle and waits for its end.
bool tapped(FollowToggles *toggles, bool favourite)
{
    QSignalSpy done(toggles, &FollowToggles::toggleFinished);
    favourite ? toggles->toggleFavourite() : toggles->toggleSubscribe();
    return toggles->busy() && done.wait(20000) && !toggles->busy();
}

} // namespace

class TestStudioDetailModel : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        m_env.service.pointClientHere();
        AppRoter::router()->reset();
    }

    void cleanup()
    {
        Utile::setToken(std::nullopt);
        AppState::reset();
        AppRoter::router()->reset();
    }

    void headerAndSections()
    {
        const auto page = openStudio(QStringLiteral("/studioDetail?id=702"));
        QVERIFY(page);
        QCOMPARE(page->studioId(), 702);
        QVERIFY(!page->loading());
        QVERIFY(!page->name().isEmpty());
        QVERIFY(!page->picture().isEmpty());
        const QVariantList sections = page->sections();
        QVERIFY(!sections.isEmpty());
        for (const QVariant &s : sections) {
            QVERIFY(!s.toMap().value("title").toString().isEmpty());
            const QVariantList titles = s.toMap().value("data").toList();
            QVERIFY(!titles.isEmpty());
            QVERIFY(titles.first().toMap().value("id").toLongLong() > 0);
        }
    }

    // Sections and "list" the reference service never leaves out.
    void oddSections_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QStringList>("expected"); // "title|titles"
        QTest::newRow("no list: the header alone") << QByteArray() << QStringList();
        QTest::newRow("a section without data or title")
            << QByteArray(R"(,"list":[{"title":"a"},{"data":[{"id":4,"name":"x"}]}])") << QStringList{"a|0", "|1"};
    }
    void oddSections()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QStringList, expected);
        test::HttpsTestServer server;
        QVERIFY(test::pointClientAt(server));
        server.script(QStringLiteral("/api/Studios/getDetail"),
                      test::ScriptedAnswer::json(R"({"code":1,"msg":"","isJiami":false,"data":{"id":9,"name":"s")"
                                                 + extra + "}}"));
        const auto page = openStudio(QStringLiteral("/studioDetail?id=9"));
        QVERIFY(page);
        QCOMPARE(page->name(), QStringLiteral("s"));
        QStringList got;
        for (const QVariant &s : page->sections())
            got << s.toMap().value("title").toString() + u'|'
                    + QString::number(s.toMap().value("data").toList().size());
        QCOMPARE(got, expected);
    }

    void signedOutTheRequestGoesAndTheServerDecides()
    {
        const auto page = openStudio(QStringLiteral("/studioDetail?id=703"));
        QVERIFY(page);
        AppRoter::router()->setDialogBuilt(QStringLiteral("login"), true);
        FollowToggles *toggles = page->toggles();
        test::LogCapture log;
        QVERIFY(tapped(toggles, false));
        QVERIFY(tapped(toggles, true));
        // Sent without a sign-in check; the service refuses an unknown user, so nothing changes.
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/subscribe"),
                 QStringList{"{type: add, id: 703, subscribe_type: 2}"});
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/addFavoriteList"),
                 QStringList{"{content_id: 703, type: 20}"});
        QVERIFY(!toggles->isSubscribe());
        QVERIFY(!toggles->isCollect());
    }

    // Signed out, a toggle's request meets the service's 401: the page asks for sign-in, and
    // after it reads the user's own states before any tap acts (studio 701 was kept already).
    void aRefusedSignedOutToggleAsksForSignInThenRereads()
    {
        const QString token = test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123"));
        QVERIFY(!token.isEmpty());
        QJsonObject kept = test::answerOf(StudioServer::addFavoriteList(701));
        if (!test::dataOf(kept).value(QLatin1String("is_collect")).toBool())
            kept = test::answerOf(StudioServer::addFavoriteList(701));
        QVERIFY(test::dataOf(kept).value(QLatin1String("is_collect")).toBool());
        Utile::setToken(std::nullopt);

        const auto page = openStudio(QStringLiteral("/studioDetail?id=701"));
        QVERIFY(page);
        FollowToggles *toggles = page->toggles();
        QVERIFY(!toggles->isCollect());
        AppRoter *router = AppRoter::router();
        router->setDialogBuilt(QStringLiteral("login"), true);
        QSignalSpy asked(router, &AppRoter::dialogRequested);
        test::LogCapture log;
        QVERIFY(tapped(toggles, true));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("login"));
        QVERIFY(!toggles->isCollect());

        Utile::setToken(token);
        QSignalSpy reread(toggles, &FollowToggles::recordReread);
        router->finishDialog(asked.first().first().toInt(), QStringLiteral("ok"));
        QVERIFY(toggles->busy());
        toggles->toggleFavourite();
        QVERIFY(reread.wait(20000));
        QCOMPARE(reread.first().first().toBool(), true);
        QVERIFY(toggles->isCollect());
        QVERIFY(!toggles->busy());
        // Only the tap that met the 401 was sent.
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/addFavoriteList"),
                 QStringList{"{content_id: 701, type: 20}"});
    }

    void signedInAddRemoveAndFavourite()
    {
        QVERIFY(!test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
        const auto page = openStudio(QStringLiteral("/studioDetail?id=704"));
        QVERIFY(page);
        FollowToggles *toggles = page->toggles();
        test::LogCapture log;
        QVERIFY(tapped(toggles, false));
        QVERIFY(toggles->isSubscribe());
        QVERIFY(tapped(toggles, false));
        QVERIFY(!toggles->isSubscribe());
        QCOMPARE(
            test::tracedBodies(log, "/api/UserMovieControl/subscribe"),
            (QStringList{"{type: add, id: 704, subscribe_type: 2}", "{type: remove, id: 704, subscribe_type: 2}"}));
        const bool collected = toggles->isCollect();
        QVERIFY(tapped(toggles, true));
        QCOMPARE(toggles->isCollect(), !collected);
        QVERIFY(tapped(toggles, true));
        QCOMPARE(toggles->isCollect(), collected);

        // A second tap on either toggle while one runs is ignored.
        log.clear();
        QSignalSpy done(toggles, &FollowToggles::toggleFinished);
        toggles->toggleSubscribe();
        toggles->toggleFavourite();
        toggles->toggleSubscribe();
        QVERIFY(done.wait(20000));
        QCOMPARE(done.count(), 1);
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/subscribe").size(), 1);
        QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/addFavoriteList").size(), 0);
        QVERIFY(toggles->isSubscribe());
        QVERIFY(tapped(toggles, false));
    }

    void refusalChangesNothingAndGivesTheMessage()
    {
        // No such studio: the page stays empty, and its toggles, with no record to change,
        // send nothing.
        auto empty = std::make_unique<StudioDetailPageModel>();
        QSignalSpy loaded(empty.get(), &StudioDetailPageModel::loadFinished);
        empty->setRoute(QStringLiteral("/studioDetail?id=x"));
        QCOMPARE(empty->studioId(), 0);
        QVERIFY(loaded.wait(20000));
        QVERIFY(!empty->loading());
        QVERIFY(empty->name().isEmpty());
        QVERIFY(empty->sections().isEmpty());
        QVERIFY(!empty->toggles()->ready());
        {
            test::LogCapture log;
            empty->toggles()->toggleSubscribe();
            empty->toggles()->toggleFavourite();
            QVERIFY(!empty->toggles()->busy());
            QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/subscribe"), QStringList());
            QCOMPARE(test::tracedBodies(log, "/api/UserMovieControl/addFavoriteList"), QStringList());
        }

        // A studio the server will not let the user follow: nothing changes, and its "msg"
        // is for the user.
        test::HttpsTestServer server;
        QVERIFY(test::pointClientAt(server));
        server.script(QStringLiteral("/api/Studios/getDetail"),
                      test::ScriptedAnswer::json(R"({"code":1,"msg":"","isJiami":false,"data":{"id":9,"name":"s"}})"));
        server.script(QStringLiteral("/api/UserMovieControl/subscribe"),
                      test::ScriptedAnswer::json(R"({"code":0,"msg":"no","isJiami":false,"data":null})"));
        const auto page = openStudio(QStringLiteral("/studioDetail?id=9"));
        QVERIFY(page);
        FollowToggles *toggles = page->toggles();
        QVERIFY(toggles->ready());
        QSignalSpy refused(toggles, &FollowToggles::refused);
        QVERIFY(tapped(toggles, false));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first().first().toString(), QStringLiteral("no"));
        QVERIFY(!toggles->isSubscribe());
    }
};

QTEST_MAIN(TestStudioDetailModel)
#include "tst_studiodetailmodel.moc"
