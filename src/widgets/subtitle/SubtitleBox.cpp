#include "SubtitleBox.h"

#include <QPainter>

namespace tamrix {

namespace {
constexpr double kBoxPadding = 8; // above and below the column
constexpr double kRadius = 8;
constexpr int kDirtyMargin = 2; // the box's smoothed edge
} // namespace

SubtitleBox::SubtitleBox(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SubtitleBox::setTexts(const QStringList &texts) { set(m_texts, texts); }
void SubtitleBox::setFontFamily(const QString &family) { set(m_fontFamily, family); }
void SubtitleBox::setFirstFontSize(double size) { set(m_firstFontSize, size); }
void SubtitleBox::setOtherFontSize(double size) { set(m_otherFontSize, size); }
void SubtitleBox::setFirstColor(const QColor &color) { set(m_firstColor, color); }
void SubtitleBox::setOtherColor(const QColor &color) { set(m_otherColor, color); }
void SubtitleBox::setBoxColor(const QColor &color) { set(m_boxColor, color); }

void SubtitleBox::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void SubtitleBox::relayout()
{
    const QRectF before = m_box;
    m_views.clear();
    double boxWidth = 0;
    double columnHeight = 0;
    for (qsizetype k = 0; k < m_texts.size(); ++k) {
        // A track with nothing due takes no room.
        if (m_texts.at(k).isEmpty())
            continue;
        SubtitleStyle style;
        style.fontFamily = m_fontFamily;
        style.fontSize = k == 0 ? m_firstFontSize : m_otherFontSize;
        style.textColor = k == 0 ? m_firstColor : m_otherColor;
        m_views.append(SubtitleView(m_texts.at(k), style, width()));
        boxWidth = qMax(boxWidth, m_views.last().width());
        columnHeight += m_views.last().height();
    }
    const double boxHeight = m_views.isEmpty() ? 0 : columnHeight + 2 * kBoxPadding;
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
    painter->drawRoundedRect(m_box, kRadius, kRadius);
    double y = m_box.top() + kBoxPadding;
    for (const SubtitleView &view : std::as_const(m_views)) {
        view.paint(painter, QPointF(m_box.left(), y), m_box.width());
        y += view.height();
    }
}

} // namespace tamrix
