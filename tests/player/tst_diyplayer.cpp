// The video view: layout by fit, swapping players, and the picture drawn into a real
// window (Xvfb, OpenGL on llvmpipe).
#include "PlayerRecorder.h"
#include "PlayerTestSetup.h"

#include "player/DiyPlayer.h"
#include "player/DiyPlayerController.h"
#include "player/ExtVideo.h"
#include "support/LogCapture.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tamrix;
using namespace tamrix::test;

using Fit = DiyPlayer::Fit;

namespace {

// Upper limit for one poll. The QTRY macros return as soon as their condition holds, so a long
// limit costs time only when a test fails.
constexpr int kWaitMs = 15000;

struct Rgb
{
    int r, g, b;
};

// Loose, because the picture went through YUV and scaling.
bool looksLike(QRgb pixel, Rgb want)
{
    // Each channel may be off by at most 59: for pure red that accepts red from 196 up, and green
    // and blue up to 59. The four colours below differ by 255 in at least one channel, so no pixel
    // can match two of them.
    return qAbs(qRed(pixel) - want.r) < 60 && qAbs(qGreen(pixel) - want.g) < 60 && qAbs(qBlue(pixel) - want.b) < 60;
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kLime{0, 255, 0};
constexpr Rgb kWhite{255, 255, 255};

int countLines(const LogCapture &log, const QString &text)
{
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    return int(std::count_if(log.lines().begin(), log.lines().end(),
                             [&](const QString &line) { return line.contains(text); }));
}

} // namespace

// The tests share one HTTPS server, started before the first test and stopped after the last.
// Those that need a real picture open their own window and delete the view by hand before that
// window goes out of scope.
class TestDiyPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = servePlayerClips(m_server);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { m_server.reset(); }

    void layoutBox_data()
    {
        QTest::addColumn<QSizeF>("space");
        QTest::addColumn<QSizeF>("picture"); // empty: no size received yet
        QTest::addColumn<Fit>("fit");
        QTest::addColumn<QRectF>("box");
        const QSizeF space(400, 300);
        // Without a size the picture counts as 9:16. At full height it is 300 * 9 / 16 = 168.75
        // wide, and the space left over is halved: (400 - 168.75) / 2 = 115.625.
        QTest::newRow("no size, contain: 9 wide, 16 high")
            << space << QSizeF() << Fit::Contain << QRectF(115.625, 0, 168.75, 300);
        QTest::newRow("no size, fill") << space << QSizeF() << Fit::Fill << QRectF(0, 0, 400, 300);
        // Cover takes the full width instead: 400 * 16 / 9 is about 711 high, so the top lies
        // about 206 above the space.
        QTest::newRow("no size, cover") << space << QSizeF() << Fit::Cover
                                        << QRectF(0, (300 - 400 * 16.0 / 9) / 2, 400, 400 * 16.0 / 9);
        // The scales are 400 / 160 = 2.5 and 300 / 96 = 3.125. Contain takes the smaller, giving
        // 400 x 240 with 30 left above and below.
        QTest::newRow("wide, contain") << space << QSizeF(160, 96) << Fit::Contain << QRectF(0, 30, 400, 240);
        QTest::newRow("wide, fill") << space << QSizeF(160, 96) << Fit::Fill << QRectF(0, 0, 400, 300);
        // Cover takes the larger scale, 3.125: 160 becomes 500 wide, so 50 hangs over on each
        // side.
        QTest::newRow("wide, cover") << space << QSizeF(160, 96) << Fit::Cover << QRectF(-50, 0, 500, 300);
        QTest::newRow("tall, contain") << space << QSizeF(90, 160) << Fit::Contain << QRectF(115.625, 0, 168.75, 300);
        // A space with no width gives an empty box, whatever the picture.
        QTest::newRow("no space") << QSizeF(0, 300) << QSizeF(160, 96) << Fit::Contain << QRectF();
    }
    void layoutBox()
    {
        QFETCH(QSizeF, space);
        QFETCH(QSizeF, picture);
        QFETCH(Fit, fit);
        QFETCH(QRectF, box);
        // A default QSizeF is -1 x -1 and so counts as empty, which lets the table say "no size"
        // without an optional column.
        const std::optional<QSizeF> size = picture.isEmpty() ? std::nullopt : std::optional(picture);
        const QRectF got = DiyPlayer::layoutBox(space, size, fit);
        // qFuzzyCompare compares relative to the smaller value and so is of no use against 0.
        // Adding 1 to both sides lets the rows with a 0 edge pass.
        QVERIFY2(
            qFuzzyCompare(got.x() + 1, box.x() + 1) && qFuzzyCompare(got.y() + 1, box.y() + 1)
                && qFuzzyCompare(got.width() + 1, box.width() + 1) && qFuzzyCompare(got.height() + 1, box.height() + 1),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    void fillsItsParentAndFollowsTheFitChannel()
    {
        QQuickItem parent;
        parent.setSize({400, 300});
        // Declared after its parent, so it is destroyed first and takes itself off the parent's
        // child list. In the other order the parent would delete an object on the stack.
        DiyPlayer view(&parent);
        QCOMPARE(view.size(), QSizeF(400, 300));
        QCOMPARE(view.pictureRect(), QRectF(115.625, 0, 168.75, 300));

        view.fitChannel()->push(Fit::Cover);
        QCOMPARE(view.fit(), Fit::Cover);
        QCOMPARE(view.pictureRect().width(), 400.0);
        view.fitChannel()->push(std::nullopt); // nothing counts as contain
        QCOMPARE(view.fit(), Fit::Contain);

        parent.setSize({160, 320});
        QCOMPARE(view.size(), QSizeF(160, 320));
        // Here the width is the limit: at full height the picture would be 320 * 9 / 16 = 180
        // wide, more than 160. So it is 160 wide and about 284 high, with about 18 above and
        // below.
        QCOMPARE(view.pictureRect(), QRectF(0, (320 - 160 * 16.0 / 9) / 2, 160, 160 * 16.0 / 9));
    }

    void replacingDisposesTheOldEngineOnce()
    {
        // The checks below read the log, so the category's debug output is turned on before an
        // engine exists. The rules hold for the whole process, hence the reset at the end of the
        // test.
        QLoggingCategory::setFilterRules(QStringLiteral("tamrix.player.debug=true"));
        LogCapture log(QByteArrayLiteral("tamrix.player"));
        QQuickWindow window;
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        std::unique_ptr<PlayerRecorder> first;
        std::unique_ptr<PlayerRecorder> second;
        // The callback gets the view once its engine exists, so the recorder can connect to it. It
        // has to run before the constructor returns, because the next statement already uses the
        // recorder.
        auto *view = new DiyPlayer(
            clip(QStringLiteral("first")),
            [&](DiyPlayer *p) { first = std::make_unique<PlayerRecorder>(p->controller()->engine()); },
            window.contentItem());
        QTRY_COMPARE_WITH_TIMEOUT(first->count(Heard::Size), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(view->pictureSize(), std::optional(QSizeF(160, 96)), kWaitMs);
        view->fitChannel()->push(Fit::Fill);
        // These pointers turn null when their objects are deleted, which lets the test tell
        // disposed from deleted further down.
        const QPointer<ExtPlayerController> oldEngine = view->controller()->engine();
        const QPointer<ExtVideo> oldVideo = view->video();

        view->replace(clip(QStringLiteral("second")),
                      [&](DiyPlayer *p) { second = std::make_unique<PlayerRecorder>(p->controller()->engine()); });
        // Disposal happens within replace, while the object itself is still there. Its deletion is
        // waited for later.
        QVERIFY(oldEngine && oldEngine->isDisposed());
        // The query in the address tells the two engines apart in the log. One line in all reports
        // a release, and one line in all names the first clip.
        QCOMPARE(countLines(log, QStringLiteral("released engine")), 1);
        QCOMPARE(countLines(log, QStringLiteral("?first")), 1);
        // The fit in force and the last size stay until new values arrive.
        QCOMPARE(view->fit(), Fit::Fill);
        QCOMPARE(view->pictureSize(), std::optional(QSizeF(160, 96)));
        QVERIFY(!view->controller()->engine()->isDisposed());

        // The new engine runs; a fit pushed after the swap takes effect.
        QTRY_COMPARE_WITH_TIMEOUT(second->count(Heard::Initialize), 1, kWaitMs);
        // The last value reads -1 until a playing flag arrives, so the poll also covers the time
        // before the first status event.
        QTRY_COMPARE_WITH_TIMEOUT(second->last(Heard::Playing).value, 1.0, kWaitMs);
        view->fitChannel()->push(Fit::Cover);
        QCOMPARE(view->fit(), Fit::Cover);
        // The window is 320 x 240, so the scales are 2 and 2.5. Cover takes 2.5, which makes 160 x
        // 96 into 400 x 240 with 40 over on each side.
        QCOMPARE(view->pictureRect(), QRectF(-40, 0, 400, 240));
        // The video item itself is moved and sized to the picture's box, so it can reach past the
        // view's edges.
        QCOMPARE(QRectF(view->video()->position(), view->video()->size()), view->pictureRect());
        // The old engine and its picture are deleted while the event loop runs, hence a poll and
        // not a plain check.
        QTRY_VERIFY(!oldEngine && !oldVideo);
        QCOMPARE(first->count(Heard::Initialize), 1);

        // Removing the view disposes the engine it shows, once.
        delete view;
        // Both texts must be in the same line, so other lines that name the clip do not count as a
        // release.
        const auto released = [&](const char *which) {
            return int(std::count_if(log.lines().begin(), log.lines().end(), [which](const QString &line) {
                return line.contains(QLatin1String("released engine")) && line.contains(QLatin1String(which));
            }));
        };
        QCOMPARE(released("first"), 1);
        QCOMPARE(released("second"), 1);
        // Gives a second release time to show up in the log before counting again.
        spin(200);
        QCOMPARE(released("second"), 1);
        QLoggingCategory::setFilterRules({});
    }

    // The clip is red above, blue below; the scene beneath is lime and a white box lies above.
    void drawsThePictureBetweenTheItemsAroundIt()
    {
        QQuickWindow window;
        window.resize(320, 240);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Rectangle { width: 320; height: 240; color: '#00ff00'\n"
                          "  Rectangle { objectName: 'above'; z: 2; x: 140; y: 50; width: 40; height: 20;"
                          " color: 'white' } }",
                          QUrl());
        std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(scene, qPrintable(component.errorString()));
        // This sets only the visual parent. The scene still belongs to the unique_ptr, which is
        // declared after the window and therefore deletes it first.
        scene->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *view = new DiyPlayer(clip(QStringLiteral("picture")), {}, scene.get());
        // Puts the view above the scene's own lime background, which is drawn beneath its
        // children, and below the white box at z 2.
        view->setZ(1);
        PlayerRecorder heard(view->controller()->engine(), PlayerRecorder::Initialize);
        QTRY_COMPARE_WITH_TIMEOUT(heard.count(Heard::Initialize), 1, kWaitMs);

        // Contain: the 160 x 96 picture becomes 320 x 192 at y 24, lime shows above and below.
        QImage image;
        // The comma expression grabs the window anew on each try and keeps the last image for the
        // checks after it. The point (60, 70) is in the upper half, y 24 to 120, and left of the
        // white box, which starts at x 140.
        QTRY_VERIFY_WITH_TIMEOUT((image = window.grabWindow(), looksLike(image.pixel(60, 70), kRed)), kWaitMs);
        QVERIFY(looksLike(image.pixel(160, 170), kBlue));
        // y 8 is above the picture's top edge at 24, and y 232 is below its bottom edge at 216.
        QVERIFY(looksLike(image.pixel(160, 8), kLime));
        QVERIFY(looksLike(image.pixel(160, 232), kLime));
        QVERIFY(looksLike(image.pixel(160, 60), kWhite));

        // Fill: the picture now reaches the window's edges.
        view->fitChannel()->push(Fit::Fill);
        // Stretched to 240 high, the picture changes from red to blue at y 120, so the two points
        // that were lime are now red and blue.
        QTRY_VERIFY_WITH_TIMEOUT((image = window.grabWindow(), looksLike(image.pixel(160, 8), kRed)), kWaitMs);
        QVERIFY(looksLike(image.pixel(160, 232), kBlue));
        QVERIFY(looksLike(image.pixel(160, 60), kWhite));
        delete view;
    }

    // hasFrame tells the page when to stop its loading animation: per player, once its picture is up.
    void hasFrameFollowsTheCurrentPlayersPicture()
    {
        QQuickWindow window;
        window.setColor(Qt::green);
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *view = new DiyPlayer(clip(QStringLiteral("frame-first")), {}, window.contentItem());
        QSignalSpy changed(view, &DiyPlayer::hasFrameChanged);
        QSignalSpy frames(view, &DiyPlayer::firstFrame);
        QSignalSpy videoFrames(view->video(), &ExtVideo::firstFrame);
        // Still false with the spies connected, so the first change cannot have come before them.
        QVERIFY(!view->hasFrame());
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFrame(), kWaitMs);
        QVERIFY(view->video()->hasFrame());
        // The picture is what the window shows by then: red above, not the green beneath.
        QVERIFY(looksLike(window.grabWindow().pixel(60, 70), kRed));
        spin(300); // more frames are drawn, but the first one is told once
        QCOMPARE(videoFrames.count(), 1);
        QCOMPARE(frames.count(), 1);
        QCOMPARE(changed.count(), 1);

        // The old picture's signal is emitted by hand after the swap. That needs replace to leave
        // the item alive, and no event loop runs in between to delete it.
        const QPointer<ExtVideo> oldVideo = view->video();
        view->replace(clip(QStringLiteral("frame-second")));
        QVERIFY(!view->hasFrame());
        // The flag drops within replace, which is the second change: up, down, and up again for
        // the new player makes three, while firstFrame is told only twice.
        QCOMPARE(changed.count(), 2);
        // A late word from the replaced picture does not count for the new player.
        Q_EMIT oldVideo->firstFrame();
        QVERIFY(!view->hasFrame());
        QCOMPARE(frames.count(), 1);

        QTRY_VERIFY_WITH_TIMEOUT(view->hasFrame(), kWaitMs);
        QCOMPARE(frames.count(), 2);
        QCOMPARE(changed.count(), 3);
        delete view;
    }

    void staysTransparentWithoutAFrame()
    {
        LogCapture log(QByteArrayLiteral("tamrix.player"));
        QQuickWindow window;
        // Qt::green is pure 0, 255, 0, the same colour as kLime.
        window.setColor(Qt::green);
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *view = new DiyPlayer(m_server->urlOf(QStringLiteral("no-such-clip.mp4")), {}, window.contentItem());
        // With Fill the view's picture would cover the whole window, so anything drawn without a
        // frame would hide the green at the centre and in the corner.
        view->fitChannel()->push(Fit::Fill);
        QTRY_VERIFY_WITH_TIMEOUT(log.lines().join(u'\n').contains(QLatin1String("cannot play")), kWaitMs);
        const QImage image = window.grabWindow();
        QVERIFY(looksLike(image.pixel(160, 120), kLime));
        QVERIFY(looksLike(image.pixel(10, 10), kLime));
        delete view;
    }

    // The engine and its render context are made before the address is known; the first
    // address then only has to be opened, in that same engine and picture.
    void preparedEngineOpensTheFirstAddress()
    {
        QQuickWindow window;
        window.setColor(Qt::green);
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *view = new DiyPlayer(window.contentItem());
        view->prepare();
        const QPointer<ExtPlayerController> engine = view->controller()->engine();
        const QPointer<ExtVideo> video = view->video();
        QVERIFY(engine && engine->isPrepared());
        // Start times are -1 until their step has happened, so 0 or more means the engine has
        // started, and the -1 for loadfile below means that no address was opened.
        QVERIFY(engine->startTimes().started >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(engine->isSurfaceReady(), kWaitMs);
        view->prepare(); // one is waiting already
        QCOMPARE(view->controller()->engine(), engine.data());
        // Ready and waiting, it loads nothing and tells nothing.
        QCOMPARE(engine->startTimes().loadfile, -1.0);
        QVERIFY(!view->hasFrame());

        std::unique_ptr<PlayerRecorder> heard;
        view->replace(clip(QStringLiteral("prepared")),
                      [&](DiyPlayer *p) { heard = std::make_unique<PlayerRecorder>(p->controller()->engine()); });
        // The waiting engine and picture are taken over and not rebuilt, yet the callback still
        // runs, so a subscriber needs no special case for a prepared view.
        QCOMPARE(view->controller()->engine(), engine.data());
        QCOMPARE(view->video(), video.data());
        QCOMPARE(engine->url(), clip(QStringLiteral("prepared")));
        QVERIFY(!engine->isPrepared());
        QVERIFY(engine->startTimes().loadfile >= 0); // at once: nothing was left to wait for
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFrame(), kWaitMs);
        QVERIFY(looksLike(window.grabWindow().pixel(60, 70), kRed));
        QCOMPARE(heard->count(Heard::Initialize), 1);

        // An engine plays one address: the next one gets an engine of its own.
        engine->open(clip(QStringLiteral("again")));
        // A second open on the same engine is ignored: it keeps its first address.
        QCOMPARE(engine->url(), clip(QStringLiteral("prepared")));
        view->replace(clip(QStringLiteral("next")));
        QVERIFY(view->controller()->engine() != engine.data());
        // Both pointers turn null once the event loop has deleted the used engine and its picture,
        // so the frame waited for next comes from the new engine.
        QTRY_VERIFY_WITH_TIMEOUT(!engine && !video, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFrame(), kWaitMs);
        delete view;
    }

    // No address came (the answer had none): the prepared engine lets go, and shows nothing.
    void preparedEngineWithoutAnAddressLetsGo()
    {
        LogCapture log(QByteArrayLiteral("tamrix.player"));
        QQuickWindow window;
        window.setColor(Qt::green);
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *view = new DiyPlayer(window.contentItem());
        view->prepare();
        // A plain pointer is enough: the engine is read again straight after replace, before the
        // event loop runs.
        ExtPlayerController *engine = view->controller()->engine();
        QTRY_VERIFY_WITH_TIMEOUT(engine->isSurfaceReady(), kWaitMs);
        view->replace(QUrl());
        // An empty address disposes the prepared engine and logs the failure before replace
        // returns, so neither check has to wait.
        QVERIFY(engine->isDisposed());
        QVERIFY(!engine->isPrepared());
        QVERIFY(log.lines().join(u'\n').contains(QLatin1String("cannot play")));
        QVERIFY(looksLike(window.grabWindow().pixel(160, 120), kLime));
        // The page may still play a later address, in a new engine.
        view->replace(clip(QStringLiteral("later")));
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFrame(), kWaitMs);
        delete view;
    }

private:
    // Each tag gives another address for the same file, so a test can tell its players apart by
    // address and in the log while the picture stays the same.
    QUrl clip(const QString &tag) const
    {
        QUrl url = m_server->urlOf(TestClips::fileName(TestClips::Clip::Bars));
        url.setQuery(tag);
        return url;
    }

    std::unique_ptr<StaticHttpsServer> m_server;
};

int main(int argc, char *argv[])
{
    // Has to come before the first window, since Qt Quick settles its graphics API when a window's
    // scene graph starts. QTEST_MAIN leaves no room for such a call, hence the main written out
    // here.
    ExtVideo::useOpenGl();
    QGuiApplication app(argc, argv);
    TestDiyPlayer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_diyplayer.moc"
