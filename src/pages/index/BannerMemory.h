#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <optional>

namespace tamrix {

// Which banner entry is selected, shared by every banner of the process: the id of the
// banner row built last and the index chosen in it. A banner built for another row
// starts again at its first entry.
class BannerMemory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit BannerMemory(QObject *parent = nullptr) : QObject(parent) {}

    // A banner is being built for row `rowId` with `count` entries: the entry to select,
    // -1 when the row has none.
    static int select(std::optional<qint64> rowId, int count);
    // A thumbnail click chose entry `index`.
    static void choose(int index);

    [[nodiscard]] static std::optional<qint64> bannerId();
    [[nodiscard]] static int bannerIndex();
    // Back to no banner and index 0 (tests).
    static void reset();

    // For QML: `rowId` is undefined when the row has no id.
    Q_INVOKABLE static int selectFor(const QVariant &rowId, int count);
    Q_INVOKABLE static void chooseIndex(int index) { choose(index); }
};

} // namespace tamrix
