/*
 * Draws a line of text in black into an off-screen picture, blurs its alpha and recolours it as a
 * shadow. Each setter that sees a real change schedules a repaint, and paint() builds the picture
 * anew from the current fields, so no cached image can go stale. Sizes are kept in item units and
 * converted to device pixels only while rendering.
 */
#include "TextShadow.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>

#include <cmath>
#include <vector>

namespace tamrix {

namespace {

std::vector<float> gaussianKernel(int radius)
{
    // Radius 4 gives a deviation of about 1.5 and nine weights; radius 0 gives a single weight,
    // which normalises to 1 and leaves the alpha unblurred.
    const double deviation = (radius + 1) / 3.3333;
    std::vector<float> weights(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * deviation * deviation));
        weights[size_t(i + radius)] = float(w);
        sum += w;
    }
    // With the weights summing to 1, the inside of a large opaque area keeps its alpha instead of
    // growing brighter or darker.
    for (float &w : weights)
        w = float(w / sum);
    return weights;
}

} // namespace

void blurAlphaAndTint(QImage &image, int radius, const QColor &color)
{
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0)
        return;
    const std::vector<float> kernel = gaussianKernel(std::max(0, radius));
    const int r = int(kernel.size() / 2);
    // The second pass reads `pass` and not the image, so rows already overwritten with the tint
    // cannot feed into later ones.
    std::vector<float> alpha(size_t(w) * size_t(h)), pass(alpha.size());
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = float(qAlpha(line[x]));
    }
    // Two passes, across then down; pixels outside the picture count as clear.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int k = -r; k <= r; ++k)
                if (x + k >= 0 && x + k < w)
                    sum += kernel[size_t(k + r)] * alpha[size_t(y) * size_t(w) + size_t(x + k)];
            pass[size_t(y) * size_t(w) + size_t(x)] = sum;
        }
    const float red = float(color.redF()), green = float(color.greenF()), blue = float(color.blueF()),
                opacity = float(color.alphaF());
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int k = -r; k <= r; ++k)
                if (y + k >= 0 && y + k < h)
                    sum += kernel[size_t(k + r)] * pass[size_t(y + k) * size_t(w) + size_t(x)];
            // Float rounding can push the sum slightly past 255, which would overflow the channel.
            // Scaling red, green and blue by this same alpha keeps the pixel premultiplied, as the
            // image format requires.
            const float a = std::min(255.f, sum * opacity);
            line[x] = qRgba(int(red * a + 0.5f), int(green * a + 0.5f), int(blue * a + 0.5f), int(a + 0.5f));
        }
    }
}

TextShadow::TextShadow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TextShadow::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
    Q_EMIT textChanged();
}

void TextShadow::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    update();
    Q_EMIT fontChanged();
}

void TextShadow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void TextShadow::setRadius(int radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void TextShadow::setTextWidth(qreal width)
{
    // The comparison is relative, so against the initial 0 every nonzero width counts as a change.
    if (qFuzzyCompare(width, m_textWidth))
        return;
    m_textWidth = width;
    update();
    Q_EMIT textWidthChanged();
}

QImage TextShadow::render(qreal dpr) const
{
    // Rounded up so a fractional size keeps its last partial pixel: 100.5 wide at a ratio of 1.5
    // is 150.75, hence 151.
    const QSize size(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (size.isEmpty() || m_text.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter starts, so the font and rectangle below stay in item units.
    image.setDevicePixelRatio(dpr);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(m_font);
        // Only the alpha survives the blur, so opaque black here lets the shadow colour's own
        // opacity be applied just once.
        p.setPen(Qt::black);
        const QString shown = QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, m_textWidth);
        // The line as the Text lays it out: its top at the Text's top, centred across its width.
        p.drawText(QRectF(m_radius, m_radius, m_textWidth, height() - 2 * m_radius),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
    // The blur works on raw pixels, so the radius is scaled too: 4 at a ratio of 1.5 becomes 6.
    // The painter has already ended with its block.
    blurAlphaAndTint(image, int(std::lround(m_radius * dpr)), m_color);
    return image;
}

void TextShadow::paint(QPainter *painter)
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QImage image = render(dpr);
    if (!image.isNull())
        painter->drawImage(QPointF(0, 0), image);
}

} // namespace tamrix
