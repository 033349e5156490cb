#include "SubtitleBox.h"

#include <QPainter>

namespace tamrix {

namespace {
constexpr double kBoxPadding = 8; // above and below the column
constexpr double kRadius = 8;
constexpr int kDirtyMargin = 2;     // the box's smoothed edge
constexpr double kSidePadding = 14; // left and right of each text
constexpr double kSmallestText = 8; // pixels: shrinking to fit stops here
constexpr int kFitTries = 6;        // shrinking can change the wrapping, so it may take a few rounds
} // namespace

SubtitleBox::SubtitleBox(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SubtitleBox::setTexts(const QStringList &texts)
{
    set(m_texts, texts);
}
void SubtitleBox::setFontFamily(const QString &family)
{
    set(m_fontFamily, family);
}
void SubtitleBox::setFirstFontSize(double size)
{
    set(m_firstFontSize, size);
}
void SubtitleBox::setOtherFontSize(double size)
{
    set(m_otherFontSize, size);
}
void SubtitleBox::setFirstColor(const QColor &color)
{
    set(m_firstColor, color);
}
void SubtitleBox::setOtherColor(const QColor &color)
{
    set(m_otherColor, color);
}
void SubtitleBox::setBoxColor(const QColor &color)
{
    set(m_boxColor, color);
}
void SubtitleBox::setTextScale(double scale)
{
    if (scale > 0)
        set(m_textScale, scale);
}

void SubtitleBox::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The box stands on the bottom edge and must fit the height: any change of size moves it.
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

double SubtitleBox::layOut(double scale)
{
    m_views.clear();
    m_shownScale = scale;
    double columnHeight = 0;
    for (qsizetype k = 0; k < m_texts.size(); ++k) {
        // A track with nothing due takes no room.
        if (m_texts.at(k).isEmpty())
            continue;
        SubtitleStyle style;
        style.fontFamily = m_fontFamily;
        style.fontSize = (k == 0 ? m_firstFontSize : m_otherFontSize) * scale;
        style.textColor = k == 0 ? m_firstColor : m_otherColor;
        style.padding = kSidePadding * scale;
        // The outline shrinks with the letters, or it would fill the small ones in.
        style.borderWidth *= scale;
        m_views.append(SubtitleView(m_texts.at(k), style, width()));
        columnHeight += m_views.last().height();
    }
    return m_views.isEmpty() ? 0 : columnHeight + 2 * kBoxPadding * scale;
}

void SubtitleBox::relayout()
{
    const QRectF before = m_box;
    double scale = m_textScale;
    double boxHeight = layOut(scale);
    // Too tall for the item: shrink by the overshoot until it fits or the text gets too small.
    const double smallest = kSmallestText / qMax(1.0, qMin(m_firstFontSize, m_otherFontSize));
    for (int i = 0; i < kFitTries && height() > 0 && boxHeight > height() && scale > smallest; ++i) {
        scale = qMax(smallest, scale * height() / boxHeight * 0.98);
        boxHeight = layOut(scale);
    }
    double boxWidth = 0;
    for (const SubtitleView &view : std::as_const(m_views))
        boxWidth = qMax(boxWidth, view.width());
    m_box = m_views.isEmpty() ? QRectF() : QRectF((width() - boxWidth) / 2, height() - boxHeight, boxWidth, boxHeight);
    setImplicitHeight(boxHeight);
    Q_EMIT changed();
    // Only the old and the new box need painting again: the rest of the layer stays clear, and
    // a frame-wide repaint and texture upload on every cue would cost far more than the text.
    const QRectF dirty = before.united(m_box);
    if (!dirty.isEmpty())
        update(dirty.adjusted(-kDirtyMargin, -kDirtyMargin, kDirtyMargin, kDirtyMargin).toAlignedRect());
}

void SubtitleBox::paint(QPainter *painter)
{
    if (m_views.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_boxColor);
    painter->drawRoundedRect(m_box, kRadius * m_shownScale, kRadius * m_shownScale);
    double y = m_box.top() + kBoxPadding * m_shownScale;
    for (const SubtitleView &view : std::as_const(m_views)) {
        view.paint(painter, QPointF(m_box.left(), y), m_box.width());
        y += view.height();
    }
}

} // namespace tamrix
