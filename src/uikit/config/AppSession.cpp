/*
 * Gives QML a read-only view of AppState. It keeps no copies, so a user change on the event bus
 * only has to emit one shared signal, after which the bindings read AppState again. C++ and the
 * QML engine share a single object through instance() and create().
 */
#include "AppSession.h"

#include "core/AppState.h"
#include "core/UserModelChangeEvent.h"
#include "model/AppConfigData.h"
#include "model/UserModel.h"

namespace tamrix {

AppSession::AppSession(QObject *parent) : QObject(parent)
{
    EventBus::instance().on<UserModelChangeEvent>(this, [this](const UserModelChangeEvent &) { Q_EMIT changed(); });
}

AppSession *AppSession::instance()
{
    static AppSession *session = new AppSession();
    return session;
}

AppSession *AppSession::create(QQmlEngine *, QJSEngine *)
{
    AppSession *s = instance();
    // Without this the engine would take ownership and could delete the object that instance()
    // still hands out.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

bool AppSession::hasConfig() const
{
    return AppState::currentConfig() != nullptr;
}

QVariant AppSession::configV() const
{
    const AppConfigData *config = AppState::currentConfig();
    // A missing "V" must stay apart from false, so it gives an invalid QVariant, not a default.
    if (!config || !config->V)
        return {};
    return *config->V;
}

bool AppSession::signedIn() const
{
    return AppState::isSignedIn();
}

qint64 AppSession::userId() const
{
    return AppState::currentUserId();
}

QString AppSession::userName() const
{
    const UserModel *user = AppState::currentUser();
    // Nobody signed in and a user without a name both give "".
    return user ? user->name.value_or(QString()) : QString();
}

QString AppSession::userAvatar() const
{
    const UserModel *user = AppState::currentUser();
    return user ? user->avatar.value_or(QString()) : QString();
}

QString AppSession::ratingTitle(const QString &key) const
{
    const AppConfigData *config = AppState::currentConfig();
    // Each level may be absent and is checked before the next is reached.
    if (!config || !config->config || !config->config->ratings)
        return {};
    const Rating *rating = config->config->ratings->find(key);
    return rating ? rating->title.value_or(QString()) : QString();
}

} // namespace tamrix
