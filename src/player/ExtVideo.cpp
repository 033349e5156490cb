#include "player/ExtVideo.h"

#include "player/ExtPlayerController.h"
#include "player/ExtVideoRenderer.h"
#include "player/MpvCore.h"
#include "player/PlayerLog.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace tamrix {

void FirstFrameNotice::swapped()
{
    if (!m_drawn.load())
        return;
    const std::lock_guard lock(m_mutex);
    if (m_told || !m_item)
        return;
    m_told = true;
    ExtVideo *item = m_item;
    QMetaObject::invokeMethod(
        item, [item] { item->pictureShown(); }, Qt::QueuedConnection);
}

void FirstFrameNotice::setItem(ExtVideo *item)
{
    const std::lock_guard lock(m_mutex);
    m_item = item;
}

ExtVideo::ExtVideo(ExtPlayerController *engine, QQuickItem *parent) : QQuickFramebufferObject(parent), m_engine(engine)
{
    if (engine)
        m_core = engine->attachSurface();
    if (m_core)
        m_core->setPictureItem(this);
    m_notice->setItem(this);
    // Made inside a shown view: no scene change will tell us about the window.
    watchSwaps(window());
}

ExtVideo::~ExtVideo()
{
    m_notice->setItem(nullptr);
    disconnect(m_swapConnection);
    if (m_core)
        m_core->setPictureItem(nullptr);
    if (m_engine)
        m_engine->surfaceGone();
}

QQuickFramebufferObject::Renderer *ExtVideo::createRenderer() const
{
    return new ExtVideoRenderer(m_core, m_notice);
}

void ExtVideo::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickFramebufferObject::itemChange(change, value);
    if (change == ItemSceneChange)
        watchSwaps(value.window);
}

void ExtVideo::watchSwaps(QQuickWindow *window)
{
    disconnect(m_swapConnection);
    m_swapConnection = {};
    if (!window || m_hasFrame)
        return;
    // On the render thread, right after the swap; the notice holds no pointer to us that could dangle.
    m_swapConnection = connect(
        window, &QQuickWindow::frameSwapped, this, [notice = m_notice] { notice->swapped(); }, Qt::DirectConnection);
}

void ExtVideo::pictureShown()
{
    if (m_hasFrame)
        return;
    m_hasFrame = true;
    // Told once: later swaps need not be watched.
    disconnect(m_swapConnection);
    m_swapConnection = {};
    Q_EMIT firstFrame();
}

void ExtVideo::useOpenGl()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

QSGNode *ExtVideo::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    // Without OpenGL (the software renderer) mpv cannot draw here: let the engine play unseen
    // rather than wait for a render context that never comes.
    if (window()->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        if (!m_noPicture) {
            m_noPicture = true;
            qCWarning(lcPlayer) << "no OpenGL scene graph: video plays without a picture";
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_engine)
                        m_engine->surfaceGone();
                },
                Qt::QueuedConnection);
        }
        delete node;
        return nullptr;
    }
    return QQuickFramebufferObject::updatePaintNode(node, data);
}

void ExtVideo::renderContextReady()
{
    if (m_engine)
        m_engine->surfaceReady();
}

} // namespace tamrix
