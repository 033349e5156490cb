#pragma once

#include "core/ServiceProfile.h"

#include <QByteArray>
#include <QString>

#include <optional>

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

    // The test hooks' secret: drawn on first start and kept, readable by the owner only, in
    // DIR/hook-secret. Every "/dev/" request must carry it in the header below.
    static std::optional<QByteArray> loadOrCreateHookSecret(const QString &dataDir, QString *error);
    static constexpr char hookSecretFile[] = "hook-secret";
    static constexpr char hookSecretHeader[] = "X-Tamrix-Hook-Secret";
};

} // namespace tamrix::dev
