#pragma once

#include "model/Config.h"

#include <QJsonObject>

#include <optional>

namespace tamrix {

// The remote configuration: the "data" object of the configuration answer.
class AppConfigData
{
public:
    std::optional<Config> config;
    // Present only when the answer carries "V" as a boolean.
    std::optional<bool> V;
    // Local seconds minus the server's "SERVER_TIME", fixed when the answer is read;
    // request signing subtracts it from the local clock.
    std::optional<qint64> serverTimeOffset;

    // Throws JsonReadError when the configuration must be rejected as a whole
    // ("V" neither a boolean nor null, or a broken "config").
    static AppConfigData fromJson(const QJsonObject &json);
    // The same with the local clock given, in whole seconds since the epoch.
    static AppConfigData fromJson(const QJsonObject &json, qint64 localSeconds);

    friend bool operator==(const AppConfigData &, const AppConfigData &) = default;
};

} // namespace tamrix
