/*
 * Takes the program from a profile to the point where it knows about updates. loadProfile makes
 * the profile current and sets up TLS from it, initializeStore opens the local store, and
 * onConfigLoaded later sends the update check, whose result goes to AppState and the event bus.
 */
#include "services/AppStartup.h"

#include "core/AppState.h"
#include "core/Describe.h"
#include "core/EventBus.h"
#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "core/UpdateAvailableEvent.h"
#include "net/HttpRequest.h"
#include "services/IndexServer.h"
#include "services/ServicesLog.h"

#include <QLoggingCategory>

namespace tamrix {

// The optional holds the error text, so an empty result means success.
std::optional<QString> AppStartup::loadProfile(const QString &given)
{
    QString error;
    const std::optional<ServiceProfile> profile = ServiceProfile::load(ServiceProfile::resolvePath(given), &error);
    if (!profile)
        return error;
    // A failed load has returned by now, leaving the current profile and the TLS settings as they
    // were.
    ServiceProfile::setCurrent(*profile);
    HttpRequest::instance().configureTls(profile->caFile);
    return std::nullopt;
}

void AppStartup::initializeStore()
{
    LocalStore::initialize();
}

void AppStartup::onConfigLoaded(const QJsonObject &)
{
    // The configuration itself is not read; its arrival only sets the moment for this request.
    IndexServer::checkUpdateApp()
        .then(QtFuture::Launch::Sync,
              [](const QJsonObject &data) {
                  const QJsonValue flag = data.value(QStringLiteral("check_update"));
                  if (!flag.isBool()) {
                      qCCritical(lcStartup) << "update check: \"check_update\" is missing or not a boolean";
                      return;
                  }
                  qCDebug(lcStartup) << "check_update" << flag.toBool();
                  // Stored before the event fires, so a listener that reads AppState already finds
                  // true. A false answer is stored too, but a malformed one leaves the old flag in
                  // place.
                  AppState::setUpdateAvailable(flag.toBool());
                  // The tab page may be on screen already and waiting for this.
                  if (flag.toBool())
                      EventBus::instance().fire(UpdateAvailableEvent());
              })
        .onFailed([] {
            // Called inside the handler that caught the failure.
            qCCritical(lcStartup).noquote() << "update check failed:" << describe(std::current_exception());
        });
}

} // namespace tamrix
