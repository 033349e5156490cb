// The media session as the desktop sees it: a client on a private session bus calls the
// player's methods, reads its properties and listens to its signals.

#include "../support/LogCapture.h"
#include "PrivateSessionBus.h"
#include "platform/MediaSession.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using tamrix::MediaSession;

namespace {

// The name of the first session on a bus. A further session gets this name with ".instance" and
// the process id added, as nameComesAndGoes() checks, so call() takes the service as a parameter
// and uses this one by default.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.tamrix");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPoster = QStringLiteral("https://127.0.0.1:8443/upload/poster/7.jpg?w=300");
// Run as a child without a bus: the one test that needs a process of its own.
const char *const kChildEnv = "TAMRIX_TEST_MEDIA_SESSION_CHILD";

// D-Bus media times are 64-bit microseconds, while the setters and signals of MediaSession work in
// seconds. The type matters as much as the value: 15 * kSecond stays a qlonglong and travels as an
// "x" argument, where a plain int would go out as "i" and not match Seek or SetPosition.
constexpr qlonglong kSecond = 1000000;
// The speeds the player page offers, as it hands them over.
const QList<double> kSpeeds{0.5, 0.67, 0.8, 1.0, 1.25, 1.5, 2.0};

// A{sv} and the other containers arrive as QDBusArgument; everything else is plain already.
QVariant plain(const QVariant &value)
{
    // A property value can be wrapped in a variant, so it is unwrapped first and the content goes
    // through the same checks again. A Metadata reply takes two passes: variant to argument, then
    // argument to map.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    // A container stays in marshalled form until it is cast to a concrete type, and the signature
    // decides which cast fits. A container with some other signature falls through and is returned
    // still marshalled, so a test that reads a new kind of property needs a branch here.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("a{sv}"))
            return qdbus_cast<QVariantMap>(argument);
        if (argument.currentSignature() == QLatin1String("as"))
            return qdbus_cast<QStringList>(argument);
    }
    return value;
}

// Unwraps one level: the values of the given map go through plain(), but the entries of a map
// nested inside, such as Metadata, are left as qdbus_cast delivered them.
QVariantMap plainMap(const QVariantMap &map)
{
    QVariantMap result;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.insert(it.key(), plain(it.value()));
    return result;
}

// What the desktop asked the session, one line per request.
class Requests : public QObject
{
public:
    // Connections are made here, so what the session emitted earlier is not recorded; tests build
    // this after their own setup calls. Since this object is the context of the connections, they
    // end when it is destroyed, and it needs no Q_OBJECT because it has no signals or slots of its
    // own.
    explicit Requests(MediaSession &session)
    {
        // Builds a handler for a signal without arguments. The inner lambda copies the line,
        // because the string passed to record() is gone by the time the signal fires.
        const auto record = [this](const QString &line) { return [this, line] { lines << line; }; };
        connect(&session, &MediaSession::playRequested, this, record(QStringLiteral("play")));
        connect(&session, &MediaSession::pauseRequested, this, record(QStringLiteral("pause")));
        connect(&session, &MediaSession::playPauseRequested, this, record(QStringLiteral("playPause")));
        connect(&session, &MediaSession::nextRequested, this, record(QStringLiteral("next")));
        connect(&session, &MediaSession::raiseRequested, this, record(QStringLiteral("raise")));
        // Numbers are written in their short form, so 15.0 becomes "seek 15" and -0.5 becomes
        // "seek -0.5". The expected lists in requestsFromTheDesktop_data() rely on this exact
        // text.
        connect(&session, &MediaSession::seekRequested, this,
                [this](double offset) { lines << QStringLiteral("seek %1").arg(offset); });
        connect(&session, &MediaSession::setPositionRequested, this,
                [this](double seconds) { lines << QStringLiteral("position %1").arg(seconds); });
        connect(&session, &MediaSession::volumeRequested, this,
                [this](double percent) { lines << QStringLiteral("volume %1").arg(percent); });
        connect(&session, &MediaSession::rateRequested, this,
                [this](double rate) { lines << QStringLiteral("rate %1").arg(rate); });
    }
    QStringList lines;
};

// The signals a desktop listens to, as they arrive.
class Listener : public QObject
{
    Q_OBJECT
public:
    struct Change
    {
        QString interface;
        QVariantMap values;
    };
    QList<Change> changes;
    QList<qlonglong> seeks;

public Q_SLOTS:
    // Connected by its signature as text in listen() and disconnected the same way in cleanup(),
    // so a change to the parameters has to be made in both places too. The list of invalidated
    // property names is dropped; the tests look at changed values.
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        changes.append({interface, plainMap(changed)});
    }
    // Positions are kept in microseconds as they arrive, so expectations given in seconds are
    // multiplied by kSecond before they are compared.
    void seeked(qlonglong position) { seeks.append(position); }
};

// Names the one setter call a row of propertiesChanged_data() is about. SameStatus sets the status
// that startEpisode() already left behind, to show that a repeated value is not announced.
enum class Action { Status, Track, Duration, Rate, Rates, CanGoNext, CanRaise, SameStatus };

} // namespace

// Needed for a test data column of this type and for fetching it with QFETCH. It has to stand
// outside the namespace, as the macro specialises a Qt template.
Q_DECLARE_METATYPE(Action)

class TestMediaSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void requestsFromTheDesktop_data();
    void requestsFromTheDesktop();
    void propertiesReadBack_data();
    void propertiesReadBack();
    void propertiesChanged_data();
    void propertiesChanged();
    void seekedOnJumps_data();
    void seekedOnJumps();
    void steadyPlaybackBetweenSparseReports();
    void nameComesAndGoes();
    void warnsOnceWithoutBus();

private:
    // Looks up the connection that initTestCase() opened under this name. In the child process it
    // was not opened, so interface() would give a null pointer there; that is why the code using
    // it is kept behind m_child.
    [[nodiscard]] QDBusConnection client() const { return QDBusConnection(QStringLiteral("client")); }
    // A method call from the desktop's side; the answer comes after the session has acted.
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {},
                      const QString &service = kName);
    QVariant get(const QString &interface, const QString &property);
    QVariantMap getAll(const QString &interface);
    void listen();
    // A session showing an episode, half an hour long, paused at 0.
    void startEpisode();

    // True in the process that warnsOnceWithoutBus() starts. That process has no bus and no client
    // connection, so setup and cleanup leave out the steps that need them.
    bool m_child = false;
    tamrix::test::PrivateSessionBus m_bus;
    // Made afresh by init() for each test function and each data row, and destroyed in cleanup().
    // It is not started there, so a test decides itself when the session appears on the bus.
    std::unique_ptr<MediaSession> m_session;
    std::unique_ptr<Listener> m_listener;
};

void TestMediaSession::initTestCase()
{
#if !defined(Q_OS_LINUX)
    QSKIP("the session reaches the desktop over D-Bus only on Linux");
#endif
    m_child = qEnvironmentVariableIsSet(kChildEnv);
    if (m_child)
        return;
    const QString failure = m_bus.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The desktop's side gets a named connection of its own, so its calls and the signals it
    // receives really travel over the bus although the session lives in the same process.
    QVERIFY(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client")).isConnected());
}

void TestMediaSession::init()
{
    m_session = std::make_unique<MediaSession>();
    m_listener = std::make_unique<Listener>();
}

void TestMediaSession::cleanup()
{
    // The arguments must be the same as in listen() for the match to be removed. This comes before
    // the listener is destroyed. For a test that did not listen there is nothing to remove, and
    // the result is ignored.
    if (!m_child) {
        client().disconnect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), m_listener.get(),
                            SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        client().disconnect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), m_listener.get(),
                            SLOT(seeked(qlonglong)));
    }
    m_session.reset();
    m_listener.reset();
    // The next test starts with the name free again.
    if (!m_child)
        QTRY_VERIFY(!client().interface()->isServiceRegistered(kName));
}

void TestMediaSession::cleanupTestCase()
{
    if (m_child)
        return;
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    m_bus.stop();
}

// Sends without blocking and then spins the event loop until the answer is in. The session lives
// in this same thread and needs that loop to handle the request, so a blocking call would hold it
// up until the timeout. If nothing comes in time, an empty message is returned, whose type is not
// ReplyMessage; an error answer is returned as it is.
QDBusMessage TestMediaSession::call(const QString &interface, const QString &method, const QVariantList &arguments,
                                    const QString &service)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
    message.setArguments(arguments);
    QDBusPendingCallWatcher watcher(client().asyncCall(message));
    // The spy is set up only for a call that is still open: a finished signal sent earlier would
    // be missed, and the wait would run to its timeout.
    if (!watcher.isFinished()) {
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        if (!finished.wait())
            return {};
    }
    return watcher.reply();
}

// Gives an invalid QVariant when the call fails or the answer is empty, so a comparison with a
// real value fails in the test instead of here.
QVariant TestMediaSession::get(const QString &interface, const QString &property)
{
    const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, property});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return plain(reply.arguments().constFirst());
}

QVariantMap TestMediaSession::getAll(const QString &interface)
{
    const QDBusMessage reply = call(kProperties, QStringLiteral("GetAll"), {interface});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // GetAll answers with one a{sv} argument, still marshalled. It is cast to a map first, then
    // its values are unwrapped, so they can be compared with what get() returns for a single
    // property.
    return plainMap(qdbus_cast<QVariantMap>(reply.arguments().constFirst().value<QDBusArgument>()));
}

// Call it after startEpisode() when a test counts signals. A failed check here leaves just this
// helper, not the test that called it, so callers look at QTest::currentTestFailed() before going
// on.
void TestMediaSession::listen()
{
    // The empty service name matches signals from whichever sender, so the path, interface and
    // signal name do the selecting.
    QVERIFY(client().connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), m_listener.get(),
                             SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    QVERIFY(client().connect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), m_listener.get(),
                             SLOT(seeked(qlonglong))));
    // The bus takes a client's messages in order: once this is answered, it routes the signals to us.
    QVERIFY(get(kPlayer, QStringLiteral("PlaybackStatus")).isValid());
}

// The starting point for the signal tests. Their expectations build on these values: paused, at 0,
// 1800 seconds long, episode 3. Setting Paused again must therefore count as no change, and a
// first report of 100 seconds as a jump.
void TestMediaSession::startEpisode()
{
    m_session->start();
    m_session->setTrack(QStringLiteral("قار ئۇچقۇنى"), 3, QStringLiteral("3-قىسىم"), kPoster);
    m_session->setDuration(1800);
    m_session->setStatus(MediaSession::Status::Paused);
    QVERIFY(m_session->shown());
}

// Each row is a call from the desktop and the request lines it must lead to. The position and
// duration columns are in seconds, as the session takes them, while times inside the arguments are
// microseconds. An empty last column means that the call is answered but asks nothing of the
// player.
void TestMediaSession::requestsFromTheDesktop_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments"); // "current" and "stale" stand for track ids
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("nextEpisode");
    QTest::addColumn<QStringList>("requested");

    const QStringList none;
    QTest::newRow("PlayPause") << kPlayer << "PlayPause" << QVariantList() << 600.0 << 1800.0 << false
                               << QStringList{"playPause"};
    QTest::newRow("Play") << kPlayer << "Play" << QVariantList() << 600.0 << 1800.0 << false << QStringList{"play"};
    QTest::newRow("Pause") << kPlayer << "Pause" << QVariantList() << 600.0 << 1800.0 << false << QStringList{"pause"};
    QTest::newRow("Stop keeps the place")
        << kPlayer << "Stop" << QVariantList() << 600.0 << 1800.0 << false << QStringList{"pause"};
    QTest::newRow("Next") << kPlayer << "Next" << QVariantList() << 600.0 << 1800.0 << true << QStringList{"next"};
    QTest::newRow("Next on the last episode")
        << kPlayer << "Next" << QVariantList() << 600.0 << 1800.0 << false << none;
    QTest::newRow("Previous") << kPlayer << "Previous" << QVariantList() << 600.0 << 1800.0 << true << none;
    QTest::newRow("Seek forward") << kPlayer << "Seek" << QVariantList{15 * kSecond} << 600.0 << 1800.0 << false
                                  << QStringList{"seek 15"};
    QTest::newRow("Seek half a second back")
        << kPlayer << "Seek" << QVariantList{-kSecond / 2} << 600.0 << 1800.0 << false << QStringList{"seek -0.5"};
    // The offset is cut at the start of the episode: from 10 seconds, 20 back would be -10, so the
    // request is for -10 and lands on 0.
    QTest::newRow("Seek back past the start")
        << kPlayer << "Seek" << QVariantList{-20 * kSecond} << 10.0 << 1800.0 << false << QStringList{"seek -10"};
    // 1790 + 15 = 1805 lies beyond the 1800 seconds, so the seek turns into a request for the next
    // episode. The row after it has no next episode, and the same seek asks for nothing.
    QTest::newRow("Seek past the end, next episode")
        << kPlayer << "Seek" << QVariantList{15 * kSecond} << 1790.0 << 1800.0 << true << QStringList{"next"};
    QTest::newRow("Seek past the end, last episode")
        << kPlayer << "Seek" << QVariantList{15 * kSecond} << 1790.0 << 1800.0 << false << none;
    QTest::newRow("Seek before the length is known")
        << kPlayer << "Seek" << QVariantList{15 * kSecond} << 0.0 << 0.0 << false << none;
    QTest::newRow("SetPosition") << kPlayer << "SetPosition" << QVariantList{"current", 120 * kSecond} << 600.0
                                 << 1800.0 << false << QStringList{"position 120"};
    // The end itself still counts as inside: 1800 of 1800 seconds is passed on, while 1801 and -1
    // in the rows below are ignored rather than cut to the range.
    QTest::newRow("SetPosition at the very end") << kPlayer << "SetPosition" << QVariantList{"current", 1800 * kSecond}
                                                 << 600.0 << 1800.0 << false << QStringList{"position 1800"};
    QTest::newRow("SetPosition of a replaced episode")
        << kPlayer << "SetPosition" << QVariantList{"stale", 120 * kSecond} << 600.0 << 1800.0 << false << none;
    QTest::newRow("SetPosition past the end")
        << kPlayer << "SetPosition" << QVariantList{"current", 1801 * kSecond} << 600.0 << 1800.0 << false << none;
    QTest::newRow("SetPosition before the start")
        << kPlayer << "SetPosition" << QVariantList{"current", -kSecond} << 600.0 << 1800.0 << false << none;
    // The bus side counts volume from 0 to 1 and the player in percent, so 0.5 becomes 50. A
    // negative value is raised to 0 and still passed on, unlike an impossible position.
    QTest::newRow("Volume set to half") << kProperties << "Set"
                                        << QVariantList{kPlayer, "Volume", QVariant::fromValue(QDBusVariant(0.5))}
                                        << 600.0 << 1800.0 << false << QStringList{"volume 50"};
    QTest::newRow("Volume set below nothing")
        << kProperties << "Set" << QVariantList{kPlayer, "Volume", QVariant::fromValue(QDBusVariant(-0.2))} << 600.0
        << 1800.0 << false << QStringList{"volume 0"};
    // The third argument of Set is declared as a variant, so the number is wrapped in
    // QDBusVariant; a bare double would go out with the wrong signature.
    const auto setRate = [](double rate) {
        return QVariantList{kPlayer, "Rate", QVariant::fromValue(QDBusVariant(rate))};
    };
    QTest::newRow("Rate offered") << kProperties << "Set" << setRate(1.5) << 600.0 << 1800.0 << false
                                  << QStringList{"rate 1.5"};
    // The nearest of kSpeeds wins: 1.3 is 0.05 away from 1.25 but 0.2 from 1.5. In the same way
    // 0.7 goes to 0.67, and values outside the list go to its slowest or fastest entry.
    QTest::newRow("Rate snaps to the nearest speed")
        << kProperties << "Set" << setRate(1.3) << 600.0 << 1800.0 << false << QStringList{"rate 1.25"};
    QTest::newRow("Rate between two thirds and four fifths")
        << kProperties << "Set" << setRate(0.7) << 600.0 << 1800.0 << false << QStringList{"rate 0.67"};
    QTest::newRow("Rate below the slowest")
        << kProperties << "Set" << setRate(0.1) << 600.0 << 1800.0 << false << QStringList{"rate 0.5"};
    QTest::newRow("Rate above the fastest")
        << kProperties << "Set" << setRate(8.0) << 600.0 << 1800.0 << false << QStringList{"rate 2"};
    // Zero is not snapped to the slowest speed but means pause, and a negative rate asks for
    // nothing. These two cases have to be told apart before the nearest speed is looked up.
    QTest::newRow("Rate 0 pauses") << kProperties << "Set" << setRate(0.0) << 600.0 << 1800.0 << false
                                   << QStringList{"pause"};
    QTest::newRow("Rate backwards") << kProperties << "Set" << setRate(-1.0) << 600.0 << 1800.0 << false << none;
    QTest::newRow("Raise with nothing to raise")
        << kRoot << "Raise" << QVariantList() << 600.0 << 1800.0 << false << none;
    QTest::newRow("Quit") << kRoot << "Quit" << QVariantList() << 600.0 << 1800.0 << false << none;
}

void TestMediaSession::requestsFromTheDesktop()
{
    QFETCH(QString, interface);
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(double, position);
    QFETCH(double, duration);
    QFETCH(bool, nextEpisode);
    QFETCH(QStringList, requested);

    m_session->start();
    m_session->setTrack(QStringLiteral("قار ئۇچقۇنى"), 2, QStringLiteral("2-قىسىم"), kPoster);
    // Episode 2 is set just to obtain a genuine track id that is out of date once episode 3
    // replaces it. SetPosition carries such an id so that a late request for the old episode
    // cannot move the new one.
    const QVariant stale = get(kPlayer, QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:trackid"));
    // The id must arrive as an object path, not a string. It is sent back unchanged as the first
    // argument of SetPosition, which takes that type.
    QCOMPARE(stale.userType(), qMetaTypeId<QDBusObjectPath>());
    m_session->setTrack(QStringLiteral("قار ئۇچقۇنى"), 3, QStringLiteral("3-قىسىم"), kPoster);
    const QVariant current = get(kPlayer, QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:trackid"));
    QVERIFY(current != stale);
    m_session->setDuration(duration);
    m_session->setPosition(position);
    m_session->setStatus(MediaSession::Status::Playing);
    m_session->setCanGoNext(nextEpisode);
    m_session->setRates(kSpeeds);
    // Track ids are known only at run time, so the words in the data row are swapped for them
    // here. QFETCH made a local copy, so the table itself is not changed.
    for (QVariant &argument : arguments) {
        if (argument == QStringLiteral("current"))
            argument = current;
        else if (argument == QStringLiteral("stale"))
            argument = stale;
    }
    Requests requests(*m_session);

    const QDBusMessage reply = call(interface, method, arguments);
    // Checked for the ignored requests too: a Next on the last episode or a Quit gets a normal
    // answer, not an error.
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QCOMPARE(requests.lines, requested);
}

void TestMediaSession::propertiesReadBack_data()
{
    QTest::addColumn<int>("episode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("title");

    QTest::newRow("an episode") << 3 << QStringLiteral("3-قىسىم") << kPoster << QStringLiteral("قار ئۇچقۇنى - 3-قىسىم");
    // Episode 0 marks something without episodes. The title is then the bare name, without the
    // dash and label, and the number and poster entries must be missing from the metadata.
    QTest::newRow("a film without a poster") << 0 << QString() << QString() << QStringLiteral("قار ئۇچقۇنى");
}

void TestMediaSession::propertiesReadBack()
{
    QFETCH(int, episode);
    QFETCH(QString, label);
    QFETCH(QString, art);
    QFETCH(QString, title);

    m_session->start();
    const QVariantMap root = getAll(kRoot);
    QCOMPARE(root.value(QStringLiteral("Identity")), QVariant(QStringLiteral("TamrixTV")));
    // The installed entry is tv.tamrix.TamrixTV.desktop.
    QCOMPARE(root.value(QStringLiteral("DesktopEntry")), QVariant(QStringLiteral("tv.tamrix.TamrixTV")));
    QCOMPARE(root.value(QStringLiteral("CanQuit")), QVariant(false));
    QCOMPARE(root.value(QStringLiteral("CanRaise")), QVariant(false));
    QCOMPARE(root.value(QStringLiteral("HasTrackList")), QVariant(false));

    // Before anything plays: the "no track" mark and nothing to press.
    QVariantMap player = getAll(kPlayer);
    // Compares the whole map, so an extra entry such as an empty title would fail as well.
    QCOMPARE(player.value(QStringLiteral("Metadata")).toMap(),
             (QVariantMap{
                 {QStringLiteral("mpris:trackid"),
                  QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}}));
    QCOMPARE(player.value(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Stopped")));
    QCOMPARE(player.value(QStringLiteral("CanPlay")), QVariant(false));
    QCOMPARE(player.value(QStringLiteral("CanSeek")), QVariant(false));

    m_session->setTrack(QStringLiteral("قار ئۇچقۇنى"), episode, label, art);
    m_session->setDuration(1800);
    // Paused before the position is set, so that exactly 42 seconds can be expected below; during
    // playback the position moves on with the clock.
    m_session->setStatus(MediaSession::Status::Paused);
    m_session->setPosition(42);
    m_session->setRate(1.25);
    m_session->setRates(kSpeeds);
    m_session->setVolume(80);
    m_session->setCanRaise(true);

    player = getAll(kPlayer);
    const QVariantMap metadata = player.value(QStringLiteral("Metadata")).toMap();
    // The same property read in two ways, through GetAll and through Get, must agree.
    QCOMPARE(metadata, get(kPlayer, QStringLiteral("Metadata")).toMap());
    QCOMPARE(metadata.value(QStringLiteral("xesam:title")), QVariant(title));
    QCOMPARE(metadata.value(QStringLiteral("xesam:album")), QVariant(QStringLiteral("قار ئۇچقۇنى")));
    QCOMPARE(metadata.value(QStringLiteral("mpris:length")), QVariant::fromValue(1800 * kSecond));
    // value() gives an invalid QVariant for a missing key, so for the film this demands that the
    // entry is left out, not that it is there and empty.
    QCOMPARE(metadata.value(QStringLiteral("mpris:artUrl")), art.isEmpty() ? QVariant() : QVariant(art));
    QCOMPARE(metadata.value(QStringLiteral("xesam:trackNumber")), episode > 0 ? QVariant(episode) : QVariant());
    const QVariant trackId = metadata.value(QStringLiteral("mpris:trackid"));
    QCOMPARE(trackId.userType(), qMetaTypeId<QDBusObjectPath>());
    // The protocol keeps /org/mpris for itself.
    QVERIFY2(!trackId.value<QDBusObjectPath>().path().startsWith(QStringLiteral("/org/mpris")),
             qPrintable(trackId.value<QDBusObjectPath>().path()));

    QCOMPARE(player.value(QStringLiteral("PlaybackStatus")), QVariant(QStringLiteral("Paused")));
    QCOMPARE(player.value(QStringLiteral("Position")), QVariant::fromValue(42 * kSecond));
    QCOMPARE(get(kPlayer, QStringLiteral("Position")), QVariant::fromValue(42 * kSecond));
    QCOMPARE(player.value(QStringLiteral("Rate")), QVariant(1.25));
    // The limits come from the list given to setRates(): its slowest speed is 0.5 and its fastest
    // 2.0.
    QCOMPARE(player.value(QStringLiteral("MinimumRate")), QVariant(0.5));
    QCOMPARE(player.value(QStringLiteral("MaximumRate")), QVariant(2.0));
    QCOMPARE(player.value(QStringLiteral("Volume")), QVariant(0.8));
    QCOMPARE(player.value(QStringLiteral("CanPlay")), QVariant(true));
    QCOMPARE(player.value(QStringLiteral("CanPause")), QVariant(true));
    QCOMPARE(player.value(QStringLiteral("CanSeek")), QVariant(true));
    // False because setCanGoNext() was not called in this test; CanRaise further down is true
    // because setCanRaise() was.
    QCOMPARE(player.value(QStringLiteral("CanGoNext")), QVariant(false));
    QCOMPARE(player.value(QStringLiteral("CanGoPrevious")), QVariant(false));
    QCOMPARE(player.value(QStringLiteral("CanControl")), QVariant(true));
    QCOMPARE(get(kRoot, QStringLiteral("CanRaise")), QVariant(true));
}

// Properties that belong together must come in one signal. A change of track announces the play,
// pause and seek flags along with Metadata, and a change of speed also announces both limits.
void TestMediaSession::propertiesChanged_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QStringList>("properties"); // sorted; none when nothing changed

    QTest::newRow("playing") << Action::Status << kPlayer << QStringList{"PlaybackStatus"};
    QTest::newRow("paused again") << Action::SameStatus << QString() << QStringList();
    QTest::newRow("next episode") << Action::Track << kPlayer
                                  << QStringList{"CanPause", "CanPlay", "CanSeek", "Metadata"};
    QTest::newRow("length") << Action::Duration << kPlayer << QStringList{"CanSeek", "Metadata"};
    QTest::newRow("speed") << Action::Rate << kPlayer << QStringList{"MaximumRate", "MinimumRate", "Rate"};
    QTest::newRow("offered speeds") << Action::Rates << kPlayer << QStringList{"MaximumRate", "MinimumRate", "Rate"};
    QTest::newRow("a next episode exists") << Action::CanGoNext << kPlayer << QStringList{"CanGoNext"};
    QTest::newRow("a window to raise") << Action::CanRaise << kRoot << QStringList{"CanRaise"};
}

void TestMediaSession::propertiesChanged()
{
    QFETCH(Action, action);
    QFETCH(QString, interface);
    QFETCH(QStringList, properties);

    startEpisode();
    listen();
    // A failed check inside startEpisode() or listen() returns from the helper alone, so the test
    // has to stop itself here.
    if (QTest::currentTestFailed())
        return;
    switch (action) {
    case Action::Status:
        m_session->setStatus(MediaSession::Status::Playing);
        break;
    case Action::SameStatus:
        m_session->setStatus(MediaSession::Status::Paused);
        break;
    case Action::Track:
        m_session->setTrack(QStringLiteral("قار ئۇچقۇنى"), 4, QStringLiteral("4-قىسىم"), kPoster);
        break;
    case Action::Duration:
        m_session->setDuration(1795.5);
        break;
    case Action::Rate:
        m_session->setRate(2.0);
        break;
    case Action::Rates:
        m_session->setRates(kSpeeds);
        break;
    case Action::CanGoNext:
        m_session->setCanGoNext(true);
        break;
    case Action::CanRaise:
        m_session->setCanRaise(true);
        break;
    }
    // A change of its own behind the one under test: once it is in, so is everything before it.
    m_session->setVolume(55);
    QTRY_VERIFY(!m_listener->changes.isEmpty()
                && m_listener->changes.constLast().values.contains(QStringLiteral("Volume")));
    // Taken out of the list so that what remains belongs to the action under test. The next check,
    // that it holds Volume and nothing else, makes sure that the change under test was not merged
    // into it.
    const Listener::Change sentinel = m_listener->changes.takeLast();
    QCOMPARE(sentinel.values, (QVariantMap{{QStringLiteral("Volume"), 0.55}}));

    if (properties.isEmpty()) {
        QCOMPARE(m_listener->changes.size(), 0);
        return;
    }
    // Exactly one signal: properties that change together must not be spread over several.
    QCOMPARE(m_listener->changes.size(), 1);
    const Listener::Change change = m_listener->changes.constFirst();
    QCOMPARE(change.interface, interface);
    QStringList names = change.values.keys();
    names.sort();
    QCOMPARE(names, properties);
    // What the signal says is what a reader gets.
    for (auto it = change.values.cbegin(); it != change.values.cend(); ++it)
        QCOMPARE(it.value(), get(interface, it.key()));
}

// Rows list positions reported back to back and the jumps that must be announced. In {100, 101,
// 116}, 100 is a jump from 0, 101 is close enough to be playing on, and 116 is 15 seconds further,
// so 100 and 116 are expected. A step of 2 seconds counts as a jump, backwards while playing and
// forwards while paused.
void TestMediaSession::seekedOnJumps_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QList<double>>("positions"); // from a new episode at 0, one right after another
    QTest::addColumn<QList<qlonglong>>("seeked"); // seconds

    QTest::newRow("playing on from the start") << true << QList<double>{1, 2, 3} << QList<qlonglong>();
    QTest::newRow("resuming a new episode") << true << QList<double>{600, 601} << QList<qlonglong>{600};
    QTest::newRow("forward 15 s") << true << QList<double>{100, 101, 116} << QList<qlonglong>{100, 116};
    QTest::newRow("back 15 s") << true << QList<double>{100, 85} << QList<qlonglong>{100, 85};
    QTest::newRow("back 2 s") << true << QList<double>{100, 98} << QList<qlonglong>{100, 98};
    QTest::newRow("paused, still") << false << QList<double>{100, 100, 100} << QList<qlonglong>{100};
    QTest::newRow("paused, on by 2 s") << false << QList<double>{100, 102} << QList<qlonglong>{100, 102};
}

void TestMediaSession::seekedOnJumps()
{
    QFETCH(bool, playing);
    QFETCH(QList<double>, positions);
    QFETCH(QList<qlonglong>, seeked);

    startEpisode();
    listen();
    if (QTest::currentTestFailed())
        return;
    m_session->setStatus(playing ? MediaSession::Status::Playing : MediaSession::Status::Paused);
    // The reports follow each other without running the event loop, so hardly any time passes
    // between them and the size of the step alone decides.
    for (const double position : std::as_const(positions))
        m_session->setPosition(position);
    // A jump of its own at the end: once it is in, so is everything before it.
    m_session->setPosition(1700);
    // 1700 seconds is far from the other positions in the table, the highest being 601, so this
    // last report is a jump in each row and cannot be mistaken for an expected one.
    QTRY_VERIFY(!m_listener->seeks.isEmpty() && m_listener->seeks.constLast() == 1700 * kSecond);

    QList<qlonglong> expected;
    for (const qlonglong second : std::as_const(seeked))
        expected << second * kSecond;
    expected << 1700 * kSecond;
    QCOMPARE(m_listener->seeks, expected);
}

void TestMediaSession::steadyPlaybackBetweenSparseReports()
{
    // Reports far apart at double speed: the position moves on by the time that passed, no jump.
    startEpisode();
    listen();
    if (QTest::currentTestFailed())
        return;
    m_session->setRate(2.0);
    m_session->setStatus(MediaSession::Status::Playing);
    QElapsedTimer clock;
    clock.start();
    m_session->setPosition(100);
    QTest::qWait(1000);
    // Uses the time really measured, not the 1000 ms asked for, so a slow machine does not look
    // like a jump. After exactly one second this is 100 + 2.0 * 1 = 102. restart() also sets the
    // clock to zero for the short stretch until the pause.
    const double reported = 100 + 2.0 * static_cast<double>(clock.restart()) / 1000.0;
    m_session->setPosition(reported);
    // Paused: where it stopped, however long ago that was.
    m_session->setStatus(MediaSession::Status::Paused);
    // Adds the moment between the last report and the pause, also at double speed: 5 ms would add
    // 0.01 seconds.
    const double pausedAt = reported + 2.0 * static_cast<double>(clock.elapsed()) / 1000.0;
    QTest::qWait(1000);
    // A session that kept counting while paused would by now expect about 2 seconds more, and this
    // report would look like a jump back.
    m_session->setPosition(pausedAt);

    m_session->setPosition(1700);
    QTRY_VERIFY(!m_listener->seeks.isEmpty() && m_listener->seeks.constLast() == 1700 * kSecond);
    // Just the first report and the closing one are jumps; neither the report after a second at
    // double speed nor the one after the pause adds a signal.
    QCOMPARE(m_listener->seeks, (QList<qlonglong>{100 * kSecond, 1700 * kSecond}));
}

void TestMediaSession::nameComesAndGoes()
{
    QDBusConnectionInterface *bus = client().interface();
    QVERIFY(!bus->isServiceRegistered(kName));
    m_session->start();
    // Starting twice must do no harm and must not be counted: the single stop() further down has
    // to give the name up.
    m_session->start();
    QVERIFY(bus->isServiceRegistered(kName));

    // A second copy takes a name of its own, and its calls reach only it.
    auto second = std::make_unique<MediaSession>();
    second->start();
    QVERIFY(second->shown());
    // The first session holds the plain name, so the second adds its process id. Both run in this
    // process and answer at the same object path, which leaves the service name to tell them
    // apart.
    const QString instance = kName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    QVERIFY(bus->isServiceRegistered(instance));
    // Gives the second session something to play; without a track CanPlay is false, as
    // propertiesReadBack() checks.
    second->setTrack(QStringLiteral("ئىككىنچى"), 0, QString(), QString());
    Requests first(*m_session);
    Requests other(*second);
    QCOMPARE(call(kPlayer, QStringLiteral("PlayPause"), {}, instance).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(other.lines, QStringList{QStringLiteral("playPause")});
    QCOMPARE(first.lines, QStringList());

    m_session->stop();
    QVERIFY(!m_session->shown());
    // Giving up a name is waited for, while a name taken by start() is expected to be there as
    // soon as it returns. The second session must keep its own name when the first one stops.
    QTRY_VERIFY(!bus->isServiceRegistered(kName));
    QVERIFY(bus->isServiceRegistered(instance));
    m_session->stop();

    // The page opened again.
    m_session->start();
    QVERIFY(m_session->shown());
    QVERIFY(bus->isServiceRegistered(kName));

    // Destroyed without stop(): the destructor alone has to give up the name, and the first
    // session must not lose its own by it.
    second.reset();
    QTRY_VERIFY(!bus->isServiceRegistered(instance));
    QVERIFY(bus->isServiceRegistered(kName));
}

// Runs in two roles. The normal run starts this same program again with an address that leads to
// no bus and judges its result; the child, recognised by m_child, does the actual checks. The
// parent returns before them, and the child does not start another process.
void TestMediaSession::warnsOnceWithoutBus()
{
    if (!m_child) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildEnv), QStringLiteral("1"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.missingAddress());
        child.setProcessEnvironment(environment);
        // Both output streams are read as one, so a failure in the child shows up in full in the
        // message of the parent.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("warnsOnceWithoutBus")});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        // The exit code alone is not enough, since a skipped test also ends with 0. The PASS line
        // shows that the checks were really run.
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestMediaSession::warnsOnceWithoutBus()")),
                 qPrintable(output));
        return;
    }

    // In the child, whose session bus address leads nowhere. Every category counts.
    tamrix::test::LogCapture messages(QByteArray(""));
    m_session->start();
    // Being started and being visible on the bus are separate states: without a bus the session
    // counts as active but is not shown.
    QVERIFY(m_session->active());
    QVERIFY(!m_session->shown());
    QCOMPARE(messages.lines().size(), 1);
    QCOMPARE(messages.categories()[0], QByteArray("tamrix.platform"));
    QVERIFY2(messages.lines()[0].startsWith(QStringLiteral("no media keys or now-playing display: no session bus")),
             qPrintable(messages.lines()[0]));

    // Playing on, and the next page, say nothing more.
    Requests requests(*m_session);
    m_session->setTrack(QStringLiteral("قار ئۇچقۇنى"), 1, QStringLiteral("1-قىسىم"), kPoster);
    m_session->setDuration(1800);
    m_session->setStatus(MediaSession::Status::Playing);
    m_session->setPosition(600);
    m_session->stop();
    // A second session in the same process must stay silent as well, so the warning is given once
    // per process and not once per object.
    MediaSession next;
    next.start();
    next.setStatus(MediaSession::Status::Playing);
    QVERIFY(!next.shown());
    QCOMPARE(messages.lines().size(), 1);
    QCOMPARE(requests.lines, QStringList());
}

// A core application without a window system is enough, but it is needed: call() and the waiting
// checks depend on its event loop.
QTEST_GUILESS_MAIN(TestMediaSession)
#include "tst_mediasession.moc"
