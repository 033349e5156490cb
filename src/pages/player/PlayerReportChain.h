#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tamrix {

// The progress reports of a playing page, one chain of them: the first when an engine
// starts, the next when the answer to the last asks for one after its interval, the final
// one when the page goes or the end is near. The action field says which: 2 playing,
// 3 paused, 4 the page left, 5 the last minutes of the episode.
class PlayerReportChain : public QObject
{
    Q_OBJECT

public:
    // What a report says, read at the moment it goes out.
    struct Playback
    {
        qint64 movieId = 0;
        int setIndex = 1;
        // The title's kind; "1" is sent without one.
        std::optional<qint64> movieType;
        QString resolution;
        qint64 durationSeconds = 0;
        qint64 positionSeconds = 0;
        bool playing = false;
    };

    explicit PlayerReportChain(std::function<Playback()> read, QObject *parent = nullptr);

    // One report; `reload` and `stop` cancel the pending follow-up first, and after a
    // `stop` (or a last report) no answer schedules another.
    void send(bool reload = false, bool stop = false);
    // A follow-up report is waiting for its interval.
    [[nodiscard]] bool pending() const { return m_timer.isActive(); }
    // No more reports, and answers still out schedule nothing.
    void dispose();

Q_SIGNALS:
    // A report went out with these fields (before signing); none when nobody is stored.
    void reportSent(const QVariantMap &report);
    // The answer to a report (or its failure) has been dealt with.
    void reportAnswered();

private:
    std::function<Playback()> m_read;
    QTimer m_timer;
    // Numbers every report; only the answer to the latest may schedule the next.
    quint64 m_serial = 0;
    bool m_disposed = false;
};

} // namespace tamrix
