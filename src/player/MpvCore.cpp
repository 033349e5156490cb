#include "player/MpvCore.h"

#include "player/ExtVideo.h"
#include "player/PlayerLog.h"

#include <QMetaObject>

#include <mpv/client.h>

#include <clocale>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tamrix {

std::shared_ptr<MpvCore> MpvCore::create()
{
    // mpv refuses to start unless numbers are read the C way; Qt set the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = mpv_create();
    if (!handle) {
        qCWarning(lcPlayer) << "mpv cannot be created";
        return nullptr;
    }
    return std::shared_ptr<MpvCore>(new MpvCore(handle));
}

MpvCore::MpvCore(mpv_handle *handle) : m_handle(handle)
{
    ++s_live;
}

MpvCore::~MpvCore()
{
    mpv_terminate_destroy(m_handle);
    --s_live;
#if defined(__GLIBC__)
    // An engine frees tens of megabytes at once, spread over the heap; hand the whole free
    // pages back now rather than keep them until the process ends.
    malloc_trim(0);
#endif
}

void MpvCore::setPictureItem(ExtVideo *item)
{
    const std::lock_guard lock(m_mutex);
    m_item = item;
}

void MpvCore::requestRepaint()
{
    const std::lock_guard lock(m_mutex);
    if (ExtVideo *item = m_item)
        QMetaObject::invokeMethod(
            item, [item] { item->update(); }, Qt::QueuedConnection);
}

void MpvCore::announceRenderContext()
{
    const std::lock_guard lock(m_mutex);
    if (ExtVideo *item = m_item)
        QMetaObject::invokeMethod(
            item, [item] { item->renderContextReady(); }, Qt::QueuedConnection);
}

} // namespace tamrix
