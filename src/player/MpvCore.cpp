#include "player/MpvCore.h"

#include "player/ExtVideo.h"
#include "player/PlayerLog.h"

#include <QMetaObject>

#include <mpv/client.h>

#include <clocale>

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
