// The front end's answers to the application spine: the worlds on offer, the character check,
// the chosen persistent world and the user profile. Free functions over the client game's state;
// main thread only.
#pragma once

#include <string>
#include <vector>

// One world the front end offers.
struct WorldNameRecord
{
    std::string name;
};

// The worlds the front end offers, in its order.
std::vector<WorldNameRecord> getWorldNames();
// The local player's name, "" when none.
std::string getLocalPlayerName();
// Checks PlayerClass and every HybridTree choice against the definitions (sets LastError otherwise).
bool verifyClass();
// The user profile: whether one is loaded, and writing it.
bool isUserProfileLoaded();
void saveUserProfile();
// The persistent world chosen in the front end: "" and 0 when none.
std::string getChosenPersistentWorldName();
int getChosenPersistentWorldDifficulty();
