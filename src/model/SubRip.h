#pragma once

#include "model/Subtitle.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

namespace tamrix {

using SubRipTime = std::chrono::milliseconds;

// The whole file text split into blocks of lines at blank lines. Reads no file itself.
[[nodiscard]] QList<QStringList> readSubtitleFile(const QString &text);
// "HH:MM:SS,mmm" and nothing else; none for any other form.
[[nodiscard]] std::optional<SubRipTime> parseSubRipTimestamp(const QString &text);
// "start --> end" on one line; none when either side is not a timestamp.
[[nodiscard]] std::optional<std::pair<SubRipTime, SubRipTime>> rangefromSubRipString(const QString &line);
// The cues of a whole file in file order; malformed blocks are skipped.
[[nodiscard]] QList<Subtitle> parseFromSubRipString(const QString &text);

} // namespace tamrix
