// The subtitle cue lookup at 10,000 cues against 100 (the index should keep it nearly flat),
// and the time the subtitle box takes to lay out and paint two tracks into a frame.
#include "BenchStats.h"
#include "model/SubtitleController.h"
#include "widgets/subtitle/SubtitleView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>

using namespace tamrix;

namespace {

// Overlapping cues as a film track has them: one every 700 ms, each two seconds long.
QList<Subtitle> track(int count)
{
    QList<Subtitle> cues;
    for (int i = 0; i < count; ++i)
        cues.append(Subtitle{i + 1, qint64(i) * 700, qint64(i) * 700 + 2000, QStringLiteral("cue %1").arg(i + 1)});
    return cues;
}

// Nanoseconds per lookup: as playback asks (a redraw every 16 ms from random starting points,
// with a seek now and then), or at random moments.
double lookupNs(const SubtitleController &c, qint64 span, bool playback)
{
    constexpr int kLookups = 200000;
    QRandomGenerator rng(7);
    std::vector<qint64> times(kLookups);
    qint64 at = 0;
    for (int i = 0; i < kLookups; ++i) {
        if (!playback || i % 500 == 0)
            at = rng.bounded(span);
        else
            at += 16;
        times[i] = at;
    }
    qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    for (const qint64 t : times)
        sink += c.textFromMilliseconds(t).size();
    const double ns = double(timer.nsecsElapsed()) / kLookups;
    if (sink < 0)
        std::puts("");
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const SubtitleController small(track(100));
    const SubtitleController large(track(10000));
    std::vector<double> smallNs, largeNs, smallRandom, largeRandom;
    for (int round = 0; round < 15; ++round) { // the two sides alternate
        smallNs.push_back(lookupNs(small, 100 * 700, true));
        largeNs.push_back(lookupNs(large, 10000 * 700, true));
        smallRandom.push_back(lookupNs(small, 100 * 700, false));
        largeRandom.push_back(lookupNs(large, 10000 * 700, false));
    }
    const double s = median(smallNs);
    const double l = median(largeNs);
    std::printf("playback lookups at 100 cues: %.1f ns, at 10,000 cues: %.1f ns (median of 15)\n", s, l);
    std::printf("random-moment lookups at 100 cues: %.1f ns, at 10,000 cues: %.1f ns (ratio %.2f)\n",
                median(smallRandom), median(largeRandom), median(largeRandom) / median(smallRandom));
    std::printf("linear scan at 10,000 cues for comparison: ");
    {
        QElapsedTimer timer;
        timer.start();
        qsizetype sink = 0;
        for (int i = 0; i < 200; ++i)
            sink += SubtitleController::textFromMilliseconds(qint64(i) * 35000, large.subtitles()).size();
        std::printf("%.1f ns\n", double(timer.nsecsElapsed()) / 200 + double(sink & 0));
    }

    // Two tracks laid out and painted into a frame-sized transparent layer.
    SubtitleStyle first;
    first.fontFamily = QStringLiteral("UKIJ Tuz Basma");
    first.fontSize = 22;
    SubtitleStyle other = first;
    const QString ug = QStringLiteral("بۈگۈن ھاۋا بەك ياخشى، بىز يولغا چىقايلى.");
    const QString zh = QStringLiteral("今天天气很好，我们出发吧。");
    QImage frame(1010, 360, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frameUs;
    for (int round = 0; round < 200; ++round) {
        frame.fill(Qt::transparent);
        QElapsedTimer timer;
        timer.start();
        const SubtitleView a(ug + QString::number(round), first, frame.width());
        const SubtitleView b(zh + QString::number(round), other, frame.width());
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = qMax(a.width(), b.width());
        p.fillRect(QRectF((frame.width() - w) / 2, 200, w, a.height() + b.height() + 16), QColor(0, 0, 0, 191));
        a.paint(&p, QPointF((frame.width() - w) / 2, 208), w);
        b.paint(&p, QPointF((frame.width() - w) / 2, 208 + a.height()), w);
        p.end();
        frameUs.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::printf("subtitle box, two tracks, new text laid out and painted: %.0f us (median of 200)\n",
                median(frameUs));
    std::printf("bench: subtitle_two_track_paint_us=%.0f\n", median(frameUs));
    std::printf("bench: cue_lookup_ratio=%.2f\n", l / s);
    return 0;
}
