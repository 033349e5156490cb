#include "DevUserData.h"

#include "DevService.h"

namespace tamrix::dev {

// Placeholder until accounts land: nobody is signed in.
DevUserData::DevUserData(DevService &service)
    : m_service(service)
{
}

std::optional<qint64> DevUserData::userOfToken(const QString &) const
{
    return std::nullopt;
}

bool DevUserData::isCollected(qint64, qint64) const
{
    return false;
}

std::optional<DevUserData::PlayPosition> DevUserData::lastPlay(qint64, qint64) const
{
    return std::nullopt;
}

} // namespace tamrix::dev
