// The user centre in the whole window against the reference service: its loading,
// signed-out and signed-in forms (also a member without a name), a failed refresh, sign-out
// redrawing every screen without closing the centre, the delete action only with "V" true
// and an id, a deleted account signed out and a refused deletion changing nothing, one
// update check however quickly the row is pressed, the "newest version" toast, a failed
// check leaving the row usable, and the version line.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "config/AppSession.h"
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/TokenStore.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "dialogs/UserContinerModel.h"
#include "model/AppConfigData.h"
#include "router/AppRoter.h"
#include "services/AppConfigModel.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"
#include "window/ImageNetworkFactory.h"
#include "window/Toast.h"

#include <QJsonDocument>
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

namespace {

// Stands in the centre's name line when nobody is signed in, and also for a member without a name,
// so this text alone does not prove that a user is missing.
const QString textNotSignedIn = QStringLiteral("تېخى كىرمىدىڭىز");
// Used in two places: the tab page's "userName" and the centre's "userCenterStatus" show the same
// words when there is no user.
const QString textSignIn = QStringLiteral("چىكىپ كىرىڭ");
const QString memberName = QStringLiteral("سىناق ئەزا");
const QString pathUpdateCheck = QStringLiteral("/api/version/checkUpdateApp");
const QString pathRefresh = QStringLiteral("/api/UserCenter/refreshInfo");
const QString pathDelete = QStringLiteral("/api/UserCenter/deleteAccount");
// Starts like a successful answer with code 1 but ends before the value of "data", so it is not
// valid JSON and the client cannot take the code at its word.
const QByteArray brokenAnswer = QByteArrayLiteral("{\"code\":1,\"data\":");

} // namespace

// One service, one engine and one window serve all cases. init() takes the user away before each
// case, and cleanup() afterwards restores fixed answers, closes dialogs and drops the
// configuration, so no case may count on what an earlier one left. Most cases sign in, fix an
// answer if needed, open the centre, click by object name, and then read the texts, the visible
// items, the controller's flags and the request trace.
class TestUserCenter : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;
    // The engine does not own this factory, it only keeps the pointer. Declared before m_engine,
    // the factory is destroyed after it.
    ImageNetworkFactory m_factory;
    std::unique_ptr<test::LogCapture> m_log;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Owned by the engine as its first root object, so it is valid only between initTestCase() and
    // the engine's reset in cleanupTestCase().
    QQuickWindow *m_window = nullptr;

    // Searches the tree anew on each call instead of keeping pointers, because dialogs and
    // pop-overs come and go during a case. Null when there is no such item.
    QQuickItem *item(const QString &name) { return findItem(m_window->contentItem(), name); }
    // False both for an item that does not exist and for one that is hidden, itself or through a
    // parent. A check with !shown() therefore accepts either state.
    bool shown(const QString &name)
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    // A missing item gives an empty string instead of a crash, so the polling comparisons can
    // start before the item exists.
    QString textOf(const QString &name) { return item(name) ? item(name)->property("text").toString() : QString(); }

    // Sends the press to the window at the middle of the item, not to the item itself, so whatever
    // lies on top there receives it. signedOutCentreLoadsThenPromptsSignIn() relies on this.
    void click(const QString &name)
    {
        // Positions are final only after the pending layout pass. Without the wait, the click
        // could go to where the item was before.
        QVERIFY(QQuickTest::qWaitForPolish(m_window));
        QQuickItem *target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(target));
    }

    // Counts from the captured log, which init() empties, so the number covers the current case
    // only, from its sign-in onwards.
    int sent(const QString &path) const { return test::tracedCount(*m_log, path); }

    // Null as long as the centre is not in the window, which is why the waits test the pointer
    // before they ask for loading().
    UserContinerModel *centre()
    {
        QQuickItem *view = item(QStringLiteral("userCenter"));
        return view ? view->property("controller").value<UserContinerModel *>() : nullptr;
    }

    // Signed in as the member through the client: token stored, user current, tab page told.
    void signInMember()
    {
        QVERIFY(!test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
        // The password sign-in is followed by an explicit refresh, whose result must hold a user.
        // The tab page's name is checked last, as proof that the change has reached the screen.
        auto refresh = UserServer::refreshInfo();
        QVERIFY(test::waitFor(refresh, 20000));
        QVERIFY(refresh.result().has_value());
        QTRY_COMPARE(textOf(QStringLiteral("userName")), memberName);
    }

    // The configuration with the review flag as given (true, false or null).
    void loadConfigWithV(const QJsonValue &v)
    {
        // The flag is changed at the service first, and the client then reloads, so the value
        // takes the same way into the client as any other configuration.
        m_env.service.call(QStringLiteral("/dev/config"), {{QStringLiteral("V"), v}});
        bool loaded = false;
        // The session is refreshed before the flag is set, so a caller that goes on after the wait
        // already finds the new configuration applied there.
        AppConfigModel::instance().reload([&loaded](const QJsonObject &) {
            AppSession::instance()->refresh();
            loaded = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 20000);
    }

    // The endpoint answers exactly this text (null: answers for itself again).
    void fixAnswer(const QString &path, const QJsonValue &body)
    {
        // The body goes out as a JSON string holding the raw answer text, which is how an answer
        // that is not valid JSON can be set up too. The path is noted for cleanup() only once the
        // service has accepted the change.
        QCOMPARE(test::codeOf(m_env.service.call(QStringLiteral("/dev/answer"),
                                                 {{QStringLiteral("path"), path}, {QStringLiteral("body"), body}})),
                 1);
        m_fixed << path;
    }
    // Paths that cleanup() has to hand back to the service. A path may be in it twice, since
    // fixAnswer() adds it on a restoring call as well.
    QStringList m_fixed;

    // A member signed in by SMS code; their token.
    QString signInBySms(const QString &mobile)
    {
        const QJsonObject answer =
            test::answerOf(UserServer::sendSmsLogin(test::sendSmsCode(m_env.service, mobile), mobile));
        // An empty token stands for a failed sign-in, so callers check for that before they go on.
        if (test::codeOf(answer) != 1)
            return {};
        const QString token = test::dataOf(answer).value(QLatin1String("token")).toString();
        // Only the token is stored here and no user is made current. That happens when the centre
        // is opened and its refresh answers, so the user's id can be read only after
        // openCentreAndWait().
        Utile::setToken(token);
        return token;
    }

    // Opening starts a refresh of the user. Texts and buttons are worth checking only when
    // loading() is false again, whether the refresh succeeded or failed.
    void openCentreAndWait()
    {
        AppRoter::router()->openUserCenter();
        QTRY_VERIFY_WITH_TIMEOUT(centre() && !centre()->loading(), 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The service has to run before the window is loaded, since the client may send requests
        // from its first moment.
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AppFonts::install();
        m_log = std::make_unique<test::LogCapture>(QByteArrayLiteral("tamrix."));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // The network factory and the import path must both be set before load(): the engine takes
        // the factory when it first needs a network manager, and Main.qml resolves its imports
        // while loading.
        m_engine->setNetworkAccessManagerFactory(&m_factory);
        test::addUiImportPath(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tamrix/Ui/shell/Main.qml")));
        // load() reports no failure by itself. A QML file that could not be created shows only in
        // an empty list of root objects.
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window && QTest::qWaitForWindowExposed(m_window));
    }

    // Runs before every case and every data row. The token goes first, then the event tells the
    // screens that nobody is current, and the tab page's text shows that they have followed.
    void init()
    {
        Utile::setToken(std::nullopt);
        EventBus::instance().fire(UserModelChangeEvent(std::nullopt));
        QTRY_COMPARE(textOf(QStringLiteral("userName")), textSignIn);
        // Cleared last, so that lines caused by the reset itself are not counted by sent() or
        // found by a search in the log.
        m_log->clear();
    }

    // Runs after failed cases as well, so a fixed answer or an open dialog does not reach the next
    // case.
    void cleanup()
    {
        // The list is moved out first because fixAnswer() appends to m_fixed, which must not
        // change while it is being walked through.
        const QStringList fixed = std::exchange(m_fixed, {});
        for (const QString &path : fixed)
            fixAnswer(path, QJsonValue::Null);
        // Drops what the restoring calls have just added. After
        // failedUpdateCheckLeavesTheRowUsable(), for example, the list held the path twice, both
        // entries were restored, and m_fixed has two entries again at this point.
        m_fixed.clear();
        // Every dialog closed (Escape closes the top one) before the next case.
        for (int i = 0; i < 5 && AppRoter::router()->openDialogCount() > 0; ++i) {
            // Each Escape closes one dialog, and the short wait lets the router handle it before
            // the count is read again. The limit of five keeps a dialog that ignores Escape from
            // looping forever; the comparison below then fails instead.
            QTest::keyClick(m_window, Qt::Key_Escape);
            QTest::qWait(0);
        }
        QTRY_COMPARE(AppRoter::router()->openDialogCount(), 0);
        // Without this, a "V" loaded by one case would still hold in the next, and the "no
        // configuration yet" row could not be tested.
        AppState::setCurrentConfig(std::nullopt);
        AppSession::instance()->refresh();
    }

    void cleanupTestCase()
    {
        // The engine goes first and takes the window with it, while the log capture and the
        // network factory still exist for anything it does on the way out.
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
        // The spy must exist before the click. The second argument of the signal names the dialog
        // that is asked for.
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        click(QStringLiteral("updateRow"));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("login"));
        // No request at all shows that the sign-in area took the press and the row beneath it did
        // not react.
        QCOMPARE(sent(pathUpdateCheck), 0);
    }

    void openingShowsTheSpinnerUntilTheRefreshAnswers()
    {
        // openCentreAndWait() would skip the state tested here. Nothing before the first polling
        // wait runs the event loop, so the answer cannot have been handled yet and the plain
        // checks are enough.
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
        // Signing in may have logged a feed refresh of its own. Emptied here, the log can show
        // "event.refresh" later only because of the sign-out.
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
        // The one dialog left is the centre itself, so signing out has neither closed it nor
        // opened a sign-in dialog on top.
        QCOMPARE(AppRoter::router()->openDialogCount(), 1);
        QVERIFY(shown(QStringLiteral("signInButton")));
        QVERIFY(shown(QStringLiteral("signInArea")));
        QVERIFY(!shown(QStringLiteral("uidText")));
        QTRY_VERIFY(!shown(QStringLiteral("signOutConfirm")));
    }

    // The first row meets all conditions and each other row takes one away: the user, the true
    // flag (once false, once null), or the whole configuration.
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
        // The value of "v" is not used in this row, because the configuration is loaded only when
        // "configured" is true.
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
        // The sign-out button depends on the user alone, so it also confirms that the row reached
        // the intended sign-in state before the delete button is judged.
        QCOMPARE(shown(QStringLiteral("signOutButton")), signedIn);
        QCOMPARE(shown(QStringLiteral("deleteButton")), offered);
    }

    void deletedAccountIsSignedOut()
    {
        loadConfigWithV(true);
        // A number used by this case only, because the account is gone afterwards. The member whom
        // the other cases sign in as must stay.
        const QString token = signInBySms(QStringLiteral("13900000777"));
        QVERIFY(!token.isEmpty());
        openCentreAndWait();
        QVERIFY(centre()->hasId());
        QSignalSpy toasts(Toast::instance(), &Toast::shown);

        click(QStringLiteral("deleteButton"));
        QTRY_VERIFY(shown(QStringLiteral("deleteAccountConfirm")));
        click(QStringLiteral("deleteAccountConfirm"));
        // No second request while the first is out.
        QVERIFY(centre()->deleting());
        QVERIFY(!item(QStringLiteral("deleteAccountConfirm"))->isEnabled());

        // "code" 1: the service's words, and this client signed out as the sign-out button does.
        QTRY_COMPARE_WITH_TIMEOUT(toasts.count(), 1, 20000);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("ئاكونت ئۆچۈرۈلدى"));
        QVERIFY(!TokenStore::token().has_value());
        QVERIFY(Utile::getToken().isEmpty());
        QVERIFY(!AppState::currentUser());
        QTRY_COMPARE(textOf(QStringLiteral("userName")), textSignIn);
        QCOMPARE(textOf(QStringLiteral("userCenterName")), textNotSignedIn);
        QVERIFY(shown(QStringLiteral("signInButton")));
        QVERIFY(!shown(QStringLiteral("deleteButton")));
        QTRY_VERIFY(!shown(QStringLiteral("deleteAccountConfirm")));
        QVERIFY(shown(QStringLiteral("userCenter")));

        // And the service no longer knows the token.
        Utile::setToken(token);
        // The old token was put back so that this request is sent with it. A refresh without a
        // user then shows that the deletion took place at the service and not just in the client.
        auto refresh = UserServer::refreshInfo();
        QVERIFY(test::waitFor(refresh, 20000));
        QVERIFY(!refresh.result().has_value());
        Utile::setToken(std::nullopt);
    }

    void refusedDeletionChangesNothing()
    {
        loadConfigWithV(true);
        const QString token = signInBySms(QStringLiteral("13900000778"));
        QVERIFY(!token.isEmpty());
        openCentreAndWait();
        // Read only now, because the user became current through the refresh on opening. It is
        // compared after the refusal.
        const qint64 id = AppState::currentUserId();
        const QString refusal = QStringLiteral("ھازىر ئۆچۈرگىلى بولمايدۇ");
        // With the answer fixed, the service does not carry out the deletion. Code 0 marks the
        // refusal, and its "msg" must appear unchanged in the toast.
        fixAnswer(pathDelete,
                  QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("code"), 0},
                                                              {QStringLiteral("msg"), refusal},
                                                              {QStringLiteral("data"), QJsonValue::Null}})
                                        .toJson(QJsonDocument::Compact)));
        QSignalSpy toasts(Toast::instance(), &Toast::shown);

        click(QStringLiteral("deleteButton"));
        QTRY_VERIFY(shown(QStringLiteral("deleteAccountConfirm")));
        click(QStringLiteral("deleteAccountConfirm"));
        QVERIFY(!item(QStringLiteral("deleteAccountConfirm"))->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(toasts.count(), 1, 20000);
        QCOMPARE(toasts.at(0).at(0).toString(), refusal);
        // Still signed in, the pop-over still open, its button usable again.
        QTRY_VERIFY(item(QStringLiteral("deleteAccountConfirm"))->isEnabled());
        QVERIFY(!centre()->deleting());
        // Token, id and the controller's hasId() are checked separately, since a sign-out would
        // have to clear each of them.
        QCOMPARE(Utile::getToken(), token);
        QCOMPARE(AppState::currentUserId(), id);
        QVERIFY(shown(QStringLiteral("deleteAccountConfirm")));
        QVERIFY(centre()->hasId());
    }

    void memberWithoutANameShowsSignInTextsAndTheirId()
    {
        // A seeded member who never filled in a name.
        QVERIFY(!signInBySms(QStringLiteral("13800000003")).isEmpty());
        openCentreAndWait();
        // The two texts follow the name, while the buttons, the id line and the sign-in area
        // follow the user. This member has an id but no name, so both kinds show at once.
        QCOMPARE(textOf(QStringLiteral("userCenterName")), textNotSignedIn);
        QCOMPARE(textOf(QStringLiteral("userCenterStatus")), textSignIn);
        QVERIFY(shown(QStringLiteral("signOutButton")));
        QVERIFY(!shown(QStringLiteral("signInButton")));
        QCOMPARE(textOf(QStringLiteral("uidText")), QStringLiteral("UID:(10003)"));
        QVERIFY(shown(QStringLiteral("uidText")));
        // A user is there: no sign-in area over the rows.
        QVERIFY(!shown(QStringLiteral("signInArea")));
    }

    // Two ways to fail: an answer that cannot be parsed, and a well-formed one that reports code
    // 0. Both must end in the same signed-out display.
    void failedRefreshShowsSignedOutAndKeepsTheToken_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("answer breaks off") << QString::fromLatin1(brokenAnswer);
        QTest::newRow("code 0") << QStringLiteral("{\"code\":0,\"msg\":\"x\",\"data\":null}");
    }

    void failedRefreshShowsSignedOutAndKeepsTheToken()
    {
        QFETCH(QString, answer);
        signInMember();
        const QString token = Utile::getToken();
        QVERIFY(!token.isEmpty());
        // Fixed only after signInMember(), which needs a successful refresh of its own. From here
        // on, the refresh made by opening the centre fails.
        fixAnswer(pathRefresh, answer);
        openCentreAndWait();
        QCOMPARE(textOf(QStringLiteral("userCenterName")), textNotSignedIn);
        QCOMPARE(textOf(QStringLiteral("userCenterStatus")), textSignIn);
        QVERIFY(shown(QStringLiteral("signInButton")));
        QVERIFY(!shown(QStringLiteral("signOutButton")));
        QVERIFY(!shown(QStringLiteral("uidText")));
        // The stored token stays for the next try.
        QCOMPARE(Utile::getToken(), token);
        QCOMPARE(TokenStore::token().value_or(QString()), token);
    }

    void newestVersionShowsTheToast()
    {
        signInMember();
        fixAnswer(pathUpdateCheck, QStringLiteral("{\"code\":1,\"msg\":\"\",\"data\":{\"check_update\":false}}"));
        openCentreAndWait();
        QSignalSpy toasts(Toast::instance(), &Toast::shown);
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        click(QStringLiteral("updateRow"));
        QTRY_COMPARE_WITH_TIMEOUT(toasts.count(), 1, 20000);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("ئىشلىتىۋاتقىنىڭىز ئەڭ يېڭى نەشىرى"));
        // Compared as floating-point numbers, where QCOMPARE allows for tiny rounding differences.
        QCOMPARE(toasts.at(0).at(1).toReal(), 0.8);
        QCOMPARE(toasts.at(0).at(2).toInt(), 1500);
        QCOMPARE(asked.count(), 0);
        QVERIFY(!centre()->checkingUpdate());
        QVERIFY(!shown(QStringLiteral("updateRowBusy")));
    }

    void failedUpdateCheckLeavesTheRowUsable()
    {
        signInMember();
        fixAnswer(pathUpdateCheck, QString::fromLatin1(brokenAnswer));
        openCentreAndWait();
        QSignalSpy toasts(Toast::instance(), &Toast::shown);
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        click(QStringLiteral("updateRow"));
        // Checked right after the click without waiting, so the flag has to be set as the request
        // goes out. Otherwise the wait below could pass before the check had even begun.
        QVERIFY(centre()->checkingUpdate());
        QTRY_VERIFY_WITH_TIMEOUT(!centre()->checkingUpdate(), 20000);
        QVERIFY(!shown(QStringLiteral("updateRowBusy")));
        // The log is the only place where the failure shows: neither a toast nor a dialog may
        // appear.
        QVERIFY(m_log->lines().contains(QStringLiteral("update check failed")));
        QCOMPARE(toasts.count(), 0);
        QCOMPARE(asked.count(), 0);

        // The same row again, the service mended: a second request, and the update dialog.
        fixAnswer(pathUpdateCheck, QJsonValue::Null);
        click(QStringLiteral("updateRow"));
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 20000);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("update"));
        // One request from the failed check and one from the repeated press, so the failure did
        // not block the row.
        QCOMPARE(sent(pathUpdateCheck), 2);
    }

    void twoQuickUpdateChecksSendOneRequest()
    {
        signInMember();
        openCentreAndWait();
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        click(QStringLiteral("updateRow"));
        QVERIFY(centre()->checkingUpdate());
        QVERIFY(shown(QStringLiteral("updateRowBusy")));
        // Pressed while checkingUpdate() is still true, so this press must be ignored.
        click(QStringLiteral("updateRow"));
        // The client is older than the release: the update dialog, once.
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 20000);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("update"));
        QVERIFY(!centre()->checkingUpdate());
        QVERIFY(!shown(QStringLiteral("updateRowBusy")));
        // Counted after the dialog has been asked for, when the first check is finished. A second
        // request would have been traced by then.
        QCOMPARE(sent(pathUpdateCheck), 1);
    }

    // The expected texts fit the first digit, the second digit, and then the third and the last
    // digit together: 1119 gives 1, 1 and 19, and 2305 keeps its zero as 05. In 123 the third
    // digit is also the last one, so it appears twice and the text ends in 33.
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
        // This local variable hides the helper shown(), which therefore cannot be called by its
        // plain name in this function.
        QFETCH(QString, shown);
        QCOMPARE(UserContinerModel::appViewVersion(code), shown);
    }
};

// Supplies main() with the application object the window needs. The include after it is required
// because a Q_OBJECT class is defined in this source file itself.
QTEST_MAIN(TestUserCenter)
#include "tst_usercenter.moc"
