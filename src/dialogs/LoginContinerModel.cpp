/*
 * Drives the sign-in dialog's three ways in: a QR ticket, a phone with an SMS code, and a phone
 * with a password. The QR way fetches a ticket, checks it at once and checks again by timer as
 * long as the server answers 2. The SMS way runs from requestSms() through the captcha event to
 * sendSms() and its countdown, after which smsLogin() sends the typed code. A successful answer
 * from either way ends in signInWith(), where m_done lets only the first one through. m_qrRequest
 * separates the current ticket's answers from those of earlier tickets.
 */
#include "LoginContinerModel.h"

#include "core/AppState.h"
#include "core/Async.h"
#include "core/SmsCaptchaEvent.h"
#include "core/UserModelChangeEvent.h"
#include "model/AppConfigData.h"
#include "model/UserModel.h"
#include "router/AppRoter.h"
#include "services/ServiceYield.h"
#include "services/UserServer.h"
#include "window/Toast.h"

#include <QJsonValue>

#include <climits>

namespace tamrix {

namespace {

constexpr qreal toastAlignY = 0.7;

const QString textNoPhone = QStringLiteral("تېلىفۇن نۇمۇرىڭىزنى كىرگۈزۈڭ");
const QString textShortPhone = QStringLiteral("تېلىفۇن نۇمۇرىڭىز 11 خانىگە توشمىدى");
const QString textWaitCountdown = QStringLiteral("تەتۈر ساناق توشقاندىن كېيىن قايتا سىناڭ");
const QString textCaptchaAgain = QStringLiteral("قايتا سىناڭ! (201)");
const QString textNoCode = QStringLiteral("تەستىق كودنى كىرگۈزۈڭ");
const QString textShortPassword = QStringLiteral("مەخپىي نۇمۇر 6 خانىدىن يوقۇرى بولىشى كېرەك");
const QString textSend = QStringLiteral("يوللايمەن");
const QString textSeconds = QStringLiteral(" سېكۇنت");

constexpr int minPhoneLength = 11;
constexpr int minCodeLength = 4;
constexpr int minPasswordLength = 6;

void toast(const QString &text)
{
    // A refusal without a message has nothing to show.
    if (!text.isEmpty())
        Toast::instance()->show(text, toastAlignY);
}

// A missing, non-numeric or fractional "code" becomes INT_MIN, so it cannot be mistaken for a real
// answer such as 0 or 1 and falls into the callers' default handling.
int codeOf(const QJsonObject &envelope)
{
    return envelope.value(QLatin1String("code")).toInt(INT_MIN);
}

QString msgOf(const QJsonObject &envelope)
{
    return envelope.value(QLatin1String("msg")).toString();
}

// A text or a number from the server, as text; anything else is nothing.
QString plainText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return JsonMap::toPlainText(QVariant::fromValue(value));
    return {};
}

// A missing key, a null or an object all come back as empty text, so callers need only one
// emptiness test.
QString answerText(const JsonMap &answer, const QString &key)
{
    if (!answer.contains(key))
        return {};
    return plainText(JsonMap::toJsonValue(answer.value(key)));
}

} // namespace

LoginContinerModel::LoginContinerModel(QObject *parent) : QObject(parent)
{
    // Single shot: the next check is scheduled only once the previous answer has arrived, so a
    // slow server does not pile up checks for one ticket.
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &LoginContinerModel::checkQrLogin);

    m_countdown.setInterval(countdownTickMs);
    connect(&m_countdown, &QTimer::timeout, this, &LoginContinerModel::onCountdownTick);

    // The answer is stored before sendSms() runs, because sendSms() takes the token and point from
    // m_captcha and not from the event.
    m_captchaSubscription = EventBus::instance().on<SmsCaptchaEvent>(this, [this](const SmsCaptchaEvent &event) {
        m_captcha = event.answer;
        sendSms();
    });

    // Where QR sign-in is switched off, start on the password and ask for no ticket.
    const AppConfigData *config = AppState::currentConfig();
    // A missing configuration or an unset flag counts as false and leaves the QR way on. The mode
    // is set without modeChanged() because nothing can be connected to this object yet.
    if (config && config->V.value_or(false))
        m_mode = PasswordMode;
    else
        fetchQrCode();
}

LoginContinerModel::~LoginContinerModel()
{
    m_pollTimer.stop();
    m_countdown.stop();
    // The captcha callback holds a raw this, so it is cut off while the members it would touch
    // still exist.
    m_captchaSubscription.cancel();
}

void LoginContinerModel::setPhone(const QString &phone)
{
    if (phone == m_phone)
        return;
    m_phone = phone;
    Q_EMIT phoneChanged();
}

void LoginContinerModel::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    Q_EMIT passwordChanged();
}

void LoginContinerModel::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    Q_EMIT codeChanged();
}

QString LoginContinerModel::sendText() const
{
    if (!counting())
        return textSend;
    // Counts down from the ticks already passed: 0 ticks shows 60, 59 ticks shows 1, and the 60th
    // stops the timer so the plain label returns.
    return QString::number(countdownTicks - m_ticks) + textSeconds;
}

void LoginContinerModel::chooseMode(int mode)
{
    // Leaving the QR mode does not stop its polling, so a scan confirmed after the switch can
    // still sign the user in.
    if (mode == m_mode || mode < QrMode || mode > SmsMode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    if (mode == QrMode)
        fetchQrCode();
}

void LoginContinerModel::fetchQrCode()
{
    m_pollTimer.stop();
    // The old ticket is given up: a check still on its way can no longer steer the polling.
    const quint64 request = ++m_qrRequest;
    // The old check returns early when its answer comes and will not clear this flag itself, so it
    // is cleared here.
    m_checking = false;
    if (!m_qrImageUrl.isEmpty() || !m_qrId.isEmpty()) {
        m_qrImageUrl.clear();
        m_qrId.clear();
        Q_EMIT qrChanged();
    }
    syncPolling();

    async::then(UserServer::getQrcode(), this, [this, request](const QJsonObject &envelope) {
        // Two quick requests can be answered in either order; only the answer carrying the latest
        // number may fill in the ticket.
        if (request != m_qrRequest || !yield::isCodeOne(envelope))
            return;
        const QJsonObject data = yield::dataOf(envelope);
        m_qrImageUrl = plainText(data.value(QLatin1String("img_url")));
        m_qrId = plainText(data.value(QLatin1String("id")));
        Q_EMIT qrChanged();
        checkQrLogin();
    });
}

void LoginContinerModel::checkQrLogin()
{
    // The timer may just have fired, which ends polling() without any signal, so the view is told
    // before giving up.
    if (m_qrImageUrl.isEmpty() || m_done) {
        syncPolling();
        return;
    }
    const quint64 request = m_qrRequest;
    QFuture<QJsonObject> answer = UserServer::checkLogin(m_qrId);
    setChecking(true);
    async::then(
        answer, this,
        [this, request](const QJsonObject &envelope) {
            const int code = codeOf(envelope);
            const QJsonValue data = envelope.value(QLatin1String("data"));
            if (request != m_qrRequest) {
                // An older ticket that was scanned and confirmed still signs the user in.
                if (code == 1 && data.isObject())
                    signInWith(data.toObject());
                // Leaves before setChecking(false): m_checking now belongs to the newer ticket's
                // check.
                return;
            }
            setChecking(false);
            switch (code) {
            case 1:
                m_pollTimer.stop();
                if (data.isObject())
                    signInWith(data.toObject());
                break;
            case 2:
                // The only answer that schedules another check; after the others polling rests
                // until a new ticket is fetched.
                m_pollTimer.start();
                break;
            case -7:
                (void)showBlockedNotice(envelope);
                break;
            case 8:
                toast(msgOf(envelope));
                break;
            default:
                // Expired (3) or anything else: the ticket is done with.
                break;
            }
            // After a 2 the timer is running again, so polling() has turned true since
            // setChecking(false) reported it.
            syncPolling();
        },
        [this, request](std::exception_ptr) {
            // A late failure of an older ticket must not clear the flag of the newer ticket's
            // check.
            if (request == m_qrRequest)
                setChecking(false);
        });
}

void LoginContinerModel::setChecking(bool checking)
{
    m_checking = checking;
    syncPolling();
}

// polling() is worked out from the timer and m_checking, neither of which notifies the view.
// m_pollingShown remembers the last value reported, so this must be called after either one
// changes and emits only on a real difference.
void LoginContinerModel::syncPolling()
{
    const bool now = polling();
    if (now == m_pollingShown)
        return;
    m_pollingShown = now;
    Q_EMIT pollingChanged();
}

bool LoginContinerModel::checkMobile()
{
    if (m_phone.isEmpty()) {
        toast(textNoPhone);
        return false;
    }
    // A lower bound only: 10 characters are refused, while 11 or more pass, and whether they are
    // digits is not looked at.
    if (m_phone.length() < minPhoneLength) {
        toast(textShortPhone);
        return false;
    }
    return true;
}

void LoginContinerModel::requestSms()
{
    if (counting() || !checkMobile())
        return;
    // Forgets the previous puzzle's answer, so only the one now being solved can be sent.
    m_captcha = JsonMap();
    (void)AppRoter::router()->showSmsCaptcha();
}

void LoginContinerModel::sendSms()
{
    // requestSms() made the same test, but the captcha takes time and its event may arrive when a
    // countdown is already running.
    if (counting()) {
        toast(textWaitCountdown);
        return;
    }
    const QString token = answerText(m_captcha, QStringLiteral("token"));
    const QString pointJson = answerText(m_captcha, QStringLiteral("pointJson"));
    if (token.isEmpty() || pointJson.isEmpty()) {
        toast(textCaptchaAgain);
        return;
    }
    // The countdown starts only when the server accepts, so after a refusal the user can ask again
    // straight away.
    async::then(UserServer::sendSmsV2(m_phone, token, pointJson), this, [this](const QJsonObject &envelope) {
        if (yield::isCodeOne(envelope))
            startCountdown();
        else
            toast(msgOf(envelope));
    });
}

void LoginContinerModel::startCountdown()
{
    m_ticks = 0;
    // Started before the signal, since counting(), sendEnabled() and sendText() all read whether
    // this timer is active.
    m_countdown.start();
    Q_EMIT countdownChanged();
}

void LoginContinerModel::onCountdownTick()
{
    ++m_ticks;
    if (m_ticks >= countdownTicks) {
        // Stopped before countdownChanged(), so at the 60th tick the view reads an enabled button
        // and its plain label instead of "0".
        m_countdown.stop();
        m_ticks = 0;
    }
    Q_EMIT countdownChanged();
}

void LoginContinerModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void LoginContinerModel::smsLogin()
{
    if (m_busy || m_done || !checkMobile())
        return;
    if (m_code.length() < minCodeLength) {
        toast(textNoCode);
        return;
    }
    // Shared with passwordLogin(), so one sign-in request blocks the other; the answer and the
    // failure handler must both clear it.
    setBusy(true);
    async::then(
        UserServer::sendSmsLogin(m_code, m_phone), this,
        [this](const QJsonObject &envelope) { onSignInAnswer(envelope); },
        [this](std::exception_ptr) { setBusy(false); });
}

void LoginContinerModel::passwordLogin()
{
    if (m_busy || m_done || !checkMobile())
        return;
    if (m_password.length() < minPasswordLength) {
        toast(textShortPassword);
        return;
    }
    setBusy(true);
    // The service digests the password; the clear text goes nowhere else.
    async::then(
        UserServer::loginByPassword(m_password, m_phone), this,
        [this](const QJsonObject &envelope) { onSignInAnswer(envelope); },
        [this](std::exception_ptr) { setBusy(false); });
}

void LoginContinerModel::onSignInAnswer(const QJsonObject &envelope)
{
    setBusy(false);
    const QJsonValue data = envelope.value(QLatin1String("data"));
    if (yield::isCodeOne(envelope)) {
        if (data.isObject())
            signInWith(data.toObject());
        return;
    }
    // A wrong or expired SMS code says so, as a wrong password does.
    if (!showBlockedNotice(envelope))
        toast(msgOf(envelope));
}

// Returns whether the notice was shown, so that onSignInAnswer() can fall back to the message. A
// -7 without an object in "data" has nothing to show and returns false.
bool LoginContinerModel::showBlockedNotice(const QJsonObject &envelope)
{
    const QJsonValue data = envelope.value(QLatin1String("data"));
    if (codeOf(envelope) != -7 || !data.isObject())
        return false;
    (void)AppRoter::router()->showBlackNotice(data.toObject());
    return true;
}

void LoginContinerModel::signInWith(const QJsonObject &data)
{
    // Two ways may answer at once; the first sign-in ends the dialog.
    if (m_done)
        return;
    // Set before anything is emitted or fired, so a listener that calls back into this object
    // already finds the sign-in finished.
    m_done = true;
    m_pollTimer.stop();
    syncPolling();
    if (counting()) {
        m_countdown.stop();
        Q_EMIT countdownChanged();
    }
    const UserModelChangeEvent event(UserModel::fromJson(data));
    // The new user goes to the bus before signedIn(), which lets the view end the dialog.
    EventBus::instance().fire(event);
    Q_EMIT signedIn();
}

} // namespace tamrix
