// The actor list, the actor page and the studio page offscreen against the real reference
// service: what a new user sees and where a tap leads, the gallery's full-size viewer, and
// the studio's description dialog.
#include "UiTestSupport.h"

#include "../devservice/AccountKit.h"
#include "config/AppSession.h"
#include "core/AppState.h"
#include "model/AppConfigData.h"
#include "router/AppRoter.h"
#include "support/PageView.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace tamrix;
using tamrix::test::centreOf;

namespace {

using tamrix::test::findItem;
using tamrix::test::itemsNamed;

// Narrows a lookup by object name to what a user could hit. An item inside a hidden parent is
// dropped, since isVisible() is the effective state, and so is one still laid out at zero width.
// The order is that of itemsNamed(), which the first() and last() calls below depend on.
QList<QQuickItem *> visibleNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : itemsNamed(root, name)) {
        if (item->isVisible() && item->width() > 0)
            out << item;
    }
    return out;
}

} // namespace

// All tests share one PageView, started once, but each opens a window of its own and drops it at
// the end. Pointers to items found in a window must not outlive it.
class TestPeoplePages : public QObject
{
    Q_OBJECT

    test::PageView m_view;

    // Hands the window to the caller, or null when the page did not load, so each test checks the
    // result before it looks for items.
    std::unique_ptr<QQuickWindow> open(const QByteArray &page, const QString &route)
    {
        auto window = m_view.showPage(page, route, "black");
        if (!test::PageView::loadedPage(window.get()))
            return {};
        return window;
    }

private Q_SLOTS:
    // start() answers with an error text, empty on success. A failure here makes Qt Test skip the
    // test functions rather than run them without a service.
    void initTestCase()
    {
        const QString error = m_view.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Runs before each test function, so no test sees the route or state another left behind. The
    // config goes in after the reset, which therefore cannot wipe it.
    void init()
    {
        AppState::reset();
        AppConfigData config;
        config.V = false;
        AppState::setCurrentConfig(config);
        AppSession::instance()->refresh();
        AppRoter::router()->reset();
    }

    void actorListShowsPortraitsThatOpenTheActor()
    {
        auto window = open("ActorListPage", QStringLiteral("/actorList"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QCOMPARE(findItem(root, "barTitle")->property("text").toString(), QStringLiteral("ئاكتيورلار"));
        QCOMPARE(visibleNamed(root, "chipRow").size(), 2);
        // The tiles are polled for, while the title and the chip rows above must be there as soon
        // as open() returns.
        QTRY_VERIFY(!visibleNamed(root, "actorTile").isEmpty());
        // Right to left: the first actor's tile is the rightmost of the first line.
        QList<QQuickItem *> tiles = visibleNamed(root, "actorTile");
        QQuickItem *first = tiles.first();
        for (QQuickItem *t : tiles) {
            // Tiles whose tops differ by less than a pixel count as one line; lower lines are
            // skipped. The first tile also meets itself here, hence <= and not <.
            if (qAbs(t->mapToScene(QPointF()).y() - first->mapToScene(QPointF()).y()) < 1)
                QVERIFY(t->mapToScene(QPointF()).x() <= first->mapToScene(QPointF()).x());
        }
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(first));
        // Read right after the click, so the tap has to change the route while the event is
        // handled. Only the start of the id is fixed: 601 matches as well as 609.
        QVERIFY(AppRoter::router()->currentRoute().startsWith(QLatin1String("/actorDetail?id=60")));
    }

    // A tap on a chip of the actor list's bar: the service receives the chip's id in the
    // body as the whole number it is.
    void actorChipSendsItsIdAsAWholeNumber()
    {
        auto window = open("ActorListPage", QStringLiteral("/actorList"));
        QVERIFY(window);
        // value(0) gives null for an empty list, which the next check reports; first() would not
        // survive an empty list.
        QQuickItem *row = visibleNamed(window->contentItem(), "chipRow").value(0);
        QVERIFY(row);
        QQuickItem *chip = nullptr;
        QVariantMap data;
        for (QQuickItem *c : itemsNamed(row, "chip")) {
            QVariant v = c->property("modelData");
            // Model data from QML can arrive wrapped in a QJSValue. Without unwrapping, toMap()
            // would give an empty map and the id below would be lost.
            if (v.canConvert<QJSValue>())
                v = v.value<QJSValue>().toVariant();
            data = v.toMap();
            // Passes over the chip that stands for everything. A chip without the key reads as 0
            // and is taken; data then keeps that chip's entry because the loop stops.
            if (data.value("is_all").toInt() != 1) {
                chip = c;
                break;
            }
        }
        QVERIFY(chip);
        const QString path = QStringLiteral("/api/actor/lists");
        // Asks the service anew on each call for the requests it logged on this path, so it can be
        // polled.
        const auto received = [&] {
            return test::dataOf(m_view.service.call(QStringLiteral("/dev/received"), {{QStringLiteral("path"), path}}))
                .value(QLatin1String("list"))
                .toArray();
        };
        // Opening the page may already have used this path, so only a count that grows after the
        // tap shows a request the tap caused.
        const qsizetype before = received().size();
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(chip));
        QTRY_VERIFY_WITH_TIMEOUT(received().size() > before, 20000);
        const QByteArray body = received().last().toObject().value(QLatin1String("body")).toString().toUtf8();
        // Lets Qt write a one-member object and cuts off its braces: a key k with id 7 gives
        // {"k":7}, then "k":7, in the compact form searched for in the body.
        const QByteArray member =
            QJsonDocument(QJsonObject{{data.value("row_key").toString(), data.value("id").toLongLong()}})
                .toJson(QJsonDocument::Compact)
                .mid(1)
                .chopped(1);
        // The comma or brace after the number is part of the match; otherwise an id of 7 would
        // also be found in 70 or 7.5.
        QVERIFY2(body.contains(QByteArray(member + ',')) || body.contains(QByteArray(member + '}')), body.constData());
        QVERIFY2(!body.contains(".0"), body.constData());
    }

    void actorPageTabsAndTheGalleryViewer()
    {
        auto window = open("ActorDetailPage", QStringLiteral("/actorDetail?id=601"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QCOMPARE(findItem(root, "pageTitle")->property("text").toString(), QStringLiteral("ئاكتيورلار ھەققىدە"));
        QVERIFY(!findItem(root, "headerName")->property("text").toString().isEmpty());
        QVERIFY(!findItem(root, "actorLoading")->isVisible());
        const QList<QQuickItem *> tabs = visibleNamed(root, "actorTab");
        QCOMPARE(tabs.size(), 7);
        // The first tab sits at the right and shows its titles.
        QVERIFY(tabs.first()->mapToScene(QPointF()).x() > tabs.last()->mapToScene(QPointF()).x());
        // The first tab's titles must have arrived before the last tab is tapped, so each tab is
        // seen to fill by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!visibleNamed(root, "actorMovieTile").isEmpty(), 20000);

        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(tabs.last()));
        QTRY_VERIFY_WITH_TIMEOUT(!visibleNamed(root, "galleryPicture").isEmpty(), 20000);
        QQuickItem *viewer = findItem(root, "galleryViewer");
        // The viewer item exists from the start and is merely hidden, so its visibility is what
        // tells open from closed.
        QVERIFY(!viewer->isVisible());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(visibleNamed(root, "galleryPicture").first()));
        QTRY_VERIFY(viewer->isVisible());
        QQuickItem *picture = findItem(viewer, "viewerPicture");
        // The one picture tapped, at its full size.
        QCOMPARE(itemsNamed(viewer, "viewerPicture").size(), 1);
        QVERIFY(!picture->property("source").toUrl().toString().contains(QLatin1String("?w=")));
        QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), 1, 20000); // Image.Ready
        // Compared after the Ready status, because an image has no implicit size of its own until
        // it has loaded.
        QCOMPARE(picture->width(), picture->implicitWidth());
        // The wheel zooms in.
        const qreal before = picture->width();
        // An angle delta of 240 is two notches of an ordinary wheel, upwards. The event goes
        // straight to the window, which delivers it to the item at that point.
        QWheelEvent wheel(QPointF(500, 300), window->mapToGlobal(QPoint(500, 300)), {}, QPoint(0, 240), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &wheel);
        QTRY_VERIFY(picture->width() > before);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!viewer->isVisible());
    }

    void studioPageSectionsAndDescription()
    {
        auto window = open("StudioDetailPage", QStringLiteral("/studioDetail?id=701"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QCOMPARE(findItem(root, "pageTitle")->property("text").toString(), QStringLiteral("سىتۇدىيە ھەققىدە"));
        QVERIFY(!visibleNamed(root, "studioSection").isEmpty());
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(findItem(root, "headerText")));
        // The popup lives in the window's overlay.
        QTRY_COMPARE(visibleNamed(window->contentItem(), "dialogText").size(), 1);
        // The description is shown with its first line indented by four spaces.
        QVERIFY(
            visibleNamed(window->contentItem(), "dialogText").first()->property("text").toString().startsWith("    "));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        // A closed popup may keep its items, so the check is that none is visible, not that none
        // exists.
        QTRY_VERIFY(visibleNamed(window->contentItem(), "dialogText").isEmpty());
    }
};

QTEST_MAIN(TestPeoplePages)
#include "tst_peoplepages.moc"
