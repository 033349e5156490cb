/*
 * Draws the pictures of the development service on demand, from catalogue names and ids, and keeps
 * them in a cache folder. The functions in the picture namespace build the paths that records can
 * carry; a request path comes to serve(), which answers from the cache or calls draw() and stores
 * the result. Colours and shapes are computed from the ids, so a picture deleted from the cache
 * comes back the same while the catalogue is unchanged. Rating badges take a path of their own, as
 * SVG text that is neither cached nor resized.
 */
#include "Pictures.h"

#include "DevCatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextOption>

namespace tamrix::dev {

namespace picture {

// These paths must stay in step with the patterns in draw(), which expect the same text without
// the leading "cdn/". The extension matters too: draw() refuses a kind with the wrong one.
QString poster(qint64 id)
{
    return QStringLiteral("cdn/poster/%1.jpg").arg(id);
}
QString banner(qint64 id)
{
    return QStringLiteral("cdn/banner/%1.jpg").arg(id);
}
// PNG, because title art is laid over a banner and needs a transparent background.
QString titleArt(qint64 id)
{
    return QStringLiteral("cdn/titleart/%1.png").arg(id);
}
QString collectionBanner(qint64 id)
{
    return QStringLiteral("cdn/collection/%1.jpg").arg(id);
}
QString portrait(qint64 actorId)
{
    return QStringLiteral("cdn/actor/%1.jpg").arg(actorId);
}
// Numbers start at 1 and go up to the actor's gallery count; draw() gives nothing outside that
// range.
QString gallery(qint64 actorId, int number)
{
    return QStringLiteral("cdn/gallery/%1/%2.jpg").arg(actorId).arg(number);
}
QString studioLogo(qint64 studioId)
{
    return QStringLiteral("cdn/studio/%1.png").arg(studioId);
}
QString studioBanner(qint64 studioId)
{
    return QStringLiteral("cdn/studiobanner/%1.jpg").arg(studioId);
}
// The key is in lower-case letters, with "_zh" added for the Chinese wording, as in "hot_zh".
QString label(const QString &key)
{
    return QStringLiteral("cdn/label/%1.png").arg(key);
}

// Only one-character keys have a picture; longer keys show their title as text.
QString rating(int key)
{
    return key >= 0 && key <= 9 ? QStringLiteral("cdn/rating/%1.svg").arg(key) : QString();
}

// Depends on nothing but the two numbers, so the size is known without drawing the picture. Actor
// 12 with picture 3 gives (84 + 3) % 5 = 2, the 700 by 700 entry, and the following pictures step
// through the table. Neither number may be negative, as the remainder is used as an index.
QSize gallerySize(qint64 actorId, int number)
{
    static const QSize sizes[] = {{600, 800}, {800, 600}, {700, 700}, {600, 900}, {900, 600}};
    return sizes[(actorId * 7 + number) % 5];
}

} // namespace picture

namespace {

// A font family from the UKIJ set, loaded once; the default font when it is missing.
QString ukij(const QString &file)
{
    // A font that could not be loaded is remembered too, as an empty name, so the file is tried
    // once per run; installing it takes effect after a restart.
    static QHash<QString, QString> families;
    if (!families.contains(file)) {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/fonts-ukij-uyghur/") + file);
        const QStringList found = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        families.insert(file, found.isEmpty() ? QString() : found.first());
    }
    return families.value(file);
}

// Bold means a different font file here, not a weight set on the font. Sizes are in pixels so that
// the layout does not depend on a screen's resolution.
QFont font(bool bold, int pixelSize)
{
    QFont f(ukij(bold ? QStringLiteral("UKIJTuT.ttf") : QStringLiteral("UKIJTuz.ttf")));
    f.setPixelSize(pixelSize);
    return f;
}

// Steps of 47 degrees set neighbouring ids well apart, and since 47 and 360 share no factor, 360
// consecutive seeds all get different hues. Seed 10 gives 470 % 360 = 110. The seed must not be
// negative, because a negative hue is not a valid one.
QColor hueOf(qint64 seed, int saturation = 150, int value = 150)
{
    return QColor::fromHsv(int((seed * 47) % 360), saturation, value);
}

// Uyghur runs right to left; the text is shaped by the font engine.
void drawText(QPainter &p, const QRectF &box, const QString &text, const QFont &f, const QColor &colour,
              Qt::Alignment align = Qt::AlignCenter)
{
    // Long text wraps at word ends inside the box. The painter keeps the font and pen set here, so
    // a caller that draws shapes afterwards has to set its own pen.
    QTextOption option(align);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    p.setFont(f);
    // A soft shadow keeps light text readable on any background.
    p.setPen(QColor(0, 0, 0, 160));
    // The shadow goes first, two pixels right and down, so that the coloured text covers it.
    p.drawText(box.translated(2, 2), text, option);
    p.setPen(colour);
    p.drawText(box, text, option);
}

// Fills the whole picture, so it has to come before text and figures. It leaves the painter
// without a pen, which the actor portrait relies on.
void backdrop(QPainter &p, const QSize &size, qint64 seed)
{
    QLinearGradient g(0, 0, size.width(), size.height());
    // The second colour is taken three seeds on, 141 degrees round the colour wheel, and is much
    // darker, so the lower right gives white text a calmer ground.
    g.setColorAt(0, hueOf(seed, 170, 190));
    g.setColorAt(1, hueOf(seed + 3, 200, 50));
    p.fillRect(QRect(QPoint(), size), g);
    // A few translucent circles, placed by a small generator seeded with the id.
    quint32 x = quint32(seed * 2654435761u + 12345u);
    // An xorshift step: each value is made from the one before, so the same seed repeats the same
    // circles. An extra call in the loop would shift all the values after it and change the
    // pictures already known.
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        // The radius lies between a tenth of the width and just under 43 hundredths of it: 60 to
        // 259 pixels for a poster 600 wide. The width must be at least 3, or the division leaves
        // nothing to take the remainder by.
        const int r = int(next() % quint32(size.width() / 3)) + size.width() / 10;
        const QPointF c(next() % quint32(size.width()), next() % quint32(size.height()));
        // An alpha of 50 out of 255 lets the gradient show through, also where circles overlap.
        QColor colour = hueOf(seed + i * 11, 120, 240);
        colour.setAlpha(50);
        p.setBrush(colour);
        p.drawEllipse(c, r, r);
    }
}

// The fill is needed because a new QImage holds undefined pixels. The opaque format suits the JPEG
// pictures, which cannot store transparency.
QImage canvas(const QSize &size, bool transparent)
{
    QImage image(size, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::black);
    return image;
}

// An unknown key gives an empty text, which draw() takes to mean that there is no such picture.
QString labelText(const QString &key, bool zh)
{
    if (key == QLatin1String("new"))
        return zh ? QStringLiteral("新") : QStringLiteral("يېڭى");
    if (key == QLatin1String("hot"))
        return zh ? QStringLiteral("热") : QStringLiteral("قىزىق");
    if (key == QLatin1String("vip"))
        return QStringLiteral("VIP");
    return {};
}

// The key indexes both tables without a check and must be 0 to 9. Entries from 4 on are empty;
// serve() passes 1 to 3. The colour goes into both the frame and the text.
QByteArray ratingSvg(int key)
{
    static const char *texts[] = {"0+", "ALL", "12+", "16+", "", "", "", "", "", ""};
    static const char *colours[] = {"#2ec121", "#2ec121", "#f5c618", "#ff8a00", "", "", "", "", "", ""};
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"24\" viewBox=\"0 0 48 24\">"
                          "<rect x=\"1\" y=\"1\" width=\"46\" height=\"22\" rx=\"4\" fill=\"none\" stroke=\"%1\" "
                          "stroke-width=\"2\"/><text x=\"24\" y=\"17\" font-family=\"DejaVu Sans\" font-size=\"13\" "
                          "font-weight=\"bold\" text-anchor=\"middle\" fill=\"%1\">%2</text></svg>\n")
        .arg(QLatin1String(colours[key]), QLatin1String(texts[key]))
        .toUtf8();
}

// Gives the finished file as bytes, used both for the reply and for the cache. The quality of 85
// applies to JPEG; -1 leaves PNG at its default setting.
QByteArray encode(const QImage &image, bool png)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 85);
    return bytes;
}

} // namespace

Pictures::Pictures(QString cacheDir, const DevCatalogue &catalogue)
    : m_cacheDir(std::move(cacheDir)), m_catalogue(catalogue)
{
}

// Works out from the path what to draw and gives a null image if the path fits no pattern or the
// catalogue does not know the id. The special shapes are tried first, then the paths made of a
// kind and an id. Nothing is cached or scaled here; serve() does both.
QImage Pictures::draw(const QString &path) const
{
    // The patterns cover the whole path, and the limit of nine digits keeps the ids well inside
    // the integer range, so the conversions below cannot overflow.
    static const QRegularExpression simple(
        QStringLiteral("^(poster|banner|titleart|collection|actor|studio|studiobanner)/(\\d{1,9})\\.(jpg|png)$"));
    static const QRegularExpression galleryPath(QStringLiteral("^gallery/(\\d{1,9})/(\\d{1,3})\\.jpg$"));
    static const QRegularExpression labelPath(QStringLiteral("^label/([a-z]+?)(_zh)?\\.png$"));

    if (const auto m = galleryPath.match(path); m.hasMatch()) {
        const qint64 actorId = m.captured(1).toLongLong();
        const int n = m.captured(2).toInt();
        const DevActor *a = m_catalogue.actor(actorId);
        if (!a || n < 1 || n > a->galleryCount)
            return {};
        const QSize size = picture::gallerySize(actorId, n);
        QImage image = canvas(size, false);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Mixing in the number gives the pictures of one actor different backgrounds: actor 12
        // with picture 3 uses seed 1203.
        backdrop(p, size, actorId * 100 + n);
        drawText(p, QRectF(20, size.height() * 0.65, size.width() - 40, size.height() * 0.3),
                 a->name + QStringLiteral(" · ") + QString::number(n), font(true, size.width() / 14), Qt::white);
        return image;
    }
    if (const auto m = labelPath.match(path); m.hasMatch()) {
        // "label/hot_zh.png" splits into the key "hot" and the Chinese flag, "label/hot.png" into
        // the same key without it.
        const QString text = labelText(m.captured(1), !m.captured(2).isEmpty());
        if (text.isEmpty())
            return {};
        QImage image = canvas(QSize(160, 160), true);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A triangle over the upper right half of the square; the rest stays transparent, so the
        // ribbon can sit on a poster's corner.
        QPainterPath corner;
        corner.moveTo(0, 0);
        corner.lineTo(160, 0);
        corner.lineTo(160, 160);
        corner.closeSubpath();
        p.fillPath(corner, m.captured(1) == QLatin1String("vip") ? QColor(0xF5C618) : QColor(0xFF3E1E));
        // The origin moves into the triangle first and is turned by 45 degrees after that, so the
        // text box, centred on the origin, runs parallel to the slanted edge. Turning first would
        // swing the shift itself round as well.
        p.translate(110, 50);
        p.rotate(45);
        drawText(p, QRectF(-70, -24, 140, 48), text, font(true, 30), Qt::white);
        return image;
    }
    if (path == QLatin1String("customer/service.png")) {
        QImage image = canvas(QSize(480, 480), false);
        // Replaces the black that canvas() fills opaque pictures with.
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(40, 40, 400, 300), QColor(0x2EC121));
        drawText(p, QRectF(40, 60, 400, 120), QStringLiteral("خېرىدارلار مۇلازىمىتى"), font(true, 40), Qt::white);
        drawText(p, QRectF(40, 200, 400, 100), QStringLiteral("tamrix-dev"), font(false, 36), Qt::white);
        drawText(p, QRectF(40, 360, 400, 80), QStringLiteral("سىناق مۇلازىمىتى"), font(false, 32), Qt::black);
        return image;
    }
    const auto m = simple.match(path);
    if (!m.hasMatch())
        return {};
    const QString kind = m.captured(1);
    const qint64 id = m.captured(2).toLongLong();
    const bool png = m.captured(3) == QLatin1String("png");
    const bool wantsPng = kind == QLatin1String("titleart") || kind == QLatin1String("studio");
    // Each kind exists in one format. Without this test, the same picture could be requested and
    // cached under two extensions.
    if (png != wantsPng)
        return {};

    // The kind decides where the name comes from. Actors and studios have their own lookups; the
    // remaining kinds try a title first and then a collection, so a poster or banner path works
    // with the id of either. The caption is used on posters alone.
    QString name;
    QString caption;
    if (kind == QLatin1String("actor")) {
        const DevActor *a = m_catalogue.actor(id);
        if (!a)
            return {};
        name = a->name;
    } else if (kind == QLatin1String("studio") || kind == QLatin1String("studiobanner")) {
        const DevStudio *s = m_catalogue.studio(id);
        if (!s)
            return {};
        name = s->name;
    } else if (const DevTitle *t = m_catalogue.title(id)) {
        name = t->name;
        caption = m_catalogue.kindName(t->type) + QStringLiteral(" · ") + QString::number(t->year);
    } else if (const DevCollection *c = m_catalogue.collection(id)) {
        name = c->name;
        caption = QStringLiteral("توپلام");
    } else {
        return {};
    }

    // Caption at the top and name in the lower part, both over the backdrop. The tall name box
    // leaves room for a long name to wrap.
    if (kind == QLatin1String("poster")) {
        const QSize size(600, 900);
        QImage image = canvas(size, false);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        backdrop(p, size, id);
        drawText(p, QRectF(40, 60, 520, 60), caption, font(false, 34), QColor(255, 255, 255, 200));
        drawText(p, QRectF(40, 520, 520, 300), name, font(true, 76), Qt::white);
        return image;
    }
    if (kind == QLatin1String("banner") || kind == QLatin1String("collection")
        || kind == QLatin1String("studiobanner")) {
        const QSize size = kind == QLatin1String("banner") ? QSize(1600, 900) : QSize(1600, 400);
        QImage image = canvas(size, false);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The offset of 7 gives a banner other colours than the poster with the same id.
        backdrop(p, size, id + 7);
        if (kind != QLatin1String("banner")) // title art is laid over the wide banner separately
            drawText(p, QRectF(80, 0, size.width() - 160, size.height()), name, font(true, 110), Qt::white,
                     Qt::AlignRight | Qt::AlignVCenter);
        return image;
    }
    if (kind == QLatin1String("titleart")) {
        QImage image = canvas(QSize(900, 200), true);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // One line, shrunk until the whole name fits.
        int size = 96;
        // Goes down from 96 in steps of 4 and stops at 32 at the latest, even if the name is still
        // too wide; it then wraps in the box. The limit of 880 leaves 20 of the 900 pixels free,
        // so the shadow is not cut off.
        while (size > 32 && QFontMetrics(font(true, size)).horizontalAdvance(name) > 880)
            size -= 4;
        drawText(p, QRectF(0, 0, 900, 200), name, font(true, size), QColor(0xF5C618),
                 Qt::AlignRight | Qt::AlignVCenter);
        return image;
    }
    if (kind == QLatin1String("actor")) {
        const QSize size(400, 600);
        QImage image = canvas(size, false);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        backdrop(p, size, id);
        // A plain figure: head and shoulders.
        p.setBrush(QColor(255, 255, 255, 190));
        // The figure has no outline because backdrop() switched the pen off. It must be drawn
        // before the name, which sets a pen again and overlaps the shoulders from y = 470 on.
        p.drawEllipse(QPointF(200, 210), 80, 90);
        p.drawRoundedRect(QRectF(80, 320, 240, 220), 110, 110);
        drawText(p, QRectF(20, 470, 360, 120), name, font(true, 40), Qt::white);
        return image;
    }
    // Studio logo: a round badge with the first letter and the name under it.
    QImage image = canvas(QSize(400, 400), true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // No backdrop() runs for a logo, so the outline is switched off here, ahead of the badge.
    p.setPen(Qt::NoPen);
    p.setBrush(hueOf(id, 180, 170));
    p.drawEllipse(QRectF(10, 10, 380, 380));
    drawText(p, QRectF(40, 50, 320, 180), name.left(1), font(true, 150), Qt::white);
    drawText(p, QRectF(40, 240, 320, 110), name, font(false, 40), Qt::white);
    return image;
}

// Answers a path without the leading "cdn/", at full size for width 0 or scaled to the given
// width. The steps run from cheap to costly: the cached file in that size, the cached full picture
// scaled down or up, and last a new drawing.
DevReply Pictures::serve(const QString &path, int width) const
{
    static const QRegularExpression ratingPath(QStringLiteral("^rating/([0-9])\\.svg$"));
    if (const auto m = ratingPath.match(path); m.hasMatch()) {
        const int key = m.captured(1).toInt();
        // The pattern lets all ten digits through, but only keys 1 to 3 have a badge.
        if (key < 1 || key > 3)
            return DevReply::error(404, QStringLiteral("no picture ") + path);
        // Rating badges are drawn from their vector form at any height: no resizing.
        return DevReply::bytes(ratingSvg(key), QByteArrayLiteral("image/svg+xml"));
    }

    const bool png = path.endsWith(QLatin1String(".png"));
    const QByteArray type = png ? QByteArrayLiteral("image/png") : QByteArrayLiteral("image/jpeg");
    // Other widths are pulled into the allowed range, so a negative one becomes minWidth. This
    // comes before the file name is built, so that all widths beyond a limit share one cached
    // file.
    if (width != 0)
        width = std::clamp(width, minWidth, maxWidth);
    const QFileInfo info(m_cacheDir + QLatin1Char('/') + path);
    const QString cached = width == 0
        ? info.filePath()
        : info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("@w%1.").arg(width) + info.suffix();
    // A hit is sent as it is, without asking the catalogue. A renamed title therefore keeps its
    // old picture until the cached files are removed.
    if (QFile file(cached); file.open(QIODevice::ReadOnly))
        return DevReply::bytes(file.readAll(), type);

    QImage image;
    // Starting from the stored full picture saves drawing it again for each new width.
    if (QImage full(info.filePath()); !full.isNull())
        image = full;
    else
        image = draw(path);
    if (image.isNull())
        return DevReply::error(404, QStringLiteral("no picture ") + path);
    // Saving does not create missing folders, so they are made first.
    QDir().mkpath(info.path());
    // A file that cannot be written is passed over quietly. The reply is made from memory, so an
    // unwritable cache costs time but not the picture.
    const auto keep = [](const QString &file, const QByteArray &bytes) {
        // Whole files only: another service may read the same cache.
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(bytes);
            // Until this point the bytes sit in a temporary file; commit() renames it over the
            // target in one step.
            out.commit();
        }
    };
    // The full picture is kept even when a scaled one was asked for, so that the next width can
    // start from it.
    if (!QFile::exists(info.filePath()))
        keep(info.filePath(), encode(image, png));
    if (width == 0)
        return DevReply::bytes(encode(image, png), type);
    // The height follows from the width: a 600 by 900 poster at width 300 becomes 300 by 450.
    const QByteArray resized = encode(image.scaledToWidth(width, Qt::SmoothTransformation), png);
    keep(cached, resized);
    return DevReply::bytes(resized, type);
}

} // namespace tamrix::dev
