#pragma once

#include <QByteArray>
#include <QImage>

namespace tamrix::dev {

// One slider puzzle: a background with a gap and the piece that fills it. The piece
// picture is as high as the background and as wide as the piece, with the piece at the
// gap's height, so the client only slides it sideways: the right offset is `gapX`.
struct CaptchaPuzzle
{
    static constexpr int width = 310;
    static constexpr int height = 155;
    static constexpr int pieceBody = 40; // the square of the piece, without its knobs
    static constexpr int knob = 7;       // radius of the knobs on the top and right sides
    static constexpr int pieceSize = pieceBody + knob;

    QImage background;
    QImage piece;
    int gapX = 0;
    int gapY = 0;

    // A fresh puzzle from the seed: pictures and gap position follow from it.
    static CaptchaPuzzle draw(quint32 seed);
    // PNG bytes of a picture.
    static QByteArray png(const QImage &image);
};

} // namespace tamrix::dev
