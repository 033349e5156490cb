#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QString>

namespace tamrix {

// One glyph of a laid-out subtitle: its shape and stroked outline at the layout's position.
struct PlacedGlyph
{
    QString face; // family and style of the font, with the size below naming the shapes
    double pixelSize = 0;
    quint32 glyph = 0;
    QPainterPath fill;
    QPainterPath outline; // empty without a border
    QPointF position;
};

// Glyphs drawn once into small pictures and reused: filling the curves of every glyph and
// its outline again for each cue was most of what a new cue cost. Pictures are kept per
// quarter pixel of position, so a glyph lands where the path would have put it.
class GlyphImageCache
{
public:
    struct Images
    {
        QImage outline; // null without a border
        QImage fill;
        QPoint offset; // of the pictures' top left from the glyph's whole-pixel position
    };

    // The pictures for `glyph` placed at a fraction (0..3 quarters each way) past a whole pixel.
    static Images images(const PlacedGlyph &glyph, QPoint quarters, const QColor &border, const QColor &text);
};

} // namespace tamrix
