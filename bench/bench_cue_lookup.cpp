// The subtitle cue lookup: our index against std::upper_bound over the same cut table, at
// random moments (every lookup a seek) on the reference service's 12,000-cue track and on the
// same track with one cue far past the rest; the two sides alternate. The reported ratio is
// ours over the search, the worse of the two tracks. Then the time the subtitle box takes to
// lay out and paint two new texts.
#include "BenchStats.h"
#include "DevCatalogue.h"
#include "MediaGen.h"
#include "config/AppFonts.h"
#include "model/SubRip.h"
#include "model/SubtitleController.h"
#include "widgets/subtitle/SubtitleBox.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tamrix;

namespace {

// The reference service's stress track: 12,000 cues, one every 700 ms, two seconds each.
QList<Subtitle> serviceTrack()
{
    dev::DevTitle title;
    title.id = 1;
    title.subtitleSet = QStringLiteral("stress");
    return parseFromSubRipString(dev::media::subtitleText(title, 1, QStringLiteral("ug")));
}

// The same with one more cue far past the rest, as a credit line stamped at 99 hours would be.
QList<Subtitle> farOffTrack()
{
    QList<Subtitle> cues = serviceTrack();
    const qint64 at = 99LL * 3600 * 1000;
    cues.append(Subtitle{int(cues.size()) + 1, at, at + 2000, QStringLiteral("far off")});
    return cues;
}

// The peer: a binary search of the same cut table for the piece that holds `ms`.
QString plainLookup(const SubtitleController &c, qint64 ms)
{
    const QList<qint64> &cuts = c.cuts();
    const qsizetype k = std::distance(cuts.cbegin(), std::upper_bound(cuts.cbegin(), cuts.cend(), ms)) - 1;
    const int owner = k < 0 ? -1 : c.owners().at(k);
    return owner < 0 ? QString() : c.subtitles().at(owner).text;
}

// Random moments inside the film (every lookup a seek), from its start to its last ordinary cue.
std::vector<qint64> moments(qint64 span)
{
    constexpr int kLookups = 200000;
    QRandomGenerator rng(7);
    std::vector<qint64> times(kLookups);
    for (qint64 &t : times)
        t = rng.bounded(span);
    return times;
}

// Nanoseconds per lookup over `times`, by the index or by the plain search.
double lookupNs(const SubtitleController &c, const std::vector<qint64> &times, bool ours)
{
    qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    if (ours) {
        for (const qint64 t : times)
            sink += c.textFromMilliseconds(t).size();
    } else {
        for (const qint64 t : times)
            sink += plainLookup(c, t).size();
    }
    const double ns = double(timer.nsecsElapsed()) / double(times.size());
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
    // The two sides alternate, each round starting with the other one.
    double worst = 0;
    struct Track
    {
        const char *name;
        QList<Subtitle> cues;
    };
    const Track tracks[] = {{"service track (12,000 cues)", serviceTrack()},
                            {"service track with a far-off last cue", farOffTrack()}};
    for (const Track &track : tracks) {
        const SubtitleController index(track.cues);
        const std::vector<qint64> times = moments(qint64(12000) * 700 + 2000);
        // Both must give the same texts, else the figures mean nothing.
        for (std::size_t i = 0; i < times.size(); i += 97) {
            if (index.textFromMilliseconds(times[i]) != plainLookup(index, times[i])) {
                std::fprintf(stderr, "bench_cue_lookup: the index and the search disagree at %lld ms\n",
                             static_cast<long long>(times[i]));
                return 1;
            }
        }
        std::vector<double> ours, peer;
        for (int round = 0; round < 15; ++round) {
            const bool oursFirst = round % 2 == 0;
            for (const bool side : {oursFirst, !oursFirst})
                (side ? ours : peer).push_back(lookupNs(index, times, side));
        }
        const double ratio = median(ours) / median(peer);
        worst = std::max(worst, ratio);
        std::printf("%s, %lld cuts: random lookups %.1f ns with the index, %.1f ns with std::upper_bound "
                    "(ratio %.2f, median of 15)\n",
                    track.name, static_cast<long long>(index.cuts().size()), median(ours), median(peer), ratio);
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
    std::printf("bench: cue_lookup_ratio=%.2f\n", worst);
    return 0;
}
