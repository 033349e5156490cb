// The facade: forwarding to a real engine, and doing nothing without one.
#include "player/DiyPlayerController.h"
#include "player/ExtPlayerController.h"

#include <QTest>

using namespace tamrix;
using namespace std::chrono_literals;

// The tests with an engine give it an address where no clip is served: volume, speed and disposal
// can be checked without a picture or a test server.
class TestDiyPlayerController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutEngineEverythingIsANoOp()
    {
        DiyPlayerController facade;
        QVERIFY(!facade.engine());
        facade.play();
        facade.pause();
        facade.seekTo(3s);
        facade.seekToSeconds(3);
        facade.setVolume(50);
        facade.setSpeed(2);
        facade.dispose();
        facade.dispose();
        // Without an engine there is no stream to subscribe to.
        int calls = 0;
        // Each subscription returns a handle that tests false when no connection was made.
        QVERIFY(!facade.initialize(this, [&] { ++calls; }));
        QVERIFY(!facade.playerStatus(this, [&](DiyPlayerState) { ++calls; }));
        QVERIFY(!facade.position(this, [&](std::chrono::microseconds) { ++calls; }));
        QVERIFY(!facade.duration(this, [&](std::optional<std::chrono::microseconds>) { ++calls; }));
        QVERIFY(!facade.size(this, [&](QSizeF) { ++calls; }));
        // Lets a queued call run, if there were one, before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }

    // The facade takes percent; the engine a fraction, which it hands to mpv as mpv's percent.
    void volumeReachesTheEngineDividedBy100_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("engine");
        QTest::newRow("full") << 100 << 1.0;
        QTest::newRow("37") << 37 << 0.37;
        QTest::newRow("mute") << 0 << 0.0;
        // Values outside 0 to 100 are clamped: 150 arrives as 1.0 and -5 as 0.0, while 37 is
        // simply divided to 0.37.
        QTest::newRow("above 100 is full") << 150 << 1.0;
        QTest::newRow("below 0 is mute") << -5 << 0.0;
    }
    void volumeReachesTheEngineDividedBy100()
    {
        QFETCH(int, percent);
        QFETCH(double, engine);
        // Nothing listens at the address, so it never plays; mpv takes the volume all the same.
        DiyPlayerController facade(new ExtPlayerController(QUrl(QStringLiteral("https://127.0.0.1:9/none.mp4"))));
        facade.setVolume(percent);
        // The engine's volume is an optional that may still be empty, so it is polled and tested
        // before it is read. The added 1 makes the comparison work for mute, where qFuzzyCompare
        // against 0 would fail.
        QTRY_VERIFY(facade.engine()->volume() && qFuzzyCompare(1 + *facade.engine()->volume(), 1 + engine));
    }

    void speedPassesThrough_data()
    {
        QTest::addColumn<double>("speed");
        QTest::newRow("half") << 0.5;
        QTest::newRow("normal") << 1.0;
        QTest::newRow("one and a half") << 1.5;
        QTest::newRow("double") << 2.0;
    }
    void speedPassesThrough()
    {
        QFETCH(double, speed);
        DiyPlayerController facade(new ExtPlayerController(QUrl(QStringLiteral("https://127.0.0.1:9/none.mp4"))));
        facade.setSpeed(speed);
        // No speed in the table is 0, so this comparison needs no offset.
        QTRY_VERIFY(facade.engine()->speed() && qFuzzyCompare(*facade.engine()->speed(), speed));
    }

    void disposeReachesTheEngine()
    {
        DiyPlayerController facade(new ExtPlayerController(QUrl(QStringLiteral("https://127.0.0.1:9/none.mp4"))));
        QVERIFY(!facade.engine()->isDisposed());
        facade.dispose();
        // Disposal takes effect at once, and the facade still hands out the engine afterwards.
        QVERIFY(facade.engine()->isDisposed());
        // With an engine, too, a second dispose must do no harm.
        facade.dispose();
    }
};

// No test here opens a window, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestDiyPlayerController)
#include "tst_diyplayercontroller.moc"
