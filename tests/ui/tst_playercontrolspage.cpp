// The player's controls used as a viewer does, with real key and mouse events on the real
// page in a window (Xvfb, OpenGL), against the reference service and libmpv: Space pauses
// and plays as the engine reports, Right seeks 15 s on, clicks on the picture hide and show
// the bar, the panels change speed, quality and episode while playback goes on, the mini
// window comes and goes, and the bar hides by itself after 8 seconds. The desktop's media
// controls (MPRIS on a private bus) play, pause and pick a speed.
#include "../platform/PrivateSessionBus.h"
#include "UiTestSupport.h"

#include "devservice/AccountKit.h"
#include "pages/player/MoviePlayerV3Model.h"
#include "pages/player/PlayerControlsModel.h"
#include "player/DiyPlayer.h"
#include "player/DiyPlayerController.h"
#include "player/ExtPlayerController.h"
#include "player/ExtVideo.h"
#include "router/AppRoter.h"
#include "support/PageView.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace tamrix;
using tamrix::test::centreOf;
using tamrix::test::findItem;

namespace {

constexpr int kWaitMs = 20000;

bool near(std::optional<double> value, double want)
{
    return value && qFuzzyCompare(*value, want);
}

} // namespace

class TestPlayerControlsPage : public QObject
{
    Q_OBJECT

    // The page's media keys register here, never on the desktop's own bus.
    test::PrivateSessionBus m_bus;
    test::PageView m_view;
    std::unique_ptr<QQuickWindow> m_window;
    MoviePlayerV3Model *m_model = nullptr;
    PlayerControlsModel *m_controls = nullptr;

    QQuickItem *item(const QString &name) { return findItem(m_window->contentItem(), name); }

    // A click on the item, once the page has settled.
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        // Panels and the bar fade in: wait until the item is fully there.
        const auto settled = [target] {
            for (QQuickItem *i = target->parentItem(); i; i = i->parentItem()) {
                if (i->opacity() < 1)
                    return false;
            }
            return target->isVisible();
        };
        QTRY_VERIFY2(settled(), qPrintable(name));
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(target));
    }

    [[nodiscard]] ExtPlayerController *engine() const
    {
        DiyPlayerController *controller = m_model->playerController();
        return controller ? controller->engine() : nullptr;
    }

    [[nodiscard]] bool playingWithPicture()
    {
        return QTest::qWaitFor(
            [&] {
                return m_controls->isPlaying() && item(QStringLiteral("playerView"))->property("hasFrame").toBool();
            },
            kWaitMs);
    }

    // A call on the private bus from a connection of its own, as a desktop's media keys make it.
    [[nodiscard]] QDBusMessage mprisCall(const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.tamrix"),
                                           QStringLiteral("/org/mpris/MediaPlayer2"), interface, method);
        message.setArguments(args);
        QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
        QDBusPendingCallWatcher watcher(desktop.asyncCall(message));
        if (!watcher.isFinished()) {
            QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
            finished.wait(kWaitMs);
        }
        return watcher.reply();
    }

    [[nodiscard]] QString mprisTitle()
    {
        const QDBusMessage reply =
            mprisCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                      {QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Metadata")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>()).value(QStringLiteral("xesam:title")).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString bus = m_bus.start();
        QVERIFY2(bus.isEmpty(), qPrintable(bus));
        const QString error = m_view.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QString signedIn = test::signInMember(kWaitMs);
        QVERIFY2(signedIn.isEmpty(), qPrintable(signedIn));

        // Episode 2 of a ten-episode series: a 24-second clip.
        const QString route = QStringLiteral("/player?id=1&curKisimIndex=2");
        AppRoter::router()->push(route);
        m_window = m_view.showPage("MoviePlayerV3", route, "black");
        QVERIFY(m_window);
        QQuickItem *page = item(QStringLiteral("page"));
        m_model = page->property("model").value<MoviePlayerV3Model *>();
        m_controls = page->property("controls").value<PlayerControlsModel *>();
        QVERIFY(m_model && m_controls);
        QVERIFY(playingWithPicture());
        // The page took the keyboard.
        QVERIFY(page->hasActiveFocus());
        // The top buttons sit at the right, right to left: the pin outermost.
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        const qreal pinX = item(QStringLiteral("playerPin"))->mapToScene(QPointF()).x();
        QVERIFY2(pinX > 1070 - 30 - 40 - 1, qPrintable(QString::number(pinX)));
        QVERIFY(item(QStringLiteral("playerMini"))->mapToScene(QPointF()).x() < pinX);
        // The bar runs left to right: back 15 s first.
        QVERIFY(item(QStringLiteral("playerBackward"))->mapToScene(QPointF()).x()
                < item(QStringLiteral("playerForward"))->mapToScene(QPointF()).x());
    }

    void cleanupTestCase()
    {
        m_window.reset();
        AppRoter::router()->reset();
    }

    // Every function starts from the same place, whatever ran before it: the full window, the
    // bar shown and staying, normal speed, playing with a picture.
    void init()
    {
        m_controls->setHideDelayForTests(600000);
        if (m_controls->miniMode()) {
            m_controls->leaveMiniMode();
            QTRY_COMPARE(m_window->size(), QSize(1070, 720));
        }
        if (!m_controls->toolBarShown()) {
            click(QStringLiteral("pictureArea"));
            QTRY_VERIFY(m_controls->toolBarShown());
        }
        m_controls->onSpeedPicked(3);
        QTRY_VERIFY_WITH_TIMEOUT(engine() && near(engine()->speed(), 1.0), kWaitMs);
        if (!m_model->isPlaying())
            m_controls->play();
        QVERIFY(playingWithPicture());
    }

    void theBarHidesAfterEightSeconds()
    {
        // The app's own delay: shown by a click, hidden eight seconds later.
        m_controls->setHideDelayForTests(PlayerControlsModel::toolBarHideMs);
        click(QStringLiteral("pictureArea"));
        QTRY_VERIFY(!m_controls->toolBarShown());
        // When the bar came and when it went, as the page says it.
        QElapsedTimer clock;
        clock.start();
        qint64 shownAt = -1;
        qint64 hiddenAt = -1;
        const auto watch = connect(m_controls, &PlayerControlsModel::stateChanged, this, [&] {
            if (m_controls->toolBarShown() && shownAt < 0)
                shownAt = clock.elapsed();
            else if (!m_controls->toolBarShown() && shownAt >= 0 && hiddenAt < 0)
                hiddenAt = clock.elapsed();
        });
        click(QStringLiteral("pictureArea")); // show: the timer starts with it
        QTRY_VERIFY_WITH_TIMEOUT(hiddenAt >= 0, 15000);
        disconnect(watch);
        const qint64 stayed = hiddenAt - shownAt;
        QVERIFY2(stayed >= 7500 && stayed <= 8500, qPrintable(QStringLiteral("the bar stayed %1 ms").arg(stayed)));
        QTRY_VERIFY(!item(QStringLiteral("playerControlBar"))->isVisible());
        QTRY_VERIFY(!item(QStringLiteral("playerTopButtons"))->isVisible());
    }

    void spacePausesAndPlaysAsTheEngineSays()
    {
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isPlaying(), kWaitMs);
        QCOMPARE(item(QStringLiteral("playerPlayPause"))->property("icon").toString(), QStringLiteral("play"));
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isPlaying(), kWaitMs);
        QCOMPARE(item(QStringLiteral("playerPlayPause"))->property("icon").toString(), QStringLiteral("pause"));
    }

    void mediaKeysFromTheDesktop()
    {
        // The desktop shows the title, and its play/pause key acts on the engine.
        QVERIFY(!m_controls->titleName().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(mprisTitle().startsWith(m_controls->titleName()), kWaitMs);
        QVERIFY(m_model->isPlaying());
        const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
        QCOMPARE(mprisCall(player, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isPlaying(), kWaitMs);
        QCOMPARE(mprisCall(player, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isPlaying(), kWaitMs);

        // The desktop's speed control offers the page's range and lands on one of its speeds.
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        const auto read = [&](const QString &name) {
            const QDBusMessage reply = mprisCall(properties, QStringLiteral("Get"), {player, name});
            return reply.arguments().isEmpty() ? QVariant()
                                               : reply.arguments().constFirst().value<QDBusVariant>().variant();
        };
        QCOMPARE(read(QStringLiteral("MinimumRate")), QVariant(0.5));
        QCOMPARE(read(QStringLiteral("MaximumRate")), QVariant(2.0));
        const QDBusMessage set = mprisCall(properties, QStringLiteral("Set"),
                                           {player, QStringLiteral("Rate"), QVariant::fromValue(QDBusVariant(1.3))});
        QVERIFY2(set.type() == QDBusMessage::ReplyMessage, qPrintable(set.errorMessage()));
        QTRY_VERIFY_WITH_TIMEOUT(near(engine()->speed(), 1.25), kWaitMs);
        QCOMPARE(m_controls->speedIndex(), 4);
        QTRY_COMPARE(read(QStringLiteral("Rate")), QVariant(1.25));
    }

    void rightSeeksFifteenSecondsOn()
    {
        // Near the start of the clip again (what a media key's seek does), playing from there.
        m_controls->seekTo(1);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->positionSeconds() >= 2 && m_model->positionSeconds() <= 4, kWaitMs);
        const qint64 from = m_model->positionSeconds();
        QVERIFY(from + 15 < m_model->durationSeconds() - 2);
        QTest::keyClick(m_window.get(), Qt::Key_Right);
        // Playback alone would need 16 s to get there.
        QTRY_VERIFY_WITH_TIMEOUT(m_model->positionSeconds() >= from + 16, 6000);
        QVERIFY(m_model->positionSeconds() <= from + 20);
        QTest::keyClick(m_window.get(), Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(m_model->positionSeconds() <= from + 8, kWaitMs);
    }

    void clicksOnThePictureHideAndShowTheBar()
    {
        QVERIFY(m_controls->toolBarShown());
        click(QStringLiteral("pictureArea"));
        QTRY_VERIFY(!m_controls->toolBarShown());
        QTRY_VERIFY(!item(QStringLiteral("playerControlBar"))->isVisible());
        click(QStringLiteral("pictureArea"));
        QTRY_VERIFY(m_controls->toolBarShown());
        QTRY_COMPARE(item(QStringLiteral("playerControlBar"))->opacity(), 1.0);

        // The bar's play button by mouse.
        click(QStringLiteral("playerPlayPause"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isPlaying(), kWaitMs);
        click(QStringLiteral("playerPlayPause"));
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isPlaying(), kWaitMs);
        // Those clicks were the button's only, not the picture's below it as well: one click
        // on the picture now hides the bar, and the next brings it back.
        click(QStringLiteral("pictureArea"));
        QTRY_VERIFY(!m_controls->toolBarShown());
        click(QStringLiteral("pictureArea"));
        QTRY_VERIFY(m_controls->toolBarShown());
        QVERIFY(m_model->isPlaying());
    }

    void speedQualityAndEpisodeFromThePanels()
    {
        click(QStringLiteral("playerSpeedButton"));
        QTRY_COMPARE(item(QStringLiteral("playerSpeedPanel"))->opacity(), 1.0);
        click(QStringLiteral("playerSpeed_1.5x"));
        QTRY_VERIFY_WITH_TIMEOUT(near(engine()->speed(), 1.5), kWaitMs);
        click(QStringLiteral("playerSpeed_1.0x"));
        QTRY_VERIFY_WITH_TIMEOUT(near(engine()->speed(), 1.0), kWaitMs);
        click(QStringLiteral("playerSpeedButton"));

        ExtPlayerController *before = engine();
        click(QStringLiteral("playerQualityButton"));
        QTRY_COMPARE(item(QStringLiteral("playerQualityPanel"))->opacity(), 1.0);
        click(QStringLiteral("playerQuality_720P"));
        QTRY_VERIFY_WITH_TIMEOUT(engine() != before, kWaitMs);
        QVERIFY(engine()->url().toString().contains(QStringLiteral("/720P/")));
        QCOMPARE(m_model->curQualty(), QStringLiteral("720P"));
        QVERIFY(playingWithPicture());

        before = engine();
        click(QStringLiteral("playerKisimButton"));
        QTRY_COMPARE(item(QStringLiteral("playerKisimPanel"))->opacity(), 1.0);
        click(QStringLiteral("playerKisim_5"));
        QTRY_VERIFY_WITH_TIMEOUT(engine() != before, kWaitMs);
        QCOMPARE(m_model->curKisimIndex(), 5);
        QVERIFY(!m_controls->kisimListShown());
        QVERIFY(playingWithPicture());
    }

    void miniWindowComesAndGoes()
    {
        click(QStringLiteral("playerMini"));
        QTRY_COMPARE(m_window->size(), QSize(300, 200));
        QVERIFY(m_controls->miniMode());
        QTRY_VERIFY(!item(QStringLiteral("playerControlBar"))->isVisible());
        click(QStringLiteral("playerLeaveMini"));
        QTRY_COMPARE(m_window->size(), QSize(1070, 720));
        QVERIFY(!m_controls->miniMode());
        QVERIFY(m_controls->toolBarShown());
        QVERIFY(m_model->isPlaying());
    }
};

int main(int argc, char *argv[])
{
    // The video draws through OpenGL, chosen before the application exists.
    ExtVideo::useOpenGl();
    QGuiApplication app(argc, argv);
    TestPlayerControlsPage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_playercontrolspage.moc"
