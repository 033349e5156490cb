/*
 * Thin access to two stored values: the sign-in token, passed through to TokenStore, and the
 * subtitle style, kept as text in the local settings.
 */
#include "core/UtileStore.h"

#include "core/LocalStore.h"
#include "core/TokenStore.h"

#include <QSettings>

namespace tamrix::Utile {

namespace {
const QString kSubtitle = QStringLiteral("subtitle_setting_data");
}

QString getToken()
{
    return TokenStore::token().value_or(QString());
}

void setToken(const std::optional<QString> &token)
{
    TokenStore::setToken(token);
}

SubTitleStyle getSubtitleSetting()
{
    const QVariant v = LocalStore::settings().value(kSubtitle);
    // Nothing stored yet gives the defaults, as does stored text that fromStoredText cannot read.
    if (!v.isValid())
        return {};
    return SubTitleStyle::fromStoredText(v.toString().toUtf8()).value_or(SubTitleStyle{});
}

void setSubtitleSetting(const SubTitleStyle &style)
{
    LocalStore::settings().setValue(kSubtitle, QString::fromUtf8(style.toStoredText()));
}

} // namespace tamrix::Utile
