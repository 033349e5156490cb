#pragma once

#include <QQuickFramebufferObject>

#include <memory>

struct mpv_render_context;

namespace tamrix {

class MpvCore;

// Lives on the render thread and owns the render context, which it frees before it
// lets go of mpv.
class ExtVideoRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit ExtVideoRenderer(std::shared_ptr<MpvCore> core);
    ~ExtVideoRenderer() override;

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void render() override;

private:
    void createContext();

    std::shared_ptr<MpvCore> m_core;
    mpv_render_context *m_context = nullptr;
    bool m_hasFrame = false;
};

} // namespace tamrix
