// The soft shadow drawn under text on the CPU: its blur and its placement.
#include "config/AppFonts.h"
#include "widgets/TextShadow.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>

using tamrix::TextShadow;

namespace {

// The box of the pixels with any alpha; empty when the picture is clear.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestTextShadow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { tamrix::AppFonts::install(); }

    // One opaque dot spreads exactly `radius` each way, keeps its total, and takes the colour.
    void blurSpreadsADot_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<QColor>("color");
        QTest::newRow("r4 black") << 4 << QColor(Qt::black);
        QTest::newRow("r2 half red") << 2 << QColor(255, 0, 0, 128);
        QTest::newRow("r0 keeps the dot") << 0 << QColor(Qt::black);
    }
    void blurSpreadsADot()
    {
        QFETCH(int, radius);
        QFETCH(QColor, color);
        QImage image(21, 21, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setPixel(10, 10, qRgba(255, 255, 255, 255));
        tamrix::blurAlphaAndTint(image, radius, color);

        QCOMPARE(inkBox(image), QRect(10 - radius, 10 - radius, 2 * radius + 1, 2 * radius + 1));
        double total = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                const QRgb p = image.pixel(x, y);
                total += qAlpha(p);
                // Premultiplied colour: never brighter than the alpha allows.
                QVERIFY(qRed(p) <= qAlpha(p) && qGreen(p) <= qAlpha(p) && qBlue(p) <= qAlpha(p));
            }
        // Rounding per pixel: within half a level per covered pixel.
        QVERIFY(std::abs(total - 255.0 * color.alphaF()) <= 0.5 * (2 * radius + 1) * (2 * radius + 1));
        QCOMPARE(qRed(image.pixel(10, 10)) > 0, color.red() > 0);
        QCOMPARE(qGreen(image.pixel(10, 10)), 0);
    }

    // The shadow of a line of Uyghur text is centred across the text's width, as the name
    // above it is, and a line too long for that width stays inside it.
    void shadowStaysInItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("textWidth");
        QTest::newRow("fits") << QStringLiteral("قويىمەن") << qreal(120);
        QTest::newRow("elided") << QStringLiteral("يىپەك يولىدىكى كارۋان يىپەك يولىدىكى كارۋان يىپەك يولىدىكى كارۋان")
                                << qreal(100);
    }
    void shadowStaysInItsBox()
    {
        QFETCH(QString, text);
        QFETCH(qreal, textWidth);
        TextShadow shadow;
        QFont font(QStringLiteral("ZomriKitabBold"));
        font.setPixelSize(16);
        shadow.setFont(font);
        shadow.setText(text);
        shadow.setTextWidth(textWidth);
        const int r = shadow.radius();
        shadow.setSize(QSizeF(textWidth + 2 * r, 24 + 2 * r));

        const QImage image = shadow.render(1.0);
        QVERIFY(!image.isNull());
        const QRect ink = inkBox(image);
        QVERIFY(!ink.isEmpty());
        const int leftGap = ink.left(), rightGap = image.width() - 1 - ink.right();
        QVERIFY2(std::abs(leftGap - rightGap) <= 2, qPrintable(QStringLiteral("%1 vs %2").arg(leftGap).arg(rightGap)));
        // The glyphs stay `r` inside the picture's sides, so only the blur's faint tail
        // reaches the outer columns; a line drawn past its width would be solid there.
        int edge = 0;
        for (int y = 0; y < image.height(); ++y)
            edge = std::max({edge, qAlpha(image.pixel(0, y)), qAlpha(image.pixel(image.width() - 1, y))});
        QVERIFY2(edge < 16, qPrintable(QStringLiteral("alpha %1 at the sides").arg(edge)));

        shadow.setText(QString());
        QVERIFY(shadow.render(1.0).isNull());
    }
};

QTEST_MAIN(TestTextShadow)
#include "tst_textshadow.moc"
