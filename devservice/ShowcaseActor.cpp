// The actor whose page shows every tab with more than one page: cast in every seed title
// (a filmography page holds 6), with the gallery's usual two pages.
#include "DevCatalogue.h"

namespace tamrix::dev {

namespace {

constexpr qint64 showcaseActor = ids::firstActor;

} // namespace

void DevCatalogue::creditShowcaseActor()
{
    if (!m_actors.count(showcaseActor))
        return;
    for (auto &[id, t] : m_titles) {
        // Added last, so the cast each title already lists keeps its order.
        if (!t.actors.contains(showcaseActor))
            t.actors.append(showcaseActor);
    }
}

} // namespace tamrix::dev
