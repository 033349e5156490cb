#pragma once

#include <QJsonObject>
#include <QString>

namespace tamrix::dev {

class DevService;

// The seed catalogue (titles, episodes, collections, actors, studios, feeds), held in
// memory: it is read-only while the service runs.
class DevCatalogue
{
public:
    explicit DevCatalogue(DevService &service);

    // Reads the seed and adds the synthetic titles. The empty text or why it failed.
    QString load();

    [[nodiscard]] bool hasMovie(qint64 id) const;
    [[nodiscard]] int episodeCount(qint64 id) const;
    // A title, actor or studio as list records show it; empty when unknown.
    [[nodiscard]] QJsonObject movieCard(qint64 id) const;
    [[nodiscard]] QJsonObject actorCard(qint64 id) const;
    [[nodiscard]] QJsonObject studioCard(qint64 id) const;

private:
    DevService &m_service;
};

} // namespace tamrix::dev
