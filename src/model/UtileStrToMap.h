#pragma once

#include "model/OrderedMap.h"

#include <QString>

namespace tamrix::Utile {

// "a=1&b=2" -> {a: 1, b: 2}, in order. Text after a second "=" in a piece is dropped, a later
// piece with the same key replaces the value in place, and a piece without "=" (the empty
// text included) makes the whole result empty.
[[nodiscard]] TextMap strToMap(const QString &text);

} // namespace tamrix::Utile
