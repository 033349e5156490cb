/*
 * Keeps one optional user record and its busy flags behind the texts and switches of the user
 * centre. Creation requests the user from the server, and later changes come in as
 * UserModelChangeEvent; both paths end in setUser(), the one place that writes m_user. The server
 * calls are asynchronous, and their callbacks lower the matching busy flag on success and on
 * failure alike. Signing out, by button or after a confirmed deletion, leaves the record alone and
 * fires the event, which brings the empty user back through the subscription.
 */
#include "UserContinerModel.h"

#include "config/AppSession.h"
#include "config/UiLog.h"
#include "core/AppInfo.h"
#include "core/AppState.h"
#include "core/Async.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "model/AppConfigData.h"
#include "router/AppRoter.h"
#include "services/IndexServer.h"
#include "services/ServiceYield.h"
#include "services/UserServer.h"
#include "window/Toast.h"

#include <QJsonDocument>
#include <QLoggingCategory>

namespace tamrix {

namespace {

constexpr qreal toastAlignY = 0.8;

const QString textNotSignedIn = QStringLiteral("تېخى كىرمىدىڭىز");
const QString textSignIn = QStringLiteral("چىكىپ كىرىڭ");
const QString textGuest = QStringLiteral("مىھمان");
const QString textUpToDate = QStringLiteral("ئىشلىتىۋاتقىنىڭىز ئەڭ يېڭى نەشىرى");
const QString textAppVersion = QStringLiteral("ئەپ نەشىرى: V");

} // namespace

UserContinerModel::UserContinerModel(QObject *parent) : QObject(parent)
{
    getUserData();
    // Sign-in from the login dialog, sign-out here and refreshes elsewhere all arrive here.
    m_userSubscription = EventBus::instance().on<UserModelChangeEvent>(
        this, [this](const UserModelChangeEvent &event) { setUser(event.user); });
    // The delete button follows the configuration, which may arrive while the centre is open.
    connect(AppSession::instance(), &AppSession::changed, this, &UserContinerModel::userChanged);
}

UserContinerModel::~UserContinerModel()
{
    // The event handler captures a bare this, so it must not stay subscribed once the object is
    // gone.
    m_userSubscription.cancel();
}

QString UserContinerModel::avatar() const
{
    return m_user ? m_user->avatar.value_or(QString()) : QString();
}

QString UserContinerModel::nameText() const
{
    // An empty name counts as no name. statusText() makes the same test, so the two lines switch
    // together.
    if (m_user && m_user->name && !m_user->name->isEmpty())
        return *m_user->name;
    return textNotSignedIn;
}

QString UserContinerModel::statusText() const
{
    if (m_user && m_user->name && !m_user->name->isEmpty())
        return textGuest;
    return textSignIn;
}

QString UserContinerModel::uidText() const
{
    if (!hasId())
        return {};
    // Dereferencing id relies on the hasId() check above; a user with id 42 gives "UID:(42)".
    return QStringLiteral("UID:(") + QString::number(*m_user->id) + QLatin1Char(')');
}

bool UserContinerModel::canDelete() const
{
    const AppConfigData *config = AppState::currentConfig();
    // A configuration without "V" counts as false, so deletion is then not offered.
    return config && config->V.value_or(false) && hasId();
}

QString UserContinerModel::versionText() const
{
    return textAppVersion + appViewVersion(AppInfo::version);
}

QString UserContinerModel::appViewVersion(int versionCode)
{
    const QString digits = QString::number(versionCode);
    // The build's code always has three digits or more; anything shorter is shown as it is.
    if (digits.size() < 3 || versionCode < 0)
        return digits;
    return digits.at(0) + QLatin1Char('.') + digits.at(1) + QLatin1Char('.') + digits.at(2) + digits.back();
}

// m_loading starts out true, so nothing raises it here. A failed request ends the loading and
// keeps whatever user is already held.
void UserContinerModel::getUserData()
{
    async::then(
        UserServer::refreshInfo(), this,
        [this](const std::optional<UserModel> &user) {
            // The user is set first, so that whoever reacts to the end of loading already finds
            // it. An empty answer clears the user.
            setUser(user);
            setLoading(false);
        },
        [this](std::exception_ptr) { setLoading(false); });
}

void UserContinerModel::setUser(std::optional<UserModel> user)
{
    // The answer to the first request and an event may carry the same user; an equal one causes no
    // second userChanged.
    if (user == m_user)
        return;
    m_user = std::move(user);
    Q_EMIT userChanged();
}

void UserContinerModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void UserContinerModel::setCheckingUpdate(bool checking)
{
    if (checking == m_checkingUpdate)
        return;
    m_checkingUpdate = checking;
    Q_EMIT checkingUpdateChanged();
}

void UserContinerModel::checkUpdate()
{
    if (m_checkingUpdate)
        return;
    // Raised before the request starts, so a second tap returns at the guard until one of the
    // callbacks lowers it.
    setCheckingUpdate(true);
    async::then(
        IndexServer::checkUpdateApp(), this,
        [this](const QJsonObject &data) {
            setCheckingUpdate(false);
            // Only a JSON true opens the update dialog; a missing field, 1 or "true" ends in the
            // up-to-date toast.
            if (data.value(QLatin1String("check_update")) == QJsonValue(true))
                AppRoter::router()->openUpdate();
            else
                Toast::instance()->show(textUpToDate, toastAlignY);
        },
        [this](std::exception_ptr) {
            setCheckingUpdate(false);
            qCCritical(lcUserCenter) << "update check failed";
        });
}

void UserContinerModel::signOut()
{
    // The token goes before the event is fired, so subscribers that react to it no longer find the
    // old one.
    Utile::setToken(std::nullopt);
    // Constructing the event makes "nobody" current; the centre redraws through its own subscription.
    EventBus::instance().fire(UserModelChangeEvent(std::nullopt));
}

void UserContinerModel::deleteAccount()
{
    if (m_deleting)
        return;
    m_deleting = true;
    Q_EMIT deletingChanged();
    // Shared by both callbacks, so the confirming button comes back after a refusal or an error
    // too.
    const auto done = [this] {
        m_deleting = false;
        Q_EMIT deletingChanged();
    };
    async::then(
        UserServer::deleteAccount(), this,
        [this, done](const QJsonObject &envelope) {
            qCInfo(lcUserCenter).noquote() << QJsonDocument(envelope).toJson(QJsonDocument::Compact);
            done();
            // A missing or non-text "msg" reads as an empty string, and then no toast is shown.
            const QString message = envelope.value(QLatin1String("msg")).toString();
            if (!message.isEmpty())
                Toast::instance()->show(message, toastAlignY);
            // The account is gone: keeping its token and its name on screen would be a lie.
            if (yield::isCodeOne(envelope)) {
                signOut();
                // Emitted after signOut(), so listeners run with the token already cleared.
                Q_EMIT accountDeleted();
            }
        },
        [done](std::exception_ptr) {
            qCCritical(lcUserCenter) << "account deletion failed";
            done();
        });
}

void UserContinerModel::showLoginDialog()
{
    AppRoter::router()->openLogin();
}

void UserContinerModel::showContentDialog()
{
    AppRoter::router()->openQrContent();
}

} // namespace tamrix
