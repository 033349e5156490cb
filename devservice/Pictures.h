#pragma once

#include "DevHttp.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace tamrix::dev {

class DevCatalogue;

// Where each picture lives on the static server. Every path starts with "cdn/" so the
// client sends it there; cards append "?w=…".
namespace picture {
QString poster(qint64 id);   // titles and collections, portrait
QString banner(qint64 id);   // wide background of a title
QString titleArt(qint64 id); // the name as artwork, transparent
QString collectionBanner(qint64 id);
QString portrait(qint64 actorId);
QString gallery(qint64 actorId, int number);
QSize gallerySize(qint64 actorId, int number);
QString studioLogo(qint64 studioId);
QString studioBanner(qint64 studioId);
QString label(const QString &key);
QString rating(int key);
} // namespace picture

// Draws the pictures on first request, deterministically per id, and keeps them (and
// each resized copy) under the media directory.
class Pictures
{
public:
    Pictures(QString cacheDir, const DevCatalogue &catalogue);

    // `path` is below "cdn/" (for example "poster/12.jpg"); `width` 0 means full size.
    [[nodiscard]] DevReply serve(const QString &path, int width) const;
    // The full-size picture, or a null image for an unknown path.
    [[nodiscard]] QImage draw(const QString &path) const;

    static constexpr int minWidth = 16;
    static constexpr int maxWidth = 2400;

private:
    QString m_cacheDir;
    const DevCatalogue &m_catalogue;
};

} // namespace tamrix::dev
