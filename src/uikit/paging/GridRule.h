#pragma once

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace tamrix::GridRule {

// As many columns as tiles of at most `maxTile` fit with `gap` between them; the tiles
// stretch to fill the width. {columns, tileWidth, tileHeight, gap}.
inline QVariantMap layout(qreal width, qreal maxTile, qreal gap, qreal aspect)
{
    const qreal usable = std::max<qreal>(0, width);
    const int columns = std::max(1, int(std::ceil((usable + gap) / (maxTile + gap))));
    const qreal tileWidth = std::max<qreal>(0, (usable - gap * (columns - 1)) / columns);
    return {{QStringLiteral("columns"), columns},
            {QStringLiteral("tileWidth"), tileWidth},
            {QStringLiteral("tileHeight"), tileWidth / aspect},
            {QStringLiteral("gap"), gap}};
}

} // namespace tamrix::GridRule
