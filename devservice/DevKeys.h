#pragma once

#include "core/ServiceProfile.h"

#include <QString>

namespace tamrix::dev {

// The values the service shares with its clients (scrambling key, application ids and
// keys, report secret, private alphabet, captcha serial id). Drawn at random on first
// start and kept, readable by the owner only, in DIR/keys.json; nothing is compiled in.
class DevKeys
{
public:
    // Reads DIR/keys.json or makes it. Only the key fields of the result are set.
    static std::optional<ServiceProfile> loadOrCreate(const QString &dataDir, QString *error);
    static ServiceProfile generate();
};

} // namespace tamrix::dev
