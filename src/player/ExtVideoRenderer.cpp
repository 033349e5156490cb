/*
 * Draws mpv's video into the framebuffer behind a Qt Quick item. The first render() call creates
 * the mpv render context and announces it through the shared core; mpv's update callback then asks
 * that core for repaints. Each pass clears to transparent until mpv has reported a frame, and from
 * then on draws and marks the shared notice.
 */
#include "player/ExtVideoRenderer.h"

#include "player/ExtVideo.h"
#include "player/MpvCore.h"
#include "player/PlayerLog.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

namespace tamrix {

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// mpv may call this from any thread and forbids render calls inside it, so it only passes the
// request on.
void onRenderUpdate(void *core)
{
    static_cast<MpvCore *>(core)->requestRepaint();
}

} // namespace

ExtVideoRenderer::ExtVideoRenderer(std::shared_ptr<MpvCore> core, std::shared_ptr<FirstFrameNotice> notice)
    : m_core(std::move(core)), m_notice(std::move(notice))
{
}

ExtVideoRenderer::~ExtVideoRenderer()
{
    // Frees the render context first: mpv must outlive it.
    if (m_context)
        mpv_render_context_free(m_context);
}

void ExtVideoRenderer::createContext()
{
    mpv_opengl_init_params gl{&procAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int error = mpv_render_context_create(&m_context, m_core->handle(), params); error < 0) {
        qCWarning(lcPlayer) << "mpv render context cannot be created:" << mpv_error_string(error);
        m_context = nullptr;
        return;
    }
    // The raw pointer stays valid: the destructor frees the context, and this callback with it,
    // before m_core is released.
    mpv_render_context_set_update_callback(m_context, &onRenderUpdate, m_core.get());
    m_core->announceRenderContext();
}

QOpenGLFramebufferObject *ExtVideoRenderer::createFramebufferObject(const QSize &size)
{
    QOpenGLFramebufferObjectFormat format;
    format.setInternalTextureFormat(GL_RGBA8);
    return new QOpenGLFramebufferObject(size, format);
}

void ExtVideoRenderer::render()
{
    // Made here rather than with the framebuffer: that runs while the UI thread waits for the
    // sync, and mpv's start-up on a software renderer would hold it for tens of milliseconds.
    if (!m_contextTried && m_core) {
        m_contextTried = true;
        createContext();
    }
    QOpenGLFramebufferObject *fbo = framebufferObject();
    if (m_context && (mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME))
        m_hasFrame = true;
    // The flag is never cleared, so a repaint without a new frame draws the current picture again.
    // Only a non-null context can set it, so after a refused creation every pass ends here.
    if (!m_hasFrame) {
        // Whatever lies beneath shows through until the first frame.
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // Read on every pass, since Qt replaces the framebuffer when the item's size changes; the last
    // 0 leaves its format unspecified.
    mpv_opengl_fbo target{static_cast<int>(fbo->handle()), fbo->width(), fbo->height(), 0};
    int flipY = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_context, params);
    m_notice->drawn();
}

} // namespace tamrix
