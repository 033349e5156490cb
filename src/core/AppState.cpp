/*
 * Keeps the shared state in one static object that the accessors go through. The pointer getters
 * point into that object, so a pointer must not be kept across the matching setter or reset().
 * There is no locking, so calls belong on one thread.
 */
#include "core/AppState.h"

#include "model/AppConfigData.h"
#include "model/UserModel.h"

namespace tamrix {

namespace {
struct State
{
    std::optional<AppConfigData> config;
    bool updateAvailable = false;
    std::optional<UserModel> user;
};

// Created on the first call, so code that runs during static initialisation can already use it.
State &state()
{
    static State s;
    return s;
}
} // namespace

const AppConfigData *AppState::currentConfig()
{
    return state().config ? &*state().config : nullptr;
}

void AppState::setCurrentConfig(std::optional<AppConfigData> config)
{
    state().config = std::move(config);
}

bool AppState::updateAvailable()
{
    return state().updateAvailable;
}

void AppState::setUpdateAvailable(bool available)
{
    state().updateAvailable = available;
}

const UserModel *AppState::currentUser()
{
    return state().user ? &*state().user : nullptr;
}

void AppState::setCurrentUser(std::optional<UserModel> user)
{
    state().user = std::move(user);
}

bool AppState::isSignedIn()
{
    return currentUser() && currentUser()->hasId();
}

qint64 AppState::currentUserId()
{
    return currentUser() ? currentUser()->id.value_or(0) : 0;
}

qint64 AppState::serverTimeOffset()
{
    const AppConfigData *config = currentConfig();
    return config ? config->serverTimeOffset.value_or(0) : 0;
}

void AppState::reset()
{
    // Replacing the whole object means a field added to State later is reset too.
    state() = State{};
}

} // namespace tamrix
