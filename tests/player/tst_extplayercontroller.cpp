// The engine against real libmpv playing short clips from a loopback HTTPS server.
#include "PlayerRecorder.h"
#include "PlayerTestSetup.h"

#include "player/ExtPlayerController.h"
#include "support/LogCapture.h"

#include <QPointer>
#include <QTcpServer>
#include <QTest>

using namespace tamrix;
using namespace tamrix::test;
using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 15000;
constexpr double kFrame = 1.0 / 25;

} // namespace

class TestExtPlayerController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = servePlayerClips(m_server);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { m_server.reset(); }

    void initializesAndSeeksExactly()
    {
        ExtPlayerController engine(bars());
        PlayerRecorder heard(&engine);
        QTRY_COMPARE_WITH_TIMEOUT(heard.count(Heard::Initialize), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(heard.last(Heard::Playing).value, 1.0, kWaitMs);
        QVERIFY(qAbs(heard.last(Heard::Duration).value - 3.0) < 0.1);

        engine.pause();
        QTRY_COMPARE_WITH_TIMEOUT(heard.last(Heard::Playing).value, 0.0, kWaitMs);
        // The clip has one keyframe: a seek that is not exact would land at 0.
        engine.seekTo(1500ms);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(heard.last(Heard::Position).value - 1.5) <= kFrame, kWaitMs);
        spin(300);
        QVERIFY2(qAbs(heard.last(Heard::Position).value - 1.5) <= kFrame,
                 qPrintable(QString::number(heard.last(Heard::Position).value)));
        QCOMPARE(heard.count(Heard::Initialize), 1);
    }

    void publishesInTheListenersOrder()
    {
        ExtPlayerController engine(bars());
        PlayerRecorder heard(&engine);
        QTRY_VERIFY_WITH_TIMEOUT(heard.count(Heard::Size) == 1 && heard.count(Heard::Position) > 3, kWaitMs);

        // The duration is known when `initialize` arrives, as a page reporting progress needs.
        const int ready = heard.indexOf(Heard::Initialize);
        QVERIFY(ready > 0);
        QVERIFY(heard.indexOf(Heard::Duration) < ready);
        // The first status event is the playing flag, and it says "playing".
        const int firstStatus = heard.indexOf(Heard::Playing);
        QVERIFY(firstStatus > 0);
        QCOMPARE(heard.indexOf(Heard::Completed), -1);
        QCOMPARE(heard.heard[firstStatus].value, 1.0);
        // Within one notification: duration, then the playing flag, then the size.
        const int duration = heard.indexOf(Heard::Duration);
        const int size = heard.indexOf(Heard::Size);
        QVERIFY(duration >= 0 && duration < firstStatus);
        QVERIFY(firstStatus < size);
        QCOMPARE(heard.heard[size].size, QSizeF(160, 96));
        // Positions only move forward while it plays.
        double previous = -1;
        for (const Heard &h : std::as_const(heard.heard)) {
            if (h.kind != Heard::Position)
                continue;
            QVERIFY(h.value > previous);
            previous = h.value;
        }
    }

    void sizeIsPublishedOnce()
    {
        // The picture grows from 160 to 224 wide half way; only the first size goes out.
        ExtPlayerController engine(m_server->urlOf(TestClips::fileName(TestClips::Clip::SizeChange)));
        PlayerRecorder heard(&engine);
        QTRY_COMPARE_WITH_TIMEOUT(heard.count(Heard::Completed), 1, kWaitMs);
        QCOMPARE(heard.count(Heard::Size), 1);
        QCOMPARE(heard.last(Heard::Size).size, QSizeF(160, 96));
    }

    void completesAtTheEndWhilePlaying()
    {
        ExtPlayerController engine(bars());
        PlayerRecorder heard(&engine);
        QTRY_COMPARE_WITH_TIMEOUT(heard.count(Heard::Completed), 1, kWaitMs);

        const int completed = heard.indexOf(Heard::Completed);
        int lastFlag = -1;
        for (int i = 0; i < completed; ++i) {
            if (heard.heard[i].kind == Heard::Playing)
                lastFlag = i;
        }
        QVERIFY(lastFlag >= 0);
        QCOMPARE(heard.heard[lastFlag].value, 1.0); // still playing when it completed
        QVERIFY(heard.last(Heard::Position).value > 3.0 - 3 * kFrame);
        // Then the engine stops at the end, and the end is not announced again.
        QTRY_COMPARE_WITH_TIMEOUT(heard.last(Heard::Playing).value, 0.0, kWaitMs);
        spin(300);
        QCOMPARE(heard.count(Heard::Completed), 1);

        // Back from the end and playing again, it completes once more.
        engine.seekTo(2500ms);
        engine.play();
        QTRY_COMPARE_WITH_TIMEOUT(heard.count(Heard::Completed), 2, kWaitMs);
    }

    void unplayableNeverInitializes_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("empty") << QString();
        QTest::newRow("nothing listens") << QStringLiteral("closed-port");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("certificate of an unknown CA") << QStringLiteral("untrusted");
    }
    void unplayableNeverInitializes()
    {
        QFETCH(QString, where);
        std::unique_ptr<StaticHttpsServer> untrusted;
        QUrl url;
        if (where == QLatin1String("closed-port")) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            url = QUrl(QStringLiteral("https://127.0.0.1:%1/clip.mp4").arg(probe.serverPort()));
        } else if (where == QLatin1String("missing")) {
            url = m_server->urlOf(QStringLiteral("no-such-clip.mp4"));
        } else if (where == QLatin1String("untrusted")) {
            untrusted =
                std::make_unique<StaticHttpsServer>(TestClips::directory(), HttpsTestServer::Certificate::Untrusted);
            QVERIFY(untrusted->start());
            url = untrusted->urlOf(TestClips::fileName(TestClips::Clip::Bars));
        }

        LogCapture log(QByteArrayLiteral("tamrix.player"));
        ExtPlayerController engine(url);
        PlayerRecorder heard(&engine);
        QTRY_VERIFY_WITH_TIMEOUT(log.lines().join(u'\n').contains(QLatin1String("cannot play")), kWaitMs);
        spin(300);
        QCOMPARE(heard.heard.size(), 0);
    }

    void lateSubscriberGetsWhatWasKept()
    {
        ExtPlayerController engine(bars());
        PlayerRecorder early(&engine, PlayerRecorder::Initialize);
        QTRY_COMPARE_WITH_TIMEOUT(early.count(Heard::Initialize), 1, kWaitMs);
        spin(200);

        PlayerRecorder late(&engine, PlayerRecorder::Status | PlayerRecorder::Duration | PlayerRecorder::Size);
        QTRY_COMPARE_WITH_TIMEOUT(late.count(Heard::Size), 1, kWaitMs);
        QCOMPARE(late.heard.first().kind, Heard::Duration);
        QCOMPARE(late.heard.at(1).kind, Heard::Playing);
        QCOMPARE(late.heard.at(1).value, 1.0);
        // Kept in order, so nothing kept is delivered twice or out of turn to a stream.
        QCOMPARE(late.count(Heard::Duration), 1);
    }

    // After dispose nothing arrives, whatever was under way; a second dispose is harmless.
    void disposeIsFinal_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("while playing, twice") << QStringLiteral("playing");
        QTest::newRow("before loading") << QStringLiteral("at once");
        QTest::newRow("inside a subscriber") << QStringLiteral("subscriber");
        QTest::newRow("with events kept for a late subscriber") << QStringLiteral("kept");
    }
    void disposeIsFinal()
    {
        QFETCH(QString, when);
        auto engine = std::make_unique<ExtPlayerController>(bars());
        PlayerRecorder heard(
            engine.get(), when == QLatin1String("kept") ? int(PlayerRecorder::Initialize) : int(PlayerRecorder::All));
        if (when == QLatin1String("subscriber")) {
            connect(engine.get(), &ExtPlayerController::position, engine.get(), [e = engine.get()] { e->dispose(); });
        }
        if (when != QLatin1String("at once"))
            QTRY_COMPARE_WITH_TIMEOUT(heard.count(Heard::Initialize), 1, kWaitMs);
        if (when == QLatin1String("subscriber"))
            QTRY_VERIFY_WITH_TIMEOUT(engine->isDisposed(), kWaitMs);

        engine->dispose();
        engine->dispose();
        QVERIFY(engine->isDisposed());
        const qsizetype before = heard.heard.size();
        if (when == QLatin1String("subscriber")) // the position that disposed it was the last event
            QCOMPARE(heard.heard.last().kind, Heard::Position);
        if (when == QLatin1String("kept"))
            heard.listen(engine.get(), PlayerRecorder::All & ~PlayerRecorder::Initialize);
        // Every operation is now a no-op.
        engine->play();
        engine->seekTo(1s);
        engine->setVolume(0.5);
        engine->setSpeed(2);
        QVERIFY(!engine->volume());
        spin(700);
        QCOMPARE(heard.heard.size(), before);
        engine.reset();
        spin(100);
    }

    // Engines come and go while mpv is busy: no callback may reach one that is gone.
    void manyEnginesComeAndGo()
    {
        std::vector<std::unique_ptr<ExtPlayerController>> engines;
        for (int i = 0; i < 4; ++i)
            engines.push_back(std::make_unique<ExtPlayerController>(bars()));
        QPointer<ExtPlayerController> survivor = engines.back().get();
        PlayerRecorder heard(survivor);
        engines.front().reset(); // destroyed without dispose, before loading finished
        spin(150);
        engines[1].reset();
        QTRY_COMPARE_WITH_TIMEOUT(heard.count(Heard::Initialize), 1, kWaitMs);
        engines[2]->dispose();
        engines.clear();
        spin(300);
        QVERIFY(!survivor);
    }

private:
    QUrl bars() const { return m_server->urlOf(TestClips::fileName(TestClips::Clip::Bars)); }

    std::unique_ptr<StaticHttpsServer> m_server;
};

QTEST_GUILESS_MAIN(TestExtPlayerController)
#include "tst_extplayercontroller.moc"
