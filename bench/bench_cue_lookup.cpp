// The subtitle cue lookup at 10,000 cues against 100 (the index should keep it nearly flat),
// at random moments (every lookup a seek: the reported ratio) and in playback order, and the
// time the subtitle box takes to lay out and paint two new texts.
#include "BenchStats.h"
#include "model/SubtitleController.h"
#include "config/AppFonts.h"
#include "widgets/subtitle/SubtitleBox.h"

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

// Milliseconds a text change costs the subtitle box with two tracks: the new texts laid out
// and the changed part of the layer cleared and painted, as the scene graph has it done.
// Cues change their words: Uyghur sentences from a rotating word list, Chinese ones from a
// 200-character text without repeats, so glyphs keep arriving at new places.
double paintMs(SubtitleBox &box, QImage &layer, int round)
{
    static const QStringList words = QStringLiteral("بۈگۈن ھاۋا بەك ياخشى، بىز يولغا چىقايلى ماڭا ئىشىنىڭ "
                                                    "ياخشىمۇسىز ئۇزۇن كېچە سۆزلە دوستۇم ئۆيگە قايت ئەتە كېلىمەن")
                                         .split(u' ');
    static const QString hanzi = QStringLiteral(
        "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜金生丽水玉出昆冈剑号巨阙珠称"
        "夜光果珍李柰菜重芥姜海咸河淡鳞潜羽翔龙师火帝鸟官人皇始制文字乃服衣裳推位让国有虞陶唐吊民伐罪周发殷汤坐朝问道"
        "垂拱平章爱育黎首臣伏戎羌遐迩壹体率宾归王鸣凤在竹白驹食场化被草木赖及万方盖此身发四大五常恭惟鞠养岂敢毁伤女慕"
        "贞洁男效才良知过必改得能莫忘罔谈彼短靡恃己长信使可覆器欲难量墨悲丝染诗赞羔羊景行维贤克念作圣德建名立形端表正");
    QStringList ug;
    for (int i = 0; i < 6; ++i)
        ug.append(words.at((round * 5 + i) % words.size()));
    const QString zh = hanzi.mid((round * 12) % (hanzi.size() - 12), 12);
    QElapsedTimer timer;
    timer.start();
    const QRectF before = box.boxRect();
    box.setTexts({ug.join(u' '), zh});
    const QRect dirty = before.united(box.boxRect()).adjusted(-2, -2, 2, 2).toAlignedRect();
    QPainter p(&layer);
    p.setClipRect(dirty);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(dirty, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    box.paint(&p);
    p.end();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    AppFonts::install();
    const SubtitleController small(track(100));
    const SubtitleController large(track(10000));
    std::vector<double> smallNs, largeNs, smallRandom, largeRandom;
    for (int round = 0; round < 15; ++round) { // the two sides alternate
        smallNs.push_back(lookupNs(small, 100 * 700, true));
        largeNs.push_back(lookupNs(large, 10000 * 700, true));
        smallRandom.push_back(lookupNs(small, 100 * 700, false));
        largeRandom.push_back(lookupNs(large, 10000 * 700, false));
    }
    const double playbackRatio = median(largeNs) / median(smallNs);
    const double randomRatio = median(largeRandom) / median(smallRandom);
    std::printf("playback lookups at 100 cues: %.1f ns, at 10,000 cues: %.1f ns (ratio %.2f, median of 15)\n",
                median(smallNs), median(largeNs), playbackRatio);
    std::printf("random-moment lookups at 100 cues: %.1f ns, at 10,000 cues: %.1f ns (ratio %.2f, median of 15)\n",
                median(smallRandom), median(largeRandom), randomRatio);
    std::printf("linear scan at 10,000 cues for comparison: ");
    {
        QElapsedTimer timer;
        timer.start();
        qsizetype sink = 0;
        for (int i = 0; i < 200; ++i)
            sink += SubtitleController::textFromMilliseconds(qint64(i) * 35000, large.subtitles()).size();
        std::printf("%.1f ns\n", double(timer.nsecsElapsed()) / 200 + double(sink & 0));
    }

    // The box as the player page has it: a 1010 x 360 layer, Uyghur above Chinese.
    SubtitleBox box;
    box.setSize(QSizeF(1010, 360));
    box.setFontFamily(QStringLiteral("Alkatip Basma"));
    box.setFirstFontSize(22);
    box.setOtherFontSize(22);
    QImage layer(1010, 360, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    std::vector<double> ms;
    for (int round = 0; round < 200; ++round)
        ms.push_back(paintMs(box, layer, round));
    // The first text draws every glyph's pictures; later ones mostly reuse them.
    std::printf("subtitle box, two tracks, first text (nothing cached yet): %.2f ms\n", ms.front());
    double sum = 0;
    for (const double m : ms)
        sum += m;
    std::printf("subtitle box, two tracks, text change laid out and painted: %.2f ms (median of 200), mean %.2f ms\n",
                median(ms), sum / double(ms.size()));
    std::printf("bench: subtitle_paint_ms=%.2f\n", median(ms));
    std::printf("bench: cue_lookup_ratio=%.2f\n", randomRatio);
    return 0;
}
