/*
 * Saves the user id and the quality choice through one QSettings object that is opened on first
 * use. initialize() opens it early and then loads the token, while the getters and setters reach
 * it through settings(). An absent value is reported as none rather than as a default.
 */
#include "core/LocalStore.h"

#include "core/TokenStore.h"

#include <QSettings>

#include <memory>

namespace tamrix {

namespace {
std::unique_ptr<QSettings> &settingsPtr()
{
    static std::unique_ptr<QSettings> s;
    return s;
}

const QString kUserId = QStringLiteral("user_id");
const QString kQuality = QStringLiteral("curQualtyKey");
} // namespace

void LocalStore::initialize()
{
    (void)settings();
    TokenStore::load();
}

QSettings &LocalStore::settings()
{
    auto &s = settingsPtr();
    if (!s)
        s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("TamrixTV"),
                                        QStringLiteral("tamrix"));
    return *s;
}

std::optional<qint64> LocalStore::userId()
{
    const QVariant v = settings().value(kUserId);
    if (!v.isValid())
        return std::nullopt;
    // The INI file gives the value back as text: accept only a plain decimal integer.
    bool ok = false;
    const qint64 id = v.toString().toLongLong(&ok, 10);
    // "12" gives 12, while "12a" or a number too large for qint64 leaves ok false and gives none.
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

void LocalStore::setUserId(qint64 id)
{
    settings().setValue(kUserId, id);
}

std::optional<QString> LocalStore::curQualtyKey()
{
    const QVariant v = settings().value(kQuality);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void LocalStore::setCurQualtyKey(const QString &quality)
{
    settings().setValue(kQuality, quality);
}

void LocalStore::resetForTests()
{
    // Destroying the object writes pending changes and invalidates references obtained from
    // settings(); the next call opens a new one.
    settingsPtr().reset();
}

} // namespace tamrix
