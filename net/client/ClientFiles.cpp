// The client's files of a character and the front end's character: loading and saving in their
// fixed order, the resume texts, and the fake player of the character-creation screens.
#include "net/ClientSystem.h"

#include "client/game/GameClient.h"
#include "client/game/GlobalStatistics.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/DatabaseEntry.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "graphics/render/RendererServices.h"
#include "ui/framework/UIServices.h"
#include "ui/widgets/MapServices.h"

namespace
{
// Without the variable system the text is empty, which callers cannot tell from a variable that is
// set to nothing.
std::string variableText(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
}

void setVariable(const std::string& name, const std::string& value)
{
    if (g_userVarSystem)
        g_userVarSystem->findOrCreate(name, value, true)->setString(value);
}

// Takes a pointer to a member, so the caller names the flag and the null test stays in one place.
// Without game settings a flag reads as false.
bool setting(bool GameSettings::* flag)
{
    return g_gameSettings && g_gameSettings->*flag;
}

// The class index of a name; 0 when no class has it.
int32_t classIndexOf(const std::string& name)
{
    return g_gameSettings ? g_gameSettings->getClassIndexByName(name) : 0;
}
}

std::unique_ptr<PlayerClient> ClientSystem::makePlayerClient() const
{
    return std::make_unique<PlayerClient>();
}

std::unique_ptr<PlayerCovenantClient> ClientSystem::makePlayerCovenant() const
{
    return std::make_unique<PlayerCovenantClient>();
}

void ClientSystem::saveClientFiles(bool withExport)
{
    // The front end's fake player and a background game must not write files over those of a real
    // character.
    if (!localPlayer || !g_gameClient || isBackgroundGame() || localPlayer->fake)
        return;
    const std::string name = localPlayer->getName();
    if (playerCovenant)
    {
        playerCovenant->saveGlobalInventory();
        playerCovenant->saveHistory(name);
    }
    // The covenant pointer is null when the game runs without covenants.
    localPlayer->saveCharacter(playerCovenant.get());
    g_gameClient->saveSharedStash();
    if (withExport)
    {
        localPlayer->exportCharacterText();
        localPlayer->logCharacterSheet();
    }
    localPlayer->saveGameLog();
    if (g_worldMapServices)
        g_worldMapServices->write(name);
    if (g_globalStatistics && setting(&GameSettings::saveGlobalStats))
        g_globalStatistics->save();
    setResumeInfo();
}

bool ClientSystem::loadClientFiles(bool resume)
{
    const std::string covenantName = variableText("CovenantName");
    const std::string playerName = variableText("PlayerName");
    // The old covenant goes even when covenants are switched off, so none is left over from an
    // earlier character.
    playerCovenant.reset();
    if (setting(&GameSettings::usingCovenants))
    {
        playerCovenant = makePlayerCovenant();
        playerCovenant->loadGlobalInventory();
        if (resume)
            playerCovenant->loadHistory(playerName);
    }
    // The assignment destroys the previous player, fake or real, and localPlayer points into the
    // owner. It has to be set again at once, before anything uses it.
    ownedLocalPlayer = makePlayerClient();
    localPlayer = ownedLocalPlayer.get();
    bool loaded = false;
    // A resume tries the file even when characters are not persistent. With both false nothing is
    // read, loaded stays false, and the character is set up as new without the camera reset.
    const bool tried = setting(&GameSettings::persistentCharacters) || resume;
    if (tried)
        loaded = localPlayer->loadCharacter(playerName, playerCovenant.get(), resume, true);
    // A character that could not be loaded starts as a new one: the camera forgets where the
    // last character was seen.
    if (tried && !loaded && g_rendererServices)
        g_rendererServices->resetCamera();
    if (!loaded && resume)
    {
        // No character file beside the saved world: the world resumes with the character its
        // own save knows.
        localPlayer->setUpNewCharacter(playerName);
    }
    else if (!loaded)
    {
        // A new character: the front end's name and covenant, no saved world to resume, and no
        // messages of an earlier character.
        localPlayer->setUpNewCharacter(playerName);
        if (g_rendererServices)
            g_rendererServices->clearTextEventLog();
        // Only a new character takes the covenant name from the front end. For a loaded one, the
        // covenant was handed to loadCharacter instead.
        if (playerCovenant)
            playerCovenant->name = covenantName;
    }
    // A missing stash file is an empty stash: read, as far as the guard of the player data goes,
    // once its reader ran.
    if (g_gameClient)
        g_gameClient->loadSharedStash();
    // Told after the player, the covenant and the stash are in place, because the player object
    // the interface knew has been replaced.
    if (g_uiServices)
        g_uiServices->notifyPlayerChanged(false);
    // A resume ends here, so continuing a saved world never counts as abandoning it below.
    if (resume)
    {
        if (g_worldMapServices)
            g_worldMapServices->read(playerName);
        return true;
    }
    if (loaded && g_userVarSystem && g_userVarSystem->getInt("WorldAvailableToLoad") != 0)
    {
        // A saved world of this character is given up for a new one.
        localPlayer->addFunStat(CharacterFunStat::GamesAbandoned, 1);
        // The debt is set, not added to: with 500 needed and an old debt of 120 it becomes 500,
        // not 620. Giving up several worlds in a row therefore does not pile it up.
        if (localPlayer->isHardcoreMode() || localPlayer->isSemiHardcore() ||
            setting(&GameSettings::abandonXpPenalty))
            localPlayer->setStat(CharacterStat::XpDebt, localPlayer->getStat(CharacterStat::XpNeeded));
    }
    return true;
}

void ClientSystem::setResumeInfo()
{
    // The name comes from the variable and is written even without a local player; the info text
    // then keeps its former value.
    setVariable("resumeGameChar", variableText("PlayerName"));
    if (!localPlayer)
        return;
    // Without settings or a matching class the class name stays empty, and the line still shows
    // the level.
    const CharacterClass* characterClass =
        g_gameSettings ? g_gameSettings->getCharacterClass(localPlayer->getStat(CharacterStat::Class)) : nullptr;
    const std::string className = characterClass ? characterClass->getDisplayName(
                                                       nullptr, localPlayer->skillTree1, localPlayer->skillTree2)
                                                 : std::string();
    std::string info =
        formatString("$$NextLine$$  $$level$$ %d %s", localPlayer->getStat(CharacterStat::Level), className.c_str());
    const std::string modes = localPlayer->getChallengeModesText();
    if (!modes.empty())
        info += "$$NextLine$$  " + modes;
    // The test of the maximum keeps a character whose stats are not filled in yet, with 0 of 0
    // health, from counting as dead.
    const bool dead = localPlayer->getStat(CharacterStat::MaxHealth) > 0 && localPlayer->getHealth() < 1;
    if ((localPlayer->isHardcoreMode() || localPlayer->isSemiHardcore()) && dead)
        info += " (^c001$$Dead$$^c145)";
    setVariable("resumeGameCharInfo", info);
}

void ClientSystem::clearResumeInfo()
{
    setVariable("resumeGameChar", "");
    setVariable("resumeGameCharInfo", "");
}

// Null for a real character as well as for none, so callers that go through it cannot change or
// delete a real one.
PlayerClient* ClientSystem::fakePlayer() const
{
    return localPlayer && localPlayer->fake ? localPlayer : nullptr;
}

void ClientSystem::buildFakePlayer()
{
    // An existing player, real or fake, is kept, so repeated calls do no harm.
    if (localPlayer)
        return;
    ownedLocalPlayer = makePlayerClient();
    localPlayer = ownedLocalPlayer.get();
    // This mark keeps the player out of saveClientFiles and lets deleteFakePlayer remove it.
    localPlayer->fake = true;
    localPlayer->characterClass = classIndexOf("ClassFake");
    // The skill list depends on the class, so it is rebuilt after each change of characterClass,
    // here and in the functions below.
    localPlayer->rebuildSkillList();
}

void ClientSystem::setFakePlayerClass(const std::string& className)
{
    if (!localPlayer)
        return;
    localPlayer->characterClass = classIndexOf(className);
    localPlayer->rebuildSkillList();
}

void ClientSystem::updateFakePlayer()
{
    PlayerClient* player = fakePlayer();
    const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr;
    if (!player || !profile)
        return;
    // Stats are copied by index, so the profile and the player must number them alike.
    for (int32_t stat = 0; stat < profile->userStats.size(); ++stat)
        player->setStat(stat, profile->userStats.get(stat));
}

void ClientSystem::deleteFakePlayer()
{
    if (!fakePlayer())
        return;
    // The owner is compared while localPlayer still holds the address, so the pointer is cleared
    // last.
    if (ownedLocalPlayer.get() == localPlayer)
        ownedLocalPlayer.reset();
    localPlayer = nullptr;
}

const SkillTree* ClientSystem::getChosenSkillTree() const
{
    if (!localPlayer || !g_uiServices || !g_gameSettings)
        return nullptr;
    const int32_t index = g_uiServices->getSelectedSubMenuIndex("PickSkillTree");
    const CharacterClass* characterClass = g_gameSettings->getCharacterClass(localPlayer->characterClass);
    // The menu's index counts within the trees of the player's current class: with three trees 0
    // to 2 are valid, and no selection gives null.
    if (index < 0 || !characterClass || index >= characterClass->getSkillTreeCount())
        return nullptr;
    return characterClass->getSkillTree(index, nullptr);
}

void ClientSystem::setPlayerChosenHybridTree()
{
    const SkillTree* tree = getChosenSkillTree();
    // HybridTreeChoice holds the name of another variable, and the tree's name is stored in that
    // one. If it holds "TreeA", the variable TreeA receives the name.
    const std::string variable = variableText("HybridTreeChoice");
    if (tree && !variable.empty())
        setVariable(variable, tree->getName());
}

void ClientSystem::setDefaultPlayerChosenHybridTree()
{
    // Without the menu there is nothing to choose for.
    if (!g_uiServices || !g_gameSettings || !g_uiServices->selectSubMenuOf("PickSkillTree", -1))
        return;
    // The same detour in reverse: the inner call gives the variable's name, the outer one the tree
    // name stored in it.
    const std::string wanted = variableText(variableText("HybridTreeChoice").c_str());
    // Class and menu index must change together, because getChosenSkillTree looks the index up in
    // the player's class. The guard above has already made sure of g_uiServices.
    const auto choose = [this](int32_t classIndex, const std::string& className, int32_t treeIndex) {
        if (localPlayer)
        {
            localPlayer->characterClass = classIndex;
            localPlayer->rebuildSkillList();
        }
        setVariable("FakePlayerClass", className);
        g_uiServices->selectSubMenuOf("PickSkillTree", treeIndex);
    };
    const int32_t classCount = static_cast<int32_t>(g_gameSettings->characterClasses().size());
    for (int32_t classIndex = 0; classIndex < classCount; ++classIndex)
    {
        const CharacterClass* characterClass = g_gameSettings->getCharacterClass(classIndex);
        if (!characterClass)
            continue;
        for (int32_t tree = 0; tree < characterClass->getSkillTreeCount(); ++tree)
        {
            const SkillTree* skillTree = characterClass->getSkillTree(tree, nullptr);
            // The first match in class order wins, whatever its upper or lower case, and the
            // return leaves both loops.
            if (skillTree && equalsNoCase(skillTree->getName(), wanted))
            {
                const DatabaseEntry* entry = characterClass->getEntry();
                choose(classIndex, entry ? entry->name() : std::string(), tree);
                return;
            }
        }
    }
    // Reached when no class has a tree of the wanted name, for instance before a first choice was
    // stored.
    choose(classIndexOf("ClassWarrior"), "ClassWarrior", 0);
}
