#pragma once

#include "SubtitleView.h"

#include <QColor>
#include <QList>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QStringList>

namespace tamrix {

// The subtitle box: the texts of the shown tracks stacked in one rounded box, the first
// track on top in its own size and colour, the others below in theirs. Sits at the bottom
// of the item, centred; takes no room while no track has text. `textScale` shrinks text and
// spacing together (the mini window); a column taller than the item is shrunk further until
// it fits, so no track is ever cut off at the top.
class SubtitleBox : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList texts READ texts WRITE setTexts NOTIFY changed)
    Q_PROPERTY(QString fontFamily MEMBER m_fontFamily WRITE setFontFamily NOTIFY changed)
    Q_PROPERTY(double firstFontSize MEMBER m_firstFontSize WRITE setFirstFontSize NOTIFY changed)
    Q_PROPERTY(double otherFontSize MEMBER m_otherFontSize WRITE setOtherFontSize NOTIFY changed)
    Q_PROPERTY(QColor firstColor MEMBER m_firstColor WRITE setFirstColor NOTIFY changed)
    Q_PROPERTY(QColor otherColor MEMBER m_otherColor WRITE setOtherColor NOTIFY changed)
    Q_PROPERTY(QColor boxColor MEMBER m_boxColor WRITE setBoxColor NOTIFY changed)
    Q_PROPERTY(double textScale MEMBER m_textScale WRITE setTextScale NOTIFY changed)
    // The scale the texts were laid out at: textScale, or less when that did not fit.
    Q_PROPERTY(double shownScale READ shownScale NOTIFY changed)
    // The box as drawn, in item coordinates (empty when nothing shows).
    Q_PROPERTY(QRectF boxRect READ boxRect NOTIFY changed)

public:
    explicit SubtitleBox(QQuickItem *parent = nullptr);

    [[nodiscard]] QStringList texts() const { return m_texts; }
    void setTexts(const QStringList &texts);
    void setFontFamily(const QString &family);
    void setFirstFontSize(double size);
    void setOtherFontSize(double size);
    void setFirstColor(const QColor &color);
    void setOtherColor(const QColor &color);
    void setBoxColor(const QColor &color);
    void setTextScale(double scale);
    [[nodiscard]] QRectF boxRect() const { return m_box; }
    [[nodiscard]] double shownScale() const { return m_shownScale; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    template <class T> void set(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        relayout();
    }
    void relayout();
    // Lays the texts out at `scale`; the height of the box that makes.
    double layOut(double scale);

    QStringList m_texts;
    QString m_fontFamily;
    double m_firstFontSize = 22;
    double m_otherFontSize = 22;
    QColor m_firstColor = Qt::white;
    QColor m_otherColor = Qt::white;
    QColor m_boxColor = QColor(0, 0, 0, 191);
    double m_textScale = 1.0;
    double m_shownScale = 1.0;
    QList<SubtitleView> m_views;
    QRectF m_box;
};

} // namespace tamrix
