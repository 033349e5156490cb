#include "player/ExtPlayerController.h"

#include "core/ServiceProfile.h"
#include "net/CaBundle.h"
#include "player/MpvCore.h"
#include "player/MpvStartOptions.h"
#include "player/PlayerLog.h"

#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

#include <mpv/client.h>

#include <algorithm>
#include <cmath>

namespace tamrix {

namespace {

// How long a decoded stream may wait for its duration before it counts as ready.
constexpr int kDurationWaitMs = 500;

// Property names in one place; the ids come back with each change.
enum Property : quint64 { TimePos = 1, DurationProp, Pause, EofReached, VideoParams };

struct Observation
{
    Property id;
    const char *name;
    mpv_format format;
};

constexpr Observation kObserved[] = {
    {TimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {DurationProp, "duration", MPV_FORMAT_DOUBLE},
    {Pause, "pause", MPV_FORMAT_FLAG},
    {EofReached, "eof-reached", MPV_FORMAT_FLAG},
    {VideoParams, "video-params", MPV_FORMAT_NODE},
};

std::chrono::microseconds fromSeconds(double seconds)
{
    return std::chrono::microseconds(std::llround(seconds * 1e6));
}

// Display width and height (pixel aspect applied) from the "video-params" map.
QSizeF pictureSizeOf(const mpv_node &node)
{
    if (node.format != MPV_FORMAT_NODE_MAP)
        return {};
    qint64 width = 0;
    qint64 height = 0;
    for (int i = 0; i < node.u.list->num; ++i) {
        const char *key = node.u.list->keys[i];
        const mpv_node &value = node.u.list->values[i];
        if (value.format != MPV_FORMAT_INT64)
            continue;
        if (qstrcmp(key, "dw") == 0)
            width = value.u.int64;
        else if (qstrcmp(key, "dh") == 0)
            height = value.u.int64;
    }
    return QSizeF(double(width), double(height));
}

void setOption(mpv_handle *handle, const char *name, const QByteArray &value)
{
    if (const int error = mpv_set_option_string(handle, name, value.constData()); error < 0)
        qCWarning(lcPlayer) << "mpv option" << name << "refused:" << mpv_error_string(error);
}

void setFlagAsync(mpv_handle *handle, const char *name, bool on)
{
    int flag = on ? 1 : 0;
    mpv_set_property_async(handle, 0, name, MPV_FORMAT_FLAG, &flag);
}

void setDoubleAsync(mpv_handle *handle, const char *name, double value)
{
    mpv_set_property_async(handle, 0, name, MPV_FORMAT_DOUBLE, &value);
}

} // namespace

ExtPlayerController::ExtPlayerController(const QUrl &url, QObject *parent) : QObject(parent), m_url(url), m_opened(true)
{
    m_clock.start();
    if (url.isEmpty() || !url.isValid()) {
        qCWarning(lcPlayer) << "cannot play" << url << "- no valid address";
        return;
    }
    create();
    if (!m_core)
        return;
    // Give a picture surface created in the same step the chance to attach first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_startDue = true;
            startLoading();
        },
        Qt::QueuedConnection);
}

ExtPlayerController::ExtPlayerController(QObject *parent) : QObject(parent)
{
    m_clock.start();
    create();
}

void ExtPlayerController::open(const QUrl &url)
{
    if (m_opened) {
        qCWarning(lcPlayer) << "engine already bound to" << m_url << "- not opening" << url;
        return;
    }
    m_opened = true;
    m_url = url;
    if (!m_core)
        return;
    if (url.isEmpty() || !url.isValid()) {
        qCWarning(lcPlayer) << "cannot play" << url << "- no valid address";
        dispose();
        return;
    }
    // Any surface attached long ago; loading starts now, or once its render context exists.
    m_startDue = true;
    startLoading();
}

void ExtPlayerController::create()
{
    m_core = MpvCore::create();
    if (!m_core)
        return;
    mpv_handle *handle = m_core->handle();
    for (const MpvOption &option : kMpvStartOptions)
        setOption(handle, option.name, option.value);
    setOption(handle, "tls-verify", "yes");
    if (const QString ca = ServiceProfile::current().caFile; !ca.isEmpty()) {
        // mpv trusts this file instead of the system's store, Qt in addition to it: hand mpv
        // both, so a publicly certified address plays as well.
        const QString bundle = caBundleWith(ca);
        setOption(handle, "tls-ca-file", (bundle.isEmpty() ? ca : bundle).toLocal8Bit());
    }
    // Stay on the last frame at the end, still "playing", so the end can be seen as completion.
    setOption(handle, "keep-open", "yes");
    setOption(handle, "keep-open-pause", "no");
    // The view lays the picture out by its fit; mpv fills whatever box it is given.
    setOption(handle, "keepaspect", "no");
    setOption(handle, "demuxer-max-bytes", "32MiB");
    setOption(handle, "demuxer-max-back-bytes", "8MiB");
    setOption(handle, "input-default-bindings", "no");
    setOption(handle, "input-vo-keyboard", "no");
    setOption(handle, "audio-client-name", "TamrixTV");
    if (const int error = mpv_initialize(handle); error < 0) {
        qCWarning(lcPlayer) << "mpv cannot start:" << mpv_error_string(error);
        m_core.reset();
        return;
    }
    mpv_request_log_messages(handle, "error");
    initValue();
    m_times.started = sinceCreation();
    qCDebug(lcPlayer, "engine created: mpv ready in %.0f ms", m_times.started);
}

double ExtPlayerController::sinceCreation() const
{
    return double(m_clock.nsecsElapsed()) / 1e6;
}

ExtPlayerController::~ExtPlayerController()
{
    dispose();
}

void ExtPlayerController::initValue()
{
    mpv_handle *handle = m_core->handle();
    for (const Observation &o : kObserved)
        mpv_observe_property(handle, o.id, o.name, o.format);
    mpv_set_wakeup_callback(handle, &ExtPlayerController::onWakeup, this);
}

void ExtPlayerController::startLoading()
{
    if (!m_core || m_loadRequested || !m_startDue || m_surface == Surface::Waiting)
        return;
    m_loadRequested = true;
    mpv_handle *handle = m_core->handle();
    mpv_set_property_string(handle, "vo", m_surface == Surface::Ready ? "libmpv" : "null");
    const QByteArray address = m_url.toString(QUrl::FullyEncoded).toUtf8();
    const char *command[] = {"loadfile", address.constData(), nullptr};
    mpv_command_async(handle, 0, command);
    m_times.loadfile = sinceCreation();
    qCDebug(lcPlayer) << "engine loadfile sent";
}

std::shared_ptr<MpvCore> ExtPlayerController::attachSurface()
{
    if (m_core && !m_loadRequested)
        m_surface = Surface::Waiting;
    return m_core;
}

void ExtPlayerController::surfaceReady()
{
    if (m_surface != Surface::Waiting)
        return;
    m_surface = Surface::Ready;
    startLoading();
}

void ExtPlayerController::surfaceGone()
{
    if (m_surface != Surface::Waiting)
        return;
    m_surface = Surface::None;
    startLoading();
}

void ExtPlayerController::onWakeup(void *self)
{
    // Runs on one of mpv's threads; dispose() clears the callback under mpv's own lock,
    // so `self` is alive here. Coalesce: one queued drain is enough.
    auto *controller = static_cast<ExtPlayerController *>(self);
    if (!controller->m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(controller, &ExtPlayerController::drainEvents, Qt::QueuedConnection);
}

void ExtPlayerController::drainEvents()
{
    m_drainQueued = false;
    bool changed = false;
    while (m_core) {
        mpv_event *event = mpv_wait_event(m_core->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE:
            applyProperty(*static_cast<mpv_event_property *>(event->data), event->reply_userdata);
            changed = true;
            break;
        case MPV_EVENT_FILE_LOADED:
            m_loaded = true;
            m_times.loaded = sinceCreation();
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            // The first frame is decoded and playback runs: the engine is ready.
            if (m_loaded && !m_initialized && !m_restarted) {
                m_restarted = true;
                m_times.restarted = sinceCreation();
                qCDebug(lcPlayer,
                        "engine first frame decoded (ms from creation: mpv ready %.0f, loadfile %.0f, "
                        "opened %.0f, decoded %.0f)",
                        m_times.started, m_times.loadfile, m_times.loaded, m_times.restarted);
                // A stream without a duration must not wait for one for ever.
                QTimer::singleShot(kDurationWaitMs, this, [this] { completeInitialization(); });
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                qCWarning(lcPlayer) << "cannot play" << m_url << "-" << mpv_error_string(end->error);
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *message = static_cast<mpv_event_log_message *>(event->data);
            qCInfo(lcPlayer).noquote() << "mpv" << message->prefix << QString::fromUtf8(message->text).trimmed();
            break;
        }
        default:
            break;
        }
    }
    if (m_restarted && m_observed.duration)
        completeInitialization();
    // Before the engine is ready nothing is published, so an address that never plays stays silent.
    if (changed && m_initialized && m_core)
        onChange();
}

// Ready once the first frame is decoded and the duration is known (or has had time to be):
// play, then the duration, then `initialize`, so a page that reports progress on
// `initialize` already knows how long the episode is, as with other players.
void ExtPlayerController::completeInitialization()
{
    if (m_initialized || !m_core)
        return;
    m_initialized = true;
    play();
    if (m_observed.duration) {
        m_lastDuration = fromSeconds(*m_observed.duration);
        publish(Stream::Duration, m_lastDuration);
    }
    publish(Stream::Initialize, std::monostate{});
    onChange();
}

void ExtPlayerController::applyProperty(const mpv_event_property &property, quint64 id)
{
    const bool present = property.format != MPV_FORMAT_NONE;
    switch (id) {
    case TimePos:
        m_observed.timePos = present ? std::optional(*static_cast<double *>(property.data)) : std::nullopt;
        break;
    case DurationProp:
        m_observed.duration = present ? std::optional(*static_cast<double *>(property.data)) : std::nullopt;
        break;
    case Pause:
        m_observed.paused = present ? std::optional(*static_cast<int *>(property.data) != 0) : std::nullopt;
        break;
    case EofReached:
        m_observed.eofReached = present && *static_cast<int *>(property.data) != 0;
        break;
    case VideoParams:
        m_observed.pictureSize = present ? pictureSizeOf(*static_cast<mpv_node *>(property.data)) : QSizeF();
        break;
    default:
        break;
    }
}

// The change listener: position, duration, playing flag, completion, size, in this order.
void ExtPlayerController::onChange()
{
    Duration position = fromSeconds(m_observed.timePos.value_or(0.0));
    // At the end mpv stays on the last frame's time, a little short of the duration;
    // report the end itself, so that "position reached duration" means finished.
    if (m_observed.eofReached && m_observed.duration)
        position = std::max(position, fromSeconds(*m_observed.duration));
    if (position != m_lastPosition) {
        m_lastPosition = position;
        publish(Stream::Position, position);
    }

    const std::optional<Duration> duration =
        m_observed.duration ? std::optional(fromSeconds(*m_observed.duration)) : std::nullopt;
    if (duration != m_lastDuration) {
        m_lastDuration = duration;
        publish(Stream::Duration, duration);
    }

    const std::optional<bool> playing = m_observed.paused ? std::optional(!*m_observed.paused) : std::nullopt;
    if (playing != m_lastPlaying) {
        m_lastPlaying = playing;
        publish(Stream::PlayerStatus, DiyPlayerState(DiyPlayerType::isPlaying, playing.value_or(false)));
    }

    // Once per arrival at the end: mpv keeps reporting the end on every later change,
    // and a page that moves on to the next episode must hear it once.
    if (!m_observed.eofReached) {
        m_completionSent = false;
    } else if (playing.value_or(false) && !m_completionSent) {
        m_completionSent = true;
        publish(Stream::PlayerStatus, DiyPlayerState(DiyPlayerType::isCompleted, true));
        // Like other players, stop at the end; the next change then reports "not playing".
        pause();
    }

    if (m_observed.pictureSize.width() > 0 && !m_sizeSent) {
        m_sizeSent = true;
        publish(Stream::Size, m_observed.pictureSize);
    }
}

void ExtPlayerController::publish(Stream stream, Payload payload)
{
    m_pending.push_back({stream, std::move(payload)});
    // Delivered after the current step, so no subscriber runs inside mpv's notification.
    if (!m_deliveryQueued) {
        m_deliveryQueued = true;
        QMetaObject::invokeMethod(this, &ExtPlayerController::deliver, Qt::QueuedConnection);
    }
}

void ExtPlayerController::deliver()
{
    m_deliveryQueued = false;
    std::deque<Event> kept;
    const QPointer<ExtPlayerController> alive(this);
    while (!m_pending.empty() && m_core) {
        Event event = std::move(m_pending.front());
        m_pending.pop_front();
        // A stream without a subscriber keeps its events, in order, for later.
        if (!isSignalConnected(signalOf(event.stream))) {
            kept.push_back(std::move(event));
            continue;
        }
        switch (event.stream) {
        case Stream::Initialize:
            Q_EMIT initialize();
            break;
        case Stream::PlayerStatus:
            Q_EMIT playerStatus(std::get<DiyPlayerState>(event.payload));
            break;
        case Stream::Position:
            Q_EMIT position(std::get<Duration>(event.payload));
            break;
        case Stream::Duration:
            Q_EMIT duration(std::get<std::optional<Duration>>(event.payload));
            break;
        case Stream::Size:
            Q_EMIT size(std::get<QSizeF>(event.payload));
            break;
        }
        if (!alive)
            return;
    }
    if (!m_core) {
        m_pending.clear();
        return;
    }
    kept.insert(kept.end(), std::make_move_iterator(m_pending.begin()), std::make_move_iterator(m_pending.end()));
    m_pending = std::move(kept);
}

QMetaMethod ExtPlayerController::signalOf(Stream stream) const
{
    switch (stream) {
    case Stream::Initialize:
        return QMetaMethod::fromSignal(&ExtPlayerController::initialize);
    case Stream::PlayerStatus:
        return QMetaMethod::fromSignal(&ExtPlayerController::playerStatus);
    case Stream::Position:
        return QMetaMethod::fromSignal(&ExtPlayerController::position);
    case Stream::Duration:
        return QMetaMethod::fromSignal(&ExtPlayerController::duration);
    case Stream::Size:
        return QMetaMethod::fromSignal(&ExtPlayerController::size);
    }
    return {};
}

void ExtPlayerController::connectNotify(const QMetaMethod &signal)
{
    // A late subscriber gets what its stream kept, on the next turn of the event loop.
    if (m_pending.empty() || m_deliveryQueued || !m_core)
        return;
    const bool ours = signal.enclosingMetaObject() == &ExtPlayerController::staticMetaObject;
    if (ours) {
        m_deliveryQueued = true;
        QMetaObject::invokeMethod(this, &ExtPlayerController::deliver, Qt::QueuedConnection);
    }
}

void ExtPlayerController::play()
{
    if (m_core)
        setFlagAsync(m_core->handle(), "pause", false);
}

void ExtPlayerController::pause()
{
    if (m_core)
        setFlagAsync(m_core->handle(), "pause", true);
}

void ExtPlayerController::seekTo(Duration position)
{
    if (!m_core)
        return;
    const QByteArray seconds = QByteArray::number(double(position.count()) / 1e6, 'f', 6);
    const char *command[] = {"seek", seconds.constData(), "absolute+exact", nullptr};
    mpv_command_async(m_core->handle(), 0, command);
}

void ExtPlayerController::setVolume(double volume)
{
    if (m_core)
        setDoubleAsync(m_core->handle(), "volume", std::clamp(volume, 0.0, 1.0) * 100.0);
}

void ExtPlayerController::setSpeed(double speed)
{
    if (m_core)
        setDoubleAsync(m_core->handle(), "speed", speed);
}

std::optional<double> ExtPlayerController::volume() const
{
    double value = 0;
    if (!m_core || mpv_get_property(m_core->handle(), "volume", MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value / 100.0;
}

std::optional<double> ExtPlayerController::speed() const
{
    double value = 0;
    if (!m_core || mpv_get_property(m_core->handle(), "speed", MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

void ExtPlayerController::dispose()
{
    if (!m_core)
        return;
    mpv_handle *handle = m_core->handle();
    setFlagAsync(handle, "pause", true);
    // After this returns mpv will not call back into this object.
    mpv_set_wakeup_callback(handle, nullptr, nullptr);
    m_pending.clear();
    qCDebug(lcPlayer) << "released engine for" << m_url;
    // The picture's renderer may still hold mpv; the last one out destroys it.
    m_core.reset();
}

} // namespace tamrix
