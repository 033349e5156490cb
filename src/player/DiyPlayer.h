#pragma once

#include "player/VideoFitChannel.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamrix {

class DiyPlayerController;
class ExtPlayerController;
class ExtVideo;

// The video view. Fills its parent and lays the picture out inside by the fit in
// force. It owns the controller of the player it shows: replacing the player or
// destroying the view disposes that controller.
class DiyPlayer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("player/DiyPlayerController.h")
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY controllerChanged)
    Q_PROPERTY(tamrix::DiyPlayerController *controller READ controller NOTIFY controllerChanged)
    Q_PROPERTY(tamrix::VideoFitChannel *fitChannel READ fitChannel WRITE setFitChannel NOTIFY fitChannelChanged)
    Q_PROPERTY(tamrix::VideoFitChannel::Fit fit READ fit NOTIFY layoutChanged)
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY layoutChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)
public:
    using Fit = VideoFitChannel::Fit;
    // Where the page subscribes to the new player's streams; runs before the engine is ready.
    using InitSeccess = std::function<void(DiyPlayer *)>;

    // A view without a player: its controller does nothing until a url is set.
    explicit DiyPlayer(QQuickItem *parent = nullptr);
    DiyPlayer(const QUrl &url, const InitSeccess &initSeccess, QQuickItem *parent = nullptr,
              VideoFitChannel *fitChannel = nullptr);
    ~DiyPlayer() override;

    // The page swapped engines: show a new player for `url` here and dispose the one
    // shown before. The fit in force and the last size stay until new values arrive;
    // without a channel of its own the new player keeps following the current one.
    void replace(const QUrl &url, const InitSeccess &initSeccess = {}, VideoFitChannel *fitChannel = nullptr);
    // Creates the next player's engine and picture surface before its address is known, so
    // that replace() only has to open the address in them. Does nothing when one is waiting.
    void prepare();

    [[nodiscard]] QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    [[nodiscard]] DiyPlayerController *controller() const { return m_controller; }
    [[nodiscard]] ExtVideo *video() const { return m_video; }
    [[nodiscard]] VideoFitChannel *fitChannel() const { return m_fitChannel; }
    void setFitChannel(VideoFitChannel *channel);

    // True once the current player's first picture is on screen; false again after replace().
    [[nodiscard]] bool hasFrame() const { return m_hasFrame; }

    [[nodiscard]] Fit fit() const { return m_fit; }
    [[nodiscard]] std::optional<QSizeF> pictureSize() const { return m_pictureSize; }
    // Where the picture goes, in the view's coordinates (may reach past its edges for cover).
    [[nodiscard]] QRectF pictureRect() const;

    // The picture's box scaled into `space` by `fit`; a 9 wide, 16 high box until the size is known.
    [[nodiscard]] static QRectF layoutBox(const QSizeF &space, const std::optional<QSizeF> &picture, Fit fit);

Q_SIGNALS:
    void controllerChanged();
    void fitChannelChanged();
    void layoutChanged();
    void hasFrameChanged();
    // The current player's first picture is on screen (once per player).
    void firstFrame();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void install(ExtPlayerController *engine);
    void relayout();
    void fillParent();
    void setHasFrame(bool hasFrame);

    QUrl m_url;
    DiyPlayerController *m_controller = nullptr;
    ExtVideo *m_video = nullptr;
    QPointer<VideoFitChannel> m_fitChannel;
    QMetaObject::Connection m_fitConnection;
    QList<QMetaObject::Connection> m_parentConnections;
    std::optional<QSizeF> m_pictureSize;
    Fit m_fit = Fit::Contain;
    bool m_hasFrame = false;
};

} // namespace tamrix
