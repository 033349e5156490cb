#pragma once

#include <QString>

namespace tamrix::PlayerTexts {

// H:MM:SS: hours without a leading zero, no fraction (0:05:07, 1:42:10); below 0 is 0:00:00.
[[nodiscard]] QString formatTime(qint64 seconds);
// A speed as the speed panel writes it: 0.5x, 0.67x, 1.0x, 2.0x.
[[nodiscard]] QString speedLabel(double speed);
// The volume button's icon: loud above 70, medium above 30, low above 0, muted at 0.
[[nodiscard]] QString volumeIcon(double volume);

} // namespace tamrix::PlayerTexts
