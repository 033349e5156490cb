// The cards and shared list parts: what they show by the rules they follow, and how the
// lines and scrollers move, loaded offscreen in a window.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "config/AppSession.h"
#include "core/AppState.h"
#include "core/UtileLinks.h"
#include "model/AppConfigData.h"
#include "router/AppRoter.h"
#include "widgets/CardRules.h"
#include "widgets/RatingBadge.h"
#include "widgets/ScrollStep.h"

#include <QJsonDocument>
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

// A configuration with the seed's labels and ratings; V as given (absent when invalid).
void useConfig(const QVariant &v)
{
    // The two rating keys differ in length on purpose: "3" has one character and "12" has two,
    // while "7" is absent, so tests can ask for an unknown key. If this text did not parse,
    // object() would return an empty object without an error, and the tests would see a
    // configuration with no labels or ratings.
    QJsonObject data = QJsonDocument::fromJson(R"({"config":{
        "LABELS":{"hot":{"id":2,"src":"cdn/label/hot.png","text":"x"}},
        "RATINGS":{"3":{"id":3,"title":"16 ياشتىن يۇقىرى","icon":"cdn/rating/3.svg"},
                   "12":{"id":12,"title":"12+","icon":"cdn/rating/12.svg"}}}})")
                           .object();
    // An invalid variant leaves the key out entirely, which is a different case from V being
    // false: the label rule hides the label for a missing V and shows it for false.
    if (v.isValid())
        data.insert(QStringLiteral("V"), v.toBool());
    AppState::setCurrentConfig(AppConfigData::fromJson(data));
    // The state is replaced first, then refreshed. Tests that change the configuration under a
    // part already on screen read the new text or visibility right after this call, with no event
    // loop turn in between.
    AppSession::instance()->refresh();
}

// Removes the whole configuration rather than storing an empty one; the "no configuration" cases
// depend on that.
void noConfig()
{
    AppState::setCurrentConfig(std::nullopt);
    AppSession::instance()->refresh();
}

} // namespace

// Runs the card rules as plain functions first, then the QML parts that show them. The engine is
// shared by the tests, while each screen test holds its window in a local variable, so the window
// is gone before cleanup() resets the configuration and the router. Those two are global, and a
// test that left them changed would affect the next one. Qt Test pairs a slot with the slot of the
// same name ending in _data and runs it once for each row.
class TestCards : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;

    // The parts inside a visible 1070 × 720 window; the part is the window's first child.
    std::unique_ptr<QQuickWindow> show(const QByteArray &qml) { return test::showInWindow(*m_engine, qml); }

    // value(0) yields null for a window without children, where indexing would assert. Tests check
    // the window before calling this.
    static QQuickItem *part(QQuickWindow *window) { return window->contentItem()->childItems().value(0); }

private Q_SLOTS:
    // Runs once, before the first test. The import path has to be on the engine before show()
    // loads a snippet, because the snippets name the parts without any setup of their own.
    void initTestCase()
    {
        AppFonts::install();
        m_engine = std::make_unique<QQmlEngine>();
        test::addUiImportPath(*m_engine);
    }

    // Runs after each test and each data row, also after a failed one. Tests that never call
    // useConfig() count on this to begin with no configuration.
    void cleanup()
    {
        noConfig();
        AppRoter::router()->reset();
    }

    // ---- rules

    void firstTags_data()
    {
        // The column is a variant, not a string list, so that the "missing" row can pass no value
        // at all. It must give an empty list just like an empty one; five tags are cut to the
        // first three, and two stay two.
        QTest::addColumn<QVariant>("tags");
        QTest::addColumn<QStringList>("shown");
        const QStringList five{"a", "b", "c", "d", "e"};
        QTest::newRow("five") << QVariant(five) << QStringList{"a", "b", "c"};
        QTest::newRow("two") << QVariant(QStringList{"a", "b"}) << QStringList{"a", "b"};
        QTest::newRow("empty") << QVariant(QStringList()) << QStringList();
        QTest::newRow("missing") << QVariant() << QStringList();
    }
    void firstTags()
    {
        QFETCH(QVariant, tags);
        QFETCH(QStringList, shown);
        QCOMPARE(CardRules::firstTags(tags), shown);
    }

    void ratingPicture_data()
    {
        // A picture needs both a key of one character and a configured entry. "12" has an icon in
        // the configuration and still gets none because of its length; "7" has the right length
        // but no entry.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("one character") << QStringLiteral("3") << true;
        QTest::newRow("two characters") << QStringLiteral("12") << false;
        QTest::newRow("empty") << QStringLiteral("") << false;
        QTest::newRow("one character, not configured") << QStringLiteral("7") << false;
    }
    void ratingPicture()
    {
        QFETCH(QString, key);
        QFETCH(bool, drawn);
        useConfig(false);
        const QString src = RatingBadge::imageSource(key);
        QCOMPARE(!src.isEmpty(), drawn);
        if (drawn) {
            QCOMPARE(src, Utile::getMovieRatingUrl(key));
            // Only the path from the configuration is checked, so whatever the link helper puts
            // around it does not matter here. The comparison above already ties the badge to that
            // helper.
            QVERIFY(src.contains(QStringLiteral("cdn/rating/3.svg")));
        }
    }

    void fixtLabel_data()
    {
        // The label shows in just one of these combinations: a label key is given, a configuration
        // exists and V is present and false. A missing V hides it, so absent must not be folded
        // into false.
        QTest::addColumn<QString>("labels");
        QTest::addColumn<bool>("hasConfig");
        QTest::addColumn<QVariant>("v");
        QTest::addColumn<bool>("shown");
        QTest::newRow("V false") << QStringLiteral("hot") << true << QVariant(false) << true;
        QTest::newRow("V true") << QStringLiteral("hot") << true << QVariant(true) << false;
        QTest::newRow("no V") << QStringLiteral("hot") << true << QVariant() << false;
        QTest::newRow("no configuration") << QStringLiteral("hot") << false << QVariant() << false;
        QTest::newRow("no labels key") << QStringLiteral("") << true << QVariant(false) << false;
    }
    void fixtLabel()
    {
        QFETCH(QString, labels);
        QFETCH(bool, hasConfig);
        QFETCH(QVariant, v);
        QFETCH(bool, shown);
        // The rule gets the configuration state as arguments, so this test needs no useConfig()
        // call.
        QCOMPARE(CardRules::fixtLabelShown(labels, hasConfig, v), shown);
    }

    void detailArgsCarryOnlyWhatIsGiven()
    {
        // Zero is a value that was given, so isToplam 0 stays in the map. Left out are the invalid
        // variant and the one holding nullptr, the forms in which QML's undefined and null reach
        // C++.
        QCOMPARE(CardRules::detailArgs(QVariant(1)), (QVariantMap{{"isToplam", 1}}));
        QCOMPARE(CardRules::detailArgs(QVariant(0), QVariant(3), QVariant(95)),
                 (QVariantMap{{"isToplam", 0}, {"setIndex", 3}, {"curSec", 95}}));
        QCOMPARE(CardRules::detailArgs(QVariant(), QVariant::fromValue(nullptr), QVariant()), QVariantMap());
    }

    void arrowStep_data()
    {
        // The step is added left to right and subtracted right to left, then the result is held
        // within the line. 900 + 300 = 1200 becomes 1000, and 100 - 300 = -200 becomes 0. Right to
        // left, 1000 - 300 gives 700, while a back step of -200 asks for 1200 and stays at 1000.
        QTest::addColumn<qreal>("current");
        QTest::addColumn<qreal>("step");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<qreal>("target");
        // A line from 0 to 1000.
        QTest::newRow("forward") << 100.0 << 300.0 << false << 400.0;
        QTest::newRow("forward stops at the end") << 900.0 << 300.0 << false << 1000.0;
        QTest::newRow("back stops at the start") << 100.0 << -300.0 << false << 0.0;
        QTest::newRow("right to left grows downward") << 1000.0 << 300.0 << true << 700.0;
        QTest::newRow("right to left back at its start") << 1000.0 << -200.0 << true << 1000.0;
    }
    void arrowStep()
    {
        QFETCH(qreal, current);
        QFETCH(qreal, step);
        QFETCH(bool, rightToLeft);
        QFETCH(qreal, target);
        QCOMPARE(ScrollStep::target(current, step, 0, 1000, rightToLeft), target);
    }

    // ---- the parts on screen

    void ratingBadgeModes_data()
    {
        // Text and picture exclude each other. Image mode never falls back to text, so "12" shows
        // neither; text mode has no limit on the key's length and is empty only for a key that is
        // not configured.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("textMode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("picture");
        QTest::newRow("image, one character") << QStringLiteral("3") << false << QStringLiteral("") << true;
        QTest::newRow("image, two characters") << QStringLiteral("12") << false << QStringLiteral("") << false;
        QTest::newRow("text of a known key")
            << QStringLiteral("3") << true << QStringLiteral("16 ياشتىن يۇقىرى") << false;
        QTest::newRow("text of a longer key") << QStringLiteral("12") << true << QStringLiteral("12+") << false;
        QTest::newRow("text of an unknown key") << QStringLiteral("7") << true << QStringLiteral("") << false;
    }
    void ratingBadgeModes()
    {
        QFETCH(QString, key);
        QFETCH(bool, textMode);
        QFETCH(QString, text);
        QFETCH(bool, picture);
        useConfig(false);
        // The key is pasted between quotes without escaping, so a row's key must not contain a
        // quote or a backslash.
        auto window = show("MovieRationItem { ratingKey: \"" + key.toUtf8()
                           + "\"; textMode: " + (textMode ? "true" : "false") + " }");
        QVERIFY(window);
        QQuickItem *badge = part(window.get());
        QCOMPARE(findItem(badge, "ratingText")->property("text").toString(), text);
        QCOMPARE(findItem(badge, "ratingImage")->isVisible(), picture);
        // The fixed height of 16 is checked for image mode only, including the row where no
        // picture is drawn.
        if (!textMode)
            QCOMPARE(badge->height(), 16.0);
    }

    void ratingTextFollowsTheConfiguration()
    {
        auto window = show("MovieRationItem { ratingKey: \"3\"; textMode: true }");
        QVERIFY(window);
        QQuickItem *text = findItem(part(window.get()), "ratingText");
        // No configuration is set yet, so the key has no title to show. The same item must pick
        // the title up below without being created again.
        QCOMPARE(text->property("text").toString(), QString());
        useConfig(false);
        QCOMPARE(text->property("text").toString(), QStringLiteral("16 ياشتىن يۇقىرى"));
    }

    void fixtCardLabelAndProgress_data()
    {
        // The label depends on V and the bar on whether progress was given, independently of each
        // other. Progress 0 still shows the bar; only leaving the property out hides it.
        QTest::addColumn<QVariant>("v");
        QTest::addColumn<QByteArray>("progress");
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("bar");
        QTest::newRow("V false, no progress") << QVariant(false) << QByteArray() << true << false;
        QTest::newRow("V true, progress 0") << QVariant(true) << QByteArray("progress: 0") << false << true;
        QTest::newRow("no configuration, progress 40") << QVariant() << QByteArray("progress: 40") << false << true;
    }
    void fixtCardLabelAndProgress()
    {
        QFETCH(QVariant, v);
        QFETCH(QByteArray, progress);
        QFETCH(bool, label);
        QFETCH(bool, bar);
        // Here an invalid variant means no configuration at all, because useConfig() is skipped.
        // Passing it on would instead set a configuration that merely lacks V.
        if (v.isValid())
            useConfig(v);
        auto window = show("MovieFixtItem { width: 163; height: 280; movieId: 3; vPos: \"p.jpg\"; labels: \"hot\";"
                           " name: \"ئات\"; "
                           + progress + " }");
        QVERIFY(window);
        QQuickItem *card = part(window.get());
        QCOMPARE(findItem(card, "fixtLabel")->isVisible(), label);
        QQuickItem *barItem = findItem(card, "fixtProgress");
        QCOMPARE(barItem->isVisible(), bar);
        if (bar) {
            QCOMPARE(barItem->height(), 4.5);
            // The bar's lower edge lies 40 above the card's bottom: in a card of 280 it ends at
            // 240 and so starts at 235.5. y() is relative to the bar's parent, so this sum holds
            // only while that parent starts at the card's top.
            QCOMPARE(card->height() - (barItem->y() + barItem->height()), 40.0);
        }
        QCOMPARE(findItem(card, "fixtName")->property("text").toString(), QStringLiteral("ئات"));
    }

    void fixtLabelFollowsTheConfiguration()
    {
        noConfig();
        auto window = show("MovieFixtItem { width: 163; height: 280; vPos: \"p.jpg\"; labels: \"hot\" }");
        QVERIFY(window);
        QQuickItem *label = findItem(part(window.get()), "fixtLabel");
        QVERIFY(!label->isVisible());
        useConfig(false);
        QVERIFY(label->isVisible());
    }

    void fixtCardOpensTheTitleWithWhatItWasGiven_data()
    {
        // The route holds id first, then only the values the card was given, in the order
        // isToplam, setIndex, curSec. A given 0 is written out as isToplam=0.
        QTest::addColumn<QByteArray>("props");
        QTest::addColumn<QString>("route");
        QTest::newRow("with a saved position") << QByteArray("isToplam: 0; setIndex: 3; curSec: 95")
                                               << QStringLiteral("/movieDetail?id=7&isToplam=0&setIndex=3&curSec=95");
        QTest::newRow("a collection, nothing saved")
            << QByteArray("isToplam: 1") << QStringLiteral("/movieDetail?id=7&isToplam=1");
    }
    void fixtCardOpensTheTitleWithWhatItWasGiven()
    {
        QFETCH(QByteArray, props);
        QFETCH(QString, route);
        auto window = show("MovieFixtItem { width: 163; height: 280; movieId: 7; " + props + " }");
        QVERIFY(window);
        // The spy has to exist before the click, since it records only signals sent after its
        // creation. The push is counted without waiting, so the card must navigate directly in its
        // click handler.
        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(80, 100));
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.at(0).at(0).toString(), route);
    }

    void posterCard()
    {
        useConfig(false);
        auto window = show("MovieItem3x2 { movieId: 5; score: \"8.1\"; vPos: \"movie/5.jpg\"; name: \"ئات\";"
                           " labels: \"hot\"; isToplam: 1 }");
        QVERIFY(window);
        QQuickItem *card = part(window.get());
        QCOMPARE(card->width(), 160.0);
        // The card adds the width request to the path itself; callers pass the bare path.
        QCOMPARE(findItem(card, "posterImage")->property("src").toString(), QStringLiteral("movie/5.jpg?w=300"));
        QQuickItem *label = findItem(card, "posterLabel");
        QVERIFY(label->isVisible());
        QCOMPARE(label->width(), 48.0);
        // The label sits flush with the card's right edge: 48 wide in a card of 160, it starts at
        // 112.
        QCOMPARE(label->x() + label->width(), 160.0);
        QCOMPARE(findItem(card, "posterScore")->property("text").toString(), QStringLiteral("8.1"));
        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(80, 100));
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.at(0).at(0).toString(), QStringLiteral("/movieDetail?id=5&isToplam=1"));
    }

    void posterCardRunsItsAction()
    {
        // The counter is declared on the card itself so that the function can reach it by name. An
        // action replaces the navigation: the click raises runs to 1 and no route is pushed,
        // although movieId is set.
        auto window = show("MovieItem3x2 { property int runs: 0; movieId: 5; action: function() { runs++ } }");
        QVERIFY(window);
        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(80, 100));
        QCOMPARE(part(window.get())->property("runs").toInt(), 1);
        QCOMPARE(pushed.count(), 0);
    }

    void continerCardsAskForThePosterWidth()
    {
        auto window =
            show("MovieItemsContiner { width: 1070; items: [{id: 4, v_pos: \"p\", name: \"a\", score: \"7\"}] }");
        QVERIFY(window);
        QQuickItem *line = part(window.get());
        QCOMPARE(line->height(), 330.0);
        QQuickItem *image = nullptr;
        // The cards of the line may be created after the window is shown, so the lookup is
        // repeated until one is found. The assignment inside the condition keeps the found item
        // for the next check; the extra parentheses mark it as intended.
        QTRY_VERIFY((image = findItem(line, "posterImage")));
        QCOMPARE(image->property("src").toString(), QStringLiteral("p?w=300"));
    }

    void emptyLineIsAOnePixelStrip_data()
    {
        // A line without cards keeps a height of 1, not 0, both for an explicit empty list and for
        // items left unset.
        QTest::addColumn<QByteArray>("qml");
        QTest::newRow("history") << QByteArray("MovieItems { width: 1070; items: [] }");
        QTest::newRow("titles") << QByteArray("MovieItemsContiner { width: 1070 }");
    }
    void emptyLineIsAOnePixelStrip()
    {
        QFETCH(QByteArray, qml);
        auto window = show(qml);
        QVERIFY(window);
        QCOMPARE(part(window.get())->height(), 1.0);
    }

    void arrowsShowWhileHoveredAndStopAtTheEnds()
    {
        auto window = show("HoverArrowLine { width: 1070; bandHeight: 330; spacing: 16; startAtRight: true;"
                           " model: 12; delegate: Rectangle { width: 165; height: 330 } }");
        QVERIFY(window);
        QQuickItem *line = part(window.get());
        QQuickItem *left = findItem(line, "arrowLeft");
        QQuickItem *right = findItem(line, "arrowRight");
        // The pointer first goes below the band, which ends at 330, so the test starts from a
        // known state without hover. Only then does entering the band prove that hovering brings
        // the arrows up.
        QTest::mouseMove(window.get(), QPoint(500, 600));
        QTRY_VERIFY(!left->isVisible());
        QTest::mouseMove(window.get(), QPoint(500, 150));
        QTRY_VERIFY(line->property("hovered").toBool());
        QVERIFY(left->isVisible() && right->isVisible());
        // The arrows cover 0 to 60 and 1010 to 1070, which is why the clicks below go to x 30 and
        // x 1040, their centres.
        QCOMPARE(left->width(), 60.0);
        QCOMPARE(left->x(), 0.0);
        QCOMPARE(right->x() + right->width(), 1070.0);

        auto *list = findItem(line, "lineList");
        // The move is looked up as a plain QObject because findItem() deals in visual items. A
        // null result would also make the spy below useless, hence the check first.
        auto *move = line->findChild<QObject *>(QStringLiteral("lineMove"));
        QVERIFY(move);
        // Every click runs the move to its end, also one that goes nowhere.
        QSignalSpy moved(move, SIGNAL(finished()));
        const qreal start = list->property("contentX").toReal();
        // Back at the start goes nowhere.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(30, 150));
        QTRY_COMPARE(moved.count(), 1);
        QCOMPARE(list->property("contentX").toReal(), start);
        // Forward moves 300 toward the end of a right-to-left line: to the left.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(1040, 150));
        QTRY_COMPARE(moved.count(), 2);
        QCOMPARE(list->property("contentX").toReal(), start - 300);
        // Twelve cards of 165 with 11 gaps of 16 make 2156, against 1070 in view, so the eleven
        // forward clicks of 300 ask for far more travel than there is. The later ones therefore
        // test the stop at the end.
        for (int i = 0; i < 10; ++i) {
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(1040, 150));
            // Two moves are done before the loop, so the first pass waits for 3 and the last for
            // 12. Waiting each time keeps a click from landing while the previous move still runs.
            QTRY_COMPARE(moved.count(), 3 + i);
        }
        // Stopped at the end: the last card's far edge plus the margin is in view.
        const qreal end = list->property("originX").toReal() - 20;
        // In a right-to-left list the content grows toward smaller x, so originX, the left edge of
        // the content, is the far end. Going 20 beyond it shows the margin too.
        QCOMPARE(list->property("contentX").toReal(), end);

        QTest::mouseMove(window.get(), QPoint(500, 600));
        QTRY_VERIFY(!left->isVisible());
    }

    void headerAllLink_data()
    {
        // A null action leaves the link visible but makes its click do nothing; visibility follows
        // showAll alone in these rows.
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<int>("runs");
        QTest::newRow("with a callback") << QByteArray("function() { runs++ }") << 1;
        QTest::newRow("without one") << QByteArray("null") << 0;
    }
    void headerAllLink()
    {
        QFETCH(QByteArray, action);
        QFETCH(int, runs);
        auto window = show("DiyDevider { property int runs: 0; width: 1070; title: \"قىسىم\"; showAll: true;"
                           " allAction: "
                           + action + "; LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true }");
        QVERIFY(window);
        QQuickItem *header = part(window.get());
        QCOMPARE(header->height(), 70.0);
        QQuickItem *link = findItem(header, "deviderAll");
        QVERIFY(link->isVisible());
        // Right to left: the title at the right, the link at the far (left) end.
        const QPointF linkCentre = link->mapToScene(QPointF(link->width() / 2, link->height() / 2));
        QVERIFY(linkCentre.x() < 535);
        // 535 is the middle of the 1070 wide header. The title's left edge is measured, so the
        // whole title lies in the right half, while the link is judged by its centre.
        QVERIFY(findItem(header, "deviderTitle")->mapToScene(QPointF()).x() > 535);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, linkCentre.toPoint());
        QCOMPARE(header->property("runs").toInt(), runs);
    }

    void singleScrollIgnoresBackAtItsStart()
    {
        auto window = show("DiySingleScroll { width: 600; height: 72; LayoutMirroring.enabled: true;"
                           " LayoutMirroring.childrenInherit: true; model: 20;"
                           " delegate: Rectangle { width: 116; height: 72 } }");
        QVERIFY(window);
        QQuickItem *scroll = part(window.get());
        QQuickItem *row = findItem(scroll, "scrollRow");
        QQuickItem *back = findItem(scroll, "scrollBack");
        QQuickItem *forward = findItem(scroll, "scrollForward");
        // Right to left: back stands at the right.
        QVERIFY(back->mapToScene(QPointF()).x() > forward->mapToScene(QPointF()).x());
        // Where a mirrored row starts is not assumed to be 0. The position is read once and both
        // clicks are compared with it.
        const qreal start = row->property("contentX").toReal();
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
        // Nothing signals that a click was ignored, so the test gives a wrong move time to show
        // before comparing. A waiting comparison would pass at once, as the position is still
        // unchanged.
        QTest::qWait(300);
        QCOMPARE(row->property("contentX").toReal(), start);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          forward->mapToScene(QPointF(forward->width() / 2, forward->height() / 2)).toPoint());
        // Twenty entries of 116 take at least 2320 in a view of 600, so a full step of 200 fits.
        // Forward lowers contentX because the row runs right to left.
        QTRY_COMPARE(row->property("contentX").toReal(), start - 200);
    }

    void horizontalScrollViewTurnsTheWheel()
    {
        auto window = show("SingleScrollView { width: 400; height: 100; horizontal: true;"
                           " Rectangle { width: 2000; height: 80 } }");
        QVERIFY(window);
        QQuickItem *view = part(window.get());
        QCOMPARE(view->property("contentX").toReal(), 0.0);
        // One notch of a vertical wheel, turned down: the angle is -120 in y and 0 in x, with no
        // pixel distance. The view must turn it into a move along x. The event can live on the
        // stack because sendEvent() delivers it before returning and does not take ownership.
        QWheelEvent wheel(QPointF(200, 50), QPointF(200, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &wheel);
        QVERIFY(view->property("contentX").toReal() > 0);
        QCOMPARE(view->property("contentY").toReal(), 0.0);
    }

    void titleBarGoesBack()
    {
        // A route is pushed first so that the back button has something to pop.
        AppRoter::router()->push(QStringLiteral("/movieDetail?id=1"));
        auto window = show("SingleAppBarItem { width: 1070; height: 80; title: \"فىلىم تەپسىلاتى\" }");
        QVERIFY(window);
        QQuickItem *bar = part(window.get());
        QQuickItem *title = findItem(bar, "barTitle");
        QCOMPARE(title->property("text").toString(), QStringLiteral("فىلىم تەپسىلاتى"));
        QCOMPARE(title->property("font").value<QFont>().pixelSize(), 20);
        QQuickItem *back = findItem(bar, "barBack");
        // No mirroring is set here, unlike in the header and scroller tests, and the back button
        // stands left of the title.
        QVERIFY(back->mapToScene(QPointF()).x() < title->mapToScene(QPointF()).x());
        QSignalSpy popped(AppRoter::router(), &AppRoter::popped);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
        QCOMPARE(popped.count(), 1);
    }

    void textScaleIsCappedAtOne_data()
    {
        QTest::addColumn<qreal>("system");
        QTest::addColumn<qreal>("used");
        // The system scale is limited from above only: 1.4 is used as 1.0, while 0.8 passes
        // through unchanged.
        QTest::newRow("larger") << 1.4 << 1.0;
        QTest::newRow("smaller") << 0.8 << 0.8;
    }
    void textScaleIsCappedAtOne()
    {
        QFETCH(qreal, system);
        QFETCH(qreal, used);
        auto window = show("MaxScaleTextWidget { systemTextScale: " + QByteArray::number(system) + " }");
        QVERIFY(window);
        QCOMPARE(part(window.get())->property("textScale").toReal(), used);
    }
};

// Provides main() and runs the private slots in the order they are declared. The class is defined
// in a .cpp file, so its generated meta-object code must be included after it, as the next line
// does.
QTEST_MAIN(TestCards)
#include "tst_cards.moc"
