#pragma once

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tamrix::dev {

class DevService;

// Accounts and what they keep (tokens, favourites, subscriptions, play positions),
// as other endpoint groups need to read them. The tables live in the service's SQLite.
class DevUserData
{
public:
    explicit DevUserData(DevService &service);

    // The account of a sign-in token, or nothing (unknown, expired, blocked or deleted).
    [[nodiscard]] std::optional<qint64> userOfToken(const QString &token) const;
    // Whether the user keeps the title, collection, actor or studio among the favourites.
    [[nodiscard]] bool isCollected(qint64 userId, qint64 contentId) const;
    // Whether the user follows the actor or studio.
    [[nodiscard]] bool isSubscribed(qint64 userId, qint64 targetId) const;

    struct PlayPosition
    {
        int setIndex = 0; // episode number, from 1
        int curSec = 0;
        int progress = 0; // percent
    };
    // Where the user last left the title, or nothing.
    [[nodiscard]] std::optional<PlayPosition> lastPlay(qint64 userId, qint64 movieId) const;

    // --- for the sign-in endpoints ---

    struct Account
    {
        qint64 id = 0;
        QString mobile;
        QString name;
        QString avatar;
        int sex = 0;
        int rule = 0;
        QString passwordMd5;                      // empty: no password set
        std::optional<QJsonObject> blockedNotice; // "title", "reason", "btn_text", "icon"
    };
    [[nodiscard]] std::optional<Account> accountByMobile(const QString &mobile) const;
    [[nodiscard]] std::optional<Account> account(qint64 id) const;
    // A new account for a phone number signing in for the first time (SMS or QR).
    std::optional<Account> createAccount(const QString &mobile);
    // A fresh sign-in token for the account; the database keeps only its digest.
    QString issueToken(qint64 userId);
    // The user record the client reads ("id", "name", "avatar", "sex", "token", "phone",
    // "rule", "mobile").
    [[nodiscard]] static QJsonObject userJson(const Account &account, const QString &token);
    // Removes the account and everything it keeps; its tokens stop working.
    bool deleteAccount(qint64 userId);

    // The picture the API server draws for a member (a path the client sends there).
    [[nodiscard]] static QString avatarPath(qint64 userId);
    // Eleven digits, as the service's phone numbers are.
    [[nodiscard]] static bool isMobile(const QString &text);
    // Random text of the given length from digits and letters (tokens, ticket ids, keys).
    [[nodiscard]] static QString randomText(int length);

    static constexpr qint64 tokenLifetimeSeconds = 30 * 24 * 3600;

private:
    static QString createTables(QSqlDatabase &db);

    DevService &m_service;
};

} // namespace tamrix::dev
