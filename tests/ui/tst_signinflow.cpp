// Signing in as a user does it, in the whole window against the reference service: the
// tab page's user view opens the dialog; password, SMS after the puzzle, and a scanned QR
// code each sign in, close the dialog and put the member's name on the tab page; a
// blocked account gets the notice over the dialog.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "dialogs/BlackNoticeModel.h"
#include "dialogs/BlockPuzzleCaptchaModel.h"
#include "router/AppRoter.h"
#include "window/ImageNetworkFactory.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace tamrix;
using tamrix::test::centreOf;
using tamrix::test::findItem;

class TestSignInFlow : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;
    ImageNetworkFactory m_factory;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    QQuickItem *item(const QString &name) { return findItem(m_window->contentItem(), name); }
    // Popups live in the window's overlay, which is under the content item too.
    bool shown(const QString &name)
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }

    void click(const QString &name)
    {
        // Where a freshly opened dialog's items end up is known after the window's polish.
        QVERIFY(QQuickTest::qWaitForPolish(m_window));
        QQuickItem *target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(target));
    }

    void type(const QString &box, const QString &text)
    {
        click(box);
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    void openLogin()
    {
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        click(QStringLiteral("userView"));
        QCOMPARE(asked.count(), 1);
        QTRY_VERIFY(shown(QStringLiteral("loginTitle")));
    }

    // The member's name on the tab page, and the member current.
    void verifySignedInAs(qint64 id)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("loginTitle")), 20000);
        QCOMPARE(AppState::currentUserId(), id);
        QVERIFY(!Utile::getToken().isEmpty());
        const QString name = AppState::currentUser()->name.value_or(QString());
        QVERIFY(!name.isEmpty());
        QTRY_COMPARE(item(QStringLiteral("userName"))->property("text").toString(), name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AppFonts::install();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->setNetworkAccessManagerFactory(&m_factory);
        test::addUiImportPath(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tamrix/Ui/shell/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window && QTest::qWaitForWindowExposed(m_window));
    }

    void init()
    {
        // Signed out, as the sign-out button leaves it.
        Utile::setToken(std::nullopt);
        EventBus::instance().fire(UserModelChangeEvent(std::nullopt));
        QVERIFY(!AppState::currentUser());
        // The tab page follows once the event is delivered.
        QTRY_COMPARE(item(QStringLiteral("userName"))->property("text").toString(), QStringLiteral("چىكىپ كىرىڭ"));
    }

    void cleanupTestCase() { m_engine.reset(); }

    void byPassword()
    {
        openLogin();
        click(QStringLiteral("modeButton1"));
        type(QStringLiteral("passwordPhone"), QStringLiteral("13800000001"));
        type(QStringLiteral("passwordInput"), QStringLiteral("tamrix123"));
        click(QStringLiteral("passwordLogin"));
        verifySignedInAs(10001);
    }

    void bySmsAfterThePuzzle()
    {
        openLogin();
        click(QStringLiteral("modeButton2"));
        type(QStringLiteral("smsPhone"), QStringLiteral("13800000002"));
        click(QStringLiteral("smsSend"));

        // The puzzle opens over the dialog; drag the knob onto the gap.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("captchaSlider")), 20000);
        auto *puzzle = item(QStringLiteral("captchaPage"))->property("model").value<BlockPuzzleCaptchaModel *>();
        QVERIFY(puzzle);
        const QJsonObject gap =
            m_env.service.call(QStringLiteral("/dev/captcha/gap"), {{QStringLiteral("token"), puzzle->token()}});
        const int gapX = test::dataOf(gap).value(QLatin1String("x")).toInt(-1);
        QVERIFY(gapX > 0);
        const QPoint grab = centreOf(item(QStringLiteral("captchaKnob")));
        QTest::mousePress(m_window, Qt::LeftButton, {}, grab);
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(m_window, grab + QPoint((gapX - 2) * i / 6, i % 2 ? 4 : -4));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, grab + QPoint(gapX - 2, 0));

        // Solved: the puzzle closes, the code is sent and the countdown runs.
        QTRY_VERIFY_WITH_TIMEOUT(!item(QStringLiteral("captchaPage")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            item(QStringLiteral("smsSendText"))->property("text").toString().endsWith(QStringLiteral(" سېكۇنت")),
            20000);
        const QJsonObject sms = m_env.service.call(QStringLiteral("/dev/sms/last"),
                                                   {{QStringLiteral("mobile"), QStringLiteral("13800000002")}});
        const QString code = test::dataOf(sms).value(QLatin1String("code")).toString();
        QCOMPARE(code.size(), 6);
        type(QStringLiteral("smsCode"), code);
        click(QStringLiteral("smsLogin"));
        verifySignedInAs(10002);
    }

    void byScanningTheQrCode()
    {
        openLogin();
        QTRY_VERIFY_WITH_TIMEOUT(
            shown(QStringLiteral("qrImage")) && item(QStringLiteral("qrImage"))->property("ready").toBool(), 20000);
        // The phone scans the code on screen; the next poll (3 s) signs in.
        const QJsonObject scan = m_env.service.call(QStringLiteral("/dev/qr/scan"),
                                                    {{QStringLiteral("mobile"), QStringLiteral("13800000001")}});
        QCOMPARE(test::codeOf(scan), 1);
        verifySignedInAs(10001);
    }

    void blockedAccountGetsTheNoticeThatQuits()
    {
        openLogin();
        click(QStringLiteral("modeButton1"));
        type(QStringLiteral("passwordPhone"), QStringLiteral("13800000009"));
        type(QStringLiteral("passwordInput"), QStringLiteral("tamrix789"));
        click(QStringLiteral("passwordLogin"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("blackNoticeButton")), 20000);
        QVERIFY(!item(QStringLiteral("blackNoticeTitle"))->property("text").toString().isEmpty());
        QVERIFY(!AppState::currentUser());

        int status = -1;
        BlackNoticeModel::setQuitHandlerForTests([&status](int code) { status = code; });
        click(QStringLiteral("blackNoticeButton"));
        BlackNoticeModel::setQuitHandlerForTests({});
        QCOMPARE(status, 0);
        AppRoter::router()->reset();
    }
};

QTEST_MAIN(TestSignInFlow)
#include "tst_signinflow.moc"
