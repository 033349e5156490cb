/*
 * Forwards QML calls to the C++ Utile helpers without keeping state; strToMap also copies its
 * result into a QVariantMap, the form that QML can read as an object.
 */
#include "UtileBridge.h"

#include "core/UtileLinks.h"
#include "model/UtileStrToMap.h"

namespace tamrix {

QString UtileBridge::getHandleSrc(const QString &src)
{
    return Utile::getHandleSrc(src);
}

QString UtileBridge::getMovieRatingUrl(const QString &key)
{
    return Utile::getMovieRatingUrl(key);
}

QString UtileBridge::getMovieLableUrl(const QString &key)
{
    return Utile::getMovieLableUrl(key);
}

QVariantMap UtileBridge::strToMap(const QString &text)
{
    QVariantMap out;
    for (const auto &[key, value] : Utile::strToMap(text))
        out.insert(key, value);
    return out;
}

} // namespace tamrix
