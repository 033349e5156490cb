// The feed's card and footer: what a card shows, the collect button signed out and signed
// in against the reference service, and the footer's texts by state.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "config/AppSession.h"
#include "core/AppState.h"
#include "core/UtileLinks.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "model/UserModel.h"
#include "router/AppRoter.h"
#include "services/AppConfigModel.h"
#include "services/UserMovieServer.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tamrix;

namespace {

using tamrix::test::findItem;
using tamrix::test::visibleTexts;

// Reads the captured log rather than the service, so the LogCapture has to exist before the click
// whose request is to be counted.
int collectRequests(const test::LogCapture &log)
{
    return test::tracedCount(log, QStringLiteral("/tvapi/UserMovieControl/addFavoriteList"));
}

// The event goes to the window, not to the item, so Qt Quick's own hit testing decides who
// receives it. An item that is hidden or covered at its centre is not clicked.
void click(QQuickWindow *window, QQuickItem *item)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(item));
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each data row. The service, token
// and engine are therefore shared by all rows, while each test builds its own window and drops it
// on return. The engine has to outlive those windows.
class TestFeedCards : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;
    // Fetched once for the whole run. Only the signed-in test puts it into the app's state; the
    // other tests run without a current user.
    QString m_token;
    std::unique_ptr<QQmlEngine> m_engine;

    // A window 300 × 500 holding `body`; `hits` collects the collect callbacks' states.
    std::unique_ptr<QQuickWindow> window(const QByteArray &body)
    {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport Tamrix.Ui\nWindow { width: 300; height: 500; visible: true\n"
                          "property var hits: []\n"
                              + body + "\n}",
                          QUrl(QStringLiteral("qrc:/test/Cards.qml")));
        // create() leaves ownership with the caller, hence the unique_ptr. If the QML does not
        // compile the result is null, the warning gives the reason, and the caller's QVERIFY ends
        // that row.
        std::unique_ptr<QQuickWindow> w(qobject_cast<QQuickWindow *>(component.create()));
        if (!w)
            qWarning() << component.errorString();
        return w;
    }

    static QByteArray card(const QByteArray &props)
    {
        // concat assigns a new array to `hits`; pushing into the old one would not raise the
        // property's change signal. The props come last and may not set a property already given
        // here, since QML rejects a second value for the same property.
        return "MovieWidgetV3 { width: 185; height: 370; name: \"ئاتا\"; score: \"8.6\"\n"
               "collectCallback: function(state) { hits = hits.concat([state]) }\n"
            + props + " }";
    }

private Q_SLOTS:
    // The order matters: signing in needs the running service, and the fonts are installed before
    // any card is created. A failed check here makes Qt Test skip every test function.
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AppFonts::install();
        m_token = test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123"));
        QVERIFY(!m_token.isEmpty());
        m_engine = std::make_unique<QQmlEngine>();
        test::addUiImportPath(*m_engine);
    }

    // The router and the app state outlive a test's window, so without the reset a user set by a
    // signed-in row would still be there for the next row.
    void init()
    {
        AppRoter::router()->reset();
        AppRoter::router()->setDialogBuilt(QStringLiteral("login"), true);
        AppState::reset();
    }

    void cleanup() { AppRoter::router()->reset(); }

    // `collected` has three cases: true and false both show the button with different bookmarks,
    // and leaving it out hides the button. The icon column is then left empty and is not compared.
    void cardShows_data()
    {
        QTest::addColumn<QByteArray>("props");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("icon");
        QTest::newRow("collected, three tags")
            << QByteArray("collected: true; tags: [\"كومېدىيە\", \"ئائىلە\", \"2024\"]")
            << QStringList{"كومېدىيە", "ئائىلە", "2024"} << true << "qrc:/assets/svg/bookmark/bookmark_checkd.svg";
        QTest::newRow("not collected, no tags") << QByteArray("collected: false; tags: []") << QStringList{} << true
                                                << "qrc:/assets/svg/bookmark/bookmark.svg";
        // Null tags have to act like an empty list: no tag texts, and a card that still shows its
        // name and score.
        QTest::newRow("no collect state, tags null") << QByteArray("tags: null") << QStringList{} << false << QString();
    }
    void cardShows()
    {
        QFETCH(QByteArray, props);
        QFETCH(QStringList, tags);
        QFETCH(bool, button);
        QFETCH(QString, icon);
        auto w = window(card(props));
        QVERIFY(w);
        QQuickItem *root = w->contentItem();
        QCOMPARE(visibleTexts(root, "cardName"), QStringList{u"ئاتا"_qs});
        QCOMPARE(visibleTexts(root, "cardScore"), QStringList{"8.6"});
        // The whole list is compared, so a missing, extra or reordered tag fails, and an empty
        // list demands that no tag text is visible.
        QCOMPARE(visibleTexts(root, "cardTag"), tags);
        QQuickItem *collect = findItem(root, "collectButton");
        // The button item must be found even when it is not shown; hiding is checked through
        // isVisible, not through absence.
        QVERIFY(collect);
        QCOMPARE(collect->isVisible(), button);
        if (button)
            QCOMPARE(findItem(root, "collectIcon")->property("source").toUrl().toString(), icon);
    }

    // init() has cleared the user, so the click must end at the router: one request for the login
    // dialog, with no call to the service, no callback and the bookmark unchanged.
    void collectWhileSignedOutAsksForSignIn()
    {
        auto w = window(card("cardId: 3; collected: false"));
        QVERIFY(w);
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        test::LogCapture log("tamrix.http");
        click(w.get(), findItem(w->contentItem(), "collectButton"));
        // Compared without waiting, so the card has to ask for the dialog during the click itself.
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("login"));
        // Gives the event loop time to send a request, if one was wrongly queued; otherwise the
        // zero below could be read too early.
        QTest::qWait(100);
        QCOMPARE(collectRequests(log), 0);
        QCOMPARE(w->property("hits").toList().size(), 0);
        QCOMPARE(findItem(w->contentItem(), "collectIcon")->property("source").toUrl().toString(),
                 QStringLiteral("qrc:/assets/svg/bookmark/bookmark.svg"));
    }

    // `hits` holds the states the callback should receive and also sets the number of clicks. The
    // icon is the one expected after the last answer.
    void collectSignedInTakesTheAnswersState_data()
    {
        QTest::addColumn<qint64>("contentId");
        QTest::addColumn<QVariantList>("hits");
        QTest::addColumn<QString>("icon");
        // Each click toggles on the service; the card follows the answers.
        QTest::newRow("a title, twice") << qint64(5) << QVariantList{true, false}
                                        << "qrc:/assets/svg/bookmark/bookmark.svg";
        QTest::newRow("a collection, once")
            << qint64(501) << QVariantList{true} << "qrc:/assets/svg/bookmark/bookmark_checkd.svg";
        // The service refuses an unknown title: nothing changes.
        QTest::newRow("refused") << qint64(999999) << QVariantList{} << "qrc:/assets/svg/bookmark/bookmark.svg";
    }
    // Each click is followed through to its answer before the next, so the toggles cannot overlap.
    // After {true} the service still holds the collection, so one more toggle at the end removes
    // it; {true, false} has already undone itself.
    void collectSignedInTakesTheAnswersState()
    {
        QFETCH(qint64, contentId);
        QFETCH(QVariantList, hits);
        QFETCH(QString, icon);
        UserModel user;
        user.id = 10001;
        user.token = m_token;
        AppState::setCurrentUser(user);
        Utile::setToken(m_token);

        auto w = window(card("cardId: " + QByteArray::number(contentId) + "; collected: false"));
        QVERIFY(w);
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        test::LogCapture log("tamrix.http");
        // The refused row expects no callbacks but still needs a click to provoke the refusal, so
        // an empty list counts as one click.
        const int clicks = hits.isEmpty() ? 1 : int(hits.size());
        for (int i = 0; i < clicks; ++i) {
            click(w.get(), findItem(w->contentItem(), "collectButton"));
            // The refused row waits for this same line, so a refusal also arrives as an HTTP 200
            // answer and cannot be told from the trace alone.
            QTRY_COMPARE_WITH_TIMEOUT(
                log.lines().count(QStringLiteral("[/tvapi/UserMovieControl/addFavoriteList, OK, 200]")), i + 1, 20000);
            // The callback may come after the trace line, so this waits too. With two expected
            // hits the first click needs min(1, 2) = 1; in the refused row min(1, 0) = 0 holds at
            // once.
            QTRY_COMPARE(w->property("hits").toList().size(), std::min<qsizetype>(i + 1, hits.size()));
        }
        // Leaves room for a late callback, dialog or second request to appear before the final
        // counts.
        QTest::qWait(50);
        QCOMPARE(asked.count(), 0);
        QCOMPARE(collectRequests(log), clicks);
        QCOMPARE(w->property("hits").toList(), hits);
        QCOMPARE(findItem(w->contentItem(), "collectIcon")->property("source").toUrl().toString(), icon);
        // Leave the service as it was.
        if (hits.size() % 2 == 1)
            (void)test::answerOf(UserMovieServer::addCollect(contentId));
    }

    // The value 2 shows that the card compares with 1 and does not take any non-zero number as a
    // collection.
    void pileOnlyForACollection_data()
    {
        QTest::addColumn<int>("isToplam");
        QTest::addColumn<bool>("pile");
        QTest::newRow("collection") << 1 << true;
        QTest::newRow("title") << 0 << false;
        QTest::newRow("other value") << 2 << false;
    }
    void pileOnlyForACollection()
    {
        QFETCH(int, isToplam);
        QFETCH(bool, pile);
        auto w = window(card("isToplam: " + QByteArray::number(isToplam)));
        QVERIFY(w);
        QQuickItem *cardItem = findItem(w->contentItem(), "movieWidgetV3");
        QCOMPARE(cardItem->property("isPile").toBool(), pile);
        // The card keeps its inset either way.
        QQuickItem *image = findItem(cardItem, "cardImage");
        QCOMPARE(image->mapToItem(cardItem, QPointF(0, 0)), QPointF(18, 15));
    }

    // Cards made before the configuration answer get their rating badge and label picture
    // when it lands, as start-up hands it over.
    void badgesAndLabelsComeWithTheConfiguration()
    {
        // The second item follows the card's closing brace and so becomes its sibling; y 380
        // places it below the card, which is 370 high.
        auto w =
            window(card("ratingKey: \"1\"") + "\nMovieItem3x2 { y: 380; width: 163; movieId: 5; labels: \"hot\" }");
        QVERIFY(w);
        QQuickItem *root = w->contentItem();
        QQuickItem *badge = findItem(root, "ratingImage");
        QQuickItem *label = findItem(root, "posterLabel");
        QVERIFY(badge && label);
        // Both sources must start empty, or the later comparisons would not show that the
        // configuration filled them in. A test placed earlier that loads the configuration could
        // break this.
        QCOMPARE(badge->property("source").toUrl(), QUrl());
        QCOMPARE(label->property("src").toString(), QString());

        bool landed = false;
        // The flag is set after refresh(), so the wait below cannot end before the session has
        // been told of the new configuration.
        AppConfigModel::instance().reload([&landed](const QJsonObject &) {
            AppSession::instance()->refresh();
            landed = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(landed, 20000);
        QCOMPARE(badge->property("source").toUrl().toString(), Utile::getMovieRatingUrl(QStringLiteral("1")));
        QVERIFY(badge->isVisible());
        QCOMPARE(label->property("src").toString(), Utile::getMovieLableUrl(QStringLiteral("hot")));
        // The comparison above would also pass if the helper returned an empty address for an
        // unknown label; this rules that out.
        QVERIFY(!label->property("src").toString().isEmpty());
    }

    void footerTexts_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("idle") << "idle" << u"ئۈستىگە سېرىپ يۈكلەڭ"_qs;
        QTest::newRow("ready") << "ready" << u"قويۋەتسىڭىز يۈكلەيدۇ"_qs;
        QTest::newRow("loading") << "loading" << u"يۈكلەۋاتىدۇ...."_qs;
        QTest::newRow("noMore") << "noMore" << u"مۇشۇنچىلىك بوسا بولا"_qs;
        QTest::newRow("failed") << "failed" << u"مەغلۇپ بولدى، چىكىپ قايتا يۈكلەڭ"_qs;
    }
    void footerTexts()
    {
        QFETCH(QString, state);
        QFETCH(QString, text);
        auto w = window("RefFooter { objectName: \"footer\"; width: 300; loadState: \"" + state.toUtf8() + "\" }");
        QVERIFY(w);
        QQuickItem *footer = findItem(w->contentItem(), "footer");
        QCOMPARE(footer->height(), 60.0);
        QCOMPARE(visibleTexts(footer, "refFooterText"), QStringList{text});
    }

    // shownState is what the footer displays and may lag behind loadState: a finished load stays
    // on "loading" for a moment, while a failure shows at once.
    void footerShowsAFinishedLoadBrieflyAndRetriesWhenFailed()
    {
        auto w = window("RefFooter { objectName: \"footer\"; width: 300; loadState: \"loading\"\n"
                        "property int retries: 0; onRetry: retries++ }");
        QVERIFY(w);
        QQuickItem *footer = findItem(w->contentItem(), "footer");
        footer->setProperty("loadState", "idle");
        // Read straight after the change, before the event loop runs, to catch the held state. The
        // QTRY below then lets it run until the footer turns idle.
        QCOMPARE(footer->property("shownState").toString(), QStringLiteral("loading"));
        QTRY_COMPARE(footer->property("shownState").toString(), QStringLiteral("idle"));

        // The idle click must not count, so the single retry at the end can only come from the
        // click made in the failed state.
        click(w.get(), footer);
        QCOMPARE(footer->property("retries").toInt(), 0);
        footer->setProperty("loadState", "failed");
        QCOMPARE(footer->property("shownState").toString(), QStringLiteral("failed"));
        click(w.get(), footer);
        QCOMPARE(footer->property("retries").toInt(), 1);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here for
// Q_OBJECT to link.
QTEST_MAIN(TestFeedCards)
#include "tst_feedcards.moc"
