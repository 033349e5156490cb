#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tamrix {

// A small map from text to T that keeps its keys in the order they were first inserted.
// Lookups are linear: these maps hold a handful of entries (labels, ratings, row parameters).
template <class T> class OrderedMap
{
public:
    using Item = std::pair<QString, T>;

    // Replaces the value in place when the key exists, otherwise appends.
    void insert(const QString &key, const T &value)
    {
        for (auto &item : m_items) {
            if (item.first == key) {
                item.second = value;
                return;
            }
        }
        m_items.append({key, value});
    }

    // The entry for the key, or nullptr.
    [[nodiscard]] const T *find(const QString &key) const
    {
        for (const auto &item : m_items)
            if (item.first == key)
                return &item.second;
        return nullptr;
    }

    [[nodiscard]] bool contains(const QString &key) const { return find(key) != nullptr; }
    [[nodiscard]] qsizetype size() const { return m_items.size(); }
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] const QList<Item> &items() const { return m_items; }

    [[nodiscard]] QStringList keys() const
    {
        QStringList out;
        out.reserve(m_items.size());
        for (const auto &item : m_items)
            out << item.first;
        return out;
    }

    [[nodiscard]] auto begin() const { return m_items.cbegin(); }
    [[nodiscard]] auto end() const { return m_items.cend(); }

    friend bool operator==(const OrderedMap &, const OrderedMap &) = default;

private:
    QList<Item> m_items;
};

using TextMap = OrderedMap<QString>;

} // namespace tamrix
