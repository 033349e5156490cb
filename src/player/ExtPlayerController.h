#pragma once

#include "player/DiyPlayerState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSizeF>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <variant>

struct mpv_event_property;

namespace tamrix {

class MpvCore;

// The engine: one mpv instance bound to one network address. mpv's notifications
// are drained on the UI thread and turned into five streams (the signals below).
// A stream keeps its events until something connects to it, so a page may subscribe
// after the engine has started.
class ExtPlayerController : public QObject
{
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    // Creates mpv and starts loading on the next turn of the event loop (or, when a
    // picture surface attaches first, once its render context exists).
    explicit ExtPlayerController(const QUrl &url, QObject *parent = nullptr);
    // Creates and starts mpv before the address is known, so that only opening it remains.
    explicit ExtPlayerController(QObject *parent = nullptr);
    ~ExtPlayerController() override;

    // Gives a prepared engine its address, once: an engine plays one address only. An
    // address that cannot be played lets go of mpv, as the constructor would have.
    void open(const QUrl &url);

    [[nodiscard]] QUrl url() const { return m_url; }
    // Still waiting for its address.
    [[nodiscard]] bool isPrepared() const { return m_core && !m_opened; }

    // Milliseconds from creating the engine to each step of its start; -1 until reached.
    struct StartTimes
    {
        double started = -1;   // mpv created and initialised
        double loadfile = -1;  // the address handed to mpv
        double loaded = -1;    // mpv opened the address
        double restarted = -1; // the first frame is decoded
    };
    [[nodiscard]] const StartTimes &startTimes() const { return m_times; }

    void play();
    void pause();
    void seekTo(Duration position);
    // 0.0 to 1.0; mpv counts volume in percent, so 0.37 becomes mpv's 37.
    void setVolume(double volume);
    void setSpeed(double speed);
    // Pauses and lets go of mpv. Nothing is emitted afterwards; calling it again does nothing.
    void dispose();

    [[nodiscard]] bool isDisposed() const { return !m_core; }
    // Read back from mpv (0.0 to 1.0, and the multiplier); absent once disposed.
    [[nodiscard]] std::optional<double> volume() const;
    [[nodiscard]] std::optional<double> speed() const;

    // For the picture surface: the shared mpv, and loading waits for surfaceReady().
    [[nodiscard]] std::shared_ptr<MpvCore> attachSurface();
    void surfaceReady();
    // The surface's render context exists, so loading needs nothing else.
    [[nodiscard]] bool isSurfaceReady() const { return m_surface == Surface::Ready; }
    // The surface went away before its render context existed: play without a picture.
    void surfaceGone();

Q_SIGNALS:
    void initialize();
    void playerStatus(tamrix::DiyPlayerState state);
    void position(std::chrono::microseconds position);
    void duration(std::optional<std::chrono::microseconds> duration);
    void size(QSizeF size);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    enum class Stream { Initialize, PlayerStatus, Position, Duration, Size };
    using Payload = std::variant<std::monostate, DiyPlayerState, Duration, std::optional<Duration>, QSizeF>;
    struct Event
    {
        Stream stream;
        Payload payload;
    };
    enum class Surface { None, Waiting, Ready };

    // What mpv last reported, from the observed properties.
    struct Observed
    {
        std::optional<double> timePos;
        std::optional<double> duration;
        std::optional<bool> paused;
        bool eofReached = false;
        QSizeF pictureSize;
    };

    void create();
    void initValue();
    [[nodiscard]] double sinceCreation() const;
    void completeInitialization();
    void startLoading();
    static void onWakeup(void *self);
    void drainEvents();
    void applyProperty(const mpv_event_property &property, quint64 id);
    void onChange();
    void publish(Stream stream, Payload payload);
    void deliver();
    [[nodiscard]] QMetaMethod signalOf(Stream stream) const;

    QUrl m_url;
    std::shared_ptr<MpvCore> m_core; // the engine; null once released
    QElapsedTimer m_clock;
    StartTimes m_times;
    bool m_opened = false; // has its address
    std::optional<Duration> m_lastDuration;
    std::optional<bool> m_lastPlaying;
    bool m_sizeSent = false;
    Duration m_lastPosition{0};

    Observed m_observed;
    Surface m_surface = Surface::None;
    bool m_startDue = false;
    bool m_loadRequested = false;
    bool m_loaded = false;
    bool m_restarted = false; // the first frame is decoded
    bool m_initialized = false;
    bool m_completionSent = false;
    std::atomic_bool m_drainQueued{false};
    std::deque<Event> m_pending;
    bool m_deliveryQueued = false;
};

} // namespace tamrix
