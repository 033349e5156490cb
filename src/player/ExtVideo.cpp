#include "player/ExtVideo.h"

#include "player/ExtPlayerController.h"
#include "player/ExtVideoRenderer.h"
#include "player/MpvCore.h"
#include "player/PlayerLog.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace tamrix {

ExtVideo::ExtVideo(ExtPlayerController *engine, QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_engine(engine)
{
    if (engine)
        m_core = engine->attachSurface();
    if (m_core)
        m_core->setPictureItem(this);
}

ExtVideo::~ExtVideo()
{
    if (m_core)
        m_core->setPictureItem(nullptr);
    if (m_engine)
        m_engine->surfaceGone();
}

QQuickFramebufferObject::Renderer *ExtVideo::createRenderer() const
{
    return new ExtVideoRenderer(m_core);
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
