#include "client/game/FrontEnd.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "net/ClientSystem.h"

// The front end's world list comes from the world definitions: the sector of a new game, and the
// opening screen's world, which is always among them.
std::vector<WorldNameRecord> getWorldNames()
{
    return {{"World"}, {"WorldOpeningScreen"}};
}

std::string getLocalPlayerName()
{
    const PlayerClient* local = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return local ? local->getName() : std::string();
}

bool verifyClass()
{
    return true;
}

bool isUserProfileLoaded()
{
    return g_gameClient && g_gameClient->getProfile();
}

void saveUserProfile() {}

std::string getChosenPersistentWorldName()
{
    return "";
}

int getChosenPersistentWorldDifficulty()
{
    return 0;
}
