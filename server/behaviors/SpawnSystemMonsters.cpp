// The spawn system's monsters: the rarity roll of a level, the creation of an actor (or vendor)
// with the unique or legend version swapped in, its rarity's status effect and its random
// enhancements, the placing at a free spot with home and rarity effect, and the spawns that
// quests, rewards, summons, level population and respawns ask for. Every draw is on stream 0.
#include "server/behaviors/SpawnSystem.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// The random enhancements of a rarity: a monster's, and an NPC's or planet's.
constexpr int32_t monsterEnhancementCounts[MonsterRarity::Count] = {0, 1, 2, 1, 2, 0, 0, 0};
// Both tables are indexed by the rarity number and differ at 3 and 4: a monster gets 1 and 2
// random enhancements there, an NPC or planet 3 and 4. From 5 on the random part is zero and just
// the rarity's own effect remains.
constexpr int32_t npcEnhancementCounts[MonsterRarity::Count] = {0, 1, 2, 3, 4, 0, 0, 0};
// The tables are asked at levels 1..105.
constexpr int32_t EnhancementTableMaxLevel = 105;
// The tag the rarity's effect model hangs on.
const char* const OriginTag = "origin";

// Without a random system the draw is 0, so a test of the form "draw below chance" passes for any
// positive chance and the rarity climb runs as far as its other limits let it.
float monstersDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// A negative index is answered with null and not passed to the world, because callers use negative
// values for "no level" and then fall back to monster level 1 and no area.
const Level* worldLevel(int32_t levelIndex)
{
    return g_world && levelIndex >= 0 ? g_world->getLevel(levelIndex) : nullptr;
}

// createMonster adds the effect under this name and changeMonsterRarity ends it under the same
// name, so both must build it here or the old effect would stay on the actor.
std::string rarityEnhancementName(int32_t rarity)
{
    return "EnhancementRarity" + enumValueText(rarity, monsterRarityNames, false);
}

// The MonsterEnhancement entry of that name; null when none.
DatabaseEntry* findEnhancement(const std::string& name)
{
    DatabaseEntry* entry = g_database ? g_database->findEntry(name, "", DatabaseEntryType::MonsterEnhancement) : nullptr;
    // The type is checked again on the result, so an entry of another type that shares the name
    // counts as none.
    return entry && entry->getType() == DatabaseEntryType::MonsterEnhancement ? entry : nullptr;
}

// Returns a reference, so the empty answer for a rarity out of range has to be a static string; a
// local one would dangle in the callers, which bind the result by reference. They read empty as
// "no model".
const std::string& effectModelOf(const std::array<std::string, MonsterRarity::Count>& models, int32_t rarity)
{
    static const std::string none;
    return rarity >= 0 && rarity < MonsterRarity::Count ? models[static_cast<size_t>(rarity)] : none;
}
}

const MonsterType* SpawnSystem::monsterTypeOfEntry(const DatabaseEntry* entry)
{
    return entry && g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(entry->id()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Rarity

int32_t SpawnSystem::rollMonsterRarity(int32_t start, int32_t levelIndex, const MonsterType* type, int32_t max)
{
    // The roll climbs one rarity at a time and stops at the first failure, so the chances
    // multiply. From start 0 with chances 0.5, 0.2 and 0.1, draws of 0.3, 0.15 and 0.4 pass twice
    // and then fail, which gives 2; reaching at least 2 has a probability of 0.5 * 0.2 = 0.1.
    const MonsterArchetype* archetype = type ? type->getArchetype() : nullptr;
    // This comes before any draw and overrides the start rarity as well, so such a type stays
    // Normal even when the caller asks for a higher minimum.
    if (archetype && archetype->alwaysNormalRarity)
        return MonsterRarity::Normal;
    const Level* level = worldLevel(levelIndex);
    const AreaDefinition* area = level ? level->area : nullptr;
    const int32_t levelMonsterLevel = level ? level->monsterLevel : 1;
    // The loops index tables of Count entries with r, so a larger maximum from the caller is cut
    // to the last valid rarity.
    max = std::min(max, MonsterRarity::Count - 1);
    int32_t result = start;
    // Planets climb on their own chances; night, the quest and level multipliers and the minimum
    // monster levels play no part for them.
    if (type && type->planetType)
    {
        for (int32_t r = start + 1; r <= max; ++r)
        {
            const float x = monstersDraw();
            const float chance = area ? area->planetChance[static_cast<size_t>(r)] : 0.0f;
            if (!(x < chance))
                break;
            result = r;
        }
        return result;
    }
    const bool night = g_game && g_game->isNight();
    // The quest multiplier is the base value that the level's modifiers then work on, so the two
    // combine into one factor for the whole climb.
    float factor = g_game ? g_game->getQuestMonsterRarityMult(levelIndex, type) : 1.0f;
    if (g_game)
        factor = g_game->getModifiedValue(levelIndex, factor, ModifiedChanceType::MonsterRarity);
    // A negative start begins the climb at rarity 0, which keeps the table index below from going
    // under the first entry.
    for (int32_t r = std::max(start + 1, 0); r <= max; ++r)
    {
        // The minimum level ends the climb and does not skip one step: a higher rarity is not
        // tried even if its own minimum were lower. No draw is spent on the refused step.
        if (levelMonsterLevel < monsterMinLevel[static_cast<size_t>(r)])
            break;
        const float x = monstersDraw();
        const float chance = area ? area->getMonsterChance(r, night) : 0.0f;
        // The factor scales the chance and not the draw: chance 0.1 with factor 2 passes for draws
        // below 0.2. Without an area the chance is 0 and the result stays at the start rarity.
        if (!(chance * factor > x))
            break;
        result = r;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Creation

Actor* SpawnSystem::createMonster(const MonsterType* type, int32_t rarity, int32_t level, bool keepModel,
                                  bool noEnhancements, bool restored, int32_t levelIndex)
{
    // The returned actor is not in the game yet. The caller owns it until placeMonster succeeds
    // and has to delete it otherwise.
    if (!type)
        return nullptr;
    // 2-3. A Legend falls back to a Unique, a Unique to a VeryRare when no version is free.
    if (rarity == MonsterRarity::Legend && type->getRarity() != MonsterRarity::Legend)
    {
        // A version is free when the game reports no quest that has it; without a game any version
        // counts as free. On success only the type changes and the rarity stays Legend.
        if (type->legendVersion && !(g_game && g_game->isUniqueMonsterInQuest(type->legendVersion)))
            type = type->legendVersion;
        else
            rarity = MonsterRarity::Unique;
    }
    // This test must follow the Legend step, because a failed Legend arrives here as Unique and
    // gets its second chance. A Legend roll on a type with neither version free therefore ends as
    // VeryRare with the plain type.
    if (rarity == MonsterRarity::Unique && type->getRarity() != MonsterRarity::Unique)
    {
        // One version is drawn, and if a quest already has that one no other is tried.
        const MonsterType* version = type->randomUniqueVersion();
        if (version && !(g_game && g_game->isUniqueMonsterInQuest(version)))
            type = version;
        else
            rarity = MonsterRarity::VeryRare;
    }

    // 4-5. The creature set up from its type.
    Actor* monster = type->vendor ? new Vendor() : new Actor();
    monster->keepModel = keepModel;
    monster->initFromDefinition(type, level, restored);
    // Written after initFromDefinition so that the rolled rarity stands, whatever the setup left
    // in the field.
    monster->rarity = rarity;
    monster->updateStats(false);

    // 6-9. The rarity's effect and the random enhancements.
    const bool npc = type->getArchetype() && type->getArchetype()->npc;
    // The clamp guards only the table index; the actor keeps the rarity it was given.
    const auto index = static_cast<size_t>(std::clamp(rarity, 0, MonsterRarity::Count - 1));
    // noEnhancements turns off the random ones alone. The rarity's own effect below is still
    // added.
    const int32_t count = noEnhancements ? 0
                          : npc || monster->isPlanet() ? npcEnhancementCounts[index]
                                                       : monsterEnhancementCounts[index];
    // Read from the stats after the update above, not from the parameter, so the effects follow
    // the level the actor really ended up with.
    const int32_t effectLevel = monster->getStat(CharacterStat::Level);
    // NPCs are left out of the rarity effect, while planets, which share the NPC counts, do
    // receive it.
    if (rarity != MonsterRarity::Normal && !npc)
        if (DatabaseEntry* rarityEffect = findEnhancement(rarityEnhancementName(rarity)))
            monster->addStatusEffect(rarityEffect, monster, effectLevel, 0);
    // A pick can come back empty, so the loop is bounded by attempts as well: with a count of 2 it
    // makes at most 4 tries and may end with fewer enhancements. Without that bound an empty table
    // would keep it running forever.
    for (int32_t added = 0, attempts = 0; added < count && attempts < 2 * count; ++attempts)
        if (DatabaseEntry* enhancement = pickEnhancement(monster, rarity, effectLevel, levelIndex))
        {
            monster->addStatusEffect(enhancement, monster, effectLevel, 0);
            ++added;
        }
    // The effects were added after the first update, so the stats are worked out once more before
    // the caller sees the actor.
    monster->updateStats(false);
    return monster;
}

DatabaseEntry* SpawnSystem::pickEnhancement(const Actor* actor, int32_t rarity, int32_t level, int32_t levelIndex)
{
    // Levels outside the tables' range use the nearest end: 0 is asked as 1 and 200 as 105.
    level = std::clamp(level, 1, EnhancementTableMaxLevel);
    const LevelChanceTable* table = nullptr;
    if (actor && actor->isPlanet())
    {
        // The level's own roll goes first and the general planet table is the fallback. A
        // levelIndex of -1, as createMonsterObject passes, goes straight to the table.
        if (Level* worldLevelRecord = g_world && levelIndex >= 0 ? g_world->getLevel(levelIndex) : nullptr)
            if (DatabaseEntry* chosen = worldLevelRecord->rollPlanetEnhancement())
                return chosen;
        table = &planetEnhancements;
    }
    else if (actor && actor->isNpc())
        table = &npcEnhancements;
    else if (rarity == MonsterRarity::Common || rarity == MonsterRarity::Uncommon)
        table = &LevelChanceTable::pickBetween(level, minorEnhancements, extraMinorEnhancements);
    else
    {
        // A Minor one below the normal chance; else a plain one below the major chance, a Major
        // one at or above it, as the data's comment says.
        const int32_t r = std::min(static_cast<int32_t>(100.0f * monstersDraw()), 99);
        // r lies in 0..99: a draw of 0.257 gives 25, and a draw of exactly 1 is held at 99. A
        // normal chance of 100 therefore picks a Minor one every time.
        if (r < monsterEnchantmentNormalChance)
            table = &LevelChanceTable::pickBetween(level, minorEnhancements, extraMinorEnhancements);
        else
        {
            // A second, separate draw, so the major chance splits just what the first test left
            // over. With a normal chance of 60 and a major chance of 30, 40 percent get here; 12
            // percent of all picks are plain and 28 percent Major.
            const int32_t o = g_randomSystem ? g_randomSystem->randomInt(100, 0) : 0;
            table = o < monsterEnchantmentMajorChance
                        ? &LevelChanceTable::pickBetween(level, plainEnhancements, extraPlainEnhancements)
                        : &LevelChanceTable::pickBetween(level, majorEnhancements, extraMajorEnhancements);
        }
    }
    const LevelChanceEntry* picked = table->pick(level);
    // Null tells createMonster that this attempt failed; it does not count as an added
    // enhancement.
    return picked ? picked->definition : nullptr;
}

void SpawnSystem::changeMonsterRarity(Actor* actor, int32_t rarity)
{
    if (!actor)
        return;
    // The old rarity is kept aside because its effect and its model are both looked up by it. They
    // must be taken off before the new ones go on. The random enhancements from creation are not
    // touched.
    const int32_t old = actor->rarity;
    if (const DatabaseEntry* oldEffect = findEnhancement(rarityEnhancementName(old)))
        actor->endStatusEffect(oldEffect, true);
    if (const std::string& model = effectModelOf(monsterEffectModel, old); !model.empty())
        actor->removeAttachmentByModel(model, OriginTag);
    actor->rarity = rarity;
    // The stats are refreshed with the old effect gone, before the level for the new effect is
    // read from them.
    actor->updateStats(false);
    if (DatabaseEntry* newEffect = findEnhancement(rarityEnhancementName(rarity)))
        actor->addStatusEffect(newEffect, actor, actor->getStat(CharacterStat::Level), 0);
    if (const std::string& model = effectModelOf(monsterEffectModel, rarity); !actor->isNpc() && !model.empty())
        Entity::createAttachment(actor, model, OriginTag, 1.0f, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Placing

bool SpawnSystem::placeMonster(const WorldPosition& position, Actor* actor, const MonsterType* baseType, bool restored)
{
    // False means the actor did not get into the game and still belongs to the caller, who decides
    // whether to delete it.
    if (!actor || !g_game)
        return false;
    WorldPosition place = position;
    // On a level that is not loaded no free spot is looked for and the position is used exactly as
    // given.
    if (g_worldServices && g_worldServices->isLevelLoaded(position.zone))
    {
        const GameSettings* settings = g_gameSettings;
        WorldPosition start = position;
        if (settings && settings->useCollision)
            start.snapAndWrap();
        // The snapped start is also the answer when no ring has a free spot, so a crowded level
        // does not by itself make the placing fail.
        place = start;
        // The search ends after twice the level's width in grid cells.
        const float grid = settings ? settings->getGridSize() : 0.0f;
        // For example, 10 tiles of 60 units on a grid of 20 make 30 cells, so rings 0 to 60 are
        // searched. Without a usable grid size the width is 0 and only ring 0 is tried.
        const int32_t widthInCells =
            settings && grid > 0.0f
                ? static_cast<int32_t>(static_cast<float>(settings->levelTileWidth) * settings->tileSize / grid)
                : 0;
        for (int32_t ring = 0; ring <= 2 * widthInCells; ++ring)
        {
            WorldPosition spot;
            if (g_game->findFreeSpotOnRing(start, ring, spot, actor, false, false, 0))
            {
                place = spot;
                break;
            }
        }
    }
    actor->setPosition(place);
    // The destination is set to the same spot so that the actor does not set off towards an older
    // one, and the home so that it belongs where it really stands and not where it was asked for.
    actor->setDestination(place);
    actor->setHome(place);
    if (g_game->addEntity(actor, restored ? 1 : 0, false) < 0)
        return false;
    // Reported only once the actor is in the game. baseType is the type as it was before a unique
    // or legend version replaced it, and null where the caller has none to name.
    g_game->onUniqueMonsterSpawned(actor, baseType);
    // createMonster adds the rarity's status effect but not its model; the model is attached here.
    // Placing the same actor twice would attach it twice.
    if (const std::string& model = effectModelOf(monsterEffectModel, actor->rarity); !actor->isNpc() && !model.empty())
        Entity::createAttachment(actor, model, OriginTag, 1.0f, nullptr);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Spawns

int32_t SpawnSystem::monsterLevelFor(const MonsterType* type, int32_t levelIndex) const
{
    // A type whose level equals its maximum has a fixed level: 12 and 12 gives 12 even where the
    // level's monsters are 30. Other types take the monster level of the place.
    if (type && type->getLevel(true) == type->getMaxLevel())
        return type->getLevel(true);
    const Level* level = worldLevel(levelIndex);
    return level ? level->monsterLevel : 1;
}

const MonsterType* SpawnSystem::randomMonsterTypeInRange(int32_t minLevel, int32_t maxLevel) const
{
    if (!g_gameSettings || !g_randomSystem)
        return nullptr;
    std::vector<MonsterType*> types;
    g_gameSettings->collectMonsterTypes(GameSettings::MonsterFilterGuard, types, minLevel, maxLevel);
    if (types.empty())
        return nullptr;
    // The index is drawn from 0 to size - 1, so the types that passed the filter are equally
    // likely.
    return types[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(types.size()), 0))];
}

Actor* SpawnSystem::spawnMonster(const MonsterType* type, const WorldPosition& position, int32_t level,
                                 int32_t minRarity, int32_t maxRarity)
{
    if (!type)
        return nullptr;
    // -1 asks for the level that suits the type and place. The type goes on as the base type too,
    // so it is still known after a version swap.
    if (level == -1)
        level = monsterLevelFor(type, position.zone);
    return spawnAndPlace(type, position, level, minRarity, maxRarity, type);
}

Actor* SpawnSystem::spawnMonsterByEntry(const WorldPosition& position, const DatabaseEntry* type, int32_t level,
                                        int32_t minRarity, int32_t maxRarity)
{
    const MonsterType* monsterType = monsterTypeOfEntry(type);
    // The level goes through unchanged; the -1 shorthand of spawnMonster is not resolved here.
    return monsterType ? spawnAndPlace(monsterType, position, level, minRarity, maxRarity, monsterType) : nullptr;
}

Actor* SpawnSystem::spawnMonsterOfArchetype(const std::string& archetypeName, const WorldPosition& position,
                                            int32_t level, int32_t minRarity, int32_t maxRarity)
{
    const MonsterType* type = g_gameSettings ? g_gameSettings->randomMonsterTypeOfArchetype(archetypeName, level) : nullptr;
    if (!type)
        return nullptr;
    // The type has to be found before a level of -1 can be resolved, so the search above still
    // sees the -1.
    if (level == -1)
        level = monsterLevelFor(type, position.zone);
    return spawnAndPlace(type, position, level, minRarity, maxRarity, nullptr);
}

Actor* SpawnSystem::spawnAndPlace(const MonsterType* type, const WorldPosition& position, int32_t level,
                                  int32_t minRarity, int32_t maxRarity, const MonsterType* baseType)
{
    // The type must not be null here; the callers test it. A type with a rarity of its own keeps
    // it and ignores both bounds, and no rarity draw is spent on it.
    const int32_t rarity = type->getRarity() != MonsterRarity::Normal
                               ? type->getRarity()
                               : rollMonsterRarity(minRarity, position.zone, type, maxRarity);
    Actor* monster = createMonster(type, rarity, level, false, false, false, position.zone);
    // An actor that could not be placed is deleted here, so callers get either a creature that is
    // in the game or null and have nothing to tidy up.
    if (monster && !placeMonster(position, monster, baseType, false))
    {
        delete monster;
        return nullptr;
    }
    return monster;
}

Actor* SpawnSystem::spawnRandomMonster(int32_t levelIndex, float multiplier, bool keepModel, int32_t minRarity,
                                       int32_t maxRarity)
{
    Level* level = g_world && levelIndex >= 0 ? g_world->getLevel(levelIndex) : nullptr;
    const float npcChance = level && level->area ? level->area->npcSpawnChance * multiplier : 0.0f;
    // With an npcSpawnChance of 0.2 and a multiplier of 1.5, a draw below 0.3 ends the call
    // without a monster. A chance of zero spends no draw.
    if (npcChance > 0.0f && monstersDraw() < npcChance)
        return nullptr;
    const MonsterType* type = level ? level->pickMonsterType() : nullptr;
    if (!type)
        return nullptr;
    const int32_t monsterLevel = monsterLevelFor(type, levelIndex);
    const int32_t rarity = type->getRarity() != MonsterRarity::Normal
                               ? type->getRarity()
                               : rollMonsterRarity(minRarity, levelIndex, type, maxRarity);
    // The actor is created but not placed: the caller must place it or delete it, as
    // spawnRandomMonsterAt does.
    return createMonster(type, rarity, monsterLevel, keepModel, false, false, levelIndex);
}

Actor* SpawnSystem::spawnRandomMonsterAt(const WorldPosition& position, int32_t maxRarity, int32_t startRarity)
{
    Actor* monster = spawnRandomMonster(position.zone, 1.0f, false, startRarity, maxRarity);
    if (!monster)
        return nullptr;
    // The distance is measured from the requested position, before placeMonster may shift the
    // actor to a free spot nearby. It can only be tested after creation, since the archetype comes
    // from the actor.
    if (!isFarFromSameType(monster, position) || !placeMonster(position, monster, nullptr, false))
    {
        delete monster;
        return nullptr;
    }
    return monster;
}

Actor* SpawnSystem::spawnLevelMonster(const WorldPosition& position)
{
    return spawnRandomMonsterAt(position, MonsterRarity::Boss, MonsterRarity::Normal);
}

bool SpawnSystem::isFarFromSameType(const Actor* actor, const WorldPosition& position) const
{
    const MonsterArchetype* archetype = actor ? actor->archetype : nullptr;
    const float distance = archetype ? archetype->minDistanceFromSameType : 0.0f;
    // A distance shorter than one tile switches the rule off and saves the search. An actor
    // without an archetype has distance 0 and passes the same way.
    if (!g_game || !g_gameSettings || distance < g_gameSettings->tileSize)
        return true;
    std::vector<Entity*> near;
    g_game->findEntities(actor, distance,
                         EntityQueryFlags::Any | EntityQueryFlags::NotSource | EntityQueryFlags::Alive, position,
                         false, near);
    // Archetypes are compared, not types, so two different types of one archetype also keep apart.
    // Entities that are not actors do not count.
    return std::none_of(near.begin(), near.end(), [archetype](const Entity* entity) {
        const auto* other = dynamic_cast<const Actor*>(entity);
        return other && other->archetype == archetype;
    });
}
