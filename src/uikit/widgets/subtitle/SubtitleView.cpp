#include "SubtitleView.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTextLayout>
#include <QVarLengthArray>

#include <cmath>

namespace tamrix {

namespace {

// A glyph's shape and its stroked outline, made once per face, size and pen: stroking the
// curves again for every cue was most of the cost of a text change. Strokes of separate
// shapes simply add up, so the text's outline is these pieces placed where the layout put
// each glyph (the layout still shapes the whole text: joins and order come from it).
struct GlyphShapes
{
    QPainterPath fill;
    QPainterPath outline;
};

struct GlyphKey
{
    QString face;
    double pixelSize;
    double penWidth;
    quint32 glyph;
    friend bool operator==(const GlyphKey &, const GlyphKey &) = default;
};

size_t qHash(const GlyphKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.face, key.pixelSize, key.penWidth, key.glyph);
}

// Only the user interface thread lays texts out; the cache is its own.
const GlyphShapes &glyphShapes(const QRawFont &font, quint32 glyph, double penWidth)
{
    static QHash<GlyphKey, GlyphShapes> cache;
    constexpr qsizetype kMaxGlyphs = 8192; // a few fonts and sizes of a whole alphabet
    GlyphKey key{font.familyName() + u'/' + font.styleName(), font.pixelSize(), penWidth, glyph};
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    if (cache.size() >= kMaxGlyphs)
        cache.clear();
    GlyphShapes shapes;
    shapes.fill = font.pathForGlyph(glyph);
    if (penWidth > 0 && !shapes.fill.isEmpty()) {
        QPainterPathStroker stroker;
        stroker.setWidth(penWidth);
        stroker.setJoinStyle(Qt::RoundJoin);
        shapes.outline = stroker.createStroke(shapes.fill);
    }
    return *cache.insert(std::move(key), std::move(shapes));
}

} // namespace

SubtitleView::SubtitleView(const QString &text, const SubtitleStyle &style, double maxWidth) : m_style(style)
{
    QFont font(style.fontFamily);
    font.setPixelSize(qMax(1, qRound(style.fontSize)));
    QString lines = text;
    lines.replace(u'\n', QChar::LineSeparator);

    QTextLayout layout(lines, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each text reads in its own direction: Uyghur right to left, the rest left to right.
    option.setTextDirection(lines.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);

    m_lineWidth = qMax(1.0, maxWidth - 2 * style.padding);
    double natural = 0;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(m_lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        natural = qMax(natural, line.naturalTextWidth());
    }
    layout.endLayout();

    const double penWidth = style.hasBorder ? style.borderWidth : 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const GlyphShapes &shapes = glyphShapes(raw, glyphs.at(i), penWidth);
            m_path.addPath(shapes.fill.translated(positions.at(i)));
            if (!shapes.outline.isEmpty())
                m_outline.addPath(shapes.outline.translated(positions.at(i)));
            if (!shapes.fill.isEmpty())
                m_glyphs.append(PlacedGlyph{raw.familyName() + u'/' + raw.styleName(), raw.pixelSize(), glyphs.at(i),
                                            shapes.fill, shapes.outline, positions.at(i)});
        }
    }
    m_path.setFillRule(Qt::WindingFill);
    m_outline.setFillRule(Qt::WindingFill);
    m_width = qMin(natural, m_lineWidth) + 2 * style.padding;
    m_height = std::ceil(y);
}

void SubtitleView::paint(QPainter *painter, QPointF topLeft, double boxWidth) const
{
    // The layout centred its lines in m_lineWidth; shift that column to the box's centre.
    const QPointF origin(topLeft.x() + (boxWidth - m_lineWidth) / 2, topLeft.y());
    const QTransform transform = painter->transform();
    if (transform.type() > QTransform::TxTranslate || painter->device()->devicePixelRatio() != 1.0) {
        // Scaled: the glyph pictures would blur, so fill the shapes themselves.
        painter->save();
        painter->translate(origin);
        if (m_style.hasBorder)
            painter->fillPath(m_outline, m_style.borderColor);
        painter->fillPath(m_path, m_style.textColor);
        painter->restore();
        return;
    }

    struct Spot
    {
        GlyphImageCache::Images images;
        QPoint at;
    };
    QVarLengthArray<Spot, 64> spots;
    const QPointF device = transform.map(origin);
    for (const PlacedGlyph &glyph : m_glyphs) {
        const QPointF at = device + glyph.position;
        QPoint whole(int(std::floor(at.x())), int(std::floor(at.y())));
        QPoint quarters(qRound((at.x() - whole.x()) * 4), qRound((at.y() - whole.y()) * 4));
        if (quarters.x() == 4)
            quarters.rx() = 0, ++whole.rx();
        if (quarters.y() == 4)
            quarters.ry() = 0, ++whole.ry();
        spots.append({GlyphImageCache::images(glyph, quarters, m_style.borderColor, m_style.textColor), whole});
    }
    painter->save();
    painter->resetTransform();
    // Every outline before any letter, so no outline covers a neighbouring letter.
    for (const Spot &spot : spots) {
        if (!spot.images.outline.isNull())
            painter->drawImage(spot.at + spot.images.offset, spot.images.outline);
    }
    for (const Spot &spot : spots) {
        if (!spot.images.fill.isNull())
            painter->drawImage(spot.at + spot.images.offset, spot.images.fill);
    }
    painter->restore();
}

} // namespace tamrix
