// The detail page's model against the real reference service: loading and not-found,
// in-place opens, the episode line and its summary, the resume rule, collections, the
// collection banner and the favourite button.
#include "UiTestSupport.h"

#include "core/AppState.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "model/UserModel.h"
#include "pages/detail/MovieDetailPageModel.h"
#include "router/AppRoter.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tamrix;

namespace {

// The first title of the seed: a series of 10 episodes in collection 501, with related titles.
constexpr qint64 seriesId = 1;
// A film (one episode) of the same collection.
constexpr qint64 filmId = 11;

// A user on the client side only; it does not sign in at the service. Tests that change favourites
// there call signInWithPassword() as well.
UserModel userWithId(qint64 id)
{
    UserModel u;
    u.id = id;
    u.name = QStringLiteral("سىناق");
    return u;
}

// Fills only the two fields that episodeSectionVisible() is tested on. Both are optional, so a
// missing list and an empty list stay different cases.
MovieDetail titleOf(std::optional<qint64> type, std::optional<QList<SetList>> sets)
{
    MovieDetail d;
    d.type = type;
    d.set_list = std::move(sets);
    return d;
}

// Numbers the episodes from 1, so episodes(3) holds the indexes 1, 2 and 3. A count of 0 gives an
// empty list.
QList<SetList> episodes(int count)
{
    QList<SetList> out;
    for (int i = 1; i <= count; ++i) {
        SetList s;
        s.index = i;
        out << s;
    }
    return out;
}

} // namespace

// The data columns carry optional values, to tell an absent field from an empty or zero one. Each
// such type must be declared to the meta-type system outside any namespace before it serves as a
// column.
Q_DECLARE_METATYPE(std::optional<MovieDetail>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestMovieDetailModel : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;

    // A model whose route has been answered.
    std::unique_ptr<MovieDetailPageModel> loaded(const QString &route)
    {
        // Returns null if the request is still open after 20 seconds, so callers check the pointer
        // before using it. Answered does not mean found: a refused request also brings the count
        // back to 0, and the caller has to look at the page state.
        auto model = std::make_unique<MovieDetailPageModel>();
        model->setRoute(route);
        if (!QTest::qWaitFor([&] { return model->pendingRequests() == 0; }, 20000))
            return {};
        return model;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        // The state, the token and the routes are shared by the process. Without clearing the
        // token, the sign-in made for the favourite test would carry over into tests that expect
        // nobody to be signed in.
        AppState::reset();
        Utile::setToken(std::nullopt);
        AppRoter::router()->reset();
    }

    // Runs after failed tests as well, so routes pushed by a test that stopped early are dropped
    // too.
    void cleanup() { AppRoter::router()->reset(); }

    // ---- rules

    void summaryText_data()
    {
        // A caption that is not empty is used as it stands. Otherwise equal counts give the
        // "complete" sentence and unequal ones give total and uploaded, with a missing count taken
        // as 0.
        QTest::addColumn<std::optional<QString>>("kisimText");
        QTest::addColumn<std::optional<qint64>>("maxSet");
        QTest::addColumn<std::optional<qint64>>("curSet");
        QTest::addColumn<QString>("expected");
        const QString weekly = QStringLiteral("ھەر جۈمە كۈنى يېڭى قىسىم");
        // The counts, 12 of 24, would give the half uploaded sentence, which shows that the
        // caption is looked at first.
        QTest::newRow("caption wins") << std::optional(weekly) << std::optional<qint64>(24) << std::optional<qint64>(12)
                                      << weekly;
        QTest::newRow("all uploaded") << std::optional(QString()) << std::optional<qint64>(10)
                                      << std::optional<qint64>(10) << QStringLiteral(" 10 قىسىم تامام");
        QTest::newRow("half uploaded") << std::optional<QString>() << std::optional<qint64>(24)
                                       << std::optional<qint64>(12)
                                       << QStringLiteral(" جەمئىي 24 قىسىم، 12 قىسىم يوللاندى ");
        // Both counts become 0 and are therefore equal, so the text says complete with 0 episodes.
        // With only a total of 8 the comparison is 8 against 0, which gives the other sentence.
        QTest::newRow("no counts") << std::optional<QString>() << std::optional<qint64>() << std::optional<qint64>()
                                   << QStringLiteral(" 0 قىسىم تامام");
        QTest::newRow("only the total") << std::optional<QString>() << std::optional<qint64>(8)
                                        << std::optional<qint64>()
                                        << QStringLiteral(" جەمئىي 8 قىسىم، 0 قىسىم يوللاندى ");
    }
    void summaryText()
    {
        QFETCH(std::optional<QString>, kisimText);
        QFETCH(std::optional<qint64>, maxSet);
        QFETCH(std::optional<qint64>, curSet);
        QFETCH(QString, expected);
        QCOMPARE(MovieDetailPageModel::summaryText(kisimText, maxSet, curSet), expected);
    }

    void episodeSection_data()
    {
        // The section is hidden for type 1 alone, and then only if the list is missing or has
        // entries. A film whose list is present but empty still shows it, as does a title without
        // a type or no title at all.
        QTest::addColumn<std::optional<MovieDetail>>("detail");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing loaded") << std::optional<MovieDetail>() << true;
        QTest::newRow("series with episodes") << std::optional(titleOf(2, episodes(3))) << true;
        QTest::newRow("film with episodes") << std::optional(titleOf(1, episodes(1))) << false;
        QTest::newRow("film without a list") << std::optional(titleOf(1, std::nullopt)) << false;
        QTest::newRow("film with an empty list") << std::optional(titleOf(1, QList<SetList>())) << true;
        QTest::newRow("no type") << std::optional(titleOf(std::nullopt, std::nullopt)) << true;
    }
    void episodeSection()
    {
        QFETCH(std::optional<MovieDetail>, detail);
        QFETCH(bool, shown);
        // The rule is a static function of the record, so these rows need neither a model nor a
        // request.
        QCOMPARE(MovieDetailPageModel::episodeSectionVisible(detail), shown);
    }

    // ---- loading

    void titleLoadsWithItsSections()
    {
        // Does not use loaded(), because the spy must be connected before the route is set and the
        // loading state must be seen before the answer arrives.
        auto model = std::make_unique<MovieDetailPageModel>();
        QSignalSpy top(model.get(), &MovieDetailPageModel::scrollToTop);
        model->setRoute(QStringLiteral("/movieDetail?id=1"));
        // The event loop has not run since setRoute(), so the answer cannot have been handled yet.
        QCOMPARE(model->pageState(), MovieDetailPageModel::Loading);
        QTRY_COMPARE_WITH_TIMEOUT(model->pageState(), MovieDetailPageModel::Content, 20000);
        QCOMPARE(top.count(), 1);
        QVERIFY(!model->loading());
        QCOMPARE(model->code(), 1);
        QVERIFY(model->showsTitle());
        QCOMPARE(model->name(), QStringLiteral("يىپەك يولىدىكى كارۋان"));
        QVERIFY(model->showEpisodes());
        QCOMPARE(model->episodes().size(), 10);
        // The label is made for display from the episode's number: the first episode, index 1,
        // reads "1-قىسىم".
        QCOMPARE(model->episodes().first().toMap().value(QStringLiteral("label")).toString(),
                 QStringLiteral("1-قىسىم"));
        QCOMPARE(model->episodeSummary(), QStringLiteral(" 10 قىسىم تامام"));
        QCOMPARE(model->actors().size(), 4);
        // The picture address ends with a width request of 200, so the list asks for a reduced
        // picture rather than the plain address.
        QVERIFY(model->actors()
                    .first()
                    .toMap()
                    .value(QStringLiteral("icon"))
                    .toString()
                    .endsWith(QStringLiteral("?w=200")));
        QVERIFY(!model->related().isEmpty());
        QVERIFY(!model->collectionBanner().isEmpty());
        QCOMPARE(model->ratingKey(), QStringLiteral("2"));
        QVERIFY(!model->tags().isEmpty());
        // The route names no setIndex, so the chosen episode falls back to 1.
        QCOMPARE(model->curKisim(), qint64(1));
    }

    void filmWithItsEpisodeHasNoEpisodeLine()
    {
        AppState::setCurrentUser(userWithId(10001));
        auto model = loaded(QStringLiteral("/movieDetail?id=%1").arg(filmId));
        QVERIFY(model);
        QVERIFY(model->showsTitle());
        QVERIFY(!model->showEpisodes());
        // The router only announces the route here and no page is opened, so the spy is the place
        // to read where play() leads.
        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        model->play();
        QCOMPARE(pushed.count(), 1);
        // Even without an episode line the player is told an episode, number 1. No curSec is
        // added, as the route gave none.
        QCOMPARE(pushed.at(0).at(0).toString(), QStringLiteral("/player?id=11&curKisimIndex=1"));
    }

    void notFound_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("id 0") << QStringLiteral("/movieDetail?id=0");
        QTest::newRow("id not a number") << QStringLiteral("/movieDetail?id=abc");
        QTest::newRow("unknown title") << QStringLiteral("/movieDetail?id=9999");
        QTest::newRow("unknown collection") << QStringLiteral("/movieDetail?id=9999&isToplam=1");
    }
    void notFound()
    {
        QFETCH(QString, route);
        auto model = std::make_unique<MovieDetailPageModel>();
        model->setRoute(route);
        // The request goes out even for id 0; until it ends the page is loading.
        QCOMPARE(model->pendingRequests(), 1);
        QCOMPARE(model->pageState(), MovieDetailPageModel::Loading);
        QTRY_COMPARE_WITH_TIMEOUT(model->pendingRequests(), 0, 20000);
        // The collection row ends differently from the title rows. The service answers an unknown
        // collection with a record that can be read but is empty, so the page counts as content; a
        // collection request that fails outright ends as not found.
        if (model->isToplam() == 1) {
            // A refused collection arrives as an empty record: an empty banner, no groups.
            QCOMPARE(model->pageState(), MovieDetailPageModel::Content);
            QVERIFY(model->showsToplam());
            QCOMPARE(model->name(), QString());
            QVERIFY(model->groups().isEmpty());
            return;
        }
        QCOMPARE(model->pageState(), MovieDetailPageModel::NotFound);
        QVERIFY(!model->loading());
        // Any code but 1 will do, since 1 is the only one that stands for a loaded title.
        QVERIFY(model->code() != 1);
    }

    void contentStaysAcrossLaterFailures()
    {
        auto model = loaded(QStringLiteral("/movieDetail?id=1"));
        QVERIFY(model);
        const QString name = model->name();
        // The entry has only an id, one the service does not know. Without an is_toplam field it
        // is opened as a title.
        model->openEntry({{QStringLiteral("id"), 9999}});
        // The id moves on at once, before the answer. After a refusal the id and the code belong
        // to the failed open, while the name and page state still belong to the title that was
        // loaded before.
        QCOMPARE(model->id(), qint64(9999));
        QTRY_COMPARE_WITH_TIMEOUT(model->pendingRequests(), 0, 20000);
        QVERIFY(model->code() != 1);
        QCOMPARE(model->pageState(), MovieDetailPageModel::Content);
        QCOMPARE(model->name(), name);
    }

    void collectionShowsGroupsAndNoPlay()
    {
        auto model = loaded(QStringLiteral("/movieDetail?id=501&isToplam=1"));
        QVERIFY(model);
        QCOMPARE(model->pageState(), MovieDetailPageModel::Content);
        QVERIFY(model->showsToplam());
        QVERIFY(!model->showsTitle());
        QCOMPARE(model->name(), QStringLiteral("يىپەك يولى توپلىمى"));
        // No tags, rating, year or score, no title sections.
        QVERIFY(model->tags().isEmpty());
        QVERIFY(model->ratingKey().isEmpty());
        QVERIFY(!model->showEpisodes());
        QVERIFY(model->related().isEmpty());
        const QVariantList groups = model->groups();
        // The members are sorted into titled groups, here two, holding one and two items.
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("تىياتىر"));
        QCOMPARE(groups.at(0).toMap().value(QStringLiteral("items")).toList().size(), 1);
        QCOMPARE(groups.at(1).toMap().value(QStringLiteral("items")).toList().size(), 2);
    }

    // ---- in-place opens

    void inPlaceOpenOfTheShownTitleDoesNothing()
    {
        auto model = loaded(QStringLiteral("/movieDetail?id=1"));
        QVERIFY(model);
        // Watching the change signal is stricter than reading the count afterwards: a request that
        // started and ended in between would leave the count at 0 but still show up here.
        QSignalSpy pending(model.get(), &MovieDetailPageModel::pendingRequestsChanged);
        // The entry equals the shown title in both id and kind. Both are given because titles and
        // collections are opened by separate requests.
        model->openEntry({{QStringLiteral("id"), seriesId}, {QStringLiteral("is_toplam"), 0}});
        QCOMPARE(pending.count(), 0);
        QCOMPARE(model->pendingRequests(), 0);
    }

    void relatedTitleOpensInPlace()
    {
        // The setIndex of 4 is there to be checked at the end: opening another title in place must
        // not reset it to 1.
        auto model = loaded(QStringLiteral("/movieDetail?id=1&setIndex=4"));
        QVERIFY(model);
        const QVariantMap entry = model->related().first().toMap();
        const qint64 otherId = entry.value(QStringLiteral("id")).toLongLong();
        // Opening the shown title does nothing, so an entry with the same id would make the rest
        // of the test meaningless.
        QVERIFY(otherId != seriesId);
        QSignalSpy top(model.get(), &MovieDetailPageModel::scrollToTop);
        model->openEntry(entry);
        QCOMPARE(model->id(), otherId);
        QTRY_COMPARE_WITH_TIMEOUT(model->pendingRequests(), 0, 20000);
        // The spy was made after the first load, so this one signal belongs to the title opened in
        // place.
        QCOMPARE(top.count(), 1);
        QCOMPARE(model->name(), entry.value(QStringLiteral("name")).toString());
        // id() changes as soon as the entry is opened, so the record's own id is compared as well
        // to prove that the answer was taken over.
        QCOMPARE(model->detail()->id, std::optional<qint64>(otherId));
        // The route and the chosen episode stay as they were.
        QCOMPARE(model->route(), QStringLiteral("/movieDetail?id=1&setIndex=4"));
        QCOMPARE(model->curKisim(), qint64(4));
    }

    void collectionMemberOpensInPlace()
    {
        auto model = loaded(QStringLiteral("/movieDetail?id=501&isToplam=1"));
        QVERIFY(model);
        const QVariantMap member =
            model->groups().at(1).toMap().value(QStringLiteral("items")).toList().first().toMap();
        model->openEntry(member);
        // The kind changes before the answer arrives, just like the id. The groups are empty once
        // the title is shown, although the page was opened as a collection.
        QCOMPARE(model->isToplam(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(model->pendingRequests(), 0, 20000);
        QVERIFY(model->showsTitle());
        QCOMPARE(model->name(), member.value(QStringLiteral("name")).toString());
        QVERIFY(model->groups().isEmpty());
    }

    void overlappingOpensEachApplyTheirAnswer()
    {
        auto model = loaded(QStringLiteral("/movieDetail?id=1"));
        QVERIFY(model);
        QSignalSpy top(model.get(), &MovieDetailPageModel::scrollToTop);
        // The event loop does not run between the two opens, so both requests are under way
        // together, as the count of 2 confirms. The second neither cancels the first nor waits for
        // it.
        model->openEntry({{QStringLiteral("id"), 2}});
        model->openEntry({{QStringLiteral("id"), 3}});
        QCOMPARE(model->pendingRequests(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(model->pendingRequests(), 0, 20000);
        // Each answer scrolls to the top, including the one that is replaced by the other straight
        // away.
        QCOMPARE(top.count(), 2);
        // Whichever answer came last is shown.
        const qint64 shown = model->detail()->id.value_or(0);
        QVERIFY(shown == 2 || shown == 3);
    }

    // ---- playing

    void resumeRule_data()
    {
        // The start position curSec belongs to the episode named by setIndex and is passed on only
        // for that one. With setIndex=4 and curSec=120, episode 4 starts at 120 from the button or
        // its chip, while chip 5 gives a route without curSec.
        QTest::addColumn<QString>("route");
        QTest::addColumn<qint64>("chip"); // 0: the play button
        QTest::addColumn<QString>("played");
        QTest::newRow("play the asked episode")
            << QStringLiteral("/movieDetail?id=1&setIndex=4&curSec=120") << qint64(0)
            << QStringLiteral("/player?id=1&curKisimIndex=4&curSec=120");
        QTest::newRow("another chip starts at 0") << QStringLiteral("/movieDetail?id=1&setIndex=4&curSec=120")
                                                  << qint64(5) << QStringLiteral("/player?id=1&curKisimIndex=5");
        QTest::newRow("the asked chip resumes")
            << QStringLiteral("/movieDetail?id=1&setIndex=4&curSec=120") << qint64(4)
            << QStringLiteral("/player?id=1&curKisimIndex=4&curSec=120");
        // With neither setIndex nor curSec in the route, the play button leads to episode 1 and
        // adds no position.
        QTest::newRow("no episode asked")
            << QStringLiteral("/movieDetail?id=1") << qint64(0) << QStringLiteral("/player?id=1&curKisimIndex=1");
    }
    void resumeRule()
    {
        QFETCH(QString, route);
        QFETCH(qint64, chip);
        QFETCH(QString, played);
        AppState::setCurrentUser(userWithId(10001));
        auto model = loaded(route);
        QVERIFY(model);
        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        // Episode numbers start at 1, which leaves 0 free to mean that the play button is used
        // instead of a chip.
        if (chip > 0) {
            model->clickEpisode(chip);
            // The click also makes the chip the chosen episode, besides pushing the player.
            QCOMPARE(model->curKisim(), chip);
        } else {
            model->play();
        }
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.at(0).at(0).toString(), played);
    }

    void chipThenPlayButtonKeepsTheChosenEpisode()
    {
        AppState::setCurrentUser(userWithId(10001));
        auto model = loaded(QStringLiteral("/movieDetail?id=1&setIndex=4&curSec=120"));
        QVERIFY(model);
        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        // Moves the choice from 4 to 5. The later play() must follow it and must not bring back
        // episode 4 or its 120 seconds from the route, which the model still holds.
        model->clickEpisode(5);
        // Back from that player to the title page, then its play button.
        AppRoter::router()->pop();
        model->play();
        // Both the chip and the play button pushed a route; the second one is compared because it
        // comes from the button.
        QCOMPARE(pushed.count(), 2);
        QCOMPARE(pushed.at(1).at(0).toString(), QStringLiteral("/player?id=1&curKisimIndex=5"));
    }

    // ---- collection banner

    void collectionBannerReplacesThePage()
    {
        AppRoter *router = AppRoter::router();
        // The page is really pushed here, unlike in the other tests, so that there is an entry to
        // replace and a depth to compare. The depth is read after the push.
        router->push(QStringLiteral("/movieDetail?id=1"));
        const int depth = router->depth();
        auto model = loaded(router->currentRoute());
        QVERIFY(model);
        QSignalSpy replaced(router, &AppRoter::replaced);
        model->openCollection();
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(replaced.at(0).at(0).toString(), QStringLiteral("/movieDetail?id=501&isToplam=1"));
        // The same depth shows that the collection took the title's place, so going back does not
        // return to the title.
        QCOMPARE(router->depth(), depth);
    }

    // ---- favourite

    void favouriteSignedOutOpensTheLoginAndSendsNothing()
    {
        auto model = loaded(QStringLiteral("/movieDetail?id=1"));
        QVERIFY(model);
        AppRoter *router = AppRoter::router();
        // No view exists in this test, so the login dialog is declared as built and the test plays
        // its part: it catches the request and ends the dialog itself. The last line of the test
        // takes the declaration back.
        router->setDialogBuilt(QStringLiteral("login"), true);
        QSignalSpy asked(router, &AppRoter::dialogRequested);
        const bool before = model->isCollect();
        model->toggleFavourite();
        QCOMPARE(asked.count(), 1);
        // The request carries a number first and the dialog's name second. finishDialog() needs
        // that number to end this very dialog.
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("login"));
        QCOMPARE(model->pendingRequests(), 0);
        // A null result stands for a dialog closed without signing in. The favourite must then
        // stay as it was.
        router->finishDialog(asked.at(0).at(0).toInt(), QVariant());
        QCOMPARE(model->isCollect(), before);
        router->setDialogBuilt(QStringLiteral("login"), false);
    }

    void favouriteSignedInFollowsTheAnswer_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("title") << QStringLiteral("/movieDetail?id=3");
        QTest::newRow("collection") << QStringLiteral("/movieDetail?id=502&isToplam=1");
    }
    void favouriteSignedInFollowsTheAnswer()
    {
        QFETCH(QString, route);
        // The service has to know the account for the change to be stored, and the model needs a
        // current user to send it at all. Hence both a real sign-in and a user set on the client;
        // an empty return means the sign-in failed.
        QVERIFY(!test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
        AppState::setCurrentUser(userWithId(10001));
        auto model = loaded(route);
        QVERIFY(model);
        // The starting state is read rather than assumed, so the test holds whichever way the
        // record is set when it begins.
        const bool before = model->isCollect();
        QSignalSpy changed(model.get(), &MovieDetailPageModel::contentChanged);
        model->toggleFavourite();
        QTRY_COMPARE_WITH_TIMEOUT(model->pendingRequests(), 0, 20000);
        QCOMPARE(model->isCollect(), !before);
        // One favourite answer announces one change. The spy was made after loading and therefore
        // counts nothing else.
        QCOMPARE(changed.count(), 1);
        // The service agrees: a fresh load shows the new state; a second click flips it back.
        auto again = loaded(route);
        QVERIFY(again);
        // A second model takes its state from the service, so this shows that the change was
        // stored there and not just in the first model.
        QCOMPARE(again->isCollect(), !before);
        // Besides testing the way back, this leaves the record at the service as it was found, so
        // the test can be repeated against the same data.
        model->toggleFavourite();
        QTRY_COMPARE_WITH_TIMEOUT(model->pendingRequests(), 0, 20000);
        QCOMPARE(model->isCollect(), before);
    }
};

QTEST_MAIN(TestMovieDetailModel)
#include "tst_moviedetailmodel.moc"
