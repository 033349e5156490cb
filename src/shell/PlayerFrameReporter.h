#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace tamrix {

// Prints "player-first-frame-ms: N" once, when the player page reports the first picture of its
// first engine on screen. N counts from `clock`'s start (the moment the route was pushed).
class PlayerFrameReporter : public QObject
{
    Q_OBJECT
public:
    explicit PlayerFrameReporter(QElapsedTimer clock, QObject *parent = nullptr);

Q_SIGNALS:
    void reported(qint64 ms);

private:
    QElapsedTimer m_clock;
    bool m_done = false;
};

} // namespace tamrix
