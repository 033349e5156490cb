/*
 * Draws the sign-in pictures in memory: each public function paints a QImage with simple filled
 * shapes and passes it to one shared helper that encodes it as PNG bytes. No state is kept between
 * calls, so the same arguments give the same picture.
 */
#include "AccountPictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <memory>

namespace tamrix::dev::accountPictures {

namespace {

QByteArray png(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

} // namespace

QByteArray qrPng(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The library allocates the code and the unique_ptr releases it with QRcode_free on each way
    // out. A null result, for instance for a text too long to encode, becomes an empty array.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    constexpr int quiet = 4; // modules of white around the code, as readers expect
    constexpr int scale = 8; // pixels per module: about 300 pixels for a ticket address
    // A code 33 modules wide gives (33 + 8) * 8 = 328 pixels.
    const int side = (code->width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each byte tells a dark module; the higher bits carry other
            // information.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
        }
    }
    painter.end();
    return png(image);
}

// Ids 1, 2 and 3 give the hues 137, 274 and 51.
QByteArray avatarPng(qint64 userId, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Spread neighbouring ids over the colour wheel.
    image.fill(QColor::fromHsv(int((quint64(userId) * 137) % 360), 110, 170));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 215));
    const qreal s = side;
    painter.drawEllipse(QRectF(s * 0.34, s * 0.18, s * 0.32, s * 0.32));
    // Reaches down to 1.18 of the side, so the lower edge cuts it into shoulders.
    painter.drawEllipse(QRectF(s * 0.16, s * 0.56, s * 0.68, s * 0.62));
    painter.end();
    return png(image);
}

QByteArray noticePng()
{
    QImage image(280, 280, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC8, 0x3C, 0x3C));
    painter.drawEllipse(QRectF(20, 20, 240, 240));
    // An exclamation mark drawn as shapes: no font needed.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(124, 62, 32, 110), 14, 14);
    painter.drawEllipse(QRectF(122, 186, 36, 36));
    painter.end();
    return png(image);
}

} // namespace tamrix::dev::accountPictures
