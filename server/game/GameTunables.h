// The Game's own tunables: the keys of the "GameSystem" database entry that only the server's
// rules read (quest timers and counts, town NPC slots, block population, timed actions, purges,
// item effects), beside the shared settings object. Read once when the Game is made
// (Game::loadSettings); a missing key reads as 0, false or an empty list. A value inside the Game;
// main thread only.
#pragma once

#include "core/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

class DatabaseEntry;

// One item effect of the settings: an equipment place, its magic modifier and status effect
// entries (null when missing) and its batch.
struct ItemEffect
{
    int32_t slot = 0;
    const DatabaseEntry* modifier = nullptr;
    const DatabaseEntry* statusEffect = nullptr;
    int32_t batch = 0;
};

struct GameTunables
{
    // Start positions of computer covenants, scaled to the galaxy or the level (loadSettings),
    // and the offsets of the pedestals around a covenant's home.
    std::vector<Vector2> covenantPositions;
    std::vector<Vector2> pedestalOffsets;

    // Groups of NPCs and recruits.
    int32_t maxRaidGroupSize = 0;
    int32_t maxAdventureGroupSize = 0;
    float potentialRecruitArriveTime = 0.0f;
    float potentialRecruitArriveChance = 0.0f;
    float xpDebtPerDeath = 0.0f;
    float soulStoneXpReduction = 0.0f;

    // Quests and events.
    int32_t minInitialQuests = 0;
    int32_t maxInitialQuests = 0;
    int32_t createQuestTries = 0;                // tries of one quest creation; 0 or less: none
    std::vector<std::string> beginningQuests;    // the chain a new game starts; the first starts it
    std::vector<int32_t> questThresholds;
    std::vector<float> questChances;
    int32_t initialQuestsMinLevelOffset = 0;
    int32_t initialQuestsMaxLevelOffset = 0;
    float eventChance = 0.0f;
    float newQuestMinTime = 0.0f;
    float newQuestMaxTime = 0.0f;
    std::vector<int32_t> leadershipQuestThresholds;
    std::vector<float> leadershipQuestChances;
    float newLeadershipQuestMinTime = 0.0f;
    float newLeadershipQuestMaxTime = 0.0f;
    float newEventMinTime = 0.0f;
    float newEventMaxTime = 0.0f;
    int32_t deleteOldQuestsThreshold = 0;
    int32_t deleteOldQuestsLevelDiff = 0;
    int32_t easyQuestLevelDiff = 0;
    int32_t hardQuestLevelDiff = 0;
    int32_t minLevelForHardQuests = 0;
    float deleteOldQuestsTime = 0.0f;

    // Town NPC slots, one entry per slot.
    std::vector<int32_t> npcTypes;      // NpcType
    std::vector<float> npcChances;
    std::vector<int32_t> npcNeedsHouse; // non-zero: only where a house block stands

    // Block population around the players.
    int32_t spawnSteps = 0;
    float spawnStepDistance = 0.0f;

    // Timed actions: identifying, opening a chest, scanning a planet.
    float minIdentifyTime = 0.0f;
    float maxIdentifyTime = 0.0f;
    float baseIdentifyTime = 0.0f;
    float identifyTimeIncreasePerLevel = 0.0f;
    float identifyTimeDecreasePerLevel = 0.0f;
    float minChestOpenTime = 0.0f;
    float maxChestOpenTime = 0.0f;
    float baseChestOpenTime = 0.0f;
    float chestOpenTimeIncreasePerLevel = 0.0f;
    float chestOpenTimeDecreasePerLevel = 0.0f;
    float minPlanetScanTime = 0.0f;
    float maxPlanetScanTime = 0.0f;
    float basePlanetScanTime = 0.0f;
    float planetScanTimeIncreasePerLevel = 0.0f;
    float planetScanTimeDecreasePerLevel = 0.0f;

    // NPC chat.
    float dynamicChatChance = 0.0f;
    float relationshipChatChance = 0.0f;

    // Purges of a crowded entity table.
    float purgeEntitiesTime = 0.0f;      // the purge timer's duration
    float purgeEntitiesThreshold = 0.0f; // share of the 4000 slots from which purges run

    // Item effects: four parallel lists, element i of each describing effect i.
    std::vector<int32_t> itemEffectSlots;                  // EquipedLocation
    std::vector<const DatabaseEntry*> itemEffectModifiers; // magic-modifier entries, null when missing
    std::vector<const DatabaseEntry*> itemEffectStatusEffects;
    std::vector<int32_t> itemEffectBatches;
};
