// The front end before a game starts: user profiles (FrontEndUsers.cpp), the saved characters and
// the hall of heroes (FrontEndCharacters.cpp), character creation and the player options
// (FrontEndCreation.cpp), and the new-world options, adventures and persistent worlds
// (FrontEndWorlds.cpp). The menus reach it by name: list functions, validators and console
// commands registered with the client's command set, all of them program-only and none of them
// runnable from a server's line. The spine calls the free functions first below. Free functions
// over the client game's state and the user variables; main thread only.
#pragma once

#include "core/CommandRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class CommandSystem;
class EntityBase;
class PlayerClient;
struct InfoRow;

// ---- The spine's calls ----
// One world the front end offers.
struct WorldNameRecord
{
    std::string name;
};
// Every Adventure entry in database order, then the worlds of the opening screen and of a plain
// new game ("World"), which a game may always start.
std::vector<WorldNameRecord> getWorldNames();
// The local player's name, "" when none.
std::string getLocalPlayerName();
// "verifyClass": PlayerClass names a class and every HybridTree choice a skill tree (LastError
// names the failure otherwise).
bool verifyClass();
// The current user profile: whether there is one, and saving it (Application::shutdown).
bool isUserProfileLoaded();
void saveUserProfile();
// The persistent world chosen in the front end (PersistentWorldName), and the world difficulty a
// new game takes when UseUserDifficulty is set: the current profile's, else WorldDifficultyLevel.
std::string getChosenPersistentWorldName();
int getChosenPersistentWorldDifficulty();

namespace FrontEnd
{
using List = std::vector<InfoRow>;

// The list functions and validators, registered ahead of the command set's neutral ones.
void registerListFunctions(CommandSystem& commands);
void registerVerifyFunctions(CommandSystem& commands);
// Start-up: the profile named by the user variable UserName becomes current when its file
// exists (the one way a profile becomes current).
void loadCurrentProfile();

// ---- User profiles ----
void newUser(const CommandArguments& arguments);
void loadUser(const CommandArguments& arguments);
void deleteUser(const CommandArguments& arguments);
void deleteUserSaveAdventure(const CommandArguments& arguments);
void listUsers(List& list);
bool verifyUserName();

// ---- Saved characters and the hall of heroes ----
void parseCharacter(const CommandArguments& arguments);
void updateParsedCharacter(const CommandArguments& arguments);
void deleteCharacter(const CommandArguments& arguments);
void listCharacters(List& list);
// The hero score of a character (its lines appended to text): Level, plus Xp / XpNeeded, minus
// 1, times each challenge mode's factor, in 32-bit floats.
float heroScore(const PlayerClient& player, std::string& text);
std::string hallOfHeroesText();
// The parsed character's flag bit, for a menu condition (false outside 0..82).
bool isParsedFlagSet(int32_t bit);

// ---- Character creation and player options ----
void randomPlayerName(const CommandArguments& arguments);
void randomPlayerOptions(const CommandArguments& arguments);
void updateNewCharacterClass(const CommandArguments& arguments);
void updateNewCharacterGender(const CommandArguments& arguments);
void pickRandomHybrid(const CommandArguments& arguments);
void rotateUserSlots(const CommandArguments& arguments);
bool verifyCharName();
// The entity drawing's two options: a helmet is drawn on every entity but the local player, whose
// helmet follows ui_drawPlayerHelmet; equipment is colour-coded as ui_colorCodeEquipment says.
// Both are false while their variable is not registered.
bool drawsHelmet(const EntityBase* entity);
bool colorCodesEquipment();

// ---- New-world options, adventures and persistent worlds ----
void selectBestAdventure(const CommandArguments& arguments);
void updateStory(const CommandArguments& arguments);
void playStoryVoice(const CommandArguments& arguments);
void stopStoryVoice(const CommandArguments& arguments);
void startNewWorld(const CommandArguments& arguments);
void adventureWon(const CommandArguments& arguments);
void adventureLost(const CommandArguments& arguments);
void choosePersistentWorldDefault(const CommandArguments& arguments);
void chooseWorldDifficultyLevelDefault(const CommandArguments& arguments);
// The adventure and class lists with their selections (the unlock conditions use them too).
void listAdventures(List& list, bool official, bool unofficial, bool unlockFilter);
void listClasses(List& list, bool official, bool unofficial, bool specialAllowed, bool unlockFilter);
void listPersistentWorlds(List& list);
// The two counts of the lose conditions' texts.
int32_t countAncientCovenants();
int32_t countBountyHunters();
}
