#pragma once

#include "model/JsonMap.h"

#include <QString>

namespace tamrix {

// The signature both servers check: the map's pairs sorted by key (UTF-16 code units),
// values that are the empty text left out, "key=value" joined by "&", the tail appended,
// then the MD5 of the UTF-8 bytes as 32 lowercase hex digits.
[[nodiscard]] QString signatureCore(const JsonMap &map, const QString &tail);

// The text the digest above is taken of (for tracing and tests).
[[nodiscard]] QString signatureText(const JsonMap &map, const QString &tail);

// Lowercase hex MD5 of the text's UTF-8 bytes.
[[nodiscard]] QString md5Hex(const QString &text);

// Keys in ascending order of their UTF-16 code units.
[[nodiscard]] bool keyLess(const QString &a, const QString &b);

} // namespace tamrix
