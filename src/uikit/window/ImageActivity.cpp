/*
 * Keeps one process-wide count of loads in progress: create() hands QML the same C++-owned object
 * that begin() and end() update, and end() at zero does nothing.
 */
#include "ImageActivity.h"

namespace tamrix {

ImageActivity *ImageActivity::instance()
{
    static ImageActivity *activity = new ImageActivity();
    return activity;
}

ImageActivity *ImageActivity::create(QQmlEngine *, QJSEngine *)
{
    ImageActivity *a = instance();
    QJSEngine::setObjectOwnership(a, QJSEngine::CppOwnership);
    return a;
}

void ImageActivity::begin()
{
    ++m_pending;
    Q_EMIT pendingChanged();
}

void ImageActivity::end()
{
    if (m_pending == 0)
        return;
    --m_pending;
    Q_EMIT pendingChanged();
}

} // namespace tamrix
