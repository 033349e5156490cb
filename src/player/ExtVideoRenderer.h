#pragma once

#include <QQuickFramebufferObject>

#include <memory>

struct mpv_render_context;

namespace tamrix {

class FirstFrameNotice;
class MpvCore;

// Lives on the render thread and owns the render context, which it frees before it
// lets go of mpv.
class ExtVideoRenderer : public QQuickFramebufferObject::Renderer
{
public:
    ExtVideoRenderer(std::shared_ptr<MpvCore> core, std::shared_ptr<FirstFrameNotice> notice);
    ~ExtVideoRenderer() override;

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void render() override;

private:
    void createContext();

    std::shared_ptr<MpvCore> m_core;
    std::shared_ptr<FirstFrameNotice> m_notice;
    mpv_render_context *m_context = nullptr;
    bool m_contextTried = false; // a refused context is not asked for again every frame
    bool m_hasFrame = false;
};

} // namespace tamrix
