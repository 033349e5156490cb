// Addresses and query texts the server hands out, and route strings the screens build from
// them: picture and media links, "a=1&b=2" texts, and the routes' query values.
#include "core/RouteLogic.h"
#include "core/ServiceProfile.h"
#include "core/UtileLinks.h"
#include "model/UtileStrToMap.h"
#include "support/TestProfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        tamrix::ServiceProfile::setCurrent(tamrix::test::testProfile());
        return true;
    }();
    (void)ready;
    using namespace tamrix;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString link = Utile::getHandleSrc(text);
    // A relative path always lands on one of the profile's servers.
    if (!text.contains(QLatin1String("http")) && !link.startsWith(QLatin1String("https://")))
        __builtin_trap();
    (void)Utile::getMovieRatingUrl(text);
    (void)Utile::getMovieLableUrl(text);

    const TextMap map = Utile::strToMap(text);
    (void)map.size();

    const RouteLogic::Location location = RouteLogic::parse(text);
    (void)RouteLogic::queryInt(location, QStringLiteral("id"), -1);
    (void)RouteLogic::routeArguments(text);
    (void)RouteLogic::movieDetailReplacesTop(location.path);
    (void)RouteLogic::initialRoute(text);
    return 0;
}
