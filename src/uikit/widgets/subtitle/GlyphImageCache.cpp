#include "GlyphImageCache.h"

#include <QHash>
#include <QMutex>
#include <QPainter>

namespace tamrix {

namespace {

struct Key
{
    QString face;
    double pixelSize;
    quint32 glyph;
    QPoint quarters;
    QRgb border;
    QRgb text;
    bool hasOutline;
    friend bool operator==(const Key &, const Key &) = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.face, key.pixelSize, key.glyph, key.quarters.x(), key.quarters.y(), key.border,
                      key.text, key.hasOutline);
}

QImage draw(const QPainterPath &path, const QRect &area, QPointF shift, const QColor &color)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(shift - QPointF(area.topLeft()));
    p.fillPath(path, color);
    return image;
}

} // namespace

GlyphImageCache::Images GlyphImageCache::images(const PlacedGlyph &glyph, QPoint quarters, const QColor &border,
                                                const QColor &text)
{
    // The render thread paints; a second window would have a render thread of its own.
    static QMutex mutex;
    static QHash<Key, Images> cache;
    // A film's Chinese track alone uses hundreds of characters, each at up to four places in
    // a pixel; pictures are a few kilobytes each, so this stays near 10 MB.
    constexpr qsizetype kMaxEntries = 2048;

    Key key{glyph.face, glyph.pixelSize, glyph.glyph, quarters, border.rgba(), text.rgba(), !glyph.outline.isEmpty()};
    const QMutexLocker lock(&mutex);
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    if (cache.size() >= kMaxEntries)
        cache.clear();

    const QPointF shift(quarters.x() / 4.0, quarters.y() / 4.0);
    const QPainterPath &widest = key.hasOutline ? glyph.outline : glyph.fill;
    const QRect area = widest.boundingRect().translated(shift).toAlignedRect().adjusted(-1, -1, 1, 1);
    Images images;
    images.offset = area.topLeft();
    if (!area.isEmpty() && !glyph.fill.isEmpty()) {
        if (key.hasOutline)
            images.outline = draw(glyph.outline, area, shift, border);
        images.fill = draw(glyph.fill, area, shift, text);
    }
    return *cache.insert(std::move(key), images);
}

} // namespace tamrix
