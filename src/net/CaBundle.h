#pragma once

#include <QString>

namespace tamrix {

// For TLS stacks that take one CA file instead of the system's (mpv's "tls-ca-file"): writes
// the system's certificates followed by those of `extraCaFile` into one PEM file under the
// cache folder and returns its path. Empty when `extraCaFile` is empty (the system's own
// store is used as it is) or when the bundle cannot be written.
[[nodiscard]] QString caBundleWith(const QString &extraCaFile);

} // namespace tamrix
