#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace tamrix {

// A key whose length is not 16, 24 or 32, or a ciphertext that does not decrypt.
class EncryptError : public std::runtime_error
{
public:
    explicit EncryptError(const std::string &what) : std::runtime_error(what) {}
};

// AES-ECB with PKCS#7 padding, as the captcha exchange uses it. The key's length
// (16, 24 or 32 characters) picks AES-128, -192 or -256.
class EncryptUtil
{
public:
    // UTF-8 of the text, enciphered, in standard base64. Throws EncryptError.
    [[nodiscard]] static QString aesEncode(const QString &text, const QString &key);
    // The reverse of aesEncode. Throws EncryptError.
    [[nodiscard]] static QString aesDecode(const QString &text, const QString &key);
};

} // namespace tamrix
