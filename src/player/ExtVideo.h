#pragma once

#include <QPointer>
#include <QQuickFramebufferObject>

#include <memory>

namespace tamrix {

class ExtPlayerController;
class MpvCore;

// The surface that shows one engine's picture, drawn by mpv into the scene graph.
// Transparent until the engine has its first frame.
class ExtVideo : public QQuickFramebufferObject
{
    Q_OBJECT
public:
    explicit ExtVideo(ExtPlayerController *engine, QQuickItem *parent = nullptr);
    ~ExtVideo() override;

    [[nodiscard]] Renderer *createRenderer() const override;

    // mpv draws with OpenGL: call before the application object is created.
    static void useOpenGl();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    friend class MpvCore;
    void renderContextReady();

    std::shared_ptr<MpvCore> m_core;
    QPointer<ExtPlayerController> m_engine;
    bool m_noPicture = false;
};

} // namespace tamrix
