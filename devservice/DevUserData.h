#pragma once

#include <QString>

#include <optional>

namespace tamrix::dev {

class DevService;

// Accounts and what they keep (tokens, favourites, subscriptions, play positions),
// as other endpoint groups need to read them.
class DevUserData
{
public:
    explicit DevUserData(DevService &service);

    // The account of a sign-in token, or nothing.
    [[nodiscard]] std::optional<qint64> userOfToken(const QString &token) const;
    // Whether the user keeps the title, collection, actor or studio among the favourites.
    [[nodiscard]] bool isCollected(qint64 userId, qint64 contentId) const;

    struct PlayPosition
    {
        int setIndex = 0; // episode number, from 1
        int curSec = 0;
        int progress = 0; // percent
    };
    // Where the user last left the title, or nothing.
    [[nodiscard]] std::optional<PlayPosition> lastPlay(qint64 userId, qint64 movieId) const;

private:
    DevService &m_service;
};

} // namespace tamrix::dev
