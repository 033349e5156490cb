/*
 * Holds the window width behind the scale factor and signals when it changes; a width of 1605
 * gives 1605 / 1070 = 1.5.
 */
#include "ScreenScale.h"

namespace tamrix {

ScreenScale *ScreenScale::instance()
{
    static ScreenScale *scale = new ScreenScale();
    return scale;
}

ScreenScale *ScreenScale::create(QQmlEngine *, QJSEngine *)
{
    ScreenScale *s = instance();
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void ScreenScale::setWindowWidth(qreal width)
{
    // Stops an unchanged width from re-evaluating the bindings on the factor.
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    Q_EMIT factorChanged();
}

} // namespace tamrix
