/*
 * Keeps one process-wide row id and chosen index, so a banner rebuilt for the same row comes back
 * to the entry last chosen.
 */
#include "BannerMemory.h"

namespace tamrix {

namespace {

struct Memory
{
    std::optional<qint64> id;
    int index = 0;
};

Memory &memory()
{
    static Memory m;
    return m;
}

} // namespace

int BannerMemory::select(std::optional<qint64> rowId, int count)
{
    Memory &m = memory();
    if (!m.id) {
        m.id = rowId;
    } else if (m.id != rowId) {
        m.id = rowId;
        m.index = 0;
    }
    // A rebuilt row may have fewer entries: index 4 with count 3 falls back to 0, and count 0
    // gives -1.
    if (m.index < 0 || m.index >= count)
        m.index = 0;
    return count > 0 ? m.index : -1;
}

void BannerMemory::choose(int index)
{
    memory().index = index;
}

std::optional<qint64> BannerMemory::bannerId()
{
    return memory().id;
}

int BannerMemory::bannerIndex()
{
    return memory().index;
}

void BannerMemory::reset()
{
    memory() = Memory{};
}

int BannerMemory::selectFor(const QVariant &rowId, int count)
{
    std::optional<qint64> id;
    if (rowId.isValid() && !rowId.isNull())
        id = rowId.toLongLong();
    return select(id, count);
}

} // namespace tamrix
