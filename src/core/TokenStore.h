#pragma once

#include <QString>

#include <optional>

namespace tamrix {

// Keeps the sign-in token in the OS credential store. Where none answers (no D-Bus
// session, locked keyring) it falls back, with one warning line, to a file that only
// the owner can read. Reads are served from memory; writes go out in the background.
class TokenStore
{
public:
    enum class Backend { Keychain, File };

    // Loads the stored token; blocks briefly at start. `TAMRIX_TOKEN_STORE=file` skips the keychain.
    static void load();
    [[nodiscard]] static std::optional<QString> token();
    static void setToken(const std::optional<QString> &token);

    [[nodiscard]] static Backend backend();
    [[nodiscard]] static QString fallbackFilePath();
};

} // namespace tamrix
