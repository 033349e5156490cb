/*
 * Shows one picture: its bytes come from a resource, a local file or the QML engine's network
 * manager, a thread-pool job decodes them near the size shown and cuts them to shape, and the
 * scene graph draws the result as a texture. load() starts afresh, decode() restarts from the kept
 * bytes and reshape() from the decoded image; all three look in the cache of shaped pictures
 * before starting a job. New work raises m_generation, and a result carrying an older number is
 * dropped. Jobs work on copies and post their results back to the user-interface thread.
 */
#include "NetImageView.h"

#include "ImageActivity.h"
#include "config/UiLog.h"

#include <QBuffer>
#include <QCache>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

namespace tamrix {

namespace {

// Values of QQuickImage::FillMode.
constexpr int fillStretch = 0;
constexpr int fillFit = 1;
constexpr int fillCrop = 2;

// Shaped pictures kept for views that show the same picture again (a grid scrolled back,
// the same poster on two pages), in KiB.
constexpr int kCacheKiB = 64 * 1024;

// `image` is in device pixels and `shown` in item units; `decoded` is the size of the image it was
// cut from, which a cache hit needs to restore m_decodedSize.
struct Shaped
{
    QImage image;
    QRectF shown;
    QSize decoded;
};

// QCache does no locking, so the pool jobs do not touch it: they post their result to a queued
// call, and that one runs keep().
QCache<QString, Shaped> &shapedCache()
{
    static QCache<QString, Shaped> cache(kCacheKiB);
    return cache;
}

void keep(const QString &key, Shaped shaped)
{
    if (shaped.image.isNull())
        return;
    // The cost is in KiB and at least 1: a 200x200 picture at 4 bytes a pixel takes 160000 bytes
    // and costs 156. The cache owns the inserted object and may delete it at once if it is too
    // large.
    const qsizetype kib = std::max<qsizetype>(1, shaped.image.sizeInBytes() / 1024);
    shapedCache().insert(key, new Shaped(std::move(shaped)), kib);
}

QImage decodeBytes(const QByteArray &data, QSizeF box, int fillMode)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Asked before any pixels are read, so the reader can scale while decoding. If the size is
    // unknown the picture is read in full; unreadable data gives a null image, which decode()
    // reports as Error.
    const QSize natural = reader.size();
    if (natural.isValid())
        reader.setScaledSize(NetImageView::decodeSize(natural, box, fillMode));
    return reader.read();
}

// Copied from the item on the user-interface thread, because a pool job must not read an item that
// may change or be destroyed meanwhile.
struct Look
{
    QSizeF size; // in item units
    qreal dpr = 1;
    int fillMode = fillCrop;
    qreal radius = 0;
    bool mirror = false;
};

// The part of `image` the item shows, placed by the fill mode, mirrored if asked, corners
// cut, at device pixels.
Shaped shape(const QImage &image, const Look &look)
{
    Shaped out;
    out.decoded = image.size();
    if (image.isNull() || look.size.width() <= 0 || look.size.height() <= 0)
        return out;
    const QRectF bounds(QPointF(0, 0), look.size);
    const qreal iw = image.width();
    const qreal ih = image.height();
    QRectF target = bounds;
    if (look.fillMode == fillFit) {
        const qreal s = std::min(bounds.width() / iw, bounds.height() / ih);
        target.setSize(QSizeF(iw * s, ih * s));
        target.moveCenter(bounds.center());
    } else if (look.fillMode == fillCrop) {
        // A 400x200 image in a 200x200 item has s = max(0.5, 1) = 1, so the target spans x from
        // -100 to 300 and the intersection below keeps the middle 200.
        const qreal s = std::max(bounds.width() / iw, bounds.height() / ih);
        target.setSize(QSizeF(iw * s, ih * s));
        target.moveCenter(bounds.center());
    }
    const QRectF shown = target.intersected(bounds);
    if (shown.isEmpty())
        return out;
    const QSize pixels(std::max(1, int(std::lround(shown.width() * look.dpr))),
                       std::max(1, int(std::lround(shown.height() * look.dpr))));

    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Scales by the rounded canvas size rather than by dpr, so the shown part reaches the canvas
    // edge exactly: 33.3 units at 1.5 make 49.95 pixels, rounded to 50.
    painter.scale(pixels.width() / shown.width(), pixels.height() / shown.height());
    painter.translate(-shown.topLeft());
    QTransform transform;
    if (look.mirror) {
        // The negative scale draws leftwards from the target's right edge, so image column 0 lands
        // there and the last column at the left edge.
        transform.translate(target.right(), target.top());
        transform.scale(-target.width() / iw, target.height() / ih);
    } else {
        transform.translate(target.left(), target.top());
        transform.scale(target.width() / iw, target.height() / ih);
    }
    // The image is a brush filling a shape, not a clipped drawing, so that antialiasing also
    // smooths the rounded corners.
    QBrush brush(image);
    brush.setTransform(transform);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    // Held to half the shorter side: a radius of 30 on a 40x100 picture becomes 20. The corners
    // are those of the visible picture, so in fit mode they follow its edges and not the item's.
    const qreal r = std::min({look.radius, shown.width() / 2, shown.height() / 2});
    if (r > 0)
        painter.drawRoundedRect(shown, r, r);
    else
        painter.drawRect(shown);
    painter.end();
    out.image = std::move(canvas);
    out.shown = shown;
    return out;
}

// Owns its texture, so a replaced or dropped picture frees it on the render thread.
class PictureNode : public QSGSimpleTextureNode
{
public:
    void setPicture(QSGTexture *texture)
    {
        // The node must point to the new texture before the reset frees the old one.
        setTexture(texture);
        m_texture.reset(texture);
    }

private:
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

NetImageView::NetImageView(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

NetImageView::~NetImageView()
{
    // Also takes this view out of the ImageActivity count, which would otherwise stay raised after
    // it is gone.
    cancel();
}
// The size to decode at: never above the natural size, so small pictures are enlarged only when
// drawn. For an 800x400 picture in a 200x200 box the factors are 0.25 and 0.5: stretch gives
// 200x200, crop 400x200, fit 200x100. An empty box gives the natural size.
QSize NetImageView::decodeSize(QSize natural, QSizeF box, int fillMode)
{
    if (natural.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return natural;
    const qreal sx = box.width() / natural.width();
    const qreal sy = box.height() / natural.height();
    QSizeF wanted;
    switch (fillMode) {
    case fillStretch:
        wanted = QSizeF(natural.width() * std::min(sx, 1.0), natural.height() * std::min(sy, 1.0));
        break;
    case fillCrop:
        wanted = QSizeF(natural) * std::min(std::max(sx, sy), 1.0);
        break;
    default:
        wanted = QSizeF(natural) * std::min(std::min(sx, sy), 1.0);
        break;
    }
    return QSize(std::max(1, int(std::ceil(wanted.width()))), std::max(1, int(std::ceil(wanted.height()))));
}

void NetImageView::clearCache()
{
    shapedCache().clear();
}

void NetImageView::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // Before completion the size and the other properties may not be set yet; componentComplete()
    // does the first load.
    if (isComponentComplete())
        load();
}

void NetImageView::setFillMode(int mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    Q_EMIT fillModeChanged();
    if (!isComponentComplete())
        return;
    // The decode size depends on the fill mode, so the bytes are decoded again; radius and mirror
    // only need reshape().
    if (!m_data.isEmpty())
        decode();
    else
        reshape();
}

void NetImageView::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    reshape();
}

void NetImageView::setMirror(bool mirror)
{
    if (mirror == m_mirror)
        return;
    m_mirror = mirror;
    Q_EMIT mirrorChanged();
    reshape();
}

void NetImageView::componentComplete()
{
    QQuickItem::componentComplete();
    load();
}

void NetImageView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size() || m_decoding || m_status != Ready)
        return;
    // Grown well past what was decoded: decode again from the kept bytes.
    const QSizeF box = pixelBox();
    // Both sides must have outgrown the decoded size by a tenth: a picture decoded at 200x100 is
    // decoded again only past 220x110. Below that the decoded image is merely shaped anew.
    if (!m_data.isEmpty() && box.width() > m_decodedSize.width() * 1.1 && box.height() > m_decodedSize.height() * 1.1) {
        decode();
        return;
    }
    reshape();
}

QSizeF NetImageView::pixelBox() const
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return QSizeF(width(), height()) * dpr;
}

// Sizes are rounded to whole device pixels, so tiny layout differences share an entry. decode()
// also compares keys to learn whether the view changed while its job ran.
QString NetImageView::cacheKey() const
{
    const QSizeF box = pixelBox();
    return QStringLiteral("%1|%2x%3|%4|%5|%6")
        .arg(m_source)
        .arg(std::lround(box.width()))
        .arg(std::lround(box.height()))
        .arg(m_fillMode)
        .arg(m_radius)
        .arg(m_mirror ? 1 : 0);
}

bool NetImageView::showCached()
{
    if (m_source.isEmpty() || pixelBox().isEmpty())
        return false;
    const Shaped *hit = shapedCache().object(cacheKey());
    if (!hit)
        return false;
    // Makes results still on their way stale, so they cannot replace the cached picture shown
    // here.
    ++m_generation;
    m_decoding = false;
    setCounting(false);
    const bool sizeChanged = m_decodedSize != hit->decoded;
    m_decodedSize = hit->decoded;
    m_shaped = hit->image;
    m_shown = hit->shown;
    m_textureDirty = true;
    update();
    if (m_status == Ready && sizeChanged)
        Q_EMIT statusChanged(); // a new decoded size
    setStatus(Ready);
    return true;
}

void NetImageView::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

// Each view adds at most one to the shared count, however often this is called, so begin() and
// end() stay paired across retries and cancels.
void NetImageView::setCounting(bool counting)
{
    if (counting == m_counting)
        return;
    m_counting = counting;
    if (counting)
        ImageActivity::instance()->begin();
    else
        ImageActivity::instance()->end();
}

void NetImageView::cancel()
{
    ++m_generation;
    m_latest->store(m_generation);
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        // abort() emits finished() straight away; disconnecting first keeps onReply() from
        // treating the cancelled load as an error.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_decoding = false;
    setCounting(false);
}

void NetImageView::load()
{
    cancel();
    m_waitedForSize = false;
    m_data.clear();
    // With no decoded image left, a later reshape() knows it must go back to the bytes or to the
    // source.
    m_image = QImage();
    m_decodedSize = QSize();
    m_shaped = QImage();
    update();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    // A hit reads neither file nor network, so m_data and m_image stay empty while the status is
    // Ready.
    if (showCached())
        return;
    const QUrl url(m_source);
    setStatus(Loading);
    setCounting(true);

    if (url.scheme() == QLatin1String("qrc") || url.isLocalFile()) {
        // QFile wants resources as ":/a.png", while the path of "qrc:/a.png" is "/a.png".
        QFile file(url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            setCounting(false);
            setStatus(Error);
            return;
        }
        m_data = file.readAll();
        decode();
        return;
    }

    QQmlEngine *engine = qmlEngine(this);
    QNetworkAccessManager *manager = engine ? engine->networkAccessManager() : nullptr;
    if (!manager) {
        setCounting(false);
        setStatus(Error);
        return;
    }
    m_reply = manager->get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::finished, this, &NetImageView::onReply);
}

void NetImageView::onReply()
{
    QNetworkReply *reply = m_reply;
    // Cleared at once so that a later cancel() does not abort a finished reply. The reply is freed
    // by deleteLater() because its own signal is still running.
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcImage) << "failed" << reply->url().toString() << reply->errorString();
        setCounting(false);
        setStatus(Error);
        return;
    }
    m_data = reply->readAll();
    decode();
}

void NetImageView::decode()
{
    // No size yet (laid out later in this turn of the event loop): wait one turn, so the
    // picture is decoded at the size it is shown rather than at its full size.
    if (pixelBox().isEmpty() && !m_waitedForSize) {
        // The wait happens once per load. If there is still no size, the picture is decoded in
        // full and shape() returns no image; geometryChange() then shapes it when a size arrives.
        m_waitedForSize = true;
        m_decoding = true;
        setCounting(true);
        // A source change during the wait goes through cancel(), which raises the generation and
        // leaves this timer nothing to do.
        const quint64 generation = m_generation;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation)
                decode();
        });
        return;
    }
    if (showCached())
        return;
    const quint64 generation = ++m_generation;
    m_latest->store(generation);
    m_decoding = true;
    setCounting(true);
    QPointer<NetImageView> self(this);
    const QByteArray data = m_data;
    const QSizeF box = pixelBox();
    const int fill = m_fillMode;
    const Look look{size(), window() ? window()->effectiveDevicePixelRatio() : 1.0, m_fillMode, m_radius, m_mirror};
    const QString key = cacheKey();
    const auto latest = m_latest;
    // Decoding and shaping run off the user-interface thread; the result is dropped if the
    // view moved on.
    QThreadPool::globalInstance()->start([self, data, box, fill, look, key, latest, generation] {
        // Jobs can sit in the pool's queue for a while; one that was overtaken ends here before
        // the costly decode.
        if (latest->load() != generation)
            return;
        QImage image = decodeBytes(data, box, fill);
        Shaped shaped = shape(image, look);
        QMetaObject::invokeMethod(
            qApp,
            [self, image = std::move(image), shaped = std::move(shaped), key, generation]() mutable {
                // `self` is looked at only here, on the user-interface thread, where the view
                // cannot be destroyed between the test and its use.
                if (!self || self->m_generation != generation)
                    return;
                self->m_decoding = false;
                self->setCounting(false);
                if (image.isNull()) {
                    self->setStatus(Error);
                    return;
                }
                const bool sizeChanged = self->m_decodedSize != image.size();
                self->m_image = std::move(image);
                self->m_decodedSize = self->m_image.size();
                // Copied before keep() moves `shaped` away; the copy shares its pixels with the
                // cache entry.
                self->m_shaped = shaped.image;
                self->m_shown = shaped.shown;
                self->m_textureDirty = true;
                keep(key, std::move(shaped));
                if (self->m_status == Ready && sizeChanged)
                    Q_EMIT self->statusChanged(); // a new decoded size
                self->setStatus(Ready);
                self->update();
                // Resized while this ran: shape again at the new size.
                if (self->cacheKey() != key)
                    self->reshape();
            },
            Qt::QueuedConnection);
    });
}

void NetImageView::reshape()
{
    // Changes made during a decode are not lost: its completion finds a different key and calls
    // this again.
    if (m_status != Ready || !isComponentComplete() || m_decoding)
        return;
    if (showCached())
        return;
    if (m_image.isNull()) {
        // Shown from the cache: decode from the bytes, fetching them again if needed.
        if (m_data.isEmpty())
            load();
        else
            decode();
        return;
    }
    // m_decoding stays false, so each further resize starts a newer job that overtakes this one.
    // The old picture and the Ready status remain until a result arrives.
    const quint64 generation = ++m_generation;
    m_latest->store(generation);
    QPointer<NetImageView> self(this);
    const QImage image = m_image;
    const Look look{size(), window() ? window()->effectiveDevicePixelRatio() : 1.0, m_fillMode, m_radius, m_mirror};
    const QString key = cacheKey();
    const auto latest = m_latest;
    QThreadPool::globalInstance()->start([self, image, look, key, latest, generation] {
        if (latest->load() != generation)
            return;
        Shaped shaped = shape(image, look);
        QMetaObject::invokeMethod(
            qApp,
            [self, shaped = std::move(shaped), key, generation]() mutable {
                if (!self || self->m_generation != generation)
                    return;
                self->m_shaped = shaped.image;
                self->m_shown = shaped.shown;
                self->m_textureDirty = true;
                keep(key, std::move(shaped));
                self->update();
            },
            Qt::QueuedConnection);
    });
}

// Qt calls this on the render thread while the user-interface thread is blocked, so the members
// can be read without a lock.
QSGNode *NetImageView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<PictureNode *>(old);
    if (m_shaped.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new PictureNode;
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, even when m_shaped was already uploaded for an earlier node.
        m_textureDirty = true;
    }
    if (m_textureDirty) {
        node->setPicture(window()->createTextureFromImage(m_shaped));
        m_textureDirty = false;
    }
    // The rectangle is the visible part in item units, so in fit mode the margins stay empty.
    node->setRect(m_shown);
    return node;
}

} // namespace tamrix
