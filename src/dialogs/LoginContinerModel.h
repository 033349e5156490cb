#pragma once

#include "core/EventBus.h"
#include "model/JsonMap.h"

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>

namespace tamrix {

// The sign-in dialog: QR ticket and its poll, phone + SMS code after the captcha, phone +
// password. Owns its two timers and its captcha subscription; every answer is tied to it.
class LoginContinerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QString qrImageUrl READ qrImageUrl NOTIFY qrChanged)
    // A poll is waiting on its timer or a check is on its way.
    Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool counting READ counting NOTIFY countdownChanged)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY countdownChanged)
    Q_PROPERTY(QString sendText READ sendText NOTIFY countdownChanged)

public:
    enum Mode { QrMode = 0, PasswordMode = 1, SmsMode = 2 };
    Q_ENUM(Mode)

    static constexpr int pollIntervalMs = 3000;
    static constexpr int countdownTickMs = 1000;
    static constexpr int countdownTicks = 60;

    explicit LoginContinerModel(QObject *parent = nullptr);
    ~LoginContinerModel() override;

    [[nodiscard]] int mode() const { return m_mode; }
    [[nodiscard]] QString qrImageUrl() const { return m_qrImageUrl; }
    [[nodiscard]] QString qrId() const { return m_qrId; }
    [[nodiscard]] bool polling() const { return m_pollTimer.isActive() || m_checking; }
    [[nodiscard]] QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString &password);
    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString &code);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool counting() const { return m_countdown.isActive(); }
    [[nodiscard]] bool sendEnabled() const { return !counting(); }
    [[nodiscard]] QString sendText() const;
    [[nodiscard]] const JsonMap &captchaAnswer() const { return m_captcha; }

    // A mode button: the current mode does nothing; the QR mode starts over with a new ticket.
    Q_INVOKABLE void chooseMode(int mode);
    // The phone number rule every action shares; toasts why it fails.
    Q_INVOKABLE bool checkMobile();
    // The send button: opens the captcha; its answer arrives as an SmsCaptchaEvent.
    Q_INVOKABLE void requestSms();
    // Sends the code with the stored captcha answer.
    void sendSms();
    Q_INVOKABLE void smsLogin();
    Q_INVOKABLE void passwordLogin();

    // Shorter timers for tests; the defaults are the real ones.
    void setPollIntervalForTests(int ms) { m_pollTimer.setInterval(ms); }
    void setCountdownTickForTests(int ms) { m_countdown.setInterval(ms); }
    [[nodiscard]] int pollInterval() const { return m_pollTimer.interval(); }
    [[nodiscard]] int countdownTick() const { return m_countdown.interval(); }

Q_SIGNALS:
    void modeChanged();
    void qrChanged();
    void pollingChanged();
    void phoneChanged();
    void passwordChanged();
    void codeChanged();
    void busyChanged();
    void countdownChanged();
    // A user is signed in and announced; the view ends the dialog with "ok".
    void signedIn();

private:
    void fetchQrCode();
    void checkQrLogin();
    void setChecking(bool checking);
    // Tells the view when polling() has changed.
    void syncPolling();
    void startCountdown();
    void onCountdownTick();
    void setBusy(bool busy);
    void signInWith(const QJsonObject &data);
    // The answer of an SMS or password sign-in.
    void onSignInAnswer(const QJsonObject &envelope);
    // "code" -7 with an object "data": the blocked-account notice.
    static bool showBlockedNotice(const QJsonObject &envelope);

    int m_mode = QrMode;
    QString m_qrImageUrl;
    QString m_qrId;
    // Tells a ticket answer from the answer to an earlier request.
    quint64 m_qrRequest = 0;
    bool m_checking = false;
    bool m_pollingShown = false;
    QTimer m_pollTimer;

    QString m_phone;
    QString m_password;
    QString m_code;
    JsonMap m_captcha;
    QTimer m_countdown;
    int m_ticks = 0;
    bool m_busy = false;
    bool m_done = false;

    EventBus::Subscription m_captchaSubscription;
};

} // namespace tamrix
