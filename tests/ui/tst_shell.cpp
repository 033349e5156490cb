// The main window offscreen: its options, the page stack the router drives, the dialog
// host with its size limits and results, the toast layer, the scale and the first-frame line.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "config/ScreenScale.h"
#include "core/AppState.h"
#include "router/AppRoter.h"
#include "shell/FirstFrameReporter.h"
#include "support/FrameWait.h"
#include "window/ImageActivity.h"
#include "window/Toast.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tamrix::AppRoter;

namespace {

using tamrix::test::findItem;

// Walks up the visual parents, not counting the item itself. The name is compared by its start
// because the engine adds a suffix of its own to the class name of a type written in QML.
bool hasAncestorOfType(QQuickItem *item, const char *typeName)
{
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (QByteArray(p->metaObject()->className()).startsWith(typeName))
            return true;
    return false;
}

} // namespace

// All tests share one window, loaded once. Each must leave it as it found it, above all its size,
// since positions and widths are compared with fixed numbers; the router alone is reset between
// them.
class TestShell : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Owned by the engine as its root object, so it is valid only while m_engine lives.
    QQuickWindow *m_window = nullptr;

    // The stack wraps each routed page in an item that carries it in its "page" property. The main
    // page has no such wrapper, so null means that no routed page is on top.
    QQuickItem *topPage()
    {
        auto *stack = findItem(m_window->contentItem(), QStringLiteral("pageStack"));
        auto *top = stack->property("currentItem").value<QQuickItem *>();
        return top ? top->property("page").value<QQuickItem *>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        tamrix::AppFonts::install();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        tamrix::test::addUiImportPath(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tamrix/Ui/shell/Main.qml")));
        // load() returns nothing; a QML error shows only as an empty list of root objects.
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        // The mouse events and frame waits of the later tests need a window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void init() { AppRoter::router()->reset(); }

    // The window goes with its engine, so m_window must not be used after this.
    void cleanupTestCase() { m_engine.reset(); }

    void windowOptions()
    {
        QCOMPARE(m_window->width(), 1070);
        QCOMPARE(m_window->height(), 720);
        QCOMPARE(m_window->minimumSize(), QSize(1070, 720));
        QCOMPARE(m_window->color(), QColor(Qt::black));
        QVERIFY(m_window->flags() & Qt::FramelessWindowHint);
        // A frameless window has no buttons from the system, so it must bring its own.
        QVERIFY(findItem(m_window->contentItem(), QStringLiteral("windowButton_close")));
        QVERIFY(findItem(m_window->contentItem(), QStringLiteral("windowButton_minimize")));
    }

    void dragStripLetsClicksThrough()
    {
        // A page's control under the drag strip still gets its click.
        QQmlComponent component(m_engine.get());
        // The area spans 500 to 540 across and 5 to 25 down, so the click at (520, 15) hits its
        // middle while lying inside the strip.
        component.setData("import QtQuick\nMouseArea { x: 500; y: 5; width: 40; height: 20; property int clicks: 0;"
                          " onClicked: clicks++ }",
                          QUrl());
        // The pointer stays the owner: setParentItem() only places the area on the screen. It is
        // therefore gone at the end of the test and takes no clicks from the drag tests.
        std::unique_ptr<QQuickItem> area(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY(area);
        area->setParentItem(findItem(m_window->contentItem(), QStringLiteral("pageStack")));
        // The signal is declared in QML and has no C++ member to point at, hence the string form.
        QSignalSpy moved(m_window->findChild<QObject *>(QStringLiteral("dragStrip")), SIGNAL(moveStarted()));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(520, 15));
        QTRY_COMPARE(area->property("clicks").toInt(), 1);
        QCOMPARE(moved.count(), 0);
    }

    void dragInTheTopStripMovesTheWindow_data()
    {
        // The strip is told from the page by the height of the press alone: 12 is inside it, 60
        // below it.
        QTest::addColumn<int>("pressY");
        QTest::addColumn<int>("moves");
        QTest::newRow("in the strip") << 12 << 1;
        QTest::newRow("below it") << 60 << 0;
    }
    void dragInTheTopStripMovesTheWindow()
    {
        QFETCH(int, pressY);
        QFETCH(int, moves);
        QObject *strip = m_window->findChild<QObject *>(QStringLiteral("dragStrip"));
        QVERIFY(strip);
        QSignalSpy moved(strip, SIGNAL(moveStarted()));
        QTest::mousePress(m_window, Qt::LeftButton, {}, QPoint(600, pressY));
        // Two moves, 60 pixels in all, so that the press becomes a drag and not a click. The
        // signal must still come once for the whole drag, not once for each move.
        QTest::mouseMove(m_window, QPoint(620, pressY + 2));
        QTest::mouseMove(m_window, QPoint(660, pressY + 6));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, QPoint(660, pressY + 6));
        QCOMPARE(moved.count(), moves);
    }

    void pagesFollowTheRouter_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("player") << "/player?id=3&curKisimIndex=2"
                                << "playerPage";
        // An empty name means that the name is not checked; the route, the frame around the page
        // and its width still are.
        QTest::newRow("studio list") << "/studioList"
                                     << "";
    }
    void pagesFollowTheRouter()
    {
        QFETCH(QString, route);
        QFETCH(QString, pageName);
        AppRoter *r = AppRoter::router();
        r->push(route);
        // Becomes null when the page is deleted, which is how the release after pop() is seen.
        QPointer<QQuickItem> page = topPage();
        QVERIFY(page);
        QCOMPARE(page->property("route").toString(), route);
        if (!pageName.isEmpty())
            QCOMPARE(page->objectName(), pageName);
        QVERIFY(hasAncestorOfType(page, "UnversalWindow"));
        QCOMPARE(page->width(), 1070.0);
        r->pop();
        QTRY_VERIFY(page.isNull());   // released when popped
        QCOMPARE(topPage(), nullptr); // the main page is the stack's own item
    }

    void detailReplacesDetailAndReleasesIt()
    {
        // Both pages are held by guarded pointers: the second must be a new item, and the first
        // must be destroyed and not merely covered.
        AppRoter *r = AppRoter::router();
        r->showMovieDetail(3);
        QPointer<QQuickItem> first = topPage();
        QVERIFY(first);
        r->showMovieDetail(4);
        QPointer<QQuickItem> second = topPage();
        QVERIFY(second && second != first);
        QCOMPARE(second->property("route").toString(), QStringLiteral("/movieDetail?id=4"));
        // Retried, as the old page may be deleted only once the event loop runs.
        QTRY_VERIFY(first.isNull());
        auto *stack = findItem(m_window->contentItem(), QStringLiteral("pageStack"));
        // The main page and the second detail; a detail pushed on top of the other would make
        // three.
        QCOMPARE(stack->property("depth").toInt(), 2);
    }

    void playerBackButtonPops()
    {
        AppRoter *r = AppRoter::router();
        r->push(QStringLiteral("/player?id=3"));
        QQuickItem *page = topPage();
        QVERIFY(page);
        QQuickItem *back = findItem(page, QStringLiteral("playerBack"));
        QVERIFY(back);
        // Mapped to the scene, whose coordinates are those of the window, so the click finds the
        // button wherever the page puts it.
        const QPointF centre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(r->depth(), 1);
    }

    void dialogsOpenWithinLimitsAndReturnTheirResult_data()
    {
        // The size is the smaller of wish and limit in each direction. The height of 900 is cut to
        // the window's 720 for both kinds; the width of 500 is cut to 368 for the login but kept
        // for the update.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("finishOk");
        QTest::addColumn<QSizeF>("size");
        // The test view asks for 500 × 900; the window is 1070 × 720.
        QTest::newRow("login, ok") << "login" << true << QSizeF(368, 720);
        QTest::newRow("login, dismissed") << "login" << false << QSizeF(368, 720);
        QTest::newRow("update, ok") << "update" << true << QSizeF(500, 720);
    }
    void dialogsOpenWithinLimitsAndReturnTheirResult()
    {
        QFETCH(QString, kind);
        QFETCH(bool, finishOk);
        QFETCH(QSizeF, size);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Probe.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nRectangle { objectName: \"probeDialog\"; implicitWidth: 500; implicitHeight: 900\n"
                   "signal finished(var result) }\n");
        // Closed before the router gets the path, so that the whole text is on disk when the
        // engine reads it. The directory must outlive the dialog, as it removes the file when it
        // goes.
        file.close();
        AppRoter *r = AppRoter::router();
        r->setDialogSourceForTests(kind, QUrl::fromLocalFile(file.fileName()).toString());

        // The future stays open as long as the dialog does and ends with the dialog's result.
        QFuture<std::optional<QString>> f = kind == QLatin1String("login") ? r->showLogin() : r->showUpdate();
        QQuickItem *probe = nullptr;
        // Looked up again until it appears, since the host may need the event loop to build the
        // dialog.
        QTRY_VERIFY((probe = findItem(m_window->contentItem(), QStringLiteral("probeDialog"))));
        QTRY_COMPARE(QSizeF(probe->width(), probe->height()), size);
        QVERIFY(!f.isFinished());
        if (finishOk)
            QMetaObject::invokeMethod(probe, "finished", Q_ARG(QVariant, QVariant(QStringLiteral("ok"))));
        else
            QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(f.isFinished());
        // A dismissal gives an empty optional, so the caller can tell it from any text the dialog
        // returns.
        QCOMPARE(f.result(), finishOk ? std::optional<QString>(QStringLiteral("ok")) : std::nullopt);
        // The result may come before the view has gone, so its removal is waited for separately.
        QTRY_VERIFY(!findItem(m_window->contentItem(), QStringLiteral("probeDialog")));
        QCOMPARE(r->openDialogCount(), 0);
    }

    // The blocked notice gets the server's data and stays whatever the user presses.
    void blockedNoticeHasItsDataAndCannotBeDismissed()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Notice.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The title is bound to dialogArgs.data.title, so it can match only if the host has handed
        // over the server's map under "data".
        file.write("import QtQuick\nRectangle { objectName: \"probeNotice\"; implicitWidth: 300; implicitHeight: 200\n"
                   "property var dialogArgs; property string title: dialogArgs.data.title\n"
                   "signal finished(var result) }\n");
        file.close();
        AppRoter *r = AppRoter::router();
        r->setDialogSourceForTests(QStringLiteral("blackNotice"), QUrl::fromLocalFile(file.fileName()).toString());

        QFuture<std::optional<QString>> f = r->showBlackNotice({{QStringLiteral("title"), QStringLiteral("چەكلەندى")}});
        QQuickItem *probe = nullptr;
        QTRY_VERIFY((probe = findItem(m_window->contentItem(), QStringLiteral("probeNotice"))));
        QCOMPARE(probe->property("title").toString(), QStringLiteral("چەكلەندى"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        // Near the bottom left corner of the window, for a press beside the notice.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, 700));
        // A frame is let through first, so that a dismissal begun by the key or the click would
        // have shown itself before the checks.
        QVERIFY(tamrix::test::waitForNextFrame(m_window));
        QVERIFY(!f.isFinished());
        QVERIFY(findItem(m_window->contentItem(), QStringLiteral("probeNotice")));
        // Only the notice's own signal ends it. Without this the dialog would stay open over the
        // window for the tests that follow.
        QMetaObject::invokeMethod(probe, "finished", Q_ARG(QVariant, QVariant()));
        QTRY_VERIFY(f.isFinished());
        QCOMPARE(r->openDialogCount(), 0);
    }

    void toastShowsAndGoes()
    {
        tamrix::Toast::instance()->show(QStringLiteral("ساقلاندى"), 0.8);
        QQuickItem *bubble = findItem(m_window->contentItem(), QStringLiteral("toast"));
        QQuickItem *text = findItem(m_window->contentItem(), QStringLiteral("toastText"));
        QVERIFY(bubble && text);
        QVERIFY(bubble->isVisible());
        QCOMPARE(text->property("text").toString(), QStringLiteral("ساقلاندى"));
        QCOMPARE(text->property("color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(text->property("font").value<QFont>().pixelSize(), 16);
        // Centred across; 0.8 is nine tenths of the way down.
        const QPointF centre = bubble->mapToScene(QPointF(bubble->width() / 2, 0));
        // Half of the window's 1070.
        QCOMPARE(centre.x(), 535.0);
        // The position runs from -1 at the top to 1 at the bottom, so 0.8 is (0.8 + 1) / 2 = 0.9
        // of the free height. A bubble 40 high would have 680 free and start at 612.
        QCOMPARE(bubble->y(), 0.9 * (720 - bubble->height()));
        QTRY_VERIFY_WITH_TIMEOUT(!bubble->isVisible(), 3000);
    }

    void scaleFollowsTheWindow()
    {
        // Only the width changes: 1605 / 1070 = 1.5. The way back checks that the factor also
        // falls, and restores the width the other tests count on.
        m_window->resize(1605, 720);
        QTRY_COMPARE(tamrix::ScreenScale::instance()->factor(), 1.5);
        m_window->resize(1070, 720);
        QTRY_COMPARE(tamrix::ScreenScale::instance()->factor(), 1.0);
    }

    void firstFrameWaitsForFeedAndPictures()
    {
        // A small window of its own, because the reporter speaks once for a window and the test
        // has to decide when the feed is ready.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nWindow { width: 200; height: 100; visible: true\n"
                          "property bool homeReady: false\n"
                          "Rectangle { anchors.fill: parent; color: \"gray\" } }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QElapsedTimer clock;
        clock.start();
        tamrix::FirstFrameReporter reporter(window, clock);
        QSignalSpy reported(&reporter, &tamrix::FirstFrameReporter::reported);

        // Begun before homeReady is set: the other way round there would be a moment with the feed
        // ready and no picture loading, and the report could come too early. The activity counter
        // is shared, so this needs its matching end() below.
        tamrix::ImageActivity::instance()->begin(); // a picture still loading
        window->setProperty("homeReady", true);
        // A frame with the feed shown and the picture loading: not the first one.
        QVERIFY(tamrix::test::waitForNextFrame(window));
        QCOMPARE(reported.count(), 0);

        tamrix::ImageActivity::instance()->end();
        QTRY_COMPARE(reported.count(), 1);
        QVERIFY(reported.at(0).at(0).toLongLong() >= 0);
        // One more frame with both conditions still met, which must not report again.
        QVERIFY(tamrix::test::waitForNextFrame(window));
        QCOMPARE(reported.count(), 1); // once
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
