/*
 * Turns a one-character rating key into a picture address, otherwise an empty string.
 */
#include "RatingBadge.h"

#include "core/UtileLinks.h"

namespace tamrix {

QString RatingBadge::imageSource(const QString &key)
{
    if (key.isEmpty() || key.size() > 1)
        return {};
    return Utile::getMovieRatingUrl(key);
}

} // namespace tamrix
