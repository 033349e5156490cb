/*
 * Checks that building a UserModelChangeEvent carries out the change itself: it sets the current
 * user, stores that user's token and works out the refresh flag from the state before. AppState
 * and the stored token are shared by the whole process, so each test first sets the state it
 * starts from. The token store is switched to its file before the local store is initialised. The
 * last two tests look at AppState alone, at what counts as signed in and where the server time
 * offset comes from.
 */
#include "core/AppState.h"
#include "core/LocalStore.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "model/AppConfigData.h"
#include "support/OwnFolders.h"

#include <QtTest>

using namespace tamrix;

namespace {
// Returns an optional so that a user and "nobody" fit the same table column. Either part may be
// missing, and a missing token is not the same as a missing user.
std::optional<UserModel> user(std::optional<qint64> id, std::optional<QString> token)
{
    UserModel u;
    u.id = id;
    u.token = std::move(token);
    return u;
}
} // namespace

// Lets the test table store this type in its columns. The macro has to stand outside any namespace
// and before the first use of the type.
Q_DECLARE_METATYPE(std::optional<tamrix::UserModel>)

class TestUserModelChangeEvent : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        (void)tamrix::test::ownFolders();
        // Must be set before the store is used, so that the tokens written here go to the file and
        // not to the keychain.
        qputenv("TAMRIX_TOKEN_STORE", "file");
        LocalStore::initialize();
    }

    void refreshFlagAndStoredToken_data()
    {
        QTest::addColumn<std::optional<UserModel>>("previous");
        QTest::addColumn<std::optional<UserModel>>("next");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<QString>("storedToken");

        const auto none = std::optional<UserModel>();
        QTest::newRow("sign-in from nobody") << none << user(1, QStringLiteral("a")) << true << "a";
        QTest::newRow("sign-out") << user(1, QStringLiteral("a")) << none << true << "";
        QTest::newRow("same token again")
            << user(1, QStringLiteral("a")) << user(1, QStringLiteral("a")) << false << "a";
        QTest::newRow("other token") << user(1, QStringLiteral("a")) << user(2, QStringLiteral("b")) << true << "b";
        QTest::newRow("nobody stays nobody") << none << none << false << "";
        // There is still a user afterwards, but the old token "a" must not outlive the change.
        QTest::newRow("user without token clears the token")
            << user(1, QStringLiteral("a")) << user(1, std::nullopt) << true << "";
        // The id goes from 1 to 2 and still there is no refresh: between two users only the tokens
        // are compared.
        QTest::newRow("both without token") << user(1, std::nullopt) << user(2, std::nullopt) << false << "";
        // Neither side has a token, yet this is a refresh, because going from nobody to a user
        // counts by itself.
        QTest::newRow("from nobody to a user without token") << none << user(3, std::nullopt) << true << "";
    }

    void refreshFlagAndStoredToken()
    {
        QFETCH(std::optional<UserModel>, previous);
        QFETCH(std::optional<UserModel>, next);
        QFETCH(bool, refresh);
        QFETCH(QString, storedToken);

        // User and token are set directly, without an event, so that the event built below finds a
        // matching earlier state.
        AppState::setCurrentUser(previous);
        Utile::setToken(previous ? previous->token : std::nullopt);

        // The constructor does all the work; the checks after it read the flag and the shared
        // state it left behind.
        const UserModelChangeEvent event(next);
        QCOMPARE(event.refresh, refresh);
        // Nobody is a null pointer. This check comes first so that the pointer is followed below
        // only when a user is there.
        QCOMPARE(AppState::currentUser() != nullptr, next.has_value());
        if (next)
            QCOMPARE(*AppState::currentUser(), *next);
        QCOMPARE(Utile::getToken(), storedToken);
    }

    void signedInNeedsAnId()
    {
        // A token without an id is not a sign-in, and the id then reads as 0.
        AppState::setCurrentUser(user(std::nullopt, QStringLiteral("t")));
        QVERIFY(!AppState::isSignedIn());
        QCOMPARE(AppState::currentUserId(), 0);
        AppState::setCurrentUser(user(42, QStringLiteral("t")));
        QVERIFY(AppState::isSignedIn());
        QCOMPARE(AppState::currentUserId(), 42);
    }

    void serverTimeOffsetComesFromTheConfiguration()
    {
        AppState::setCurrentConfig(std::nullopt);
        QCOMPARE(AppState::serverTimeOffset(), 0);
        AppConfigData config;
        config.serverTimeOffset = -5;
        AppState::setCurrentConfig(config);
        QCOMPARE(AppState::serverTimeOffset(), -5);
        // The reset also drops the configuration, so the offset goes from -5 back to the 0 that
        // applies without one.
        AppState::reset();
        QCOMPARE(AppState::serverTimeOffset(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUserModelChangeEvent)
#include "tst_usermodelchangeevent.moc"
