#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tamrix {

// Keeps the sign-in token in the OS credential store. Where none answers (no D-Bus
// session, locked keyring) it falls back, with one warning line, to a file that only
// the owner can read. Reads are served from memory; writes go out in the background.
//
// While that file exists it is newer than the keychain: it is written when the keychain
// is not in use, and on every sign-out (then empty, meaning "signed out") until the
// keychain confirms the change. Each confirmed keychain write removes the file, so a
// sign-out or a new sign-in made while the keychain was slow is never undone by an older
// token still sitting in the keychain.
class TokenStore
{
public:
    enum class Backend { Keychain, File };

    // Starts loading the stored token and returns at once. `TAMRIX_TOKEN_STORE=file` skips
    // the keychain (the file is read before this returns). A keychain that has not answered
    // after `readTimeoutMs` leaves the token to the file; its later answer is ignored.
    static void load();
    // Runs `callback` once the token is loaded (at once when it is); dropped when `context` goes.
    static void whenLoaded(QObject *context, std::function<void()> callback);
    [[nodiscard]] static bool loading();
    [[nodiscard]] static std::optional<QString> token();
    // A token set while the keychain is still being read wins over its answer.
    static void setToken(const std::optional<QString> &token);

    [[nodiscard]] static Backend backend();
    [[nodiscard]] static QString fallbackFilePath();

    static constexpr int readTimeoutMs = 5000;

    // What a keychain read came back with.
    struct ReadAnswer
    {
        enum class Kind { Found, NotFound, Failed };
        Kind kind = Kind::Failed;
        QString text; // the token when found, why when failed
    };
    // Starts a keychain read and calls `done` once, whenever it finishes.
    using Reader = std::function<void(std::function<void(const ReadAnswer &)> done)>;
    // Starts storing `token` in the keychain (none: deleting it) and calls `done` once with ""
    // when the keychain took it, else with why not.
    using Writer =
        std::function<void(const std::optional<QString> &token, std::function<void(const QString &error)> done)>;
    // Tests put a stand-in keychain here (slow, failing, or one that remembers); empty
    // functions (and a time-out of 0) restore the real keychain and time-out.
    static void setKeychainForTests(Reader reader, Writer writer, int timeoutMs = 0);
};

} // namespace tamrix
