// The local player following the server: its own block of every ServerData read through the shared
// layout and applied with the reactions the changes call for, and the party queries on what it
// stores.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "client/game/GlobalStatistics.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/BitStream.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "model/PlayerServerRecord.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

// An empty name stands for a player without a covenant, and the statistics calls in readPlayerData
// pass it on as it is.
std::string covenantNameOfPlayer()
{
    return g_clientSystem && g_clientSystem->playerCovenant ? g_clientSystem->playerCovenant->name : std::string();
}

// A quest that arrived in a slot is shown at once when its definition asks for it.
void autoShowQuest(int32_t slot)
{
    if (!g_uiServices)
        return;
    // The menu must be up before its widgets are addressed, and one that is already shown is not
    // pushed a second time.
    if (!g_uiServices->isMenuShown("Quests"))
        g_uiServices->pushMenuByName("Quests");
    // The old selection is cleared before the new one is set, so the previous quest does not stay
    // selected beside it. For slot 3 the variable becomes 3 and the widget selected is "Quest3".
    g_uiServices->runMenuCommand("Quests", "menuCommand unselectAll");
    if (g_userVarSystem)
        g_userVarSystem->findOrCreate("SelectedActiveQuest", "0", true)->setInt(slot);
    g_uiServices->setWidgetSelected("Quests", formatString("Quest%d", slot), true);
}
}

// Gives null for a number outside 0 to mirroredEntityCount - 1, which includes -1, so callers have
// to test the result.
EntityClient* PlayerClient::getEntityMirror() const
{
    if (!g_gameClient || entityNumber < 0 || entityNumber >= GameClient::mirroredEntityCount)
        return nullptr;
    return g_gameClient->getEntityClient(entityNumber);
}

void PlayerClient::setEntityNumber(int32_t number)
{
    entityNumber = number;
    // The cached mirror is looked up by entityNumber, so the number has to be stored first.
    entityMirror = static_cast<EntityBase*>(getEntityMirror());
}

// The test for -1 comes first so that a -1 standing in the party list cannot make "no entity" a
// member.
bool PlayerClient::isPartyMember(int32_t number) const
{
    return number != -1 && std::find(party.begin(), party.end(), number) != party.end();
}

void PlayerClient::captureWorldIdentity()
{
    const World* world = g_world;
    // Without a world all three parts are 0. Otherwise the size and both seeds together tell one
    // world from another.
    worldIdentity = {world ? world->getWorldSizeId() : 0, world ? static_cast<int32_t>(world->getSeed()) : 0,
                     world ? static_cast<int32_t>(world->getSecondSeed()) : 0};
    // Tables that are already built are left as they are, so calling this again does not build
    // them a second time.
    for (size_t table = 0; table < 2; ++table)
        if (!knownGates[table]->isBuilt())
            knownGates[table]->build();
}

// The block is read into a record first and applied afterwards. The order of the steps matters:
// old values are kept before they are overwritten so that changes can be noticed, and the
// statistics and the save come after the new state is in place.
bool PlayerClient::readPlayerData(BitStream& stream)
{
    const bool escapePodBefore = isPlayerFlagSet(PlayerFlag::InEscapePod);
    // The record is given the player's own inventory, quest slots and first gate table to work on,
    // while its plain fields wait in the record until they are applied below.
    PlayerServerRecord record;
    record.inventory = inventory.get();
    for (size_t slot = 0; slot < quests.size(); ++slot)
        record.quests[slot] = quests[slot].get();
    record.knownGates = knownGates[0].get();
    // After a failed read none of the record's plain fields are applied, and the caller learns of
    // it through false.
    if (!record.read(stream))
        return false;

    // This comes early because later steps reach the entity through getEntityMirror, which depends
    // on the number set here.
    setEntityNumber(record.entityNumber);
    serverModelName = record.model;
    serverAnimation = record.animation;
    serverAnimationPriority = record.animationPriority;
    animationLoopMode = record.loopMode;

    // These have to be taken before the loop below overwrites the stats, or no change could be
    // detected.
    const int32_t levelBefore = stats.get(CharacterStat::Level);
    const int32_t reputationBefore = stats.get(CharacterStat::ReputationLevel);
    const int32_t reputationPointsBefore = stats.get(CharacterStat::ReputationPoints);
    for (size_t i = 0; i < record.sheet.size(); ++i)
        stats.set(PlayerServerRecord::sheetStats[i], record.sheet[i]);
    const int32_t level = stats.get(CharacterStat::Level);
    // Going from level 0 to 1, as a fresh character does, shows no topic; going from 1 to 2 does.
    if (level != levelBefore && level > 1)
        showHelpTopic("LevelUp");
    // The hull index is one of the stats, so this must follow the loop that sets them from the
    // record.
    setHullDefinition(stats.get(CharacterStat::Hull));
    if (stats.get(CharacterStat::ReputationLevel) != reputationBefore ||
        stats.get(CharacterStat::ReputationPoints) != reputationPointsBefore)
        showHelpTopic("Reputation");

    storedPositions = {record.playerGate, record.raidGate};
    // The skill stats lie in one unbroken run: entry i of the record belongs to stat
    // FirstSkillStat + i.
    for (int32_t i = 0; i < PlayerServerRecord::SkillStatCount; ++i)
        stats.set(PlayerServerRecord::FirstSkillStat + i, record.skills[static_cast<size_t>(i)]);
    entityFlags = record.entityFlags;

    const int32_t classIndex = stats.get(CharacterStat::Class);
    // The interface is restyled on a change of class instead of at each read; the class itself is
    // set below either way.
    if (classIndex != lastClassSeen)
    {
        if (g_uiServices)
            g_uiServices->setWidgetsClass(classIndex);
        lastClassSeen = classIndex;
    }
    characterClass = classIndex;
    setClass(classIndex);

    // A save after a stash that was never read would write its groups over the stash file. The
    // guard matters only while the stash is shared; the front end's player saves nothing.
    if (g_gameSettings && g_gameSettings->useSharedStash && !fake && g_gameClient && !g_gameClient->sharedStashLoaded &&
        g_platform)
        g_platform->fatalError("Shared stash not loaded correctly, erroring out now to prevent shared stash corruption later!");

    // The name must be in place before the statistics calls below, which file their values under
    // it.
    name = record.name;
    party = record.party;

    const std::string covenantName = covenantNameOfPlayer();
    for (int32_t stat = 0; stat < PlayerServerRecord::FunStatCount; ++stat)
    {
        const int32_t value = record.funStats[static_cast<size_t>(stat)];
        // Unchanged values are skipped, so the global statistics hear of differences alone. A fake
        // player still updates its own copy but reports nothing.
        if (value == funStats.get(stat))
            continue;
        funStats.set(stat, value);
        if (g_globalStatistics && !fake)
            g_globalStatistics->setCharacterFunStat(name, covenantName, stat, value);
    }
    const int32_t kills = funStats.get(CharacterFunStat::Kills);
    const int32_t deaths = funStats.get(CharacterFunStat::Deaths);
    // This is whole-number division, so 7 kills and 2 deaths give 3. Without a death the kill
    // count itself is used, which also avoids dividing by zero.
    const int32_t killsPerDeath = deaths > 0 ? kills / deaths : kills;
    if (killsPerDeath != funStats.get(CharacterFunStat::KillsPerDeath))
    {
        funStats.set(CharacterFunStat::KillsPerDeath, killsPerDeath);
        if (g_globalStatistics && !fake)
            g_globalStatistics->setCharacterFunStat(name, covenantName, CharacterFunStat::KillsPerDeath, killsPerDeath);
    }
    statusFlags = record.statusFlags;

    for (int32_t slot = 0; slot < QuestSlotCount; ++slot)
    {
        // The slot objects are used without a null test, so they must all exist before a read. An
        // empty slot shows itself by a missing definition or a level of -1.
        const QuestBase& quest = *quests[static_cast<size_t>(slot)];
        questSlots[static_cast<size_t>(slot)] = quest.definition && quest.level != -1 ? quest.questId : -1;
        // Slots without the questRerolled mark stop here, so a quest that merely stays in its slot
        // does not bring up the topic or the menu at each read.
        if (!record.questRerolled[static_cast<size_t>(slot)] || !quest.definition)
            continue;
        showHelpTopic("DynamicWorld");
        if (quest.definition->autoShowQuest)
            autoShowQuest(slot);
    }
    // Table 0 has just been handed to the read, so the merge into table 1 has to come after it.
    knownGates[1]->mergeFrom(*knownGates[0]);

    serverTargetEntity = record.serverTarget;
    setTradeRequester(record.tradeRequester);
    setTradeRevision(record.tradeRevision);
    setTradePartner(record.tradePartner);
    partnerFinalizeMark = record.partnerFinalizedRevision;
    // The list is moved out of the record, so record.discoveredLevels must not be used after this
    // line.
    discoveredLevels = std::move(record.discoveredLevels);
    const bool tutorialEndedBefore = isPlayerFlagSet(PlayerFlag::TutorialEnded);
    // A flag beyond the end of the received list is cleared, not left at its old value.
    for (size_t flag = 0; flag < playerFlags.size(); ++flag)
        playerFlags.set(flag, flag < record.playerFlags.size() && record.playerFlags[flag]);
    if (!tutorialEndedBefore && isPlayerFlagSet(PlayerFlag::TutorialEnded))
        showHelpTopic("TutorialFinishedHints");
    if (g_gameClient)
    {
        g_gameClient->musicEntryId = record.musicId;
        g_gameClient->musicIntensity = record.musicIntensity;
        g_gameClient->setMusicOverride(record.musicId, record.musicIntensity);
    }
    petMode = record.petStance;
    boundLevel = record.boundLevel;

    // By now the stats, fun stats and flags are those of this read, so what is recorded here is
    // one consistent state.
    if (g_globalStatistics && !fake)
    {
        std::vector<bool> flags(playerFlags.size());
        for (size_t flag = 0; flag < flags.size(); ++flag)
            flags[flag] = playerFlags.test(flag);
        g_globalStatistics->setCharacterState(name, covenantName, stats, funStats, flags);
        // Damage per second is stored in hundredths, because the statistic is a whole number:
        // 12.34 becomes 1234.
        g_globalStatistics->setCharacterBest(name, covenantName, StatOtherIndex::Dps,
                                             static_cast<int32_t>(std::lround(getDamagePerSecond() * 100.0f)));
        // Maximum health comes from the entity's mirror, so it is left out while the player has
        // none.
        if (const EntityClient* mirror = getEntityMirror())
            g_globalStatistics->setCharacterBest(name, covenantName, StatOtherIndex::MaxHealth, mirror->getMaxHealth());
        g_globalStatistics->setCharacterBest(name, covenantName, StatOtherIndex::EquipmentWorth,
                                             getGroupWorth(InventoryGroupIndex::Equipment));
        g_globalStatistics->setCharacterBest(name, covenantName, StatOtherIndex::InventoryWorth, getTotalWorth());
    }
    if (EntityClient* mirror = getEntityMirror())
        mirror->startAnimationIndex(serverAnimation, serverAnimationPriority, animationLoopMode, false, false);
    dressEntityMirror();

    // The escape pod launched or landed: the game is saved at once.
    if (isPlayerFlagSet(PlayerFlag::InEscapePod) != escapePodBefore && g_clientSystem && g_clientSystem->saveRunningGame)
        g_clientSystem->saveRunningGame();
    return true;
}
