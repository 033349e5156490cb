/*
 * Keeps the display awake on Linux through the session bus's ScreenSaver service, which answers
 * Inhibit with a cookie that UnInhibit later gives back. The call is asynchronous, so the hold
 * returned to the caller is only a thin handle on an Inhibition that the application object owns.
 * Dropping the hold marks the Inhibition released; it then gives the cookie back at once, or when
 * the reply comes, and deletes itself.
 */
#include <QtGlobal>

#if defined(Q_OS_LINUX)

#include "platform/DisplayHold.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include <optional>

namespace tamrix {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// Some desktops export the object only at the short path.
const QStringList kPaths = {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};

// One Inhibit call and its cookie. Never waits for the bus: it lives on after the page let go
// until the cookie has come and been given back.
class Inhibition : public QObject
{
public:
    Inhibition(const QString &application, const QString &reason)
        : QObject(QCoreApplication::instance()), m_application(application), m_reason(reason)
    {
        // The reply arrives through the event loop, so m_cookie is still empty when the
        // constructor returns.
        inhibit(0);
    }

    void release()
    {
        m_released = true;
        // Tests whether a cookie has come, not its value, so a cookie of 0 is given back too.
        // Without one, the reply handler sees m_released and finishes the job.
        if (m_cookie)
            unInhibit();
    }

private:
    void inhibit(qsizetype pathIndex)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPaths.at(pathIndex), kInterface, QStringLiteral("Inhibit"));
        call << m_application << m_reason;
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, pathIndex](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) {
                const QDBusError::ErrorType type = reply.error().type();
                const bool pathUnknown = type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod
                    || type == QDBusError::UnknownInterface;
                // Only an error saying that the object is not at this path is worth another try.
                // With two paths, a failure at index 0 goes on to 1, and one at 1 ends here.
                if (pathUnknown && pathIndex + 1 < kPaths.size()) {
                    inhibit(pathIndex + 1);
                    return;
                }
                qCWarning(lcPlatform).noquote()
                    << "cannot keep the display awake:" << reply.error().name() << reply.error().message();
                // Also clears the QPointer in DbusHold, so dropping the hold later does not touch
                // a deleted object.
                deleteLater();
                return;
            }
            m_cookie = reply.value();
            // UnInhibit has to go to the path that answered, which may be the second.
            m_path = kPaths.at(pathIndex);
            if (m_released)
                unInhibit();
        });
    }

    void unInhibit()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, m_path, kInterface, QStringLiteral("UnInhibit"));
        call << *m_cookie;
        QDBusConnection::sessionBus().send(call);
        deleteLater();
    }

    QString m_application;
    QString m_reason;
    QString m_path;
    std::optional<uint> m_cookie;
    bool m_released = false;
};

class DbusHold final : public DisplayHold
{
public:
    explicit DbusHold(Inhibition *inhibition) : m_inhibition(inhibition) {}
    ~DbusHold() override
    {
        if (m_inhibition)
            m_inhibition->release();
    }

private:
    QPointer<Inhibition> m_inhibition; // gone by itself if the call failed
};

} // namespace

std::unique_ptr<DisplayHold> holdDisplayAwake(const QString &application, const QString &reason)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCWarning(lcPlatform).noquote() << "cannot keep the display awake: no session bus:"
                                        << bus.lastError().message();
        return nullptr;
    }
    return std::make_unique<DbusHold>(new Inhibition(application, reason));
}

} // namespace tamrix

#endif
