#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>

#include <atomic>
#include <memory>
#include <mutex>

namespace tamrix {

class ExtPlayerController;
class ExtVideo;
class MpvCore;

// Shared by the item and its renderer: the renderer marks the first real picture it drew,
// and the swap that follows posts firstFrame() to the item, if it is still there.
class FirstFrameNotice
{
public:
    // Render thread, right after the first real picture was drawn into the item's texture.
    void drawn() { m_drawn.store(true); }
    // Render thread, after a swap: tells the item once, if a picture was drawn before it.
    void swapped();
    // UI thread: the item goes away (nullptr), or takes the notice.
    void setItem(ExtVideo *item);

private:
    std::atomic_bool m_drawn{false};
    std::mutex m_mutex; // guards m_item and m_told against the item going away meanwhile
    ExtVideo *m_item = nullptr;
    bool m_told = false;
};

// The surface that shows one engine's picture, drawn by mpv into the scene graph.
// Transparent until the engine has its first frame.
class ExtVideo : public QQuickFramebufferObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY firstFrame)
public:
    explicit ExtVideo(ExtPlayerController *engine, QQuickItem *parent = nullptr);
    ~ExtVideo() override;

    [[nodiscard]] Renderer *createRenderer() const override;

    // mpv draws with OpenGL: call before the application object is created.
    static void useOpenGl();

    // True once the engine's first picture reached the screen.
    [[nodiscard]] bool hasFrame() const { return m_hasFrame; }

Q_SIGNALS:
    // Once, on the UI thread, after the window swapped in the first frame that held a picture.
    void firstFrame();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    friend class MpvCore;
    friend class FirstFrameNotice;
    void renderContextReady();
    void watchSwaps(QQuickWindow *window);
    void pictureShown();

    std::shared_ptr<MpvCore> m_core;
    QPointer<ExtPlayerController> m_engine;
    std::shared_ptr<FirstFrameNotice> m_notice = std::make_shared<FirstFrameNotice>();
    QMetaObject::Connection m_swapConnection;
    bool m_noPicture = false;
    bool m_hasFrame = false;
};

} // namespace tamrix
