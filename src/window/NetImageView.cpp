/*
 * Loads a picture's bytes from a resource, a local file or the network, decodes them on a pool
 * thread to suit the item's size, and paints the result. load() starts afresh and fetches,
 * onReply() takes the network answer, and decode() hands the bytes to a worker whose result
 * returns to the UI thread. The bytes stay in m_data, so a new fill mode or a larger item decodes
 * again without fetching. m_generation ties each result to the decode that started it, and a
 * result with an old number is dropped.
 */
#include "NetImageView.h"

#include "ImageActivity.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

namespace tamrix {

Q_LOGGING_CATEGORY(lcImage, "tamrix.image")

namespace {

// Values of QQuickImage::FillMode.
constexpr int fillStretch = 0;
constexpr int fillFit = 1;
constexpr int fillCrop = 2;

// Without a size known beforehand the picture is read at full size; a failed read gives a null
// image.
QImage decodeBytes(const QByteArray &data, QSizeF box, int fillMode)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid())
        reader.setScaledSize(NetImageView::decodeSize(natural, box, fillMode));
    return reader.read();
}

} // namespace

NetImageView::NetImageView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

NetImageView::~NetImageView()
{
    cancel();
}

// For an 800x400 picture in a 200x200 box the scales are 0.25 and 0.5: stretch gives 200x200, crop
// 400x200, fit 200x100. Scales stop at 1, and rounding up with a floor of 1 keeps very thin
// pictures from vanishing.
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

void NetImageView::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // Before completion the other properties may still be unset; componentComplete() does the
    // first load.
    if (isComponentComplete())
        load();
}

void NetImageView::setFillMode(int mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    Q_EMIT fillModeChanged();
    if (!m_data.isEmpty() && isComponentComplete())
        decode();
    update();
}

void NetImageView::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void NetImageView::setMirror(bool mirror)
{
    if (mirror == m_mirror)
        return;
    m_mirror = mirror;
    Q_EMIT mirrorChanged();
    update();
}

void NetImageView::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void NetImageView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (m_data.isEmpty() || m_decoding || m_image.isNull())
        return;
    // Grown well past what was decoded: decode again from the kept bytes.
    const QSizeF box = pixelBox();
    // Both sides must be over 10% larger, so small size changes don't each start a decode: a
    // 200x100 image waits for a box beyond 220x110.
    if (box.width() > m_image.width() * 1.1 && box.height() > m_image.height() * 1.1)
        decode();
}

QSizeF NetImageView::pixelBox() const
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return QSizeF(width(), height()) * dpr;
}

void NetImageView::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void NetImageView::setCounting(bool counting)
{
    // Keeps begin() and end() paired: load() and decode() may both ask for counting, yet it begins
    // once.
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
    // Makes results and timers still on their way stale.
    ++m_generation;
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        // abort() emits finished(), so disconnecting first keeps onReply() out of a cancelled
        // request.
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
    m_image = QImage();
    update();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    const QUrl url(m_source);
    setStatus(Loading);
    setCounting(true);

    if (url.scheme() == QLatin1String("qrc") || url.isLocalFile()) {
        // QFile names resources with a leading colon: qrc:/a/b.png becomes :/a/b.png.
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
        // Waits once per load; if the box is still empty next turn, decodeSize() keeps the full
        // size.
        m_waitedForSize = true;
        m_decoding = true;
        setCounting(true);
        const quint64 generation = m_generation;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation)
                decode();
        });
        return;
    }
    // Each decode takes a new number, so of two overlapping ones only the later is shown.
    const quint64 generation = ++m_generation;
    m_decoding = true;
    setCounting(true);
    QPointer<NetImageView> self(this);
    // The worker gets copies of everything it needs and leaves the item's fields alone; QByteArray
    // shares its bytes, so this copy is cheap.
    const QByteArray data = m_data;
    const QSizeF box = pixelBox();
    const int fill = m_fillMode;
    // Decoding runs off the UI thread; the result is dropped if the view moved on.
    QThreadPool::globalInstance()->start([self, data, box, fill, generation] {
        QImage image = decodeBytes(data, box, fill);
        QMetaObject::invokeMethod(
            qApp,
            [self, image = std::move(image), generation]() mutable {
                // Runs on the UI thread, the only place self is dereferenced, so the item cannot
                // be destroyed between this check and its use.
                if (!self || self->m_generation != generation)
                    return;
                self->m_decoding = false;
                self->setCounting(false);
                if (image.isNull()) {
                    self->setStatus(Error);
                    return;
                }
                self->m_image = std::move(image);
                // setStatus() stays silent when the status is already Ready, yet decodedSize
                // reports through the same signal.
                if (self->m_status == Ready)
                    Q_EMIT self->statusChanged(); // a new decoded size
                self->setStatus(Ready);
                self->update();
            },
            Qt::QueuedConnection);
    });
}

void NetImageView::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF bounds = boundingRect();
    const qreal iw = m_image.width();
    const qreal ih = m_image.height();
    QRectF target = bounds;
    if (m_fillMode == fillFit) {
        const qreal s = std::min(bounds.width() / iw, bounds.height() / ih);
        target.setSize(QSizeF(iw * s, ih * s));
        target.moveCenter(bounds.center());
    } else if (m_fillMode == fillCrop) {
        // A 200x200 picture in 100x50 bounds is scaled by 0.5 to 100x100 and centred, so 25 units
        // hang over above and below.
        const qreal s = std::max(bounds.width() / iw, bounds.height() / ih);
        target.setSize(QSizeF(iw * s, ih * s));
        target.moveCenter(bounds.center());
    }
    const QRectF shown = target.intersected(bounds);

    QTransform transform;
    if (m_mirror) {
        // The negative x scale sends image column 0 to the right edge, so the origin starts there.
        transform.translate(target.right(), target.top());
        transform.scale(-target.width() / iw, target.height() / ih);
    } else {
        transform.translate(target.left(), target.top());
        transform.scale(target.width() / iw, target.height() / ih);
    }
    // As a brush the picture takes the shape being drawn, so the rounded rectangle cuts its
    // corners.
    QBrush brush(m_image);
    brush.setTransform(transform);

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    // Radius 30 on a 100x40 area becomes 20, half the shorter side.
    const qreal r = std::min({m_radius, shown.width() / 2, shown.height() / 2});
    if (r > 0)
        painter->drawRoundedRect(shown, r, r);
    else
        painter->drawRect(shown);
}

} // namespace tamrix
