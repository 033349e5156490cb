#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace tamrix {

class NowPlaying;

// What plays, shown to the desktop (its media keys and now-playing display), and what the
// desktop asks for in return. Shown from start() until stop() or the end of the object;
// the player page owns one and ties it to its own life. Times are in seconds.
class MediaSession : public QObject
{
    Q_OBJECT
public:
    enum class Status { Stopped, Playing, Paused };
    Q_ENUM(Status)

    // A jump of the position by more than this against steady playback is told to the desktop.
    static constexpr double kJumpTolerance = 1.5;

    explicit MediaSession(QObject *parent = nullptr);
    ~MediaSession() override; // stops

    void start(); // idempotent
    void stop();  // idempotent; safe before start()
    [[nodiscard]] bool active() const { return m_active; }
    // The desktop can see the session (false while stopped, and on a system or machine without a way).
    [[nodiscard]] bool shown() const { return m_nowPlaying != nullptr; }

    // A new title or episode: a new track for the desktop, at 0 s and of unknown length.
    // `episode` is 0 for a title without episodes; `episodeLabel` is shown after the name.
    void setTrack(const QString &name, int episode, const QString &episodeLabel, const QString &artUrl);
    void setDuration(double seconds); // 0 while unknown
    void setStatus(Status status);
    // Every position the page shows; one that does not follow from steady playback is a jump.
    void setPosition(double seconds);
    void setRate(double rate);
    // The speeds the page offers, in any order; the desktop may pick only among them.
    void setRates(const QList<double> &rates);
    void setVolume(double percent);
    void setCanGoNext(bool can);
    // Whether something answers raiseRequested by bringing the window to the front.
    void setCanRaise(bool can);

    [[nodiscard]] bool hasTrack() const { return m_trackSerial > 0; }
    // Counts tracks: changes with every new title or episode, 0 before the first.
    [[nodiscard]] quint64 trackSerial() const { return m_trackSerial; }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] int episode() const { return m_episode; }
    [[nodiscard]] QString episodeLabel() const { return m_episodeLabel; }
    // The name, and the episode's label after it when there is one.
    [[nodiscard]] QString displayTitle() const;
    [[nodiscard]] QString artUrl() const { return m_artUrl; }
    [[nodiscard]] double duration() const { return m_duration; }
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] double position() const { return m_position; }
    [[nodiscard]] double rate() const { return m_rate; }
    // The slowest and fastest offered speeds; the current one while none are offered.
    [[nodiscard]] double minimumRate() const;
    [[nodiscard]] double maximumRate() const;
    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] bool canGoNext() const { return m_canGoNext; }
    [[nodiscard]] bool canRaise() const { return m_canRaise; }
    [[nodiscard]] bool canPlay() const { return hasTrack(); }
    [[nodiscard]] bool canSeek() const { return hasTrack() && m_duration > 0; }

    // What the desktop asked, checked against what the session allows; the system pieces call these.
    void requestPlay();
    void requestPause();
    void requestPlayPause();
    void requestNext();
    // Back before the start seeks to 0; past the end moves to the next episode when there is one.
    void requestSeek(double offsetSeconds);
    // Outside the track, or without a known length, nothing happens.
    void requestPosition(double seconds);
    void requestVolume(double percent);
    // Snaps to the nearest offered speed; 0 pauses, as the desktop's protocol asks.
    void requestRate(double rate);
    void requestRaise();

Q_SIGNALS:
    void playRequested();
    void pauseRequested();
    void playPauseRequested();
    void nextRequested();
    void seekRequested(double offsetSeconds);
    void setPositionRequested(double seconds);
    void volumeRequested(double percent);
    void rateRequested(double rate); // one of the offered speeds
    void raiseRequested();

public:
    // What changed, for the system piece that shows it.
    enum class Change {
        Track = 0x1,
        Duration = 0x2,
        Status = 0x4,
        Rate = 0x8,
        Volume = 0x10,
        CanGoNext = 0x20,
        CanRaise = 0x40,
    };
    Q_DECLARE_FLAGS(Changes, Change)

private:
    void changed(Changes what);
    // Where steady playback since the last report would be now.
    [[nodiscard]] double expectedPosition() const;
    void anchor();

    bool m_active = false;
    std::unique_ptr<NowPlaying> m_nowPlaying;

    quint64 m_trackSerial = 0;
    QString m_name;
    int m_episode = 0;
    QString m_episodeLabel;
    QString m_artUrl;
    double m_duration = 0;
    Status m_status = Status::Stopped;
    double m_position = 0;
    double m_rate = 1.0;
    QList<double> m_rates;
    double m_volume = 100;
    bool m_canGoNext = false;
    bool m_canRaise = false;

    // The position and the moment it was true, to tell steady playback from a jump.
    double m_anchorPosition = 0;
    QElapsedTimer m_anchorClock;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MediaSession::Changes)

} // namespace tamrix
