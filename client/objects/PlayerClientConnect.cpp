// The character going up with Connect: a saved character with its state (what belongs to one
// world only when it comes back to that world), or a new one with the front end's choices; and the
// challenge modes of the player's flags with the text that lists them.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/objects/EntityClient.h"
#include "core/BitStream.h"
#include "core/DatabaseEntry.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "graphics/render/RendererServices.h"
#include "model/ConnectCharacterRecord.h"
#include "model/PlayerInventoryLayout.h"

namespace
{
// The challenge modes in the order the character options list them: the flag, the user variable a
// new character's choice is read from (in the order of the upload, see below) and the token.
struct ChallengeRow
{
    int32_t flag;
    const char* token;
};
constexpr ChallengeRow challengeRows[] = {
    {PlayerFlag::Hardcore, "HardcoreMode"},         {PlayerFlag::SemiHardcore, "SemiHardcoreMode"},
    {PlayerFlag::Loner, "LonerChallengeMode"},      {PlayerFlag::Cursed, "CursedMode"},
    {PlayerFlag::Ego, "EgoMode"},                   {PlayerFlag::Unlucky, "UnluckyMode"},
    {PlayerFlag::Poverty, "PovertyMode"},           {PlayerFlag::BareBones, "BareBonesMode"},
    {PlayerFlag::NoLife, "NoLifeMode"},             {PlayerFlag::HonourableDeath, "HonorableDeathMode"},
    {PlayerFlag::Fragile, "FragileMode"},           {PlayerFlag::Clumsy, "ClumsyMode"},
    {PlayerFlag::Lost, "LostMode"},                 {PlayerFlag::PrimaDonna, "PrimaDonnaMode"},
    {PlayerFlag::OnlyHope, "OnlyHopeMode"},         {PlayerFlag::Hunger, "HungerMode"},
};

// The user variables of a new character's 16 choices, in the order of the upload (whose flags
// ConnectCharacterRecord::challengeFlags gives).
constexpr const char* challengeVariables[ConnectCharacterRecord::ChallengeCount] = {
    "PlayerHardcore", "PlayerLoner",          "PlayerCursed",  "PlayerEgo",          "PlayerUnlucky",
    "PlayerPoverty",  "PlayerBareBones",      "PlayerNoLife",  "PlayerHonorableDeath", "PlayerFragile",
    "PlayerClumsy",   "PlayerLost",           "PlayerSemiHardcore", "PlayerPrimaDonna", "PlayerOnlyHope",
    "PlayerHunger"};

std::string variableText(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
}

bool setting(bool GameSettings::* flag)
{
    return g_gameSettings && g_gameSettings->*flag;
}

// The skill tree a user variable names; -1 for none.
int32_t treeIndexOf(const char* variable)
{
    const std::string treeName = variableText(variable);
    return g_gameSettings && !treeName.empty() ? g_gameSettings->findSkillTreeIndex(treeName) : -1;
}

}

void PlayerClient::appendCharacterOptions(std::string& out, bool longForm) const
{
    std::string list;
    for (const ChallengeRow& row : challengeRows)
    {
        if (!isPlayerFlagSet(row.flag))
            continue;
        if (longForm)
            list += std::string("$$") + row.token + "$$\n";
        else
            list += std::string(" $$") + row.token + "Abbrev$$";
    }
    if (list.empty())
        return;
    if (list.front() == ' ')
        list.erase(0, 1);
    out += longForm ? "$$CharacterOptions$$:\n" : "$$CharacterOptions$$ - ";
    out += list;
}

void PlayerClient::writeConnectData(BitStream& stream, int32_t worldSizeId, uint32_t seed, uint32_t secondSeed)
{
    if (!knownGates[0]->isBuilt())
    {
        knownGates[0]->build();
        knownGates[1]->build();
    }
    ConnectCharacterRecord record;
    record.hasState = loadedCharacter;
    record.characterId = characterId;
    record.inventory = inventory.get();
    const bool withBonuses = setting(&GameSettings::useNewCharSkillBonuses);
    const bool carryGates = setting(&GameSettings::carryGatesToNextWorld);
    if (!loadedCharacter)
    {
        // The new character's starting inventory: empty, its groups of a player's sizes, which
        // the server gives its player (it has the starting items put there).
        PlayerInventoryLayout::sizeGroups(*inventory, g_gameSettings);
        const bool fakeGame = g_gameClient && (g_gameClient->backgroundGame || g_gameClient->openingScreen);
        std::string className = fakeGame ? std::string("ClassFake") : variableText("PlayerClass");
        const CharacterClass* chosen = g_gameSettings ? g_gameSettings->findCharacterClass(className) : nullptr;
        const DatabaseEntry* entry = chosen ? chosen->getEntry() : nullptr;
        // A random choice draws among the player classes the profile may pick.
        if (entry && entry->getBool("RandomClass") && g_gameClient)
            if (const DatabaseEntry* drawn = g_gameClient->pickRandomPlayerClass())
            {
                entry = drawn;
                className = entry->name();
            }
        const std::string classPlayerName = entry ? entry->getString("PlayerName") : std::string();
        record.name = !classPlayerName.empty() ? classPlayerName : variableText("PlayerName");
        record.skillTree1 = treeIndexOf("HybridTree1");
        record.skillTree2 = treeIndexOf("HybridTree2");
        record.classIndex = g_gameSettings ? g_gameSettings->getClassIndexByName(className) : 0;
        if (withBonuses)
            if (const UserProfile* profile = g_gameClient ? g_gameClient->getProfile() : nullptr)
                for (int32_t stat = CharacterStat::Skill1; stat <= CharacterStat::Skill60; ++stat)
                    if (const int32_t rank = profile->getValue(stat); rank > 0)
                        record.bonuses.emplace_back(stat, rank);
        for (size_t i = 0; i < record.challenges.size(); ++i)
            record.challenges[i] = g_userVarSystem && g_userVarSystem->getInt(challengeVariables[i]) != 0;
        record.write(stream, withBonuses, carryGates);
        return;
    }

    const bool sameWorld = worldIdentity[0] == worldSizeId && static_cast<uint32_t>(worldIdentity[1]) == seed &&
                           static_cast<uint32_t>(worldIdentity[2]) == secondSeed;
    const EntityClient* mirror = getEntityMirror();
    record.name = name;
    record.maxHealth = mirror ? mirror->getMaxHealth() : maxHealth;
    record.health = mirror ? mirror->getHealth() : health;
    record.skillTree1 = stats.get(CharacterStat::SkillTree1);
    record.skillTree2 = stats.get(CharacterStat::SkillTree2);
    record.classIndex = stats.get(CharacterStat::Class);
    record.hullIndex = stats.get(CharacterStat::Hull);
    for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
        record.stats.set(stat, stats.get(stat));
    record.funStats.copyFrom(funStats);
    for (size_t slot = 0; slot < quests.size(); ++slot)
    {
        // Quests belong to their world.
        if (!sameWorld)
        {
            quests[slot]->clear();
            questSlots[slot] = -1;
        }
        record.quests[slot] = quests[slot].get();
    }
    record.flags.resize(playerFlags.size());
    for (size_t flag = 0; flag < playerFlags.size(); ++flag)
        record.flags[flag] = playerFlags.test(flag);
    record.gatesPresent = sameWorld;
    record.playerGate = storedPositions[0];
    record.raidGate = storedPositions[1];
    record.levelBits = discoveredLevels;
    record.worldSizeId = worldIdentity[0];
    record.firstSeed = static_cast<uint32_t>(worldIdentity[1]);
    record.secondSeed = static_cast<uint32_t>(worldIdentity[2]);
    record.sameWorld = sameWorld;
    if (sameWorld)
    {
        // The live tables take what the character file kept.
        knownGates[0]->mergeFrom(*knownGates[2]);
        knownGates[1]->mergeFrom(*knownGates[3]);
        record.knownGates = knownGates[0].get();
        record.recruits = partyRecruitIndices;
    }
    else if (carryGates)
        knownGates[1]->mergeFrom(*knownGates[3]);
    record.knownGatesByName = knownGates[1].get();
    const bool positionSet = !(position.zone == 0 && position.x == 0.0f && position.y == 0.0f);
    record.positionPresent = positionSet && position.zone != -1 && sameWorld;
    record.position = position;
    record.write(stream, withBonuses, carryGates);
    uploadedToOtherWorld = !sameWorld;
}

void PlayerClient::afterConnectWrite()
{
    if (uploadedToOtherWorld)
    {
        // The character starts over in the new world: its gates, messages and way points go.
        knownGates[0]->clear();
        knownGates[0]->build();
        if (g_rendererServices)
            g_rendererServices->clearTextEventLog();
        wayPoints.clear();
        uploadedToOtherWorld = false;
    }
    captureWorldIdentity();
}
