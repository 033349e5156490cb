#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tamrix {

// Where the service lives and the values the client shares with it (keys, secrets,
// alphabets). Read from one JSON file at start; nothing of this is compiled in.
class ServiceProfile
{
public:
    QString apiBaseUrl;         // https, ends in "/"
    QString staticBaseUrl;      // https, ends in "/"
    QString reportBaseUrl;      // https, ends in "/"
    QString caFile;             // extra CA certificate to trust; may be empty
    QString scrambleKey;        // 32 lowercase hex digits
    QStringList emptySentinels; // two base64 texts: 4 and 8 characters
    QString apiAppId;           // 4 decimal digits
    QStringList apiAppKeyParts; // 6, 9, 9 and 8 lowercase hex digits
    QString reportAppId;        // 8 decimal digits
    QString reportSecret;       // 32 uppercase hex digits
    QString base64Alphabet;     // 64 symbols of its own order, then "="
    QString captchaSerialId;    // 13 digits or small letters

    // The API application key is joined from its fragments only when needed.
    [[nodiscard]] QString apiAppKey() const { return apiAppKeyParts.join(QString()); }

    // Reads and checks a profile. On failure returns nothing and sets `error` to one
    // line naming the field that is missing or malformed.
    static std::optional<ServiceProfile> fromJsonText(const QByteArray &text, const QString &baseDir, QString *error);
    static std::optional<ServiceProfile> load(const QString &path, QString *error);

    // The profile file to use: the given path, else $TAMRIX_PROFILE, else the one the
    // local reference service writes into its default data directory.
    static QString resolvePath(const QString &given);
    static QString defaultServiceDataDir();

    // The profile of this process. Set once at start (and by tests).
    static const ServiceProfile &current();
    static void setCurrent(const ServiceProfile &profile);
};

} // namespace tamrix
