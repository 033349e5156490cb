#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace tamrix {

// The process-wide bus. Events are delivered after the firing code has returned,
// on the UI thread, to every live subscription of the event's type.
class EventBus : public QObject
{
    Q_OBJECT
public:
    // A handle on one subscription; cancel() stops further deliveries.
    class Subscription
    {
    public:
        Subscription() = default;
        void cancel();
        [[nodiscard]] bool isActive() const;

    private:
        friend class EventBus;
        explicit Subscription(quint64 id) : m_id(id) {}
        quint64 m_id = 0;
    };

    static EventBus &instance();

    template <class Event> void fire(const Event &event)
    {
        auto copy = std::make_shared<const Event>(event);
        post(std::type_index(typeid(Event)),
             [copy](const std::function<void(const void *)> &deliver) { deliver(copy.get()); });
    }

    // The subscription also ends when `context` is destroyed.
    template <class Event> Subscription on(QObject *context, std::function<void(const Event &)> callback)
    {
        return add(std::type_index(typeid(Event)), context,
                   [callback = std::move(callback)](const void *e) { callback(*static_cast<const Event *>(e)); });
    }

    // Number of live subscriptions for a type (tests, leak checks).
    template <class Event> [[nodiscard]] int subscriberCount() const { return count(std::type_index(typeid(Event))); }

private:
    explicit EventBus(QObject *parent = nullptr) : QObject(parent) {}

    struct Entry
    {
        quint64 id;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void(const void *)> callback;
    };

    using Dispatch = std::function<void(const std::function<void(const void *)> &)>;
    void post(std::type_index type, Dispatch dispatch);
    Subscription add(std::type_index type, QObject *context, std::function<void(const void *)> callback);
    void remove(quint64 id);
    [[nodiscard]] bool contains(quint64 id) const;
    [[nodiscard]] int count(std::type_index type) const;

    QHash<std::type_index, std::vector<Entry>> m_entries;
    quint64 m_nextId = 1;
};

} // namespace tamrix
