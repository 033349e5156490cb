/*
 * Publishes the session on a D-Bus connection of its own, as one object with two adaptors: one for
 * the application and one for the player. Reads from the desktop are answered straight from the
 * MediaSession, and its calls and property writes go to the session's request methods, so no
 * playback state is copied here. In the other direction the session calls changed() and seeked(),
 * which become bus signals. showNowPlaying() connects, builds the object and publishes it;
 * destroying the result takes everything off the bus again.
 */
#include <QtGlobal>

#if defined(Q_OS_LINUX)

// The session as an MPRIS2 player on the session bus, which desktops show in their media
// controls and drive with the media keys.

#include "platform/NowPlaying.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

#include <cmath>
#include <optional>

namespace tamrix {
namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// Desktops find players by the org.mpris.MediaPlayer2. prefix, so each name tried in publish() has
// to begin with it.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.tamrix");
// "No track" has its own path; ours stay out of /org/mpris, which belongs to the protocol.
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString kTrackPrefix = QStringLiteral("/tv/tamrix/TamrixTV/track/");

// MPRIS counts time in whole microseconds: 1.5 s becomes 1500000. Rounding to the nearest keeps
// tiny floating-point errors from costing a microsecond.
qlonglong toMicroseconds(double seconds)
{
    return std::llround(seconds * 1e6);
}

double toSeconds(qlonglong microseconds)
{
    return static_cast<double>(microseconds) / 1e6;
}

// The serial makes the path differ for every track, for example .../track/3 after .../track/2, and
// SetPosition relies on that to spot stale requests.
QDBusObjectPath trackId(const MediaSession &session)
{
    if (!session.hasTrack())
        return QDBusObjectPath(kNoTrack);
    return QDBusObjectPath(kTrackPrefix + QString::number(session.trackSerial()));
}

// The application's side of MPRIS. Qt exports the properties and public slots under the interface
// named in Q_CLASSINFO, so their names and types are the protocol's and cannot be changed freely.
class RootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supported)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supported)
public:
    RootAdaptor(QObject *exported, MediaSession &session) : QDBusAbstractAdaptor(exported), m_session(session) {}

    [[nodiscard]] bool canQuit() const { return false; }
    [[nodiscard]] bool canRaise() const { return m_session.canRaise(); }
    [[nodiscard]] bool hasTrackList() const { return false; }
    [[nodiscard]] QString identity() const { return QStringLiteral("TamrixTV"); }
    // The installed entry's name, without ".desktop", so the desktop finds our icon and name.
    [[nodiscard]] QString desktopEntry() const { return QStringLiteral("tv.tamrix.TamrixTV"); }
    // Serves both the schemes and the MIME types: both lists are empty, in line with OpenUri,
    // which does nothing.
    [[nodiscard]] QStringList supported() const { return {}; }

public Q_SLOTS:
    void Raise() { m_session.requestRaise(); }
    void Quit() {} // the page decides when it closes

private:
    MediaSession &m_session;
};

// The playback side of MPRIS. Getters convert the session's current values to the protocol's
// units, while setters and slots only pass on wishes, so a written Rate or Volume reads back
// unchanged until the session itself has been updated.
class PlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    // The page's slowest and fastest speeds; a rate set between them snaps to the nearest offered.
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPlay)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    PlayerAdaptor(QObject *exported, MediaSession &session) : QDBusAbstractAdaptor(exported), m_session(session) {}

    [[nodiscard]] QString playbackStatus() const
    {
        switch (m_session.status()) {
        case MediaSession::Status::Playing:
            return QStringLiteral("Playing");
        case MediaSession::Status::Paused:
            return QStringLiteral("Paused");
        case MediaSession::Status::Stopped:
            break;
        }
        // Placed after the switch so that every path returns a value, while the switch still names
        // each status.
        return QStringLiteral("Stopped");
    }
    [[nodiscard]] double rate() const { return m_session.rate(); }
    void setRate(double rate) { m_session.requestRate(rate); }
    [[nodiscard]] double minimumRate() const { return m_session.minimumRate(); }
    [[nodiscard]] double maximumRate() const { return m_session.maximumRate(); }
    [[nodiscard]] QVariantMap metadata() const
    {
        // The track id is present even without a track. Wrapping it as a QDBusObjectPath sends it
        // as an object path, the type the protocol asks for, not as a string.
        QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(m_session))}};
        if (!m_session.hasTrack())
            return map;
        map.insert(QStringLiteral("xesam:title"), m_session.displayTitle());
        map.insert(QStringLiteral("xesam:album"), m_session.name());
        // Unknown values are left out of the map instead of being sent as 0 or as empty text.
        if (m_session.episode() > 0)
            map.insert(QStringLiteral("xesam:trackNumber"), m_session.episode());
        if (m_session.duration() > 0)
            map.insert(QStringLiteral("mpris:length"), toMicroseconds(m_session.duration()));
        if (!m_session.artUrl().isEmpty())
            map.insert(QStringLiteral("mpris:artUrl"), m_session.artUrl());
        return map;
    }
    // 1.0 is full volume.
    [[nodiscard]] double volume() const { return m_session.volume() / 100.0; }
    // The session counts in percent: 0.5 becomes 50, and requestVolume() raises negative values to
    // 0.
    void setVolume(double volume) { m_session.requestVolume(volume * 100.0); }
    [[nodiscard]] qlonglong position() const { return toMicroseconds(m_session.position()); }
    [[nodiscard]] bool canGoNext() const { return m_session.canGoNext(); }
    // Has to stay false as long as Previous() does nothing, or desktops would offer a dead button.
    [[nodiscard]] bool canGoPrevious() const { return false; }
    [[nodiscard]] bool canPlay() const { return m_session.canPlay(); }
    [[nodiscard]] bool canSeek() const { return m_session.canSeek(); }
    [[nodiscard]] bool canControl() const { return true; }

public Q_SLOTS:
    void Next() { m_session.requestNext(); }
    void Previous() {}
    void Pause() { m_session.requestPause(); }
    void PlayPause() { m_session.requestPlayPause(); }
    // Stopping a stream would lose the viewer's place: pausing keeps it.
    void Stop() { m_session.requestPause(); }
    void Play() { m_session.requestPlay(); }
    // The offset is relative and signed: -5000000 asks for 5 s back.
    void Seek(qlonglong offset) { m_session.requestSeek(toSeconds(offset)); }
    void SetPosition(const QDBusObjectPath &track, qlonglong position)
    {
        // A request meant for a track that has since been replaced is stale.
        if (track == trackId(m_session))
            m_session.requestPosition(toSeconds(position));
    }
    void OpenUri(const QString &) {}

Q_SIGNALS:
    // Clients work out the position themselves between updates, so they need this signal only when
    // it jumps.
    void Seeked(qlonglong position);

private:
    MediaSession &m_session;
};

// One connection of our own per session: closing it takes the name off the bus at once,
// and two sessions alive together never share the object path.
class DbusNowPlaying final : public NowPlaying
{
public:
    DbusNowPlaying(MediaSession &session, const QDBusConnection &bus, const QString &connectionName)
        : m_session(session), m_bus(bus), m_connectionName(connectionName),
          m_root(new RootAdaptor(&m_exported, session)), m_player(new PlayerAdaptor(&m_exported, session))
    {
    }

    ~DbusNowPlaying() override
    {
        // Nothing may reach the adaptors once they are gone: the object leaves the bus while
        // the connection is still there to take it off; closing the connection drops the name.
        if (m_bus)
            m_bus->unregisterObject(kPath);
        // Qt keeps a connection open while a QDBusConnection object still refers to it, so our
        // copy has to go before the connection is closed by name.
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_connectionName);
    }

    // The objects first, so that whoever sees the name can call them; false after a warning.
    bool publish()
    {
        // Only the adaptors' members appear on the bus, not those of the plain QObject that
        // carries them.
        if (!m_bus->registerObject(kPath, &m_exported, QDBusConnection::ExportAdaptors)) {
            qCWarning(lcPlatform).noquote() << "no media keys or now-playing display: cannot export" << kPath;
            return false;
        }
        // Another copy of the client may hold the plain name.
        const QString instance =
            kName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
        // With process id 4242 the second name ends in "tamrix.instance4242", followed by the same
        // with "_2" and "_3". The suffixes let further sessions in the same process find a name as
        // well.
        const QStringList names{kName, instance, instance + QStringLiteral("_2"), instance + QStringLiteral("_3")};
        for (const QString &name : names) {
            // Without queueing, a taken name is answered at once and the loop can go on to the
            // next, instead of this connection waiting in line for it.
            const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
                m_bus->interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                    QDBusConnectionInterface::DontAllowReplacement);
            // The call itself failed, which is different from a taken name, so the other names are
            // not tried.
            if (!reply.isValid()) {
                qCWarning(lcPlatform).noquote()
                    << "no media keys or now-playing display:" << reply.error().name() << reply.error().message();
                return false;
            }
            if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
                m_name = name;
                return true;
            }
        }
        qCWarning(lcPlatform).noquote() << "no media keys or now-playing display: every name is taken";
        return false;
    }

    void changed(MediaSession::Changes what) override
    {
        QStringList player;
        // A new track or length alters the metadata, and CanSeek depends on both.
        if (what & (MediaSession::Change::Track | MediaSession::Change::Duration))
            player << QStringLiteral("Metadata") << QStringLiteral("CanSeek");
        if (what & MediaSession::Change::Track)
            player << QStringLiteral("CanPlay") << QStringLiteral("CanPause");
        if (what & MediaSession::Change::Status)
            player << QStringLiteral("PlaybackStatus");
        // The limits fall back to the current rate while no speeds are offered, so they can change
        // along with it.
        if (what & MediaSession::Change::Rate)
            player << QStringLiteral("Rate") << QStringLiteral("MinimumRate") << QStringLiteral("MaximumRate");
        if (what & MediaSession::Change::Volume)
            player << QStringLiteral("Volume");
        if (what & MediaSession::Change::CanGoNext)
            player << QStringLiteral("CanGoNext");
        // When only CanRaise changed, the list is empty and announce() sends nothing for this
        // interface.
        announce(kPlayerInterface, m_player, player);
        if (what & MediaSession::Change::CanRaise)
            announce(kRootInterface, m_root, {QStringLiteral("CanRaise")});
    }

    void seeked() override { Q_EMIT m_player->Seeked(toMicroseconds(m_session.position())); }

private:
    void announce(const QString &interface, const QObject *adaptor, const QStringList &properties)
    {
        if (properties.isEmpty())
            return;
        QVariantMap values;
        // The values are read through the adaptor's own Q_PROPERTY getters, so the signal carries
        // what a client would read now. Each name has to match its declaration exactly, or an
        // invalid value is put in the map.
        for (const QString &property : properties)
            values.insert(property, adaptor->property(property.toLatin1().constData()));
        // Qt does not send PropertiesChanged for adaptors by itself, so the signal is built by
        // hand.
        QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        // The last list is for properties named without a value; it is empty because the new
        // values are sent along.
        signal << interface << values << QStringList();
        m_bus->send(signal);
    }

    MediaSession &m_session;
    // Optional so that the destructor can drop it before closing the connection.
    std::optional<QDBusConnection> m_bus;
    QString m_connectionName;
    QString m_name;
    QObject m_exported; // carries the two adaptors, which it deletes
    // Both adaptors are built with m_exported as their parent, so it has to be declared, and
    // thereby constructed, before them.
    RootAdaptor *m_root;
    PlayerAdaptor *m_player;
};

} // namespace

std::unique_ptr<NowPlaying> showNowPlaying(MediaSession &session)
{
    // One try per run: a missing bus does not come back, and one line says so.
    static bool s_noBus = false;
    static int s_connections = 0;
    if (s_noBus)
        return nullptr;
    // The counter only goes up, so a connection name is never used twice in a run, even when an
    // earlier session is still alive.
    const QString connectionName = QStringLiteral("tamrix-now-playing-%1").arg(++s_connections);
    // Opens a separate connection; sessionBus() would return the one shared by the whole process.
    const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    if (!bus.isConnected()) {
        s_noBus = true;
        qCWarning(lcPlatform).noquote() << "no media keys or now-playing display: no session bus:"
                                        << bus.lastError().message();
        // Takes the failed connection's name out of Qt's list of connections.
        QDBusConnection::disconnectFromBus(connectionName);
        return nullptr;
    }
    auto shown = std::make_unique<DbusNowPlaying>(session, bus, connectionName);
    // On failure the destructor takes back whatever was already registered. s_noBus stays false,
    // so a later session tries again.
    if (!shown->publish())
        return nullptr;
    return shown;
}

} // namespace tamrix

#include "NowPlaying_dbus.moc"

#endif
