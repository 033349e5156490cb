/*
 * Loads the service settings from a JSON file, checks the form of the fields and holds the profile
 * in use for the process. load() reads the file and passes its text to fromJsonText(), which
 * returns either a complete profile or none, with a message about the first problem found.
 * resolvePath() picks which file to read. setCurrent() installs a profile for current() to hand
 * out; before that, current() gives a default-constructed one.
 */
#include "core/ServiceProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace tamrix {

namespace {

// setCurrent() assigns into this same object, so a reference taken from current() stays valid and
// then shows the new values.
ServiceProfile &currentProfile()
{
    static ServiceProfile profile;
    return profile;
}

// Anchoring makes the pattern cover the whole text: with "[0-9]{4}", "1234" matches but "12345"
// does not, although it contains four digits.
bool matches(const QString &text, const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))).match(text).hasMatch();
}

bool isBaseUrl(const QString &text)
{
    // Strict mode rejects malformed text, where QUrl's default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && text.endsWith(u'/');
}

// Checks that the text is a rearrangement of the base64 symbols plus padding. Both sides are
// sorted, so order drops out and equality means that each symbol occurs exactly once; a text with
// two "A" and no "B" fails.
bool isPrivateAlphabet(const QString &text)
{
    static const QString standard = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // Testing the size first keeps at(64) in range; index 64 is the padding sign after the 64
    // symbols at 0 to 63.
    if (text.size() != 65 || text.at(64) != u'=')
        return false;
    QString symbols = text.left(64);
    std::sort(symbols.begin(), symbols.end());
    QString sortedStandard = standard;
    std::sort(sortedStandard.begin(), sortedStandard.end());
    return symbols == sortedStandard;
}

} // namespace

// Works in two stages: first the JSON type and pattern of each field, then the checks a pattern
// cannot express, on the addresses, the alphabet and the CA file. The first failure ends the call
// with none, and a null `error` just drops the message.
std::optional<ServiceProfile> ServiceProfile::fromJsonText(const QByteArray &text, const QString &baseDir,
                                                           QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<ServiceProfile> {
        if (error)
            *error = message;
        return std::nullopt;
    };

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    // Covers broken JSON as well as valid JSON of another kind, such as an array.
    if (!doc.isObject())
        return fail(QStringLiteral("service profile is not a JSON object (%1)").arg(parseError.errorString()));
    const QJsonObject o = doc.object();

    // Empty means no failure so far. Once it is set, the two readers below return at once, so a
    // later field cannot overwrite the first problem.
    QString problemField;
    QString problem;
    // Reads one required text. With a null pattern any text passes, even an empty one, but the key
    // must still be there.
    auto text_ = [&](const char *key, const char *pattern, const QString &what) -> QString {
        if (!problemField.isEmpty())
            return {};
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString()) {
            problemField = QLatin1String(key);
            // A missing key reads as undefined, while a JSON null is a value of the wrong type and
            // gets the second message.
            problem = v.isUndefined() ? QStringLiteral("is missing") : QStringLiteral("must be a text");
            return {};
        }
        const QString s = v.toString();
        if (pattern && !matches(s, pattern)) {
            problemField = QLatin1String(key);
            problem = QStringLiteral("must be ") + what;
        }
        return s;
    };
    // Reads an array of fixed length in which each position has its own pattern.
    auto texts = [&](const char *key, const QList<const char *> &patterns, const QString &what) -> QStringList {
        if (!problemField.isEmpty())
            return {};
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isArray()) {
            problemField = QLatin1String(key);
            problem = v.isUndefined() ? QStringLiteral("is missing") : QStringLiteral("must be an array");
            return {};
        }
        const QJsonArray a = v.toArray();
        QStringList out;
        // A wrong length skips the loop, which also keeps patterns.at(i) in range. Three texts
        // where four are expected fail here without being looked at.
        bool ok = a.size() == patterns.size();
        for (qsizetype i = 0; ok && i < a.size(); ++i) {
            ok = a.at(i).isString() && matches(a.at(i).toString(), patterns.at(i));
            out << a.at(i).toString();
        }
        if (!ok) {
            problemField = QLatin1String(key);
            problem = QStringLiteral("must be ") + what;
        }
        return out;
    };

    ServiceProfile p;
    // The order of these reads decides which field is reported when several are wrong. Fields read
    // without a pattern are checked after this block.
    p.apiBaseUrl = text_("api_base_url", nullptr, {});
    p.staticBaseUrl = text_("static_base_url", nullptr, {});
    p.reportBaseUrl = text_("report_base_url", nullptr, {});
    p.caFile = text_("ca_file", nullptr, {});
    p.scrambleKey = text_("scramble_key", "[0-9a-f]{32}", QStringLiteral("32 lowercase hexadecimal digits"));
    p.emptySentinels = texts("empty_sentinels", {"[A-Za-z0-9+/=]{4}", "[A-Za-z0-9+/=]{8}"},
                             QStringLiteral("two base64 texts of 4 and 8 characters"));
    p.apiAppId = text_("api_app_id", "[0-9]{4}", QStringLiteral("4 decimal digits"));
    // The order of the parts matters, since each position has its own length: 6 + 9 + 9 + 8 = 32
    // digits in all.
    p.apiAppKeyParts = texts("api_app_key_parts", {"[0-9a-f]{6}", "[0-9a-f]{9}", "[0-9a-f]{9}", "[0-9a-f]{8}"},
                             QStringLiteral("four lowercase hexadecimal texts of 6, 9, 9 and 8 digits"));
    p.reportAppId = text_("report_app_id", "[0-9]{8}", QStringLiteral("8 decimal digits"));
    p.reportSecret = text_("report_secret", "[0-9A-F]{32}", QStringLiteral("32 uppercase hexadecimal digits"));
    p.base64Alphabet = text_("base64_alphabet", nullptr, {});
    p.captchaSerialId = text_("captcha_serial_id", "[0-9a-z]{13}", QStringLiteral("13 digits or small letters"));
    // The readers can only record a problem, not leave this function, so it is tested here before
    // any value is used further.
    if (!problemField.isEmpty())
        return fail(QStringLiteral("service profile: \"%1\" %2").arg(problemField, problem));

    const std::pair<const char *, QString> urls[] = {
        {"api_base_url", p.apiBaseUrl}, {"static_base_url", p.staticBaseUrl}, {"report_base_url", p.reportBaseUrl}};
    for (const auto &[key, value] : urls) {
        if (!isBaseUrl(value))
            return fail(QStringLiteral("service profile: \"%1\" must be an https address ending in \"/\"")
                            .arg(QLatin1String(key)));
    }
    if (!isPrivateAlphabet(p.base64Alphabet))
        return fail(QStringLiteral("service profile: \"base64_alphabet\" must be the 64 base64 symbols in an order "
                                   "of its own followed by \"=\""));
    // An empty text means no CA file and skips both checks. A relative name is resolved against
    // baseDir, not the working directory: "ca.pem" with "/etc/tamrix" becomes
    // "/etc/tamrix/ca.pem".
    if (!p.caFile.isEmpty()) {
        if (QFileInfo(p.caFile).isRelative())
            p.caFile = QDir(baseDir).absoluteFilePath(p.caFile);
        if (!QFileInfo(p.caFile).isReadable())
            return fail(
                QStringLiteral("service profile: \"ca_file\" names a file that cannot be read: %1").arg(p.caFile));
    }
    return p;
}

std::optional<ServiceProfile> ServiceProfile::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("service profile: cannot read %1 (%2)").arg(path, file.errorString());
        return std::nullopt;
    }
    // The profile's own folder is the base, so a relative "ca_file" is looked up beside the
    // profile wherever the program was started.
    return fromJsonText(file.readAll(), QFileInfo(path).absolutePath(), error);
}

QString ServiceProfile::defaultServiceDataDir()
{
    // Only composes the path; the folder is not created here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tamrix-devservice");
}

QString ServiceProfile::resolvePath(const QString &given)
{
    // The given path wins, then TAMRIX_PROFILE, then the default. A variable set to an empty text
    // counts as unset. Whether the file exists is not tested here; load() reports a file it cannot
    // open.
    if (!given.isEmpty())
        return given;
    const QString fromEnv = qEnvironmentVariable("TAMRIX_PROFILE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return defaultServiceDataDir() + QStringLiteral("/profile.json");
}

const ServiceProfile &ServiceProfile::current()
{
    return currentProfile();
}

void ServiceProfile::setCurrent(const ServiceProfile &profile)
{
    currentProfile() = profile;
}

} // namespace tamrix
