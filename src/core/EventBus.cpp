/*
 * Delivers typed events through the bus's event loop. fire() copies the event and post() queues
 * its dispatch, which later calls the matching callbacks in subscription order. The entries are
 * grouped by event type, and an id ties each Subscription handle to its entry.
 */
#include "core/EventBus.h"

#include <QMetaObject>

namespace tamrix {

EventBus &EventBus::instance()
{
    // Never deleted, so a handle cancelled during static destruction still finds the bus.
    static EventBus *bus = new EventBus();
    return *bus;
}

void EventBus::Subscription::cancel()
{
    if (m_id)
        EventBus::instance().remove(m_id);
    m_id = 0;
}

bool EventBus::Subscription::isActive() const
{
    // Asks the bus too, because a destroyed context or a copy of this handle may have ended the
    // subscription.
    return m_id && EventBus::instance().contains(m_id);
}

void EventBus::post(std::type_index type, Dispatch dispatch)
{
    QMetaObject::invokeMethod(
        this,
        [this, type, dispatch = std::move(dispatch)] {
            // Ids, not entries: a callback may cancel or add subscriptions while we deliver.
            std::vector<quint64> ids;
            // Read at delivery, so a subscription added after fire() but before this runs still
            // gets the event.
            for (const Entry &e : m_entries.value(type))
                ids.push_back(e.id);
            for (quint64 id : ids) {
                // Looked up again for each id, since the previous callback may have changed the
                // hash or the list.
                const auto it = m_entries.constFind(type);
                if (it == m_entries.cend())
                    return;
                // Called through a copy, so a callback that cancels itself does not destroy the
                // function while it runs.
                std::function<void(const void *)> callback;
                for (const Entry &e : *it) {
                    if (e.id == id && (!e.hasContext || e.context))
                        callback = e.callback;
                }
                if (callback)
                    dispatch(callback);
            }
        },
        Qt::QueuedConnection);
}

EventBus::Subscription EventBus::add(std::type_index type, QObject *context, std::function<void(const void *)> callback)
{
    // Ids start at 1, which leaves 0 to mean "no subscription" in a handle.
    const quint64 id = m_nextId++;
    // The flag tells a subscription made without a context from one whose context has died; the
    // QPointer is null in both cases.
    m_entries[type].push_back(Entry{id, QPointer<QObject>(context), context != nullptr, std::move(callback)});
    if (context)
        connect(context, &QObject::destroyed, this, [this, id] { remove(id); });
    return Subscription(id);
}

void EventBus::remove(quint64 id)
{
    // An id does not tell its event type, so every list is searched. An id already gone matches
    // nothing, so removing twice does no harm.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        std::erase_if(*it, [id](const Entry &e) { return e.id == id; });
}

bool EventBus::contains(quint64 id) const
{
    for (const auto &list : m_entries)
        for (const Entry &e : list)
            if (e.id == id)
                return true;
    return false;
}

int EventBus::count(std::type_index type) const
{
    int n = 0;
    for (const Entry &e : m_entries.value(type))
        n += (!e.hasContext || e.context) ? 1 : 0;
    return n;
}

} // namespace tamrix
