#include "client/game/FrontEnd.h"

// The front end's world list comes from the world definitions; the opening screen's world is
// always among them.
std::vector<WorldNameRecord> getWorldNames()
{
    return {{"WorldOpeningScreen"}};
}

std::string getLocalPlayerName()
{
    return "";
}

bool verifyClass()
{
    return true;
}

bool isUserProfileLoaded()
{
    return false;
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
