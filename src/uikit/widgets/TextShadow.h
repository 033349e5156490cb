#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>

namespace tamrix {

// A soft shadow under one line of text: the text's shape blurred (Gaussian) and tinted,
// drawn once on the CPU, so the first screen needs no effect shader. Put it under the
// Text it belongs to, `radius` larger on every side; it elides like that Text would at
// `textWidth` (ElideRight) and centres the line across it.
class TextShadow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY textWidthChanged)

public:
    explicit TextShadow(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int radius() const { return m_radius; }
    void setRadius(int radius);
    qreal textWidth() const { return m_textWidth; }
    void setTextWidth(qreal width);

    void paint(QPainter *painter) override;

    // The shadow alone, `dpr` device pixels per item pixel: what paint() draws.
    QImage render(qreal dpr) const;

Q_SIGNALS:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void radiusChanged();
    void textWidthChanged();

private:
    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    int m_radius = 4;
    qreal m_textWidth = 0;
};

// Blurs the alpha of `image` (premultiplied ARGB) in place with a Gaussian of 2*radius+1
// taps (deviation (radius+1)/3.3333, as Qt's graphical effects choose it) and tints it.
void blurAlphaAndTint(QImage &image, int radius, const QColor &color);

} // namespace tamrix
