#include "RatingBadge.h"

#include "core/UtileLinks.h"

namespace tamrix {

QString RatingBadge::imageSource(const QString &key)
{
    if (key.isEmpty() || key.size() > 1)
        return {};
    // A key without a configured picture resolves to the bare server address, which can only
    // fail; asking for it would cost a request per card and draw the same nothing.
    const QString url = Utile::getMovieRatingUrl(key);
    return url == Utile::getHandleSrc(QString()) ? QString() : url;
}

} // namespace tamrix
