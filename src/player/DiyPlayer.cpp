/*
 * Shows one player at a time: a controller that owns the engine, and a video item for its picture,
 * swapped together by install(). replace() opens the address in a prepared engine or installs a
 * new one, then lays out, announces the controller and runs the callback. The layout follows from
 * the view's size, the last picture size and the last fit pushed by the channel; a change in these
 * leads to relayout(), which places the video item.
 */
#include "player/DiyPlayer.h"

#include "player/DiyPlayerController.h"
#include "player/ExtPlayerController.h"
#include "player/ExtVideo.h"

namespace tamrix {

// The base constructor sets the parent before this class's itemChange() can be called, so the
// constructor has to call fillParent() itself.
DiyPlayer::DiyPlayer(QQuickItem *parent) : QQuickItem(parent), m_controller(new DiyPlayerController(nullptr, this))
{
    // Cover lets the picture reach past the view's edges; cut it there.
    setClip(true);
    setFitChannel(new VideoFitChannel(this));
    fillParent();
}

DiyPlayer::DiyPlayer(const QUrl &url, const InitSeccess &initSeccess, QQuickItem *parent, VideoFitChannel *fitChannel)
    : DiyPlayer(parent)
{
    replace(url, initSeccess, fitChannel);
}

DiyPlayer::~DiyPlayer()
{
    // The controller is a child, deleted only later by the base destructor, so it is still alive
    // here.
    m_controller->dispose();
}

void DiyPlayer::replace(const QUrl &url, const InitSeccess &initSeccess, VideoFitChannel *fitChannel)
{
    m_url = url;
    ExtPlayerController *engine = m_controller->engine();
    // A prepared engine already has its controller, video item and size subscription, so the
    // address is all it lacks.
    if (engine && engine->isPrepared())
        engine->open(url);
    else
        install(new ExtPlayerController(url));
    if (fitChannel)
        setFitChannel(fitChannel);
    relayout();
    // The url property shares this signal, so it is emitted even when the prepared controller
    // stays in place.
    Q_EMIT controllerChanged();
    if (initSeccess)
        initSeccess(this);
}

void DiyPlayer::prepare()
{
    const ExtPlayerController *engine = m_controller->engine();
    if (engine && engine->isPrepared())
        return;
    // This disposes the player now shown at once, while url() keeps its address until replace().
    install(new ExtPlayerController());
    relayout();
    Q_EMIT controllerChanged();
}

// Puts a new engine, its controller and its picture in place of the old ones.
void DiyPlayer::install(ExtPlayerController *engine)
{
    // The old player goes now; its engine is disposed here and nowhere else.
    m_controller->dispose();
    // Deletion waits for the event loop, so install() may be reached from a signal of the objects
    // it replaces.
    m_controller->deleteLater();
    if (m_video) {
        disconnect(m_video, &ExtVideo::firstFrame, this, nullptr);
        // The item outlives this call; without a parent item it leaves the scene now.
        m_video->setParentItem(nullptr);
        m_video->deleteLater();
    }
    setHasFrame(false);

    m_controller = new DiyPlayerController(engine, this);
    m_video = new ExtVideo(engine, this);
    connect(m_video, &ExtVideo::firstFrame, this, [this, video = m_video] {
        // A picture of a player already replaced does not count.
        if (video != m_video)
            return;
        setHasFrame(true);
        Q_EMIT firstFrame();
    });
    m_controller->size(this, [this](QSizeF size) {
        m_pictureSize = size;
        relayout();
    });
}

void DiyPlayer::setUrl(const QUrl &url)
{
    if (url != m_url)
        replace(url);
}

void DiyPlayer::setHasFrame(bool hasFrame)
{
    if (hasFrame == m_hasFrame)
        return;
    m_hasFrame = hasFrame;
    Q_EMIT hasFrameChanged();
}

void DiyPlayer::setFitChannel(VideoFitChannel *channel)
{
    if (!channel || channel == m_fitChannel)
        return;
    // Otherwise the former channel could still change the fit.
    disconnect(m_fitConnection);
    m_fitChannel = channel;
    m_fitConnection = connect(channel, &VideoFitChannel::pushed, this, [this](Fit fit) {
        m_fit = fit;
        relayout();
    });
    Q_EMIT fitChannelChanged();
}

QRectF DiyPlayer::pictureRect() const
{
    return layoutBox(size(), m_pictureSize, m_fit);
}

QRectF DiyPlayer::layoutBox(const QSizeF &space, const std::optional<QSizeF> &picture, Fit fit)
{
    const bool known = picture && picture->width() > 0 && picture->height() > 0;
    // For an unknown size in a 1600x900 space, Contain gives 506.25x900 at (546.875, 0), while
    // Cover gives a width of 1600 and a height of about 2844, starting about 972 above the top
    // edge.
    const QSizeF box = known ? *picture : QSizeF(9, 16);
    if (space.width() <= 0 || space.height() <= 0)
        return {};
    QSizeF scaled;
    switch (fit) {
    case Fit::Contain:
        scaled = box.scaled(space, Qt::KeepAspectRatio);
        break;
    case Fit::Fill:
        scaled = space;
        break;
    case Fit::Cover:
        scaled = box.scaled(space, Qt::KeepAspectRatioByExpanding);
        break;
    }
    return {QPointF((space.width() - scaled.width()) / 2, (space.height() - scaled.height()) / 2), scaled};
}

void DiyPlayer::relayout()
{
    if (m_video) {
        const QRectF box = pictureRect();
        m_video->setPosition(box.topLeft());
        m_video->setSize(box.size());
    }
    Q_EMIT layoutChanged();
}

void DiyPlayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The video item is placed in the view's own coordinates, so a mere move of the view needs no
    // new layout.
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void DiyPlayer::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged)
        fillParent();
}

void DiyPlayer::fillParent()
{
    // A former parent must not go on resizing the view.
    for (const QMetaObject::Connection &c : std::as_const(m_parentConnections))
        disconnect(c);
    m_parentConnections.clear();
    QQuickItem *parent = parentItem();
    if (!parent)
        return;
    // Keeping the raw parent pointer works because these connections end when the parent, their
    // sender, is destroyed.
    const auto follow = [this, parent] {
        setPosition({0, 0});
        setSize(parent->size());
    };
    m_parentConnections << connect(parent, &QQuickItem::widthChanged, this, follow)
                        << connect(parent, &QQuickItem::heightChanged, this, follow);
    // The signals report only later changes, so the present size is applied here.
    follow();
}

} // namespace tamrix
