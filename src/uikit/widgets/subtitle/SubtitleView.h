#pragma once

#include "GlyphImageCache.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QString>

class QPainter;

namespace tamrix {

// How one track's text is drawn.
struct SubtitleStyle
{
    QString fontFamily;
    bool hasBorder = true;
    double borderWidth = 2.0;
    QColor borderColor = Qt::black;
    double fontSize = 22;
    QColor textColor = Qt::white;
    double padding = 14; // left and right
};

// One text laid out once with the font's shaping (Uyghur joined, right to left, wrapped to
// the width), kept as the path of its glyph runs and that path's stroked outline: the
// border is the outline filled, the text the path filled, so both cover the same shapes.
class SubtitleView
{
public:
    SubtitleView() = default;
    SubtitleView(const QString &text, const SubtitleStyle &style, double maxWidth);

    // Text width plus padding, and the height of its lines.
    [[nodiscard]] double width() const { return m_width; }
    [[nodiscard]] double height() const { return m_height; }
    [[nodiscard]] const QPainterPath &path() const { return m_path; }

    // Draws with the text box's top left at `topLeft`, lines centred in `boxWidth`.
    void paint(QPainter *painter, QPointF topLeft, double boxWidth) const;

private:
    SubtitleStyle m_style;
    QPainterPath m_path; // laid out in a column of m_lineWidth, centred
    QPainterPath m_outline;
    QList<PlacedGlyph> m_glyphs; // the same shapes glyph by glyph, for the picture cache
    double m_lineWidth = 0;
    double m_width = 0;
    double m_height = 0;
};

} // namespace tamrix
