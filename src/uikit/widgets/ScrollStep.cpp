#include "ScrollStep.h"

#include <QtGlobal>

namespace tamrix {

qreal ScrollStep::target(qreal current, qreal step, qreal minimum, qreal maximum, bool rightToLeft)
{
    // Content shorter than the view: only one place to be.
    if (maximum < minimum)
        maximum = minimum;
    const qreal next = rightToLeft ? current - step : current + step;
    return qBound(minimum, next, maximum);
}

qreal ScrollStep::wheelPixels(qreal angleDeltaY, qreal pixelDeltaY)
{
    // Touchpads report pixels; a wheel notch (120) moves about one card's third.
    if (pixelDeltaY != 0)
        return -pixelDeltaY;
    return -angleDeltaY / 120.0 * 60.0;
}

} // namespace tamrix
