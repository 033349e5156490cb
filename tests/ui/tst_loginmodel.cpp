// The sign-in dialog's model against the real reference service: the QR ticket and its
// poll, the start mode by "V", the local input rules, the SMS countdown, SMS and password
// sign-in, the blocked account, and what a destroyed dialog leaves behind.
#include "UiTestSupport.h"

#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/SmsCaptchaEvent.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "dialogs/LoginContinerModel.h"
#include "model/AppConfigData.h"
#include "model/UserModel.h"
#include "router/AppRoter.h"
#include "services/AppConfigModel.h"
#include "services/UserServer.h"
#include "support/BusFlush.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"
#include "window/Toast.h"

#include <QSignalSpy>
#include <QTest>

#include <QTimer>

#include <algorithm>
#include <memory>

using namespace tamrix;

namespace {

// The paths must match the client's trace letter for letter: answered() compares them
// case-sensitively, so "LoginController" in the ticket path and "loginController" in the check
// path have to stay different.
const QString pathQr = QStringLiteral("/tvapi/LoginController/get_qrcode");
const QString pathCheck = QStringLiteral("/tvapi/loginController/checkQrLogin");
const QString pathSendSms = QStringLiteral("/api/LoginV2/sendSmsV2");
const QString pathSmsLogin = QStringLiteral("/api/LoginV2/smsLogin");
const QString pathPassword = QStringLiteral("/api/loginV2/loginByPhone");

// The accounts are known to the service by number. memberMobile with memberPassword signs in as id
// 10001, smsOnlyMobile signs in by SMS code, and blockedMobile leads to the notice dialog instead
// of a sign-in.
const QString memberMobile = QStringLiteral("13800000001");
const QString memberPassword = QStringLiteral("tamrix123");
const QString smsOnlyMobile = QStringLiteral("13800000003");
const QString blockedMobile = QStringLiteral("13800000009");

// Texts the model shows by itself: the send button's label when no countdown runs, and the two
// toasts that answer a captcha event without sending anything to the service.
const QString textSend = QStringLiteral("يوللايمەن");
const QString textWaitCountdown = QStringLiteral("تەتۈر ساناق توشقاندىن كېيىن قايتا سىناڭ");
const QString textCaptchaAgain = QStringLiteral("قايتا سىناڭ! (201)");

// Every UserModelChangeEvent on the bus while it lives.
class SignInWitness : public QObject
{
public:
    // Only events delivered after construction are recorded, so a test builds the witness before
    // the action it watches. The class has no signals or slots of its own and therefore needs no
    // Q_OBJECT.
    SignInWitness()
    {
        EventBus::instance().on<UserModelChangeEvent>(
            this, [this](const UserModelChangeEvent &event) { users << event.user; });
    }
    // An event without a user is kept as an empty optional. An isEmpty() check thus fails on any
    // user change at all, not just on a sign-in.
    QList<std::optional<UserModel>> users;
};

// Reads the arguments recorded from Toast::shown: 0 is the text, 1 the vertical position. A
// misplaced message is marked in its text, so "x" shown at 0.5 becomes "(not at 0.7) x" and the
// caller's comparison fails with the cause in view.
QStringList toastTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const auto &args : spy) {
        // Every message of the dialog sits low in the window.
        if (args.at(1).toReal() != 0.7)
            texts << QStringLiteral("(not at 0.7) ") + args.at(0).toString();
        else
            texts << args.at(0).toString();
    }
    return texts;
}

// A null string leaves its key out, while an empty one inserts the key with an empty value. The
// rows "no token" and "empty token" depend on that difference.
SmsCaptchaEvent captchaEvent(const QString &token, const QString &pointJson)
{
    SmsCaptchaEvent event;
    if (!token.isNull())
        event.answer.insert(QStringLiteral("token"), token);
    if (!pointJson.isNull())
        event.answer.insert(QStringLiteral("pointJson"), pointJson);
    // Present in every event, so even the one without token and pointJson carries a non-empty
    // answer.
    event.answer.insert(QStringLiteral("captchaType"), QStringLiteral("blockPuzzle"));
    return event;
}

} // namespace

// The service and the log capture are shared by all test functions. init() resets the client's
// state before each data row, but what a hook changed in the service stays, so a test that depends
// on service state sets it itself.
class TestLoginModel : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;
    // Null until initTestCase() has run, and sent() and answered() dereference it without a check.
    // init() empties it, so their counts start at zero for each data row.
    std::unique_ptr<test::LogCapture> m_log;

    // Requests the client traced to a path so far.
    int sent(const QString &path) const { return test::tracedCount(*m_log, path); }

    // Answers the client traced to a path so far.
    int answered(const QString &path) const
    {
        // An answer's line starts with "[", the path and ", ". Including the separator keeps a
        // longer path with the same beginning from being counted.
        const QString head = QStringLiteral("[") + path + QStringLiteral(", ");
        return int(std::count_if(m_log->lines().cbegin(), m_log->lines().cend(),
                                 [&head](const QString &line) { return line.startsWith(head); }));
    }

    // Every check sent has had its answer, the bus has delivered what that caused, and a
    // timer of the poll's own interval started now has fired: a poll timer started before
    // it would have fired first and traced its check.
    [[nodiscard]] bool pollSettled(int pollMs)
    {
        // The comparison is >= and not ==, because the answer to a request traced before the log
        // was last cleared can push the answers above the requests.
        if (!QTest::qWaitFor([this] { return answered(pathCheck) >= sent(pathCheck); }, 20000))
            return false;
        if (!test::flushEventBus())
            return false;
        QTimer period;
        period.setSingleShot(true);
        QSignalSpy fired(&period, &QTimer::timeout);
        period.start(pollMs);
        // wait() runs the event loop, which gives a leftover poll timer its chance to fire. The
        // interval passed in has to stay below 20000 ms, or this returns false even when polling
        // has stopped.
        return fired.wait(20000);
    }

    // A model in the QR mode whose ticket has arrived, polling every `pollMs`.
    std::unique_ptr<LoginContinerModel> withTicket(int pollMs)
    {
        // Relies on init() having removed the configuration: without "V" the model starts in QR
        // mode and asks for a ticket at once. After loadConfigWithV(true) no ticket would come and
        // the caller would get a null pointer.
        auto model = std::make_unique<LoginContinerModel>();
        // Set before the event loop runs again, so the ticket's answer cannot have been handled
        // yet and the first poll already uses the short interval.
        model->setPollIntervalForTests(pollMs);
        if (!QTest::qWaitFor([&] { return !model->qrId().isEmpty(); }, 20000))
            return {};
        return model;
    }

    // Plays the part of the phone or the operator: it changes the service's state without the
    // model being told. The service's reply is the return value, so the change is in place when
    // the caller's next line runs.
    QJsonObject hook(const QString &path, const QJsonObject &body) { return m_env.service.call(path, body); }

    // Loads the configuration with "V" as given (a null value: absent).
    bool loadConfigWithV(const QJsonValue &v)
    {
        // Two steps are needed: the hook changes what the service will answer, and the reload
        // brings it to the client. The model picks its mode while it is constructed, so a test
        // calls this before building one.
        hook(QStringLiteral("/dev/config"), {{QStringLiteral("V"), v}});
        bool loaded = false;
        AppConfigModel::instance().reload([&loaded](const QJsonObject &) { loaded = true; });
        return QTest::qWaitFor([&] { return loaded; }, 20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // start() returns an error text that is empty on success. A failure here makes QTest skip
        // all the test functions instead of letting each run into its timeouts.
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_log = std::make_unique<test::LogCapture>(QByteArrayLiteral("tamrix.http"));
    }

    // QTest calls this before every data row, not just once per test function, so no row sees the
    // token, user or requests of the row before.
    void init()
    {
        Utile::setToken(std::nullopt);
        AppState::setCurrentUser(std::nullopt);
        // Without a configuration "V" counts as absent, which is what makes a new model start in
        // QR mode.
        AppState::setCurrentConfig(std::nullopt);
        AppRoter::router()->reset();
        // These are the two dialog names the tests expect to find in dialogRequested.
        AppRoter::router()->setDialogBuilt(QStringLiteral("smsCaptcha"), true);
        AppRoter::router()->setDialogBuilt(QStringLiteral("blackNotice"), true);
        // Cleared last, so nothing that the resets above may trace is counted in the test.
        m_log->clear();
    }

    void cleanupTestCase()
    {
        AppRoter::router()->reset();
        m_log.reset();
    }

    void qrKeepsPollingUntilTheTicketIsScanned()
    {
        SignInWitness witness;
        // Fifty milliseconds between checks makes several polls fit into a short test.
        auto model = withTicket(50);
        QVERIFY(model);
        QSignalSpy signedIn(model.get(), &LoginContinerModel::signedIn);
        QVERIFY(model->qrImageUrl().contains(model->qrId()));

        // Not scanned yet: one check after another.
        QTRY_VERIFY_WITH_TIMEOUT(sent(pathCheck) >= 4, 20000);
        // Four checks prove that the poll is renewed after each "not scanned" answer; a single
        // check that was never repeated would stop at one.
        QVERIFY(model->polling());
        QCOMPARE(signedIn.count(), 0);

        const QJsonObject scan =
            hook(QStringLiteral("/dev/qr/scan"),
                 {{QStringLiteral("uniq_id"), model->qrId()}, {QStringLiteral("mobile"), memberMobile}});
        QCOMPARE(test::codeOf(scan), 1);
        QTRY_COMPARE_WITH_TIMEOUT(signedIn.count(), 1, 20000);
        // Retried rather than compared at once, because the user change travels over the event bus
        // and may be delivered after signedIn.
        QTRY_COMPARE(witness.users.size(), 1);
        QVERIFY(witness.users.at(0).has_value());
        QCOMPARE(witness.users.at(0)->id, std::optional<qint64>(10001));
        QVERIFY(AppState::isSignedIn());
        QVERIFY(!Utile::getToken().isEmpty());
        // The user on the bus must carry the same token that was stored, or listeners and later
        // requests would work with different sessions.
        QCOMPARE(witness.users.at(0)->token, std::optional<QString>(Utile::getToken()));

        // Signed in: the poll is over.
        QVERIFY(!model->polling());
        // The count is taken first, then a full poll interval is allowed to pass. Only an
        // unchanged count after that shows that no timer was left running.
        const int checks = sent(pathCheck);
        QVERIFY(pollSettled(model->pollInterval()));
        QCOMPARE(sent(pathCheck), checks);
    }

    // The three ways a poll ends without a sign-in. They differ in what the user gets to see: a
    // toast, nothing, or the notice dialog, and no row expects both a toast and the notice.
    void qrPollEnds_data()
    {
        QTest::addColumn<QString>("hookPath");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("decline");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<bool>("notice");

        QTest::newRow("declined on the phone (8): its message")
            << "/dev/qr/scan" << memberMobile << true << QStringList{QStringLiteral("تېلېفوندا كىرىش رەت قىلىندى")}
            << false;
        // The empty mobile keeps that key out of the hook's body: a ticket expires by its id
        // alone, with no phone involved.
        QTest::newRow("expired (3): silently") << "/dev/qr/expire" << QString() << false << QStringList() << false;
        QTest::newRow("blocked account (-7): the notice")
            << "/dev/qr/scan" << blockedMobile << false << QStringList() << true;
    }

    void qrPollEnds()
    {
        QFETCH(QString, hookPath);
        QFETCH(QString, mobile);
        QFETCH(bool, decline);
        QFETCH(QStringList, toasts);
        QFETCH(bool, notice);

        SignInWitness witness;
        // The spies on the shared toast and router are set before the model exists, so nothing it
        // causes can be missed.
        QSignalSpy toasted(Toast::instance(), &Toast::shown);
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        auto model = withTicket(50);
        QVERIFY(model);
        QSignalSpy signedIn(model.get(), &LoginContinerModel::signedIn);

        QJsonObject body{{QStringLiteral("uniq_id"), model->qrId()}};
        if (!mobile.isEmpty())
            body.insert(QStringLiteral("mobile"), mobile);
        if (decline)
            body.insert(QStringLiteral("decline"), true);
        QCOMPARE(test::codeOf(hook(hookPath, body)), 1);

        // polling() turning false is the one sign all three endings share, so the test waits for
        // it and not for a toast or a dialog.
        QTRY_VERIFY_WITH_TIMEOUT(!model->polling(), 20000);
        const int checks = sent(pathCheck);
        QVERIFY(pollSettled(model->pollInterval()));
        QCOMPARE(sent(pathCheck), checks);
        // Compared without a retry, because pollSettled() has already flushed the bus. That also
        // makes the empty list for the expired ticket meaningful.
        QCOMPARE(toastTexts(toasted), toasts);
        QCOMPARE(signedIn.count(), 0);
        QVERIFY(witness.users.isEmpty());
        if (notice) {
            QCOMPARE(asked.count(), 1);
            // dialogRequested carries the dialog's id first and its name second. The id is the key
            // for dialogArgs(), whose "data" entry holds the texts for the notice.
            QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("blackNotice"));
            const QVariantMap data =
                AppRoter::router()->dialogArgs(asked.at(0).at(0).toInt()).value(QStringLiteral("data")).toMap();
            QVERIFY(!data.value(QStringLiteral("title")).toString().isEmpty());
            QVERIFY(!data.value(QStringLiteral("btn_text")).toString().isEmpty());
        } else {
            QCOMPARE(asked.count(), 0);
        }
    }

    // Leaving the QR mode keeps the ticket and its poll alive, so a scan would still count while
    // the user looks at another mode. Coming back to it drops the ticket and asks for a new one.
    void qrPollingSurvivesOtherModesAndTheQrModeStartsOver()
    {
        auto model = withTicket(50);
        QVERIFY(model);
        const QString first = model->qrId();

        model->chooseMode(LoginContinerModel::SmsMode);
        QCOMPARE(model->mode(), int(LoginContinerModel::SmsMode));
        const int checks = sent(pathCheck);
        // Three more checks after the switch show that the poll is still being renewed, beyond a
        // check that was already due when the mode changed.
        QTRY_VERIFY_WITH_TIMEOUT(sent(pathCheck) >= checks + 3, 20000);
        QCOMPARE(model->qrId(), first);
        // Exactly one ticket request since init() cleared the log: switching to SMS mode must not
        // cause another.
        QCOMPARE(sent(pathQr), 1);

        // The same mode again changes nothing.
        model->chooseMode(LoginContinerModel::SmsMode);
        QCOMPARE(sent(pathQr), 1);

        model->chooseMode(LoginContinerModel::QrMode);
        // The id may be empty between the two tickets, so being different from the first is not
        // enough to show that the new one has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!model->qrId().isEmpty() && model->qrId() != first, 20000);
        QCOMPARE(sent(pathQr), 2);
        const int afterSwitch = sent(pathCheck);
        QTRY_VERIFY_WITH_TIMEOUT(sent(pathCheck) >= afterSwitch + 3, 20000);
        QVERIFY(model->polling());

        // The new ticket must work to the end, not merely be polled: scanning it has to sign the
        // user in.
        QSignalSpy signedIn(model.get(), &LoginContinerModel::signedIn);
        QCOMPARE(
            test::codeOf(hook(QStringLiteral("/dev/qr/scan"),
                              {{QStringLiteral("uniq_id"), model->qrId()}, {QStringLiteral("mobile"), memberMobile}})),
            1);
        QTRY_COMPARE_WITH_TIMEOUT(signedIn.count(), 1, 20000);
    }

    // Both results would end the polling if the model applied them to the current ticket, and the
    // declined one would show a toast as well.
    void anOldTicketsAnswerIsIgnored_data()
    {
        QTest::addColumn<QString>("hookPath");
        QTest::addColumn<bool>("decline");

        QTest::newRow("old ticket expired") << "/dev/qr/expire" << false;
        QTest::newRow("old ticket declined") << "/dev/qr/scan" << true;
    }

    // The user chooses QR again while a check of the old ticket is on its way; what the
    // phone did with the old ticket must neither show nor end the new ticket's polling.
    void anOldTicketsAnswerIsIgnored()
    {
        QFETCH(QString, hookPath);
        QFETCH(bool, decline);

        // Built here and not by withTicket(), since that returns only after the ticket has arrived
        // and the handlers below must be connected before then.
        LoginContinerModel model;
        model.setPollIntervalForTests(50);
        QSignalSpy toasted(Toast::instance(), &Toast::shown);
        QString first;
        bool switched = false;
        // Settled on the phone before the first check goes out.
        connect(&model, &LoginContinerModel::qrChanged, this, [&] {
            // Acts once, on the first ticket that has an id. The signal may also come with an
            // empty id, and the second ticket must not be settled.
            if (!first.isEmpty() || model.qrId().isEmpty())
                return;
            first = model.qrId();
            QJsonObject body{{QStringLiteral("uniq_id"), first}};
            if (decline) {
                body.insert(QStringLiteral("mobile"), memberMobile);
                body.insert(QStringLiteral("decline"), true);
            }
            hook(hookPath, body);
        });
        // The first check has just been sent.
        connect(&model, &LoginContinerModel::pollingChanged, this, [&] {
            if (switched || !model.polling() || model.qrId() != first)
                return;
            // Set before the mode changes: should they raise pollingChanged in turn, the handler
            // is entered again and has to return at the guard.
            switched = true;
            // The detour over SMS mode is needed because choosing the mode that is already active
            // changes nothing and would not fetch a new ticket.
            model.chooseMode(LoginContinerModel::SmsMode);
            model.chooseMode(LoginContinerModel::QrMode);
        });
        QTRY_VERIFY_WITH_TIMEOUT(switched, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!model.qrId().isEmpty() && model.qrId() != first, 20000);
        const int checks = sent(pathCheck);
        // Three further checks give the old ticket's answer time to come in while the new ticket
        // is polled. Had it been applied, polling would have ended or the toast would be in the
        // list below.
        QTRY_VERIFY_WITH_TIMEOUT(sent(pathCheck) >= checks + 3, 20000);
        QVERIFY(model.polling());
        QCOMPARE(toastTexts(toasted), QStringList());
    }

    // Only a "V" of true selects the password mode; false and absent both mean QR. qrRequests is
    // the number of ticket requests expected from the constructor.
    void startModeFollowsV_data()
    {
        QTest::addColumn<QJsonValue>("v");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("qrRequests");

        QTest::newRow("V true: password, no ticket") << QJsonValue(true) << int(LoginContinerModel::PasswordMode) << 0;
        QTest::newRow("V false: QR") << QJsonValue(false) << int(LoginContinerModel::QrMode) << 1;
        QTest::newRow("no V: QR") << QJsonValue(QJsonValue::Null) << int(LoginContinerModel::QrMode) << 1;
    }

    void startModeFollowsV()
    {
        QFETCH(QJsonValue, v);
        QFETCH(int, mode);
        QFETCH(int, qrRequests);

        QVERIFY(loadConfigWithV(v));
        // Drops the trace of the configuration load, so the counts begin with the construction of
        // the model.
        m_log->clear();
        LoginContinerModel model;
        QCOMPARE(model.mode(), mode);
        // Compared without waiting: the constructor itself sends the ticket request, before the
        // event loop runs again.
        QCOMPARE(sent(pathQr), qrRequests);
        if (qrRequests > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(!model.qrImageUrl().isEmpty(), 20000);
        } else {
            QVERIFY(!model.polling());
            // Uses the model's default interval, as none was set. A poll started by mistake would
            // have sent its check by the time this returns.
            QVERIFY(pollSettled(model.pollInterval()));
            QVERIFY(model.qrImageUrl().isEmpty());
            QCOMPARE(sent(pathCheck), 0);
            // Choosing QR asks for the first ticket.
            model.chooseMode(LoginContinerModel::QrMode);
            QCOMPARE(sent(pathQr), 1);
            QTRY_VERIFY_WITH_TIMEOUT(!model.qrImageUrl().isEmpty(), 20000);
        }
    }

    // Rows sit on both sides of each limit. A phone is judged by length alone: 10 characters are
    // refused, while 11 letters and 12 digits pass to the service. A password needs 6 characters
    // (5 refused, 6 sent) and an SMS code 4 (3 refused, 4 sent).
    void inputRules_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("secret"); // the password or the SMS code
        QTest::addColumn<QString>("toast");  // the refusal, or "" when it goes out
        QTest::addColumn<QString>("path");   // what goes out instead ("" for the captcha)

        const QString noPhone = QStringLiteral("تېلىفۇن نۇمۇرىڭىزنى كىرگۈزۈڭ");
        const QString shortPhone = QStringLiteral("تېلىفۇن نۇمۇرىڭىز 11 خانىگە توشمىدى");
        const QString noCode = QStringLiteral("تەستىق كودنى كىرگۈزۈڭ");
        const QString shortPassword = QStringLiteral("مەخپىي نۇمۇر 6 خانىدىن يوقۇرى بولىشى كېرەك");

        // In a row with a refusal, path names the request that must not go out. An empty phone has
        // its own message, different from the one for a phone that is too short.
        QTest::newRow("password, no phone") << "password"
                                            << ""
                                            << "tamrix123" << noPhone << pathPassword;
        QTest::newRow("password, 10 digits") << "password"
                                             << "1380000000"
                                             << "tamrix123" << shortPhone << pathPassword;
        QTest::newRow("password, 11 letters pass") << "password"
                                                   << "abcdefghijk"
                                                   << "tamrix123"
                                                   << "" << pathPassword;
        QTest::newRow("password, 12 digits pass") << "password"
                                                  << "138000000011"
                                                  << "tamrix123"
                                                  << "" << pathPassword;
        QTest::newRow("password of 5") << "password" << memberMobile << "tamri" << shortPassword << pathPassword;
        QTest::newRow("password of 6 passes") << "password" << memberMobile << "tamrix"
                                              << "" << pathPassword;
        QTest::newRow("SMS login, 10 digits") << "sms"
                                              << "1380000000"
                                              << "123456" << shortPhone << pathSmsLogin;
        QTest::newRow("SMS code of 3") << "sms" << smsOnlyMobile << "123" << noCode << pathSmsLogin;
        QTest::newRow("SMS code of 4 passes") << "sms" << smsOnlyMobile << "1234"
                                              << "" << pathSmsLogin;
        QTest::newRow("send, no phone") << "send"
                                        << ""
                                        << "" << noPhone << "";
        QTest::newRow("send, 10 digits") << "send"
                                         << "1380000000"
                                         << "" << shortPhone << "";
        // Eleven mixed characters are enough here too, and what follows is a request for the
        // captcha dialog, not a request to the service.
        QTest::newRow("send, 11 of anything opens the captcha") << "send"
                                                                << "1a2b3c4d5e6"
                                                                << ""
                                                                << ""
                                                                << "";
    }

    void inputRules()
    {
        QFETCH(QString, action);
        QFETCH(QString, phone);
        QFETCH(QString, secret);
        QFETCH(QString, toast);
        QFETCH(QString, path);

        // Starting in password mode keeps ticket requests and polling out of the test.
        QVERIFY(loadConfigWithV(true));
        LoginContinerModel model;
        QSignalSpy toasted(Toast::instance(), &Toast::shown);
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        QSignalSpy busy(&model, &LoginContinerModel::busyChanged);
        model.setPhone(phone);
        if (action == QLatin1String("password")) {
            model.setPassword(secret);
            model.passwordLogin();
        } else if (action == QLatin1String("sms")) {
            model.chooseMode(LoginContinerModel::SmsMode);
            model.setCode(secret);
            model.smsLogin();
        } else {
            model.chooseMode(LoginContinerModel::SmsMode);
            model.requestSms();
        }

        if (!toast.isEmpty()) {
            QCOMPARE(toastTexts(toasted), QStringList{toast});
            QCOMPARE(asked.count(), 0);
            QVERIFY(!model.busy());
            // Checks the signal as well as the state: busy must not flicker on and off when the
            // input is refused locally.
            QCOMPARE(busy.count(), 0);
            if (!path.isEmpty())
                QCOMPARE(sent(path), 0);
        } else if (!path.isEmpty()) {
            // The request is out and busy is set before the login call returns, so neither needs a
            // wait.
            QCOMPARE(sent(path), 1);
            QVERIFY(model.busy());
            // The service refuses these; busy ends either way.
            QTRY_VERIFY_WITH_TIMEOUT(!model.busy(), 20000);
        } else {
            QCOMPARE(toastTexts(toasted), QStringList());
            QCOMPARE(asked.count(), 1);
            QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("smsCaptcha"));
        }
    }

    // The rows leave out one part, the other, or both. An empty token counts as missing, so the
    // model has to test for content and not just for the key.
    void captchaAnswerWithoutItsPartsIsNotSent_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("pointJson");

        QTest::newRow("no token") << QString() << QStringLiteral("{\"x\":10,\"y\":5}");
        QTest::newRow("no pointJson") << QStringLiteral("abc") << QString();
        QTest::newRow("empty token") << QStringLiteral("") << QStringLiteral("{\"x\":10,\"y\":5}");
        QTest::newRow("nothing") << QString() << QString();
    }

    void captchaAnswerWithoutItsPartsIsNotSent()
    {
        QFETCH(QString, token);
        QFETCH(QString, pointJson);

        QVERIFY(loadConfigWithV(true));
        LoginContinerModel model;
        model.chooseMode(LoginContinerModel::SmsMode);
        model.setPhone(smsOnlyMobile);
        QSignalSpy toasted(Toast::instance(), &Toast::shown);
        EventBus::instance().fire(captchaEvent(token, pointJson));
        // This toast comes from the model, not from the service. Once it is there the answer has
        // been dealt with, so the zero requests checked next are final.
        QTRY_COMPARE(toastTexts(toasted), QStringList{textCaptchaAgain});
        QCOMPARE(sent(pathSendSms), 0);
        QVERIFY(!model.counting());
    }

    void countdownAfterTheCodeIsSent()
    {
        // No other test here uses this number, so a code sent elsewhere cannot affect this one.
        const QString mobile = QStringLiteral("13800000002");
        hook(QStringLiteral("/dev/sms/expire"), {{QStringLiteral("mobile"), mobile}});
        QVERIFY(loadConfigWithV(true));
        LoginContinerModel model;
        // With a tick of 20 ms the 60 steps take about 1.2 seconds.
        model.setCountdownTickForTests(20);
        model.chooseMode(LoginContinerModel::SmsMode);
        model.setPhone(mobile);
        QCOMPARE(model.sendText(), textSend);
        QVERIFY(model.sendEnabled());

        QStringList shown;
        // Connected before the captcha event, because the first change already shows 60. The label
        // is read inside the signal, so each step is recorded as the user would see it.
        connect(&model, &LoginContinerModel::countdownChanged, this, [&] { shown << model.sendText(); });
        QSignalSpy toasted(Toast::instance(), &Toast::shown);
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);

        // The service issues and solves a real captcha, so the token passes its check and the SMS
        // is really sent.
        const auto [token, pointJson] = test::solvedCaptcha(m_env.service);
        QVERIFY(!token.isEmpty());
        EventBus::instance().fire(captchaEvent(token, pointJson));
        // The countdown starts only after the service has accepted the send, so counting() also
        // tells that the answer has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(model.counting(), 20000);
        QCOMPARE(sent(pathSendSms), 1);
        QVERIFY(!model.sendEnabled());
        QCOMPARE(model.captchaAnswer().value(QStringLiteral("token")).toString(), token);

        // While it runs: the button does nothing and a captcha answer only toasts.
        model.requestSms();
        // This and the next event must be handled while the countdown runs, about 1.2 seconds at
        // this tick. A much shorter tick could end it first and open the dialog.
        QCOMPARE(asked.count(), 0);
        EventBus::instance().fire(captchaEvent(token, pointJson));
        QTRY_COMPARE(toastTexts(toasted), QStringList{textWaitCountdown});
        QCOMPARE(sent(pathSendSms), 1);

        QTRY_VERIFY_WITH_TIMEOUT(!model.counting(), 20000);
        QStringList expected;
        // The list runs 60, 59, ... 1 and then the plain label: 61 entries. A zero is never shown,
        // and a skipped or repeated step fails the comparison.
        for (int left = 60; left >= 1; --left)
            expected << QString::number(left) + QStringLiteral(" سېكۇنت");
        expected << textSend;
        QCOMPARE(shown, expected);
        QVERIFY(model.sendEnabled());

        // The button works again.
        model.requestSms();
        QCOMPARE(asked.count(), 1);
        // Asking again must drop the previous captcha answer, so the one already used is not taken
        // for the new one.
        QCOMPARE(model.captchaAnswer().size(), 0);
    }

    void refusedSendToastsTheServiceMessage()
    {
        QVERIFY(loadConfigWithV(true));
        LoginContinerModel model;
        model.chooseMode(LoginContinerModel::SmsMode);
        model.setPhone(QStringLiteral("13900000077"));
        QSignalSpy toasted(Toast::instance(), &Toast::shown);
        // A captcha the service never accepted.
        EventBus::instance().fire(captchaEvent(QStringLiteral("not-a-token"), QStringLiteral("{\"x\":1,\"y\":5}")));
        QTRY_COMPARE_WITH_TIMEOUT(toastTexts(toasted), QStringList{QStringLiteral("ئاۋۋال دەلىللەڭ")}, 20000);
        QCOMPARE(sent(pathSendSms), 1);
        QVERIFY(!model.counting());
    }

    void smsSignInEndToEnd()
    {
        hook(QStringLiteral("/dev/sms/expire"), {{QStringLiteral("mobile"), smsOnlyMobile}});
        QVERIFY(loadConfigWithV(true));
        SignInWitness witness;
        LoginContinerModel model;
        QSignalSpy signedIn(&model, &LoginContinerModel::signedIn);
        QSignalSpy toasted(Toast::instance(), &Toast::shown);
        model.chooseMode(LoginContinerModel::SmsMode);
        model.setPhone(smsOnlyMobile);

        const auto [token, pointJson] = test::solvedCaptcha(m_env.service);
        QVERIFY(!token.isEmpty());
        EventBus::instance().fire(captchaEvent(token, pointJson));
        QTRY_VERIFY_WITH_TIMEOUT(model.counting(), 20000);
        // The hook reads back the code the service made, in place of the phone that would have
        // received it.
        const QString code =
            test::dataOf(hook(QStringLiteral("/dev/sms/last"), {{QStringLiteral("mobile"), smsOnlyMobile}}))
                .value(QLatin1String("code"))
                .toString();
        QCOMPARE(code.size(), 6);

        // A wrong code: busy ends and the service's message shows.
        model.setCode(code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
        model.smsLogin();
        QVERIFY(model.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!model.busy(), 20000);
        QCOMPARE(signedIn.count(), 0);
        QCOMPARE(toastTexts(toasted), QStringList{QStringLiteral("تەستىق كودى خاتا")});

        // The right code must still work after one wrong attempt, without a new SMS.
        model.setCode(code);
        model.smsLogin();
        QTRY_COMPARE_WITH_TIMEOUT(signedIn.count(), 1, 20000);
        QVERIFY(!model.busy());
        QTRY_COMPARE(witness.users.size(), 1);
        QCOMPARE(witness.users.at(0)->mobile, std::optional<QString>(smsOnlyMobile));
        QVERIFY(AppState::isSignedIn());
        QVERIFY(!Utile::getToken().isEmpty());
    }

    void passwordSignIn_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("toasts");

        QTest::newRow("right") << memberPassword << true << QStringList();
        // One character off and still nine long, so the length rule passes and the service has to
        // refuse it.
        QTest::newRow("wrong: the service's message")
            << QStringLiteral("tamrix124") << false
            << QStringList{QStringLiteral("تېلىفۇن نومۇرى ياكى مەخپىي نومۇر خاتا")};
    }

    void passwordSignIn()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QFETCH(QStringList, toasts);

        QVERIFY(loadConfigWithV(true));
        SignInWitness witness;
        LoginContinerModel model;
        QSignalSpy signedIn(&model, &LoginContinerModel::signedIn);
        QSignalSpy toasted(Toast::instance(), &Toast::shown);
        model.setPhone(memberMobile);
        model.setPassword(password);
        model.passwordLogin();
        QVERIFY(model.busy());
        // A second press while the first is out sends nothing.
        model.passwordLogin();
        // passwordLogin() has to return early while busy; without that guard the count would be 2.
        QCOMPARE(sent(pathPassword), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!model.busy(), 20000);

        // No wait here: signedIn must have been emitted by the time busy ends.
        QCOMPARE(signedIn.count(), accepted ? 1 : 0);
        QCOMPARE(toastTexts(toasted), toasts);
        if (accepted) {
            QTRY_COMPARE(witness.users.size(), 1);
            QCOMPARE(witness.users.at(0)->id, std::optional<qint64>(10001));
            QVERIFY(!Utile::getToken().isEmpty());
            QCOMPARE(witness.users.at(0)->token, std::optional<QString>(Utile::getToken()));
        } else {
            // A user change would be on the bus by now: let it through first.
            QVERIFY(test::flushEventBus());
            QVERIFY(witness.users.isEmpty());
            QVERIFY(Utile::getToken().isEmpty());
        }
        // The service takes only the digest (it refuses anything else); the console never sees the password.
        for (const QString &line : m_log->lines())
            QVERIFY2(!line.contains(password), qPrintable(line));
    }

    void blockedAccountShowsTheNotice()
    {
        QVERIFY(loadConfigWithV(true));
        SignInWitness witness;
        LoginContinerModel model;
        QSignalSpy signedIn(&model, &LoginContinerModel::signedIn);
        QSignalSpy toasted(Toast::instance(), &Toast::shown);
        QSignalSpy asked(AppRoter::router(), &AppRoter::dialogRequested);
        model.setPhone(blockedMobile);
        model.setPassword(QStringLiteral("tamrix789"));
        model.passwordLogin();
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 20000);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("blackNotice"));
        // The service's refusal supplies the dialog's content, which the model passes on under
        // "data". Each of the four entries below has to arrive with a text.
        const QVariantMap data =
            AppRoter::router()->dialogArgs(asked.at(0).at(0).toInt()).value(QStringLiteral("data")).toMap();
        for (const char *key : {"title", "reason", "btn_text", "icon"})
            QVERIFY2(!data.value(QLatin1String(key)).toString().isEmpty(), key);
        QVERIFY(!model.busy());
        QCOMPARE(signedIn.count(), 0);
        // A blocked account gets the dialog alone; a toast with the same refusal would tell the
        // user twice.
        QCOMPARE(toastTexts(toasted), QStringList());
        QVERIFY(witness.users.isEmpty());
    }

    void destroyedModelSendsAndTouchesNothing()
    {
        // The counts are compared with this starting value, so subscribers that have nothing to do
        // with the model do not matter. Each living model adds exactly one.
        const int subscribers = EventBus::instance().subscriberCount<SmsCaptchaEvent>();
        SignInWitness witness;

        // Polling on a timer, a check perhaps on its way.
        auto polling = withTicket(20);
        QVERIFY(polling);
        QCOMPARE(EventBus::instance().subscriberCount<SmsCaptchaEvent>(), subscribers + 1);
        QTRY_VERIFY_WITH_TIMEOUT(sent(pathCheck) >= 2, 20000);
        // Copied now, because the ticket is scanned after the model that held it is gone.
        const QString ticket = polling->qrId();
        polling.reset();
        const int checks = sent(pathCheck);
        // Scanned after the dialog is gone: nobody signs in.
        hook(QStringLiteral("/dev/qr/scan"),
             {{QStringLiteral("uniq_id"), ticket}, {QStringLiteral("mobile"), memberMobile}});
        // The interval is given as a number, since the model can no longer be asked for it.
        QVERIFY(pollSettled(20));
        QCOMPARE(sent(pathCheck), checks);
        QCOMPARE(EventBus::instance().subscriberCount<SmsCaptchaEvent>(), subscribers);

        // A password sign-in on its way.
        QVERIFY(loadConfigWithV(true));
        m_log->clear();
        auto signingIn = std::make_unique<LoginContinerModel>();
        signingIn->setPhone(memberMobile);
        signingIn->setPassword(memberPassword);
        signingIn->passwordLogin();
        QCOMPARE(sent(pathPassword), 1);
        // Destroyed before the event loop runs again, so the answer is sure to find the model
        // gone. Without that protection the answer would store a token and report a user, which
        // the last checks look for.
        signingIn.reset();

        // A countdown running.
        const QString mobile = QStringLiteral("13900000088");
        // Stays in password mode: a captcha answer is taken from the bus in any mode, so no switch
        // is needed to start the countdown.
        auto counting = std::make_unique<LoginContinerModel>();
        counting->setCountdownTickForTests(10);
        counting->setPhone(mobile);
        const auto [token, pointJson] = test::solvedCaptcha(m_env.service);
        EventBus::instance().fire(captchaEvent(token, pointJson));
        QTRY_VERIFY_WITH_TIMEOUT(counting->counting(), 20000);
        // Destroyed while the 10 ms ticks still run; a tick that outlived the model would touch
        // freed memory during the waits that follow.
        counting.reset();
        QCOMPARE(EventBus::instance().subscriberCount<SmsCaptchaEvent>(), subscribers);
        // A late captcha answer reaches nobody.
        EventBus::instance().fire(captchaEvent(token, pointJson));

        // The password answer is in once a request sent after it is answered; then the bus is let through.
        QCOMPARE(test::codeOf(test::answerOf(UserServer::getCaptchaV2())), 1);
        QVERIFY(test::flushEventBus());
        // The log was cleared before the password sign-in, so the one send belongs to the
        // countdown model. A second would mean that the late captcha answer still found a
        // receiver.
        QCOMPARE(sent(pathSendSms), 1);
        QVERIFY(witness.users.isEmpty());
        QVERIFY(!AppState::isSignedIn());
        QVERIFY(Utile::getToken().isEmpty());
    }
};

// Supplies main() with the application object and event loop that the timers and requests need.
// The .moc include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLoginModel)
#include "tst_loginmodel.moc"
