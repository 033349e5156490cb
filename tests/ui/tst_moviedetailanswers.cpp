// The detail page's model against scripted answers the reference service never gives:
// unreadable titles, failed requests and a favourite answer while two records are held.
#include "core/AppState.h"
#include "core/UtileStore.h"
#include "model/UserModel.h"
#include "pages/detail/MovieDetailPageModel.h"
#include "router/AppRoter.h"
#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tamrix;
using test::ScriptedAnswer;

// Lets the type travel through a QVariant, which the test data columns and QFETCH use. The macro
// must stand outside any namespace, and before the type is first used as a column.
Q_DECLARE_METATYPE(tamrix::test::ScriptedAnswer)

namespace {

const QString detailPath = QStringLiteral("/api/movieController/getDetailV5");
const QString collectionPath = QStringLiteral("/api/movieController/getCollectionV4");
const QString favouritePath = QStringLiteral("/tvapi/UserMovieControl/addFavoriteList");

} // namespace

// Answers are set per request path with script(). A path without one gets the default answer from
// init().
class TestMovieDetailAnswers : public QObject
{
    Q_OBJECT

    test::HttpsTestServer m_server;

    // Every request of the model has been answered.
    static bool settled(const MovieDetailPageModel &model)
    {
        // Gives false after 10 seconds. It relies on the model counting a request before the call
        // that starts it returns, as otherwise the count would still be 0 and the wait would end
        // at once.
        return QTest::qWaitFor([&model] { return model.pendingRequests() == 0; }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore();
        QVERIFY2(test::pointClientAt(m_server), qPrintable(m_server.errorString()));
    }

    void init()
    {
        AppState::reset();
        AppRoter::router()->reset();
        // Makes requests().last() speak of the current test alone.
        m_server.clearRequests();
        // Code 0 is a refusal in the model's terms, so a request that nobody scripted cannot pass
        // for a success.
        m_server.setDefaultAnswer(ScriptedAnswer::json(R"({"code":0,"msg":"","data":{}})"));
    }

    void unusableAnswerShowsNotFound_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<ScriptedAnswer>("answer");
        // The code says success, but the list holds 3 where an episode object belongs. The whole
        // title must then count as unreadable, although its id and name are fine.
        QTest::newRow("episode list holding a number")
            << QStringLiteral("/movieDetail?id=5") << detailPath
            << ScriptedAnswer::json(R"({"code":1,"data":{"id":5,"name":"x","set_list":[3]}})");
        QTest::newRow("title request fails")
            << QStringLiteral("/movieDetail?id=5") << detailPath << ScriptedAnswer::json("{}", 500);
        // Nothing else would ever end the loading animation of a collection.
        QTest::newRow("collection request fails")
            << QStringLiteral("/movieDetail?id=600&isToplam=1") << collectionPath << ScriptedAnswer::json("{}", 500);
    }
    void unusableAnswerShowsNotFound()
    {
        QFETCH(QString, route);
        QFETCH(QString, path);
        QFETCH(ScriptedAnswer, answer);
        // The script has to be in place before setRoute(), which sends the request.
        m_server.script(path, answer);
        auto model = std::make_unique<MovieDetailPageModel>();
        model->setRoute(route);
        QVERIFY(settled(*model));
        QCOMPARE(model->pageState(), MovieDetailPageModel::NotFound);
        // All three rows end with -1, whether the body could not be read or the request failed
        // with status 500.
        QCOMPARE(model->code(), -1);
        QVERIFY(!model->showsTitle() && !model->showsToplam());
    }

    void favouriteAnswerGoesToTheRecordItWasSentFor()
    {
        // Title 5 lists collection 600 as related. Opening that entry later makes the model ask
        // the collection path while it still holds title 5.
        m_server.script(detailPath,
                        ScriptedAnswer::json(
                            R"({"code":1,"data":{"id":5,"type":2,"name":"a","is_collect":false,
                                            "related":[{"id":600,"name":"c","is_toplam":1}]}})"));
        m_server.script(collectionPath,
                        ScriptedAnswer::json(
                            R"({"code":1,"data":{"info":{"id":600,"name":"c","is_collect":false},
                                                "child":[]}})"));
        m_server.script(favouritePath, ScriptedAnswer::json(R"({"code":1,"data":{"is_collect":true}})"));
        // A current user is needed, because without one toggleFavourite() asks for a sign-in
        // instead of sending a request.
        UserModel user;
        user.id = 7;
        AppState::setCurrentUser(user);

        auto model = std::make_unique<MovieDetailPageModel>();
        model->setRoute(QStringLiteral("/movieDetail?id=5"));
        QVERIFY(settled(*model));
        // From here the model holds two records, title 5 and collection 600, both with is_collect
        // false and with the collection on show.
        model->openEntry(model->related().first().toMap());
        QVERIFY(settled(*model));
        QVERIFY(model->showsToplam());
        QVERIFY(!model->isCollect());

        model->toggleFavourite();
        QVERIFY(settled(*model));
        // The favourite request is the last one sent. Its content_id must be 600, the record
        // shown, and not 5, the id in the route.
        const QJsonObject sent = QJsonDocument::fromJson(m_server.requests().last().body).object();
        QCOMPARE(sent.value(QStringLiteral("content_id")).toInteger(), 600);
        QVERIFY(model->isCollect());
        QCOMPARE(model->toplam()->info->is_collect, std::optional<bool>(true));
        // The title still held from before is another record and keeps its state.
        QCOMPARE(model->detail()->is_collect, std::optional<bool>(false));
    }

    void refusedFavouriteChangesNothing_data()
    {
        QTest::addColumn<ScriptedAnswer>("answer");
        // The refusal still carries is_collect true, so a model that looked at the data without
        // the code would wrongly change state.
        QTest::newRow("other code") << ScriptedAnswer::json(R"({"code":0,"msg":"no","data":{"is_collect":true}})");
        // The reverse case: the code is a success, but there is no state to take over.
        QTest::newRow("no state in the answer") << ScriptedAnswer::json(R"({"code":1,"data":{}})");
        QTest::newRow("request fails") << ScriptedAnswer::json("{}", 500);
    }
    void refusedFavouriteChangesNothing()
    {
        QFETCH(ScriptedAnswer, answer);
        m_server.script(detailPath,
                        ScriptedAnswer::json(R"({"code":1,"data":{"id":5,"type":2,"name":"a","is_collect":false}})"));
        m_server.script(favouritePath, answer);
        UserModel user;
        user.id = 7;
        AppState::setCurrentUser(user);
        auto model = std::make_unique<MovieDetailPageModel>();
        model->setRoute(QStringLiteral("/movieDetail?id=5"));
        QVERIFY(settled(*model));
        // Created after the title has loaded, so that the change caused by loading is not counted.
        // A refused favourite must not even announce a change.
        QSignalSpy changed(model.get(), &MovieDetailPageModel::contentChanged);
        model->toggleFavourite();
        QVERIFY(settled(*model));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!model->isCollect());
    }
};

// The moc output follows because this class, too, is declared in a .cpp file.
QTEST_MAIN(TestMovieDetailAnswers)
#include "tst_moviedetailanswers.moc"
