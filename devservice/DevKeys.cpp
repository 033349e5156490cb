/*
 * Draws the random values that the service and its clients must agree on, plus the secret for the
 * test hooks, and keeps both in the data directory so that later starts reuse them. Each loader
 * takes one of two ways: an existing file is read and checked, a missing one is drawn, written and
 * returned. A file that cannot be read or fails its check is reported through `error` and left
 * alone, since replacing it would silently change keys that clients may already hold.
 */
#include "DevKeys.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cctype>

namespace tamrix::dev {

namespace {

// Picks each character on its own with the system generator, so repeats are possible. bounded(n)
// gives 0 to n - 1, so `symbols` must not be empty.
QString randomFrom(const QString &symbols, int length)
{
    QString out;
    for (int i = 0; i < length; ++i)
        out += symbols.at(QRandomGenerator::system()->bounded(int(symbols.size())));
    return out;
}

const QString kHex = QStringLiteral("0123456789abcdef");
const QString kDigits = QStringLiteral("0123456789");

} // namespace

ServiceProfile DevKeys::generate()
{
    ServiceProfile p;
    // The lengths drawn here must match what loadOrCreate() accepts: 32 characters for this key,
    // 65 for the alphabet and 4 key parts. Change one side alone and the next start refuses its
    // own file.
    p.scrambleKey = randomFrom(kHex, 32);
    // base64 of "[]" and of "null": what an empty answer looks like on the real service.
    p.emptySentinels = {QStringLiteral("W10="), QStringLiteral("bnVsbA==")};
    // The first digit comes from 1 to 9, so the four-digit id never starts with a zero; the
    // eight-digit report id below is built the same way.
    p.apiAppId = randomFrom(QStringLiteral("123456789"), 1) + randomFrom(kDigits, 3);
    p.apiAppKeyParts = {randomFrom(kHex, 6), randomFrom(kHex, 9), randomFrom(kHex, 9), randomFrom(kHex, 8)};
    p.reportAppId = randomFrom(QStringLiteral("123456789"), 1) + randomFrom(kDigits, 7);
    p.reportSecret = randomFrom(kHex, 32).toUpper();
    QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // Only the 64 symbols are shuffled. The padding sign is appended afterwards, so it stays last,
    // at index 64, and the total is 65.
    std::shuffle(alphabet.begin(), alphabet.end(), *QRandomGenerator::system());
    p.base64Alphabet = alphabet + QLatin1Char('=');
    p.captchaSerialId = randomFrom(kDigits + QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 13);
    return p;
}

std::optional<ServiceProfile> DevKeys::loadOrCreate(const QString &dataDir, QString *error)
{
    const QString path = dataDir + QStringLiteral("/keys.json");
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return std::nullopt;
        }
        // Text that is not a JSON object gives an empty object here, so every field comes out
        // empty and the size check below reports the damage; no separate parse error is needed.
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        ServiceProfile p;
        p.scrambleKey = o.value(QLatin1String("scramble_key")).toString();
        for (const auto &v : o.value(QLatin1String("empty_sentinels")).toArray())
            p.emptySentinels << v.toString();
        p.apiAppId = o.value(QLatin1String("api_app_id")).toString();
        for (const auto &v : o.value(QLatin1String("api_app_key_parts")).toArray())
            p.apiAppKeyParts << v.toString();
        p.reportAppId = o.value(QLatin1String("report_app_id")).toString();
        p.reportSecret = o.value(QLatin1String("report_secret")).toString();
        p.base64Alphabet = o.value(QLatin1String("base64_alphabet")).toString();
        p.captchaSerialId = o.value(QLatin1String("captcha_serial_id")).toString();
        if (p.scrambleKey.size() != 32 || p.base64Alphabet.size() != 65 || p.apiAppKeyParts.size() != 4) {
            *error = QStringLiteral("%1 is damaged; delete it to draw new keys").arg(path);
            return std::nullopt;
        }
        return p;
    }
    const ServiceProfile p = generate();
    const QJsonObject o{{QStringLiteral("scramble_key"), p.scrambleKey},
                        {QStringLiteral("empty_sentinels"), QJsonArray::fromStringList(p.emptySentinels)},
                        {QStringLiteral("api_app_id"), p.apiAppId},
                        {QStringLiteral("api_app_key_parts"), QJsonArray::fromStringList(p.apiAppKeyParts)},
                        {QStringLiteral("report_app_id"), p.reportAppId},
                        {QStringLiteral("report_secret"), p.reportSecret},
                        {QStringLiteral("base64_alphabet"), p.base64Alphabet},
                        {QStringLiteral("captcha_serial_id"), p.captchaSerialId}};
    // QSaveFile writes to a temporary file and renames it on commit(), so an interrupted first
    // start leaves no half-written keys.json to be taken for a damaged one.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return std::nullopt;
    }
    // Set after open(), when the temporary file exists, and before the write, so the keys do not
    // spend time in a file with wider permissions.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(QJsonDocument(o).toJson());
    // An earlier failed write also surfaces here, which is why write() itself is not checked.
    if (!out.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return std::nullopt;
    }
    return p;
}

std::optional<QByteArray> DevKeys::loadOrCreateHookSecret(const QString &dataDir, QString *error)
{
    const QString path = dataDir + QLatin1Char('/') + QLatin1String(hookSecretFile);
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return std::nullopt;
        }
        // Trimming removes the newline that is written after the secret below, which would
        // otherwise fail the hex test.
        const QByteArray secret = file.readAll().trimmed();
        // The cast matters: isxdigit() is undefined for negative values, which a plain char can
        // hold. An empty secret passes this test, and the length check then refuses it.
        const bool hex = std::all_of(secret.cbegin(), secret.cend(), [](char c) { return std::isxdigit(uchar(c)); });
        if (secret.size() < 32 || !hex) {
            *error = QStringLiteral("%1 is damaged; delete it to draw a new secret").arg(path);
            return std::nullopt;
        }
        return secret;
    }
    // 64 hex digits, 256 random bits. The check above asks for 32 or more, so a shorter secret put
    // there by hand is accepted too.
    const QByteArray secret = randomFrom(kHex, 64).toLatin1();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return std::nullopt;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(secret + '\n');
    if (!out.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return std::nullopt;
    }
    return secret;
}

} // namespace tamrix::dev
