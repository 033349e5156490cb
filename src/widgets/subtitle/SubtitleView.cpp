/*
 * Lays out one subtitle text once, in the constructor, and turns it into a single outline path
 * with its measured width and height. SubtitleBox stacks views by those measures and calls paint()
 * for each, which only shifts the path into place, strokes it if there is a border, and fills it.
 */
#include "SubtitleView.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace tamrix {

SubtitleView::SubtitleView(const QString &text, const SubtitleStyle &style, double maxWidth)
    : m_style(style)
{
    QFont font(style.fontFamily);
    font.setPixelSize(qMax(1, qRound(style.fontSize)));
    QString lines = text;
    // QTextLayout breaks lines at the line separator, not at a newline character.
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

    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            m_path.addPath(raw.pathForGlyph(glyphs.at(i)).translated(positions.at(i)));
    }
    // Overlapping glyph outlines stay solid; the default odd-even rule would leave holes where
    // they cross.
    m_path.setFillRule(Qt::WindingFill);
    // With maxWidth 400 and padding 10 the lines are 380 wide; text measuring 120 then gives a
    // width of 140.
    m_width = qMin(natural, m_lineWidth) + 2 * style.padding;
    m_height = std::ceil(y);
}

void SubtitleView::paint(QPainter *painter, QPointF topLeft, double boxWidth) const
{
    // The layout centred its lines in m_lineWidth; shift that column to the box's centre.
    const QPointF origin(topLeft.x() + (boxWidth - m_lineWidth) / 2, topLeft.y());
    const QPainterPath shapes = m_path.translated(origin);
    // Stroked before the fill, so the text colour covers the inner half of the border and the
    // letters keep their weight.
    if (m_style.hasBorder) {
        QPen pen(m_style.borderColor, m_style.borderWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->strokePath(shapes, pen);
    }
    painter->fillPath(shapes, m_style.textColor);
}

} // namespace tamrix
