// The detail page offscreen against the real reference service: a series with its banner,
// episode chips and sections, the two dialogs, a collection's groups, and the not-found view.
#include "UiTestSupport.h"

#include "core/AppState.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "model/UserModel.h"
#include "router/AppRoter.h"
#include "support/PageView.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace tamrix;
using tamrix::test::centreOf;

namespace {

using tamrix::test::findItem;
using tamrix::test::itemsNamed;
using tamrix::test::visibleTexts;

// The content is placed: no polish pending, the sections below the banner and the
// section headers one under the other.
bool laidOut(QQuickItem *root)
{
    // While a polish is pending, positioners may not have placed their children yet, so scene
    // coordinates read now could still change. Reporting "not laid out" makes the wait in open()
    // poll again.
    if (QQuickTest::qIsPolishScheduled(root->window()))
        return false;
    QQuickItem *content = findItem(root, QStringLiteral("detailContent"));
    // Content that is absent or hidden counts as laid out, because there are no sections to order.
    // The not-found test depends on this: its page keeps detailContent hidden, and without this
    // exit open() would run into its timeout.
    if (!content || !content->isVisible())
        return true;
    QQuickItem *banner = findItem(root, QStringLiteral("detailBanner"));
    QQuickItem *sections = findItem(root, QStringLiteral("detailSections"));
    // Both edges are mapped to the scene because the two items may have different parents. The
    // banner's lower edge is its local point (0, height), and sections starting above it have not
    // been moved into place yet.
    if (sections->mapToScene(QPointF()).y() < banner->mapToScene(QPointF(0, banner->height())).y())
        return false;
    // Starting at -1 lets the first header sit at y 0. The comparison below is strict, since
    // headers that have not been placed share one y: 0, 0 fails, while 0, 240 passes.
    qreal last = -1;
    for (QQuickItem *title : itemsNamed(root, QStringLiteral("deviderTitle"))) {
        if (!title->isVisible())
            continue;
        const qreal y = title->mapToScene(QPointF()).y();
        if (y <= last)
            return false;
        last = y;
    }
    return true;
}

} // namespace

// One PageView is started for the whole class, and each test opens its own window on a route
// through open(). The user and the route stack are process-wide, so init() clears them between
// tests.
class TestMovieDetailPage : public QObject
{
    Q_OBJECT

    test::PageView m_view;

    // Returns a null pointer when the page does not load or its layout has not settled within 5 s.
    // QVERIFY can't be used here because it returns without a value, so callers check the window
    // themselves before touching it.
    std::unique_ptr<QQuickWindow> open(const QString &route)
    {
        auto window = m_view.showPage("MovieDetailPage", route);
        if (!test::PageView::loadedPage(window.get()))
            return {};
        // Nested rows and columns settle over a few polish passes once the content shows.
        if (!QTest::qWaitFor([&window] { return laidOut(window->contentItem()); }, 5000))
            return {};
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_view.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        // One test signs a member in and others push routes. Without this reset the outcome of a
        // test would depend on which one ran before it.
        AppState::reset();
        AppRoter::router()->reset();
    }

    void seriesShowsBannerEpisodesAndSections()
    {
        auto window = open(QStringLiteral("/movieDetail?id=1"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QVERIFY(findItem(root, "detailContent")->isVisible());
        QVERIFY(!findItem(root, "notFound")->isVisible());
        QVERIFY(!findItem(root, "detailLoading")->isVisible());
        QCOMPARE(findItem(root, "barTitle")->property("text").toString(), QStringLiteral("فىلىم تەپسىلاتى"));
        QCOMPARE(findItem(root, "detailName")->property("text").toString(), QStringLiteral("يىپەك يولىدىكى كارۋان"));
        QVERIFY(findItem(root, "playButton")->isVisible());
        QCOMPARE(findItem(root, "playText")->property("text").toString(), QStringLiteral("كۆرىمەن"));
        QCOMPARE(findItem(root, "favouriteText")->property("text").toString(), QStringLiteral("قوشىمەن"));
        // One chip per tag text.
        const QStringList tags =
            findItem(root, "page")->property("model").value<QObject *>()->property("tags").toStringList();
        // Checked before the count below, because an empty tag list would match a page without
        // chips and prove nothing.
        QVERIFY(!tags.isEmpty());
        QCOMPARE(itemsNamed(root, "detailTag").size(), tags.size());
        QVERIFY(findItem(root, "detailRating")->isVisible());

        // Right to left: the poster at the right, the play button right of the favourite.
        QQuickItem *poster = findItem(root, "detailPoster");
        QVERIFY(centreOf(poster).x() > 535);
        QVERIFY(centreOf(findItem(root, "playButton")).x() > centreOf(findItem(root, "favouriteButton")).x());

        // Comparing the whole list pins the order of the headers as well as their number: one more
        // visible header fails just as a wrong order does.
        QCOMPARE(visibleTexts(root, "deviderTitle"), (QStringList{"قىسىم", "ئاكتيورلار", "تەۋسىيە", "توپلام"}));
        QCOMPARE(findItem(root, "episodeSummary")->property("text").toString(), QStringLiteral(" 10 قىسىم تامام"));
        const QStringList chips = visibleTexts(root, "episodeChipText");
        QVERIFY(chips.size() >= 5);
        QCOMPARE(chips.first(), QStringLiteral("1-قىسىم"));
        // The chosen episode (1) has the gold edge, the others not.
        const QList<QQuickItem *> boxes = itemsNamed(root, "episodeChip");
        // The border is a grouped property, an object of its own, so the colour is read in two
        // steps: first the border object, then its color.
        QCOMPARE(boxes.at(0)->property("border").value<QObject *>()->property("color").value<QColor>(),
                 QColor("#F5C618"));
        QVERIFY(boxes.at(1)->property("border").value<QObject *>()->property("color").value<QColor>()
                != QColor("#F5C618"));
        QVERIFY(findItem(root, "collectionBanner")->isVisible());
    }

    void dialogsOpenFromTheBannerAndTheHeader()
    {
        auto window = open(QStringLiteral("/movieDetail?id=1"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QObject *page = findItem(root, "page");
        // findChild walks the QObject tree, so it also finds a dialog that isn't an item. The
        // dialogs' contents are looked up separately, from the window's content item.
        QObject *description = page->findChild<QObject *>(QStringLiteral("descriptionDialog"));
        QObject *episodes = page->findChild<QObject *>(QStringLiteral("episodeDialog"));
        QVERIFY(description && episodes);

        QQuickItem *shortText = findItem(root, "detailDescription");
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(shortText));
        QTRY_VERIFY(description->property("visible").toBool());
        QQuickItem *full = findItem(window->contentItem(), "descriptionFull");
        QVERIFY(full);
        QVERIFY(full->property("text").toString().startsWith(QStringLiteral("    بىر كارۋانباشى")));
        const qreal width = description->property("width").toReal();
        QVERIFY(width >= 400 && width <= 1000);
        QVERIFY(description->property("height").toReal() <= 820);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          centreOf(findItem(window->contentItem(), "descriptionClose")));
        // The dialog has to be gone before the next click, or it could still lie over the header
        // button and take the press.
        QTRY_VERIFY(!description->property("visible").toBool());

        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(findItem(root, "deviderAll")));
        QTRY_VERIFY(episodes->property("visible").toBool());
        // Ten chips match the ten episodes in the page's summary. The count is retried because the
        // grid may create its chips some time after the dialog becomes visible.
        QTRY_COMPARE(visibleTexts(findItem(window->contentItem(), "episodeGrid"), "episodeChipText").size(), 10);
        // The dialog grows to its rows once they are laid out, up to 620.
        QTRY_VERIFY(episodes->property("height").toReal() > 150);
        QVERIFY(episodes->property("height").toReal() <= 620);

        // A chip in the dialog closes it and plays that episode.
        UserModel member;
        member.id = 10001;
        AppState::setCurrentUser(member);
        // The spy has to exist before the click, since it records only signals emitted after its
        // creation.
        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        // The list counts from 0 and episodes from 1, so index 6 is the seventh chip and the route
        // below carries curKisimIndex=7. The search starts at the grid to leave out the page's own
        // chips, which have the same object name.
        QQuickItem *chip = itemsNamed(findItem(window->contentItem(), "episodeGrid"), "episodeChip").at(6);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(chip));
        // Compared without a retry: the route must already have been pushed when the click has
        // been delivered. The dialog may close later, so that check is retried.
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.at(0).at(0).toString(), QStringLiteral("/player?id=1&curKisimIndex=7"));
        QTRY_VERIFY(!episodes->property("visible").toBool());
    }

    void collectionShowsItsGroups()
    {
        auto window = open(QStringLiteral("/movieDetail?id=501&isToplam=1"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QCOMPARE(findItem(root, "detailName")->property("text").toString(), QStringLiteral("يىپەك يولى توپلىمى"));
        QVERIFY(!findItem(root, "playButton")->isVisible());
        QVERIFY(!findItem(root, "detailTagLine")->isVisible());
        QCOMPARE(visibleTexts(root, "deviderTitle"), (QStringList{"تىياتىر", "كىنو"}));
        // The three posters are counted over the whole page, not per group. The count is retried
        // because laidOut() looks only at the banner and the headers, so posters may still be on
        // their way.
        QTRY_COMPARE(visibleTexts(root, "posterName").size(), 3);
    }

    void missingTitleShowsTheNotFoundView()
    {
        // init() has just reset the router, so this entry gives the back button a page to close.
        // The popped signal checked at the end depends on it.
        AppRoter::router()->push(QStringLiteral("/movieDetail?id=0"));
        auto window = open(QStringLiteral("/movieDetail?id=0"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QVERIFY(findItem(root, "notFound")->isVisible());
        QVERIFY(!findItem(root, "detailContent")->isVisible());
        QCOMPARE(findItem(root, "notFoundText")->property("text").toString(), QStringLiteral("بۇ فىلىم تېپىلمىدى"));
        QSignalSpy popped(AppRoter::router(), &AppRoter::popped);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(findItem(root, "notFoundBack")));
        QCOMPARE(popped.count(), 1);
    }
};

// Supplies main() with the application object the windows need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMovieDetailPage)
#include "tst_moviedetailpage.moc"
