/*
 * Turns player values into the strings the page shows: times, speed labels and volume icon names.
 */
#include "PlayerTexts.h"

#include <algorithm>
#include <cmath>

namespace tamrix::PlayerTexts {

QString formatTime(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    // 6130 seconds are 1 hour, 42 minutes and 10 seconds: 1:42:10. Only minutes and seconds are
    // padded to two digits.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString speedLabel(double speed)
{
    // A whole number keeps its ".0": 1.0x, not 1x.
    const QString number = speed == std::floor(speed) ? QString::number(speed, 'f', 1) : QString::number(speed);
    return number + QLatin1Char('x');
}

QString volumeIcon(double volume)
{
    // The limits are tested from the top down and are exclusive, so exactly 70 is medium and
    // exactly 30 is low.
    if (volume > 70)
        return QStringLiteral("volume-high");
    if (volume > 30)
        return QStringLiteral("volume-medium");
    if (volume > 0)
        return QStringLiteral("volume-low");
    return QStringLiteral("volume-off");
}

} // namespace tamrix::PlayerTexts
