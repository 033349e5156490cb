/*
 * Works out whether the token changes, then makes the new user current and stores the token.
 */
#include "core/UserModelChangeEvent.h"

#include "core/AppState.h"
#include "core/UtileStore.h"

namespace tamrix {

UserModelChangeEvent::UserModelChangeEvent(std::optional<UserModel> newUser) : user(std::move(newUser))
{
    // Taken before setCurrentUser, because the comparison needs the outgoing user.
    const UserModel *previous = AppState::currentUser();
    const std::optional<QString> newToken = user ? user->token : std::nullopt;
    // A first user counts as a change even without a token, where comparing none with none would
    // say no.
    if (!previous && user)
        refresh = true;
    else
        refresh = (previous ? previous->token : std::nullopt) != newToken;
    AppState::setCurrentUser(user);
    Utile::setToken(newToken);
}

} // namespace tamrix
