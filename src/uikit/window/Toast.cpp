/*
 * Shared by C++ and QML, one process-wide object turns show() calls into shown() signals.
 */
#include "Toast.h"

#include "config/UiLog.h"

#include <QLoggingCategory>

namespace tamrix {

Toast *Toast::instance()
{
    static Toast *toast = new Toast();
    return toast;
}

Toast *Toast::create(QQmlEngine *, QJSEngine *)
{
    Toast *t = instance();
    // The engine must not delete the object that instance() keeps.
    QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
    return t;
}

void Toast::show(const QString &text, qreal alignY)
{
    qCDebug(lcToast) << text;
    m_lastText = text;
    Q_EMIT shown(text, qBound(-1.0, alignY, 1.0), durationMs);
}

} // namespace tamrix
