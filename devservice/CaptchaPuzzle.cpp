/*
 * Draws a slider puzzle from a seed and turns its pictures into PNG bytes. The drawing first
 * paints a landscape, then picks where the gap goes, copies that spot into a separate piece
 * picture and darkens it in the background. Both pictures use one outline at the same height, so
 * sliding the piece right by gapX closes the gap. One random generator feeds the steps in turn, so
 * reordering them changes what a seed yields.
 */
#include "CaptchaPuzzle.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace tamrix::dev {

namespace {

// The piece outline with its top-left corner at the origin: a square with a round knob
// on the top and one on the right.
QPainterPath pieceOutline()
{
    // With b = 40 and k = 7 the square covers (0, 7) to (40, 47), the top knob reaches up to y = 1
    // and the right one out to x = 46, so the outline fits in pieceSize, 47, both ways.
    constexpr int b = CaptchaPuzzle::pieceBody;
    constexpr int k = CaptchaPuzzle::knob;
    QPainterPath square;
    square.addRect(0, k, b, b);
    QPainterPath top;
    top.addEllipse(QPointF(b / 2.0, k + 1), k, k);
    QPainterPath right;
    right.addEllipse(QPointF(b - 1, k + b / 2.0), k, k);
    return square.united(top).united(right);
}

// A landscape of soft shapes: busy enough that the gap is not found by its colour alone.
QImage landscape(QRandomGenerator &random)
{
    QImage image(CaptchaPuzzle::width, CaptchaPuzzle::height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int hue = random.bounded(360);
    QLinearGradient sky(0, 0, 0, CaptchaPuzzle::height);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 160, 150));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        // Hues must stay within 0 to 359, so the sum wraps: 300 + 120 becomes 60.
        QColor c =
            QColor::fromHsv((hue + random.bounded(180)) % 360, 80 + random.bounded(150), 90 + random.bounded(160));
        c.setAlpha(110 + random.bounded(120));
        p.setBrush(c);
        const int r = 12 + random.bounded(40);
        p.drawEllipse(QPoint(random.bounded(CaptchaPuzzle::width), random.bounded(CaptchaPuzzle::height)), r, r);
    }
    // Hills along the bottom.
    QPainterPath hills(QPointF(0, CaptchaPuzzle::height));
    // The width, 310, is ten steps of 31, so the last ridge point lands exactly on the right edge.
    for (int x = 0; x <= CaptchaPuzzle::width; x += 31)
        hills.lineTo(x, CaptchaPuzzle::height - 25 - random.bounded(45));
    hills.lineTo(CaptchaPuzzle::width, CaptchaPuzzle::height);
    hills.closeSubpath();
    p.setBrush(QColor::fromHsv((hue + 120) % 360, 140, 110, 200));
    p.drawPath(hills);
    p.end();
    return image;
}

} // namespace

CaptchaPuzzle CaptchaPuzzle::draw(quint32 seed)
{
    QRandomGenerator random(seed);
    CaptchaPuzzle puzzle;
    const QImage original = landscape(random);
    // Never near the left edge, where the piece starts.
    puzzle.gapX = pieceSize + 15 + random.bounded(width - 2 * pieceSize - 20);
    // gapX falls in 62 to 257 and gapY in 5 to 102, so a piece of 47 ends inside the 310 by 155
    // picture.
    puzzle.gapY = 5 + random.bounded(height - pieceSize - 10);

    const QPainterPath outline = pieceOutline();
    const QPainterPath gap = outline.translated(puzzle.gapX, puzzle.gapY);

    puzzle.piece = QImage(pieceSize + 1, height, QImage::Format_ARGB32_Premultiplied);
    puzzle.piece.fill(Qt::transparent);
    {
        QPainter p(&puzzle.piece);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath at = outline.translated(0, puzzle.gapY);
        p.setClipPath(at);
        // Shifting the landscape left by gapX brings the pixels under the gap to column 0, where
        // the clip lets them through.
        p.drawImage(QPoint(-puzzle.gapX, 0), original);
        // The clip goes before the stroke is drawn, or the outer half of the line would be cut
        // off.
        p.setClipping(false);
        p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(at);
    }

    puzzle.background = original;
    {
        QPainter p(&puzzle.background);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawPath(gap);
    }
    return puzzle;
}

QByteArray CaptchaPuzzle::png(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    // A null image writes nothing, which leaves the returned array empty.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

} // namespace tamrix::dev
