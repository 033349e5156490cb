// The user centre in the whole window against the reference service: its loading,
// signed-out and signed-in forms, sign-out redrawing every screen without closing the
// centre, the delete action only with "V" true and an id (and what it does to the token),
// one update check however quickly the row is pressed, and the version line.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "config/AppSession.h"
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/TokenStore.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "model/AppConfigData.h"
#include "router/AppRoter.h"
#include "services/AppConfigModel.h"
#include "support/LogCapture.h"
#include "widgets/dialog/UserContinerModel.h"
#include "window/ImageNetworkFactory.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QTest>

#include <memory>

using namespace tamrix;
using tamrix::test::findItem;

namespace {

const QString textNotSignedIn = QStringLiteral("تېخى كىرمىدىڭىز");
const QString textSignIn = QStringLiteral("چىكىپ كىرىڭ");
const QString memberName = QStringLiteral("سىناق ئەزا");
const QString pathUpdateCheck = QStringLiteral("/api/version/checkUpdateApp");

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

class TestUserCenter : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;
    ImageNetworkFactory m_factory;
    std::unique_ptr<test::LogCapture> m_log;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    QQuickItem *item(const QString &name) { return findItem(m_window->contentItem(), name); }
    bool shown(const QString &name)
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    QString textOf(const QString &name) { return item(name) ? item(name)->property("text").toString() : QString(); }

    void click(const QString &name)
    {
        QVERIFY(QQuickTest::qWaitForPolish(m_window));
        QQuickItem *target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(target));
    }

    int sent(const QString &path) const
    {
        return int(m_log->lines().count(QStringLiteral("----path--:") + path + QStringLiteral("------")));
    }

    UserContinerModel *centre()
    {
        QQuickItem *view = item(QStringLiteral("userCenter"));
        return view ? view->property("controller").value<UserContinerModel *>() : nullptr;
    }

    // Signed in as the member through the client: token stored, user current, tab page told.
    void signInMember()
    {
        QVERIFY(!test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
        auto refresh = UserServer::refreshInfo();
        QVERIFY(test::waitFor(refresh, 20000));
        QVERIFY(refresh.result().has_value());
        QTRY_COMPARE(textOf(QStringLiteral("userName")), memberName);
    }

    // The configuration with the review flag as given (true, false or null).
    void loadConfigWithV(const QJsonValue &v)
    {
        m_env.service.call(QStringLiteral("/dev/config"), {{QStringLiteral("V"), v}});
        bool loaded = false;
        AppConfigModel::instance().reload([&loaded](const QJsonObject &) {
            AppSession::instance()->refresh();
            loaded = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 20000);
    }

    void openCentreAndWait()
    {
        AppRoter::router()->openUserCenter();
        QTRY_VERIFY_WITH_TIMEOUT(centre() && !centre()->loading(), 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AppFonts::install();
        m_log = std::make_unique<test::LogCapture>(QByteArrayLiteral("tamrix."));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->setNetworkAccessManagerFactory(&m_factory);
        test::addUiImportPath(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tamrix/Ui/window/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window && QTest::qWaitForWindowExposed(m_window));
    }

    void init()
    {
        Utile::setToken(std::nullopt);
        EventBus::instance().fire(UserModelChangeEvent(std::nullopt));
        QTRY_COMPARE(textOf(QStringLiteral("userName")), textSignIn);
        m_log->clear();
    }

    void cleanup()
    {
        // Every dialog closed (Escape closes the top one) before the next case.
        for (int i = 0; i < 5 && AppRoter::router()->openDialogCount() > 0; ++i) {
            QTest::keyClick(m_window, Qt::Key_Escape);
            QTest::qWait(0);
        }
        QTRY_COMPARE(AppRoter::router()->openDialogCount(), 0);
        AppState::setCurrentConfig(std::nullopt);
        AppSession::instance()->refresh();
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        m_log.reset();
    }

    void signedOutCentreLoadsThenPromptsSignIn()
    {
        openCentreAndWait();
        // Signed out: the signed-out texts, "كىرىش", no id line, the version line.
        QCOMPARE(textOf(QStringLiteral("userCenterName")), textNotSignedIn);
        QCOMPARE(textOf(QStringLiteral("userCenterStatus")), textSignIn);
        QVERIFY(shown(QStringLiteral("signInButton")));
        QVERIFY(!shown(QStringLiteral("signOutButton")));
        QVERIFY(!shown(QStringLiteral("deleteButton")));
        QVERIFY(!shown(QStringLiteral("uidText")));
        QCOMPARE(textOf(QStringLiteral("versionText")), QStringLiteral("ئەپ نەشىرى: V1.1.19"));

        // The rows lie under the sign-in area: pressing the update row signs in instead.
        QVERIFY(shown(QStringLiteral("signInArea")));
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        click(QStringLiteral("updateRow"));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("login"));
        QCOMPARE(sent(pathUpdateCheck), 0);
    }

    void openingShowsTheSpinnerUntilTheRefreshAnswers()
    {
        AppRoter::router()->openUserCenter();
        QVERIFY(centre());
        QVERIFY(centre()->loading());
        QVERIFY(shown(QStringLiteral("userCenterLoading")));
        QVERIFY(!shown(QStringLiteral("userCenterBody")));
        QTRY_VERIFY_WITH_TIMEOUT(!centre()->loading(), 20000);
        QVERIFY(!shown(QStringLiteral("userCenterLoading")));
        QVERIFY(shown(QStringLiteral("userCenterBody")));
    }

    void signOutRedrawsEveryScreenWithoutClosingTheCentre()
    {
        signInMember();
        // Through the member's picture on the tab page.
        click(QStringLiteral("userView"));
        QTRY_VERIFY_WITH_TIMEOUT(centre() && !centre()->loading(), 20000);
        QCOMPARE(textOf(QStringLiteral("userCenterName")), memberName);
        QCOMPARE(textOf(QStringLiteral("userCenterStatus")), QStringLiteral("مىھمان"));
        QCOMPARE(textOf(QStringLiteral("uidText")), QStringLiteral("UID:(10001)"));
        QVERIFY(!shown(QStringLiteral("signInArea")));
        QVERIFY(!shown(QStringLiteral("signInButton")));
        m_log->clear();

        click(QStringLiteral("signOutButton"));
        QTRY_VERIFY(shown(QStringLiteral("signOutConfirm")));
        QCOMPARE(textOf(QStringLiteral("signOutText")), QStringLiteral("راستىنلا چېكىنەمسىز؟"));
        click(QStringLiteral("signOutConfirm"));

        // No token kept, nobody current.
        QVERIFY(!TokenStore::token().has_value());
        QVERIFY(Utile::getToken().isEmpty());
        QVERIFY(!AppState::currentUser());
        // The tab page, the home feed and the still open centre all follow.
        QTRY_COMPARE(textOf(QStringLiteral("userName")), textSignIn);
        QTRY_VERIFY(m_log->lines().contains(QStringLiteral("event.refresh")));
        QTRY_COMPARE(textOf(QStringLiteral("userCenterName")), textNotSignedIn);
        QVERIFY(shown(QStringLiteral("userCenter")));
        QCOMPARE(AppRoter::router()->openDialogCount(), 1);
        QVERIFY(shown(QStringLiteral("signInButton")));
        QVERIFY(shown(QStringLiteral("signInArea")));
        QVERIFY(!shown(QStringLiteral("uidText")));
        QTRY_VERIFY(!shown(QStringLiteral("signOutConfirm")));
    }

    void deleteIsOfferedOnlyWithVTrueAndAnId_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QJsonValue>("v");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("offered");
        QTest::newRow("V true, signed in") << true << QJsonValue(true) << true << true;
        QTest::newRow("V true, signed out") << true << QJsonValue(true) << false << false;
        QTest::newRow("V false, signed in") << true << QJsonValue(false) << true << false;
        QTest::newRow("V null, signed in") << true << QJsonValue(QJsonValue::Null) << true << false;
        QTest::newRow("no configuration yet, signed in") << false << QJsonValue(true) << true << false;
    }

    void deleteIsOfferedOnlyWithVTrueAndAnId()
    {
        QFETCH(bool, configured);
        QFETCH(QJsonValue, v);
        QFETCH(bool, signedIn);
        QFETCH(bool, offered);
        if (configured)
            loadConfigWithV(v);
        if (signedIn)
            signInMember();
        openCentreAndWait();
        QCOMPARE(shown(QStringLiteral("signOutButton")), signedIn);
        QCOMPARE(shown(QStringLiteral("deleteButton")), offered);
    }

    void deletingTheAccountEndsItsToken()
    {
        loadConfigWithV(true);
        const QString mobile = QStringLiteral("13900000777");
        const QJsonObject answer
            = test::answerOf(UserServer::sendSmsLogin(test::sendSmsCode(m_env.service, mobile), mobile));
        QCOMPARE(test::codeOf(answer), 1);
        const QString token = test::dataOf(answer).value(QLatin1String("token")).toString();
        Utile::setToken(token);
        openCentreAndWait();
        QVERIFY(centre()->hasId());
        const qint64 id = AppState::currentUserId();

        click(QStringLiteral("deleteButton"));
        QTRY_VERIFY(shown(QStringLiteral("deleteAccountConfirm")));
        click(QStringLiteral("deleteAccountConfirm"));
        // The answer is written to the console; nothing else changes here.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_log->lines().cbegin(), m_log->lines().cend(),
                                             [](const QString &line) {
                                                 return line.startsWith(QLatin1String("{\"code\":1"));
                                             }),
                                 20000);
        QVERIFY(shown(QStringLiteral("deleteAccountConfirm")));
        QCOMPARE(AppState::currentUserId(), id);
        QCOMPARE(Utile::getToken(), token);

        // The service no longer knows the token.
        auto refresh = UserServer::refreshInfo();
        QVERIFY(test::waitFor(refresh, 20000));
        QVERIFY(!refresh.result().has_value());
    }

    void twoQuickUpdateChecksSendOneRequest()
    {
        signInMember();
        openCentreAndWait();
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        click(QStringLiteral("updateRow"));
        QVERIFY(centre()->checkingUpdate());
        QVERIFY(shown(QStringLiteral("updateRowBusy")));
        click(QStringLiteral("updateRow"));
        // The client is older than the release: the update dialog, once.
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 20000);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("update"));
        QVERIFY(!centre()->checkingUpdate());
        QVERIFY(!shown(QStringLiteral("updateRowBusy")));
        QCOMPARE(sent(pathUpdateCheck), 1);
    }

    void appViewVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("this build") << 1119 << QStringLiteral("1.1.19");
        QTest::newRow("zero before the last digit") << 2305 << QStringLiteral("2.3.05");
        QTest::newRow("three digits") << 123 << QStringLiteral("1.2.33");
    }

    void appViewVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, shown);
        QCOMPARE(UserContinerModel::appViewVersion(code), shown);
    }
};

QTEST_MAIN(TestUserCenter)
#include "tst_usercenter.moc"
