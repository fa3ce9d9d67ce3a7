// What lives in a level: the monster types drawn when its monster level is first set, the types a
// world event boosts for a while under a key, and the five weighted tables of chests, traps,
// objects, stars and planets read from its area. Every weighted draw takes a value in
// [0, total) and walks the entries in order to the first whose running sum exceeds it.
#include "world/Level.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/RandomSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "world/AreaDefinition.h"
#include "world/FindPointerIndex.h"

#include <string>
#include <vector>

namespace
{
constexpr int32_t spawnsPlayStream = 0;
constexpr int32_t spawnsGenerationStream = 1;

// Without a random system each roll is 0, so the weighted walks here settle on their first entry
// of positive weight.
float spawnsNextFloat(int32_t stream)
{
    return g_randomSystem ? g_randomSystem->nextFloat(stream) : 0.0f;
}

// Goes up one generation only; a type without a parent stands for itself, and null stays null.
MonsterType* parentOrSelf(MonsterType* type)
{
    return type && type->parent ? type->parent : type;
}
}

// ---------------------------------------------------------------------------------------------
// Spawn tables

void Level::loadSpawnTables()
{
    const DatabaseEntry* entry = area ? area->entry : nullptr;
    std::vector<std::string> names;
    for (int32_t kind = 0; kind < SpawnTableKind::Count && entry && g_database; ++kind)
    {
        // Chests come from the nearest entry of the Base chain that lists any; the other tables
        // join the lists of the whole chain.
        entry->getStringList(SpawnTableKind::keys[kind], names, true, kind == SpawnTableKind::Chest);
        SpawnTable& table = spawnTables[static_cast<size_t>(kind)];
        for (const std::string& entryName : names)
        {
            DatabaseEntry* found = g_database->findEntry(entryName);
            // The level's monster level must be set before this runs, because entries whose
            // MinLevel lies above it are left out for good. An entry with MinLevel equal to it
            // stays in.
            if (!found || found->getInt("MinLevel") > monsterLevel)
                continue;
            const float weight = found->getFloat("SpawnChance", 0.0f);
            table.entries.push_back({weight, found});
            // Grows in step with the entries, since pickFrom trusts the total to tell whether the
            // table holds anything to draw.
            table.total += weight;
        }
    }
    // Has to follow the loop, as it draws from the star table filled there.
    star = pickStar();
}

DatabaseEntry* Level::pickFrom(int32_t table, int32_t stream)
{
    const SpawnTable& chosen = spawnTables[static_cast<size_t>(table)];
    // Written as a negated comparison so that a NaN total is turned away along with zero and
    // negative ones.
    if (!(chosen.total > 0.0f))
        return nullptr;
    const int32_t index = pickFromSpawnTable(chosen, stream);
    return index < 0 ? nullptr : chosen.entries[static_cast<size_t>(index)].entry;
}

DatabaseEntry* Level::pickChest()
{
    return pickFrom(SpawnTableKind::Chest, spawnsPlayStream);
}

DatabaseEntry* Level::pickTrap()
{
    return pickFrom(SpawnTableKind::Trap, spawnsPlayStream);
}

DatabaseEntry* Level::pickObject()
{
    return pickFrom(SpawnTableKind::Object, spawnsPlayStream);
}

DatabaseEntry* Level::pickPlanet()
{
    return pickFrom(SpawnTableKind::Planet, spawnsPlayStream);
}

// Draws from the generation stream, unlike the other picks, so choosing the star does not advance
// the play stream.
DatabaseEntry* Level::pickStar()
{
    return pickFrom(SpawnTableKind::Star, spawnsGenerationStream);
}

DatabaseEntry* Level::rollPlanetEnhancement()
{
    if (!star)
        return nullptr;
    std::vector<std::string> names;
    std::vector<float> chances;
    star->getStringList("PlanetEnhancementName", names, true, false);
    star->getFloatList("PlanetEnhancementChance", chances, true, false);
    // Names and chances are paired by index, so lists of different lengths give no enhancement at
    // all.
    if (names.size() != chances.size())
        return nullptr;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (!(chances[i] > 0.0f))
            continue;
        if (spawnsNextFloat(spawnsPlayStream) < chances[i])
            return g_database ? g_database->findEntry(names[i]) : nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Monster types

MonsterType* Level::drawCandidateMonsterType()
{
    // Shared by the summing pass and the walk below, which must agree on every weight. A type
    // without an archetype weighs 0 and so can't be the one that lifts the running sum past the
    // target.
    auto weightOf = [this](const MonsterType* type) {
        const MonsterArchetype* archetype = type->getArchetype();
        if (!archetype)
            return 0.0f;
        float weight = archetype->initChance;
        if (area && area->isDesiredArchetype(archetype))
            weight *= area->desiredChanceMult;
        return weight;
    };
    float total = 0.0f;
    for (const MonsterType* candidate : candidateMonsterTypes)
        if (candidate)
            total += weightOf(candidate);
    // Weights 2, 0 and 3 give a total of 5; a roll of 0.5 makes the target 2.5, the running sum
    // goes 2, 2, 5, and the third type is drawn.
    const float target = spawnsNextFloat(spawnsPlayStream) * total;
    float running = 0.0f;
    for (MonsterType*& candidate : candidateMonsterTypes)
    {
        if (!candidate)
            continue;
        running += weightOf(candidate);
        if (running > target)
        {
            // The slot stays, so the list keeps its length while its types are used up.
            MonsterType* drawn = candidate;
            candidate = nullptr;
            return drawn;
        }
    }
    return nullptr;
}

void Level::addMonsterType(MonsterType* type)
{
    // The duplicate test also ends the recursion between relatives: adding a child pushes it, then
    // its parent, whose walk comes back to the child, finds it listed and stops. The push must
    // therefore come before the recursive call. A type of another rarity ends the walk down the
    // children.
    while (type && type->getRarity() == MonsterRarity::Normal && findPointerIndex(monsterTypes, type) < 0)
    {
        monsterTypes.push_back(type);
        monsterTypesWeight += type->getSpawnChance();
        if (type->parent)
            addMonsterType(type->parent);
        type = type->child;
    }
}

MonsterType* Level::pickMonsterType()
{
    const float own = monsterTypesWeight;
    const float boosted = boostedMonsterTypesWeight;
    if (!(own > 0.0f) && !(boosted > 0.0f))
        return nullptr;
    // The first roll picks the list by its share of the weight, the second a type within it. With
    // own 6 and boosted 2, the level's own list is used for rolls below 0.75. A boosted type keeps
    // its place in the own list, so a boost adds to its chance.
    const float r = spawnsNextFloat(spawnsPlayStream) * (own + boosted);
    float running = 0.0f;
    if (r < own)
    {
        const float target = spawnsNextFloat(spawnsPlayStream) * own;
        for (MonsterType* type : monsterTypes)
        {
            running += type->getSpawnChance();
            if (running > target)
                return type;
        }
        return nullptr;
    }
    const float target = spawnsNextFloat(spawnsPlayStream) * boosted;
    for (const BoostedMonsterType& entry : boostedMonsterTypes)
    {
        if (!entry.type)
            continue;
        running += entry.weight;
        if (running > target)
            return entry.type;
    }
    return nullptr;
}

bool Level::hasMonsterType(const MonsterType* type) const
{
    if (!type)
        return false;
    // Only the parent is looked up, so a child counts as present whenever its parent is a
    // candidate or already added.
    const MonsterType* family = type->parent ? type->parent : type;
    return findPointerIndex(candidateMonsterTypes, family) >= 0 || findPointerIndex(monsterTypes, family) >= 0;
}

void Level::boostMonsterType(MonsterType* type, float multiplier, int32_t key)
{
    if (hasMonsterType(type))
        addBoostedMonsterType(parentOrSelf(type), multiplier, key);
}

void Level::boostMonsterTypes(const MonsterArchetype* archetype, float multiplier, int32_t key)
{
    if (!archetype)
        return;
    // A copy: boosting never changes the archetype's list, but the walk must not depend on it.
    const std::vector<MonsterType*> types = archetype->getMonsterTypes();
    for (MonsterType* type : types)
    {
        MonsterType* family = parentOrSelf(type);
        // Steps up once more from the family, matching the lookup in hasMonsterType. A null type
        // in the list does no harm, since addBoostedMonsterType has nothing to walk.
        const MonsterType* root = parentOrSelf(family);
        if (findPointerIndex(candidateMonsterTypes, root) >= 0 || findPointerIndex(monsterTypes, root) >= 0)
            addBoostedMonsterType(family, multiplier, key);
    }
}

void Level::addBoostedMonsterType(MonsterType* type, float multiplier, int32_t key)
{
    for (; type; type = type->child)
    {
        // A type is boosted once per key: a repeat under the same key changes nothing, even with
        // another multiplier, while different keys stack. This check also ends the recursion
        // between parent and child.
        for (const BoostedMonsterType& entry : boostedMonsterTypes)
            if (entry.type == type && entry.key == key)
                return;
        BoostedMonsterType* slot = nullptr;
        for (BoostedMonsterType& entry : boostedMonsterTypes)
        {
            // Slots emptied by removeBoostedMonsterTypes are reused before the list grows.
            if (!entry.type)
            {
                slot = &entry;
                break;
            }
        }
        if (!slot)
            slot = &boostedMonsterTypes.emplace_back();
        slot->type = type;
        slot->key = key;
        // The weight is stored so that removal subtracts exactly what was added; multiplier 2 on a
        // spawn chance of 1.5 gives 3.
        slot->weight = multiplier * type->getSpawnChance();
        boostedMonsterTypesWeight += slot->weight;
        // The slot must be filled by now, so the nested call finds this type, and is not touched
        // afterwards, because that call may grow the list.
        if (type->parent)
            addBoostedMonsterType(type->parent, multiplier, key);
    }
}

void Level::removeBoostedMonsterTypes(int32_t key)
{
    for (BoostedMonsterType& entry : boostedMonsterTypes)
    {
        if (!entry.type || entry.key != key)
            continue;
        // A null type marks the slot as free. Its old weight stays behind unread, as
        // pickMonsterType skips such slots and the next boost overwrites it.
        entry.type = nullptr;
        entry.key = 0;
        boostedMonsterTypesWeight -= entry.weight;
    }
}
