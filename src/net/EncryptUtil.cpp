/*
 * Enciphers and deciphers short texts with AES through OpenSSL's EVP interface. Both public
 * methods convert between text and bytes and share run(), which differs between the directions by
 * one flag. Failures are thrown as EncryptError, and the cipher context is freed on those paths
 * too.
 */
#include "net/EncryptUtil.h"

#include <QByteArray>

#include <openssl/evp.h>

#include <memory>

namespace tamrix {

namespace {

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Throwing on other lengths matters because OpenSSL gets no key length and reads as many bytes as
// the cipher needs.
const EVP_CIPHER *cipherForKey(qsizetype keySize)
{
    switch (keySize) {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    case 32:
        return EVP_aes_256_ecb();
    default:
        throw EncryptError("AES key must have 16, 24 or 32 characters, got " + std::to_string(keySize));
    }
}

// The server's key is ASCII; each code unit is taken as one byte.
QByteArray keyBytes(const QString &key)
{
    // One byte per UTF-16 unit keeps the byte count equal to the length cipherForKey has checked.
    QByteArray bytes(key.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < key.size(); ++i)
        bytes[i] = static_cast<char>(key.at(i).unicode() & 0xFF);
    return bytes;
}

QByteArray run(const QByteArray &input, const QString &key, bool encrypt)
{
    const EVP_CIPHER *cipher = cipherForKey(key.size());
    const QByteArray keyData = keyBytes(key);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw EncryptError("cannot allocate cipher context");
    // ECB uses no initialisation vector, hence the null before the flag.
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char *>(keyData.constData()),
                          nullptr, encrypt ? 1 : 0)
        != 1)
        throw EncryptError("cannot initialise AES");

    // Padding adds up to one block: 5 bytes of input become 16 and 16 become 32, so one spare
    // block is enough.
    QByteArray out(input.size() + EVP_CIPHER_block_size(cipher), Qt::Uninitialized);
    auto *outData = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), outData, &written, reinterpret_cast<const unsigned char *>(input.constData()),
                         static_cast<int>(input.size()))
        != 1)
        throw EncryptError(encrypt ? "AES encryption failed" : "AES decryption failed");
    int last = 0;
    // Writes behind what Update produced. When decrypting, Update holds the last block back, and
    // its padding is checked and removed here.
    if (EVP_CipherFinal_ex(ctx.get(), outData + written, &last) != 1)
        throw EncryptError(encrypt ? "AES encryption failed" : "AES decryption failed: bad padding or key");
    out.resize(written + last);
    return out;
}

} // namespace

QString EncryptUtil::aesEncode(const QString &text, const QString &key)
{
    return QString::fromLatin1(run(text.toUtf8(), key, true).toBase64());
}

QString EncryptUtil::aesDecode(const QString &text, const QString &key)
{
    // Without this option Qt would skip invalid characters and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EncryptError("AES ciphertext is not valid base64");
    const QByteArray &cipher = *decoded;
    // Padding makes even an empty text one full block, so an empty ciphertext cannot come from
    // aesEncode.
    if (cipher.isEmpty() || cipher.size() % 16 != 0)
        throw EncryptError("AES ciphertext is not a whole number of blocks");
    return QString::fromUtf8(run(cipher, key, false));
}

} // namespace tamrix
