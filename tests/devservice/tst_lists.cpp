// The signed-in user's lists against the real service, through the client's
// UserMovieServer, ActorServer and StudioServer: 401 without a token, saved positions in
// the history, favourites and subscriptions round trips.
#include "AccountKit.h"

#include "DevCatalogue.h"
#include "DevService.h"
#include "model/RecentMovieModel.h"
#include "net/HttpError.h"
#include "services/ActorServer.h"
#include "services/StudioServer.h"
#include "services/UserMovieServer.h"

#include <QJsonArray>
#include <QtTest>

#include <functional>

using namespace tamrix;
using namespace tamrix::test;

namespace {

using Call = std::function<QFuture<QJsonObject>()>;

// The compiled-in seed catalogue, read here the way the service reads it, so the tests
// use ids and names that exist rather than copies of them.
struct Seed
{
    // Members initialise in declaration order, and that order matters: the catalogue is built on
    // the service, and error is filled by load(), which needs the catalogue. Loading therefore
    // happens while the Seed is constructed, and a failure shows only as a non-empty error.
    dev::DevService service{dev::DevOptions{}};
    dev::DevCatalogue catalogue{service};
    QString error = catalogue.load();

    // Returns the lowest probed id that fits, or 0 if none does. Ids 1 to 5000 are tried one by
    // one, then the id doubles: 10000, 20000, 40000, 80000, 160000. The next step, 320000, ends
    // the loop, so an id such as 7000 is never seen.
    qint64 first(const std::function<bool(qint64)> &fits) const
    {
        for (qint64 id = 1; id < 200000; id = id < 5000 ? id + 1 : id * 2) {
            if (fits(id))
                return id;
        }
        return 0;
    }
    // An id counts as existing when its card is not empty. Returns 0 when the probe finds no
    // actor.
    qint64 actor() const
    {
        return first([this](qint64 id) { return !catalogue.actorCard(id).isEmpty(); });
    }
    qint64 studio() const
    {
        return first([this](qint64 id) { return !catalogue.studioCard(id).isEmpty(); });
    }
};

// Every item of every group, with its group's type.
QList<std::pair<int, QJsonObject>> itemsOf(const QJsonObject &envelope)
{
    // A missing "list" reads as an empty array, so an envelope without groups gives an empty
    // result rather than a failure.
    QList<std::pair<int, QJsonObject>> out;
    for (const QJsonValue &g : dataOf(envelope).value(QLatin1String("list")).toArray()) {
        const QJsonObject group = g.toObject();
        for (const QJsonValue &item : group.value(QLatin1String("list")).toArray())
            out.append({group.value(QLatin1String("type")).toInt(), item.toObject()});
    }
    return out;
}

// Group type 20 or 30 matches exactly and compares the item's "id". Passing 0 means a title: it
// accepts a group of any type except 20 and 30, and compares "mid" instead. So listHas(envelope,
// 0, 1) finds title 1 but not an actor whose id is 1.
bool listHas(const QJsonObject &envelope, int groupType, qint64 id)
{
    for (const auto &[type, item] : itemsOf(envelope)) {
        const qint64 itemId = item.value(QLatin1String(groupType == 20 || groupType == 30 ? "id" : "mid")).toInteger();
        if (itemId == id && (type == groupType || (groupType == 0 && type != 20 && type != 30)))
            return true;
    }
    return false;
}

} // namespace

// Lets a Call be a column of test data, which Qt Test stores through the meta-type system. The
// macro has to stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Call)

class TestLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase() once, then the tests in declaration order, with init() before
    // each data row. The tests share one service, so what one saves is still there for the next.
    void initTestCase();
    void init();

    void refusedWithoutValidToken_data();
    void refusedWithoutValidToken();
    void savedPositionShowsInHistory();
    void savePlayDataChecksWhatItStores_data();
    void savePlayDataChecksWhatItStores();
    void listsBelongToTheirUser();
    void titleFavouriteToggles();
    void personRoundTrip_data();
    void personRoundTrip();
    void awaitedTitlesAreKeptSeriesStillComing();

private:
    ServiceUnderTest m_env;
    Seed m_seed;
    // The first user's token, kept so that init() can put it back after a test has changed the
    // client's token.
    QString m_token;
};

void TestLists::initTestCase()
{
    // The seed is checked before the service starts, because the data functions and several tests
    // take their ids, names and episode counts from it.
    QVERIFY2(m_seed.error.isEmpty(), qPrintable(m_seed.error));
    const QString error = m_env.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_token = signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123"));
    QVERIFY(!m_token.isEmpty());
}

void TestLists::init()
{
    // Needed before every row: refusedWithoutValidToken() overwrites the token and
    // listsBelongToTheirUser() signs in as someone else.
    Utile::setToken(m_token);
}

void TestLists::refusedWithoutValidToken_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("token");

    // The calls are stored as lambdas, so nothing is sent while the table is built; the test sets
    // the row's token first and then invokes the call.
    const QList<std::pair<const char *, Call>> calls = {
        {"history", [] { return UserMovieServer::getRecentListV2(); }},
        {"favourites", [] { return UserMovieServer::getFavoriteListV2(); }},
        {"subscriptions", [] { return UserMovieServer::getSubscribeHomeV2(0); }},
        {"awaited", [] { return UserMovieServer::getSubscribeHomeV2(1); }},
        {"save position", [] { return UserMovieServer::savePlayData(1, 1, 5, 30); }},
        {"title favourite", [] { return UserMovieServer::addCollect(1); }},
        {"actor favourite", [] { return ActorServer::addFavoriteList(1); }},
        {"studio subscription", [] { return StudioServer::subscribe(QStringLiteral("add"), 1); }},
    };
    for (const auto &[name, call] : calls) {
        QTest::addRow("%s, no token", name) << call << QString();
        QTest::addRow("%s, made-up token", name) << call << QStringLiteral("not-a-token-0123456789abcdef0123456789");
    }
}

void TestLists::refusedWithoutValidToken()
{
    QFETCH(Call, call);
    QFETCH(QString, token);
    // The "no token" rows clear the token altogether instead of setting an empty one. This must
    // come before call(), or the request would go out as the signed-in user.
    Utile::setToken(token.isEmpty() ? std::nullopt : std::optional<QString>(token));
    auto future = call();
    QVERIFY(waitFor(future));
    // The refusal is expected as a failed future carrying an HttpError, unlike rejected values,
    // which come back as an ordinary answer with a code other than 1.
    const auto error = failureAs<HttpError>(future);
    QVERIFY(error.has_value());
    QCOMPARE(error->statusCode(), 401);
}

void TestLists::savedPositionShowsInHistory()
{
    const QString name = m_seed.catalogue.movieCard(1).value(QLatin1String("name")).toString();
    QVERIFY(!name.isEmpty());

    // The arguments are title, episode, progress and seconds: title 1, episode 2, 40 percent, 600
    // seconds in. They are read back below as mid, set_index, progress and cur_sec.
    QCOMPARE(codeOf(answerOf(UserMovieServer::savePlayData(1, 2, 40, 600))), 1);
    QJsonObject recent = answerOf(UserMovieServer::getRecentListV2());
    QCOMPARE(codeOf(recent), 1);
    QList<std::pair<int, QJsonObject>> items = itemsOf(recent);
    // Exactly one entry holds only while no earlier test has saved a position for another title
    // under this user.
    QCOMPARE(items.size(), 1);

    // Read the way the my-lists page reads it.
    const QJsonObject group = dataOf(recent).value(QLatin1String("list")).toArray().first().toObject();
    const RecentMovieModel model = RecentMovieModel::fromJson(group);
    QVERIFY(!model.lable.value_or(QString()).isEmpty());
    QVERIFY(model.type.value_or(0) != 20 && model.type.value_or(0) != 30);
    QCOMPARE(model.list.value_or(QList<RecenMovieItemModel>()).size(), 1);
    // The size check above returns from the test if the list is absent, so dereferencing the
    // optional here is sound.
    const RecenMovieItemModel item = model.list->first();
    QCOMPARE(item.mid.value_or(0), 1);
    QCOMPARE(item.set_index.value_or(0), 2);
    QCOMPARE(item.cur_sec.value_or(0), 600);
    QCOMPARE(item.progress.value_or(0), 40);
    QCOMPARE(item.name.value_or(QString()), name);
    QVERIFY(!item.modifiedDate.value_or(QString()).isEmpty());

    // A later episode replaces the entry: one per title, at its latest episode.
    QCOMPARE(codeOf(answerOf(UserMovieServer::savePlayData(1, 3, 10, 120))), 1);
    items = itemsOf(answerOf(UserMovieServer::getRecentListV2()));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().second.value(QLatin1String("set_index")).toInt(), 3);
    QCOMPARE(items.first().second.value(QLatin1String("cur_sec")).toInt(), 120);
}

void TestLists::savePlayDataChecksWhatItStores_data()
{
    QTest::addColumn<qint64>("movie");
    QTest::addColumn<int>("episode");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("seconds");

    const int episodes = m_seed.catalogue.episodeCount(1);
    // Each row spoils one argument and keeps the others ordinary, so a refusal can be put down to
    // that argument. The upper bound comes from the catalogue: with 12 episodes, the row would ask
    // for episode 13.
    QTest::newRow("episode 0") << qint64(1) << 0 << 10 << 60;
    QTest::newRow("episode after the last") << qint64(1) << episodes + 1 << 10 << 60;
    QTest::newRow("unknown title") << qint64(987654321) << 1 << 10 << 60;
    QTest::newRow("progress above 100") << qint64(1) << 1 << 101 << 60;
    QTest::newRow("negative seconds") << qint64(1) << 1 << 10 << -1;
}

void TestLists::savePlayDataChecksWhatItStores()
{
    QFETCH(qint64, movie);
    QFETCH(int, episode);
    QFETCH(int, progress);
    QFETCH(int, seconds);
    const QJsonObject answer = answerOf(UserMovieServer::savePlayData(movie, episode, progress, seconds));
    QVERIFY(codeOf(answer) != 1);
    QVERIFY(!answer.value(QLatin1String("msg")).toString().isEmpty());
}

void TestLists::listsBelongToTheirUser()
{
    // Saves a position as the first user, so that title 1 missing from the second user's history
    // means something. No setToken() follows the second sign-in; the test relies on the sign-in to
    // switch the client's token.
    QCOMPARE(codeOf(answerOf(UserMovieServer::savePlayData(1, 1, 50, 300))), 1);
    QVERIFY(!signInWithPassword(QStringLiteral("13800000002"), QStringLiteral("tamrix456")).isEmpty());
    const QJsonObject other = answerOf(UserMovieServer::getRecentListV2());
    QCOMPARE(codeOf(other), 1);
    QVERIFY(!listHas(other, 0, 1));
}

void TestLists::titleFavouriteToggles()
{
    const QJsonObject card = m_seed.catalogue.movieCard(1);
    // The same call adds on the first pass and removes on the second, so the test needs title 1
    // not to be a favourite at the start, and leaves it that way.
    for (const bool expected : {true, false}) {
        const QJsonObject answer = answerOf(UserMovieServer::addCollect(1));
        QCOMPARE(codeOf(answer), 1);
        // The default is the opposite of what is expected, so a missing "is_collect" fails on both
        // passes; a plain toBool() would let it through when false is expected.
        QCOMPARE(dataOf(answer).value(QLatin1String("is_collect")).toBool(!expected), expected);
        const QJsonObject favourites = answerOf(UserMovieServer::getFavoriteListV2());
        QCOMPARE(codeOf(favourites), 1);
        QCOMPARE(listHas(favourites, 0, 1), expected);
        if (expected) {
            // Compares every favourite with title 1's name, which also requires that the user has
            // no other favourites at this point.
            for (const auto &[type, item] : itemsOf(favourites))
                QCOMPARE(item.value(QLatin1String("name")).toString(), card.value(QLatin1String("name")).toString());
        }
    }
    QVERIFY(codeOf(answerOf(UserMovieServer::addCollect(987654321))) != 1);
}

void TestLists::personRoundTrip_data()
{
    QTest::addColumn<int>("groupType"); // 30 actors, 20 studios
    QTest::addColumn<qint64>("id");
    QTest::newRow("unknown actor") << 30 << qint64(987654321);
    QTest::newRow("unknown studio") << 20 << qint64(987654321);
    // first() returns 0 when nothing fits, and then the row is left out instead of running with an
    // id that does not exist.
    if (const qint64 actor = m_seed.actor())
        QTest::newRow("actor") << 30 << actor;
    if (const qint64 studio = m_seed.studio())
        QTest::newRow("studio") << 20 << studio;
}

void TestLists::personRoundTrip()
{
    QFETCH(int, groupType);
    QFETCH(qint64, id);
    const bool actor = groupType == 30;
    // Whether the id should be accepted is looked up in the catalogue, so the rows need no
    // separate column for it.
    const bool known = actor ? !m_seed.catalogue.actorCard(id).isEmpty() : !m_seed.catalogue.studioCard(id).isEmpty();

    const auto favourite = [&] {
        return answerOf(actor ? ActorServer::addFavoriteList(id) : StudioServer::addFavoriteList(id));
    };
    const auto subscribe = [&](const QString &type) {
        return answerOf(actor ? ActorServer::subscribe(type, id) : StudioServer::subscribe(type, id));
    };
    if (!known) {
        QVERIFY(codeOf(favourite()) != 1);
        QVERIFY(codeOf(subscribe(QStringLiteral("add"))) != 1);
        return;
    }

    for (const bool expected : {true, false}) {
        const QJsonObject answer = favourite();
        QCOMPARE(codeOf(answer), 1);
        QCOMPARE(dataOf(answer).value(QLatin1String("is_collect")).toBool(!expected), expected);
        QCOMPARE(listHas(answerOf(UserMovieServer::getFavoriteListV2()), groupType, id), expected);
    }
    // "add" twice keeps one subscription; "remove" ends it.
    for (const QString &type : {QStringLiteral("add"), QStringLiteral("add"), QStringLiteral("remove")}) {
        // The repeated "add" has to succeed as well, not be refused as a duplicate.
        QCOMPARE(codeOf(subscribe(type)), 1);
        const QJsonObject subscriptions = answerOf(UserMovieServer::getSubscribeHomeV2(0));
        QCOMPARE(listHas(subscriptions, groupType, id), type == QLatin1String("add"));
        // The actor's or studio's own page follows the subscription.
        const auto page = actor ? ActorServer::getDetailV2(id) : StudioServer::getDetail(id);
        QVERIFY(waitFor(page, 30000));
        QCOMPARE(page.result().value(QLatin1String("is_subscribe")).toBool(), type == QLatin1String("add"));
        // listHas() stops at the first match and cannot see a duplicate, so the matches are
        // counted: one after either "add", none after "remove".
        int count = 0;
        for (const auto &[t, item] : itemsOf(subscriptions))
            count += t == groupType && item.value(QLatin1String("id")).toInteger() == id;
        QVERIFY(count <= 1);
    }
}

void TestLists::awaitedTitlesAreKeptSeriesStillComing()
{
    // Looks for a title whose is_toplam is 0 and whose cur_set is below max_set: 8 of 12 fits, 12
    // of 12 does not.
    const qint64 coming = m_seed.first([this](qint64 id) {
        const QJsonObject card = m_seed.catalogue.movieCard(id);
        return !card.isEmpty() && card.value(QLatin1String("is_toplam")).toInt() == 0
            && card.value(QLatin1String("cur_set")).toInt() < card.value(QLatin1String("max_set")).toInt();
    });
    // The seed is fixed: it always has one.
    QVERIFY2(coming, "the catalogue has no title with episodes still to come");
    // Checked before the favourite is added, so its appearance afterwards is due to addCollect()
    // and not to the title merely being unfinished.
    QVERIFY(!listHas(answerOf(UserMovieServer::getSubscribeHomeV2(1)), 0, coming));
    QCOMPARE(dataOf(answerOf(UserMovieServer::addCollect(coming))).value(QLatin1String("is_collect")).toBool(), true);
    QVERIFY(listHas(answerOf(UserMovieServer::getSubscribeHomeV2(1)), 0, coming));
    // A second toggle takes the favourite off again, leaving the user's list as it was.
    answerOf(UserMovieServer::addCollect(coming));
}

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in a
// source file rather than a header.
QTEST_MAIN(TestLists)
#include "tst_lists.moc"
