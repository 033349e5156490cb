/*
 * Turns the signals of a player engine into one list that a test can search after the fact. A bit
 * mask picks the streams, and each handler appends to the same list, so an entry's index is its
 * place in the order of arrival across streams. Tests poll the counts and last values while the
 * event loop runs, then compare indexes to check the order.
 */
#pragma once

#include "player/ExtPlayerController.h"

#include <QList>
#include <QObject>
#include <QSizeF>

#include <chrono>

namespace tamrix::test {

// One event as a test saw it.
struct Heard
{
    enum Kind { Initialize, Playing, Completed, Position, Duration, Size };
    Heard(Kind kind, double value = 0, QSizeF size = {}) : kind(kind), value(value), size(size) {}
    Kind kind;
    double value; // seconds for position and duration, 0 or 1 for the flags
    QSizeF size;
};

// Subscribes to an engine's streams and keeps what arrives, in order.
class PlayerRecorder : public QObject
{
public:
    enum Streams { Initialize = 1, Status = 2, Position = 4, Duration = 8, Size = 16, All = 31 };

    explicit PlayerRecorder(ExtPlayerController *engine, int streams = All) { listen(engine, streams); }

    // May be called again to add streams later. Naming a stream twice would record its events
    // twice, since these connections are not unique.
    void listen(ExtPlayerController *engine, int streams)
    {
        using namespace std::chrono;
        if (streams & Initialize)
            connect(engine, &ExtPlayerController::initialize, this, [this] { heard.append(Heard{Heard::Initialize}); });
        if (streams & Status)
            connect(engine, &ExtPlayerController::playerStatus, this, [this](DiyPlayerState s) {
                // A status of any type but isPlaying is recorded as Completed.
                heard.append(Heard{s.type() == DiyPlayerType::isPlaying ? Heard::Playing : Heard::Completed,
                                   s.value() ? 1.0 : 0.0});
            });
        if (streams & Position)
            connect(engine, &ExtPlayerController::position, this, [this](microseconds at) {
                heard.append(Heard{Heard::Position, duration_cast<duration<double>>(at).count()});
            });
        if (streams & Duration)
            connect(engine, &ExtPlayerController::duration, this, [this](std::optional<microseconds> length) {
                // An unknown length becomes -1, which keeps it apart from a length of 0.
                heard.append(Heard{Heard::Duration, length ? duration_cast<duration<double>>(*length).count() : -1.0});
            });
        if (streams & Size)
            connect(engine, &ExtPlayerController::size, this, [this](QSizeF size) {
                heard.append(Heard{Heard::Size, 0, size});
            });
    }

    [[nodiscard]] int count(Heard::Kind kind) const
    {
        return int(std::count_if(heard.begin(), heard.end(), [kind](const Heard &h) { return h.kind == kind; }));
    }
    [[nodiscard]] int indexOf(Heard::Kind kind, int from = 0) const
    {
        for (int i = from; i < heard.size(); ++i) {
            if (heard[i].kind == kind)
                return i;
        }
        return -1;
    }
    [[nodiscard]] Heard last(Heard::Kind kind) const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
            if (it->kind == kind)
                return *it;
        }
        // With nothing heard yet the value is -1, so a poll for 0.0 or 1.0 goes on waiting.
        return Heard{kind, -1};
    }

    QList<Heard> heard;
};

} // namespace tamrix::test
