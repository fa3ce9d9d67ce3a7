// The Game's own tunables from the "GameSystem" entry, the behaviour stacks of the monster
// archetypes and the draw of computer covenants' start positions.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/MonsterArchetype.h"
#include "server/behaviors/BehaviorStack.h"
#include "server/creatures/Actor.h"
#include "world/WorldServices.h"

#include <utility>

namespace
{
using T = GameTunables;

// The keys after the pedestal offsets, in the order they are read.
const MixedKeyRow<T> tunableRows[] = {
    {"MaxRaidGroupSize", &T::maxRaidGroupSize},
    {"MaxAdventureGroupSize", &T::maxAdventureGroupSize},
    {"PotentialRecruitArriveTime", &T::potentialRecruitArriveTime},
    {"PotentialRecruitArriveChance", &T::potentialRecruitArriveChance},
    {"XpDebtPerDeath", &T::xpDebtPerDeath},
    {"SoulStoneXpReduction", &T::soulStoneXpReduction},
    {"MinInitialQuests", &T::minInitialQuests},
    {"MaxInitialQuests", &T::maxInitialQuests},
    {"CreateQuestTries", &T::createQuestTries},
    {"BeginningQuest", &T::beginningQuests},
    {"QuestThreshold", &T::questThresholds},
    {"QuestChance", &T::questChances},
    {"InitialQuestsMinLevelOffset", &T::initialQuestsMinLevelOffset},
    {"InitialQuestsMaxLevelOffset", &T::initialQuestsMaxLevelOffset},
    {"EventChance", &T::eventChance},
    {"NewQuestMinTime", &T::newQuestMinTime},
    {"NewQuestMaxTime", &T::newQuestMaxTime},
    {"LeadershipQuestThreshold", &T::leadershipQuestThresholds},
    {"LeadershipQuestChance", &T::leadershipQuestChances},
    {"NewLeadershipQuestMinTime", &T::newLeadershipQuestMinTime},
    {"NewLeadershipQuestMaxTime", &T::newLeadershipQuestMaxTime},
    {"NewEventMinTime", &T::newEventMinTime},
    {"NewEventMaxTime", &T::newEventMaxTime},
    {"DeleteOldQuestsThreshold", &T::deleteOldQuestsThreshold},
    {"DeleteOldQuestsLevelDiff", &T::deleteOldQuestsLevelDiff},
    {"EasyQuestLevelDiff", &T::easyQuestLevelDiff},
    {"HardQuestLevelDiff", &T::hardQuestLevelDiff},
    {"MinLevelForHardQuests", &T::minLevelForHardQuests},
    {"DeleteOldQuestsTime", &T::deleteOldQuestsTime},
    {"NpcType", EnumListField<T>{&T::npcTypes, &npcTypeFromName}},
    {"NpcChance", &T::npcChances},
    {"NpcNeedsHouse", &T::npcNeedsHouse},
    {"SpawnSteps", &T::spawnSteps},
    {"SpawnStepDistance", &T::spawnStepDistance},
    {"MinIdentifyTime", &T::minIdentifyTime},
    {"MaxIdentifyTime", &T::maxIdentifyTime},
    {"BaseIdentifyTime", &T::baseIdentifyTime},
    {"IdentifyTimeIncreasePerLevel", &T::identifyTimeIncreasePerLevel},
    {"IdentifyTimeDecreasePerLevel", &T::identifyTimeDecreasePerLevel},
    {"MinChestOpenTime", &T::minChestOpenTime},
    {"MaxChestOpenTime", &T::maxChestOpenTime},
    {"BaseChestOpenTime", &T::baseChestOpenTime},
    {"ChestOpenTimeIncreasePerLevel", &T::chestOpenTimeIncreasePerLevel},
    {"ChestOpenTimeDecreasePerLevel", &T::chestOpenTimeDecreasePerLevel},
    {"MinPlanetScanTime", &T::minPlanetScanTime},
    {"MaxPlanetScanTime", &T::maxPlanetScanTime},
    {"BasePlanetScanTime", &T::basePlanetScanTime},
    {"PlanetScanTimeIncreasePerLevel", &T::planetScanTimeIncreasePerLevel},
    {"PlanetScanTimeDecreasePerLevel", &T::planetScanTimeDecreasePerLevel},
    {"DynamicChatChance", &T::dynamicChatChance},
    {"RelationshipChatChance", &T::relationshipChatChance},
    {"PurgeEntitiesTime", &T::purgeEntitiesTime},
    {"PurgeEntitiesThreshold", &T::purgeEntitiesThreshold},
    {"ItemEffectItemSlot", EnumListField<T>{&T::itemEffectSlots, &equipedLocationFromName}},
};

// Every value of a repeated key read as "x y".
void readPoints(const DatabaseEntry& entry, const char* key, std::vector<Vector2>& out)
{
    std::vector<std::string> texts;
    KeyTable::readTextList(entry, key, texts);
    out.clear();
    for (const std::string& text : texts)
        out.push_back(parseVector2(text));
}

// The entries a repeated key names, of one type; null for a name without such an entry.
void readEntries(const DatabaseEntry& entry, const char* key, DatabaseEntryType type,
                 std::vector<const DatabaseEntry*>& out)
{
    std::vector<std::string> names;
    KeyTable::readTextList(entry, key, names);
    out.clear();
    for (const std::string& name : names)
    {
        // A name that is not found, or whose entry has another type, still takes up a place as
        // null. This keeps the indices in step with the other item effect lists: if the third name
        // is unknown, the fourth stays at index 3.
        const DatabaseEntry* found = g_database ? g_database->findEntry(name, "", type) : nullptr;
        out.push_back(found && found->getType() == type ? found : nullptr);
    }
}

// Covenant start positions are fractions of the galaxy ("BaseWorld"'s GalaxyWidth) when there is
// one, else of the level.
void scaleCovenantPositions(std::vector<Vector2>& positions)
{
    const DatabaseEntry* baseWorld = g_database ? g_database->findEntry("BaseWorld") : nullptr;
    // A width of 0 stands for no galaxy, which covers a missing entry as well as a missing key.
    const float galaxyWidth = baseWorld ? baseWorld->getFloat("GalaxyWidth", 0.0f) : 0.0f;
    const float levelWidth = g_gameSettings ? g_gameSettings->levelWidth : 0.0f;
    const float levelHeight = g_gameSettings ? g_gameSettings->levelHeight : 0.0f;
    for (Vector2& position : positions)
    {
        // The galaxy width serves both axes, while a level has its own width and height. The
        // fraction (0.25, 0.5) becomes (500, 1000) in a galaxy of 2000, and (200, 300) in a level
        // of 800 by 600. If neither size is known, the positions collapse to (0, 0).
        position.x *= galaxyWidth > 0.0f ? galaxyWidth : levelWidth;
        position.y *= galaxyWidth > 0.0f ? galaxyWidth : levelHeight;
    }
}
}

// Starts from default tunables, so that nothing of an earlier load remains. If the entry is
// missing, those defaults stay in force, and the bag of start positions is still refilled to match
// them.
void Game::loadSettings()
{
    tunables = GameTunables();
    const DatabaseEntry* entry = g_database ? g_database->findEntry("GameSystem") : nullptr;
    if (!entry)
    {
        logPrint(LogError, "GameSystem database entry not found!\n");
        refillCovenantStartPositions();
        return;
    }
    readPoints(*entry, "CovenantPosition", tunables.covenantPositions);
    scaleCovenantPositions(tunables.covenantPositions);
    // Must follow the scaling: the bag is a copy of the positions, and filling it earlier would
    // leave the unscaled fractions in it.
    refillCovenantStartPositions();
    readPoints(*entry, "PedestalOffset", tunables.pedestalOffsets);
    buildBehaviorStacks();
    KeyTable::readRows(*entry, tunables, tunableRows);
    // These three lists run parallel to itemEffectSlots, which the rows above have read;
    // getItemEffect joins the four by index. The modifiers and status effects are resolved to
    // database entries here, so they cannot be read as plain rows.
    readEntries(*entry, "ItemEffectModifier", DatabaseEntryType::MagicModifier, tunables.itemEffectModifiers);
    readEntries(*entry, "ItemEffectStatusEffect", DatabaseEntryType::StatusEffect, tunables.itemEffectStatusEffects);
    KeyTable::readIntList(*entry, "ItemEffectBatch", tunables.itemEffectBatches);
}

// ---------------------------------------------------------------------------------------------
// Behaviour stacks

void Game::buildBehaviorStacks()
{
    // Destroys the earlier stacks, so a pointer obtained from findBehaviorStack must not be kept
    // across a rebuild. Without settings the list stays empty.
    behaviorStacks.clear();
    if (!g_gameSettings)
        return;
    const DefinitionRegistry<MonsterArchetype>& archetypes = g_gameSettings->monsterArchetypes();
    for (int i = 0; i < archetypes.size(); ++i)
    {
        MonsterArchetype* archetype = archetypes.get(i);
        const DatabaseEntry* entry = archetype ? archetype->getEntry() : nullptr;
        if (!entry)
            continue;
        // An archetype that names no stack gets none, and applyBehaviorStack then leaves its
        // actors as they are.
        const std::string name = entry->getString("BehaviorStack");
        if (name.empty())
            continue;
        // The stack is built with its archetype because that pointer is the key by which
        // findBehaviorStack finds it again.
        auto stack = std::make_unique<BehaviorStack>(archetype);
        stack->loadPrototype(name);
        behaviorStacks.push_back(std::move(stack));
    }
}

// Searches by the identity of the archetype, not by its name. The stack remains owned by
// behaviorStacks; null means that the archetype has none.
const BehaviorStack* Game::findBehaviorStack(const MonsterArchetype* archetype) const
{
    if (!archetype)
        return nullptr;
    for (const std::unique_ptr<BehaviorStack>& stack : behaviorStacks)
        if (stack->getArchetype() == archetype)
            return stack.get();
    return nullptr;
}

// The stored stack serves as a prototype: it is only read, and cloneInto gives the actor its
// behaviours from it. An archetype without a stack changes nothing.
void Game::applyBehaviorStack(const MonsterArchetype* archetype, Actor& actor) const
{
    if (const BehaviorStack* stack = findBehaviorStack(archetype))
        stack->cloneInto(actor);
}

// ---------------------------------------------------------------------------------------------
// Covenant start positions

void Game::refillCovenantStartPositions()
{
    // The draws reorder the bag, so it is a copy and the loaded positions keep their order. The
    // first covenantPositionsLeft entries are the ones not yet drawn.
    covenantPositionBag = tunables.covenantPositions;
    covenantPositionsLeft = static_cast<int32_t>(covenantPositionBag.size());
}

// Chooses a start position in up to two ways: first a free planet sought from the centre of level
// 0, then a random draw from the bag. If neither gives a place, out becomes a default position, so
// it is set in each case.
void Game::drawCovenantStartPosition(WorldPosition& out, bool ignoreGalaxy, const Covenant* covenant)
{
    const float galaxyWidth = g_worldServices ? g_worldServices->getGalaxyWidth() : 0.0f;
    const bool hasFirstLevel = g_worldServices && g_worldServices->getLevelCount() > 0;
    // The flag ignoreGalaxy skips only this first search. In a world with a galaxy, the point
    // drawn from the bag further down is still turned into a planet's position.
    if (!ignoreGalaxy && galaxyWidth > 0.0f && hasFirstLevel)
    {
        Vector2 center;
        if (g_gameSettings)
            center = Vector2{g_gameSettings->levelCenterX, g_gameSettings->levelCenterY};
        const WorldPosition firstLevel = makeWorldPosition(center, 0);
        if (const Actor* planet = findBestFreePlanet(firstLevel, covenant))
        {
            out = planet->position;
            return;
        }
    }
    // Refilling only when nothing is left means that each position is handed out once before any
    // repeats. If the count is still 0 afterwards, no positions are configured at all.
    if (covenantPositionsLeft <= 0)
        refillCovenantStartPositions();
    if (covenantPositionsLeft <= 0)
    {
        out = WorldPosition();
        return;
    }
    int32_t pick = g_randomSystem ? g_randomSystem->randomInt(covenantPositionsLeft, 0) : 0;
    // Keeps the index inside the undrawn part, should the random draw return its upper bound.
    if (pick >= covenantPositionsLeft)
        pick = covenantPositionsLeft - 1;
    const Vector2 drawn = covenantPositionBag[static_cast<size_t>(pick)];
    // Swaps the drawn entry to the end of the undrawn part, which then shrinks by one. With 4 left
    // and pick 1, entries 1 and 3 change places and 3 remain, so the next draw sees only indices 0
    // to 2.
    std::swap(covenantPositionBag[static_cast<size_t>(pick)],
              covenantPositionBag[static_cast<size_t>(covenantPositionsLeft - 1)]);
    --covenantPositionsLeft;
    if (galaxyWidth > 0.0f)
    {
        // A point of the sector map rather than of a level: the planet finder places it.
        const Actor* planet = findBestFreePlanet(makeWorldPosition(drawn, -1), covenant);
        // If no planet is free the result is a default position, and the drawn point is used up
        // all the same.
        out = planet ? planet->position : WorldPosition();
        return;
    }
    // Without a galaxy the drawn point is already a position inside the level and is used directly
    // in zone 0.
    out = makeWorldPosition(drawn, 0);
}
