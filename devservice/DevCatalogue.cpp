#include "DevCatalogue.h"

#include "DevService.h"

namespace tamrix::dev {

// Placeholder until the seed catalogue lands: one title with three episodes.
DevCatalogue::DevCatalogue(DevService &service)
    : m_service(service)
{
}

QString DevCatalogue::load()
{
    return {};
}

bool DevCatalogue::hasMovie(qint64 id) const
{
    return id == 1;
}

int DevCatalogue::episodeCount(qint64 id) const
{
    return id == 1 ? 3 : 0;
}

QJsonObject DevCatalogue::movieCard(qint64 id) const
{
    if (id != 1)
        return {};
    return {{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("سىناق")}};
}

QJsonObject DevCatalogue::actorCard(qint64) const
{
    return {};
}

QJsonObject DevCatalogue::studioCard(qint64) const
{
    return {};
}

void registerCatalogueApi(DevService &)
{
}

} // namespace tamrix::dev
