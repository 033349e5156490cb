#pragma once

#include <QString>

#include <optional>

class QSettings;

namespace tamrix {

// The persistent key-value store. Loaded once at start; reads and writes are
// synchronous in memory and QSettings saves to disk in the background.
class LocalStore
{
public:
    // Opens the settings and loads the token. Must run before anything reads the store.
    static void initialize();
    [[nodiscard]] static QSettings &settings();

    // "user_id": the id of the last user seen; none when absent or not an integer.
    [[nodiscard]] static std::optional<qint64> userId();
    static void setUserId(qint64 id);

    // "curQualtyKey": the last chosen quality label.
    [[nodiscard]] static std::optional<QString> curQualtyKey();
    static void setCurQualtyKey(const QString &quality);

    // Forget the opened settings (tests point the store elsewhere between cases).
    static void resetForTests();
};

} // namespace tamrix
