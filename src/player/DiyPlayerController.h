#pragma once

#include "player/ExtPlayerController.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace tamrix {

// What pages hold: forwards to the engine when there is one and does nothing otherwise.
// The stream operations subscribe `context` to a stream and return the connection;
// without an engine there is no stream and the connection is invalid.
class DiyPlayerController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    // Takes ownership of the engine; null gives a facade that does nothing.
    explicit DiyPlayerController(ExtPlayerController *engine = nullptr, QObject *parent = nullptr);
    ~DiyPlayerController() override;

    [[nodiscard]] ExtPlayerController *engine() const { return m_engine; }

    template <class Slot> QMetaObject::Connection initialize(const QObject *context, Slot &&slot) const
    {
        return subscribe(&ExtPlayerController::initialize, context, std::forward<Slot>(slot));
    }
    template <class Slot> QMetaObject::Connection playerStatus(const QObject *context, Slot &&slot) const
    {
        return subscribe(&ExtPlayerController::playerStatus, context, std::forward<Slot>(slot));
    }
    template <class Slot> QMetaObject::Connection position(const QObject *context, Slot &&slot) const
    {
        return subscribe(&ExtPlayerController::position, context, std::forward<Slot>(slot));
    }
    template <class Slot> QMetaObject::Connection duration(const QObject *context, Slot &&slot) const
    {
        return subscribe(&ExtPlayerController::duration, context, std::forward<Slot>(slot));
    }
    template <class Slot> QMetaObject::Connection size(const QObject *context, Slot &&slot) const
    {
        return subscribe(&ExtPlayerController::size, context, std::forward<Slot>(slot));
    }

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    void seekTo(std::chrono::microseconds position);
    // Whole seconds, for QML.
    Q_INVOKABLE void seekToSeconds(double seconds);
    // A percentage 0 to 100; the engine gets it divided by 100.
    Q_INVOKABLE void setVolume(int percent);
    // A multiplier, passed on unchanged.
    Q_INVOKABLE void setSpeed(double speed);
    Q_INVOKABLE void dispose();

private:
    template <class Signal, class Slot>
    QMetaObject::Connection subscribe(Signal signal, const QObject *context, Slot &&slot) const
    {
        if (!m_engine)
            return {};
        return QObject::connect(m_engine.data(), signal, context, std::forward<Slot>(slot));
    }

    QPointer<ExtPlayerController> m_engine;
};

} // namespace tamrix
