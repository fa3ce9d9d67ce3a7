// The settings' monster queries (which types fit a level and a set of conditions, the spawnable
// types of a level) and the experience of kills, also from the packed kill records players keep.

#include "definitions/GameSettings.h"

#include "core/NumericUtil.h"
#include "definitions/Enumerations.h"

namespace
{
bool isUniqueOrLegend(const MonsterType& type)
{
    return type.rarity == MonsterRarity::Unique || type.rarity == MonsterRarity::Legend;
}

// Set flags narrow the result together: a type must pass the test of each flag that is set, and
// flags of 0 let it through. Unique and Legend set at once match nothing, since a type has a
// single rarity; UniqueOrLegend is the flag that accepts both.
bool passesFilters(const MonsterType& type, int32_t flags)
{
    const MonsterArchetype* archetype = type.archetype;
    if ((flags & GameSettings::MonsterFilterGuard) && (!archetype || !archetype->canBeGuard || isUniqueOrLegend(type)))
        return false;
    if ((flags & GameSettings::MonsterFilterUnique) && type.rarity != MonsterRarity::Unique)
        return false;
    if ((flags & GameSettings::MonsterFilterLegend) && type.rarity != MonsterRarity::Legend)
        return false;
    if ((flags & GameSettings::MonsterFilterUniqueOrLegend) && !isUniqueOrLegend(type))
        return false;
    if ((flags & GameSettings::MonsterFilterBoss) && (!archetype || !archetype->canBeBoss))
        return false;
    return true;
}

// Counting, indexing and collecting spawnable types share this test, so the three agree: the count
// for a level is also the upper bound of n in getSpawnableMonsterType for that level.
bool isSpawnable(const MonsterType& type, int32_t level)
{
    const MonsterArchetype* archetype = type.archetype;
    if (!archetype || isUniqueOrLegend(type) || archetype->npc)
        return false;
    // The negated comparisons turn away NaN along with zero and negative chances; a plain "<=
    // 0.0f" test would let NaN through.
    if (!(archetype->initChance > 0.0f) || !(archetype->spawnChance > 0.0f))
        return false;
    return type.getLevel(true) <= level && level <= type.getMaxLevel();
}

// One level of a kill record: its own byte, so a level of 256 or more cannot spill into the
// neighbouring field.
int32_t levelByte(int32_t level)
{
    // Keeps the low eight bits, so values outside 0 to 255 wrap: 300 becomes 44 and -1 becomes
    // 255.
    return level & 0xFF;
}
}

void GameSettings::collectMonsterTypes(int32_t flags, std::vector<MonsterType*>& out, int32_t minLevel,
                                       int32_t maxLevel) const
{
    out.clear();
    for (const auto& type : monsterTypeRegistry.records())
    {
        if (!type || !type->archetype)
            continue;
        // Keeps a type whose level range overlaps the requested one, ends included: levels 5 to 10
        // match a request for 10 to 20, but not one for 11 to 20.
        if (type->getMaxLevel() < minLevel || type->getLevel(true) > maxLevel)
            continue;
        if (passesFilters(*type, flags))
            out.push_back(type.get());
    }
}

// n counts from 0 among the matches in registry order. A negative n, or one at or past the count,
// runs through the whole registry and gives nullptr.
MonsterType* GameSettings::getSpawnableMonsterType(int32_t level, int32_t n) const
{
    int32_t matches = 0;
    for (const auto& type : monsterTypeRegistry.records())
    {
        if (!type || !isSpawnable(*type, level))
            continue;
        if (matches == n)
            return type.get();
        ++matches;
    }
    return nullptr;
}

int32_t GameSettings::countSpawnableMonsterTypes(int32_t level) const
{
    int32_t count = 0;
    for (const auto& type : monsterTypeRegistry.records())
        if (type && isSpawnable(*type, level))
            ++count;
    return count;
}

void GameSettings::collectSpawnableMonsterTypes(int32_t level, std::vector<MonsterType*>& out) const
{
    out.clear();
    for (const auto& type : monsterTypeRegistry.records())
        if (type && isSpawnable(*type, level))
            out.push_back(type.get());
}

MonsterType* GameSettings::randomMonsterTypeOfArchetype(std::string_view archetypeName, int32_t level) const
{
    const MonsterArchetype* archetype = findMonsterArchetype(archetypeName);
    return archetype ? archetype->randomTypeForLevel(level) : nullptr;
}

bool GameSettings::writeKillRecord(int32_t killerLevel, const MonsterType* type, std::vector<int32_t>& list,
                                   int32_t i, int32_t monsterLevel, int32_t levelBonus) const
{
    if (i < 0 || static_cast<size_t>(i) + 1 >= list.size())
        return false;
    list[i] = type && type->entry ? type->entry->id() : -1;
    // Monster level 12, bonus 3 and killer level 20 pack to 12 + 3 * 256 + 20 * 65536 = 1311500.
    // experienceForKillRecord takes the bytes apart in the same order, so both must change
    // together.
    list[i + 1] = levelByte(monsterLevel) | (levelByte(levelBonus) << 8) | (levelByte(killerLevel) << 16);
    return true;
}

int32_t GameSettings::experienceForKillRecord(const std::vector<int32_t>& list, int32_t i, bool useLevels) const
{
    if (i < 0 || static_cast<size_t>(i) + 1 >= list.size())
        return 0;
    const int32_t id = list[i];
    const int32_t packed = list[i + 1];
    if (id == -1)
        return 0;
    const MonsterType* type = findMonsterTypeByEntryId(id);
    // experienceForKill does not test for planet types or NPCs, so a caller that goes there
    // directly gets no such exclusion.
    if (!type || type->planetType || !type->archetype || type->archetype->npc)
        return 0;
    const int32_t monsterLevel = packed & 0xFF;
    const int32_t levelBonus = (packed >> 8) & 0xFF;
    const int32_t own = useLevels ? (packed >> 16) & 0xFF : 1;
    return experienceForKill(useLevels, monsterLevel + levelBonus, own, type);
}

int32_t GameSettings::experienceForKill(bool useLevels, int32_t goalLevel, int32_t ownLevel,
                                        const MonsterType* type) const
{
    // A type without its archetype never reaches a running game; it is worth nothing.
    if (!type || !type->archetype)
        return 0;
    const float multiplier = levelDifferenceMultiplier(goalLevel, ownLevel, useLevels);
    const float percent = multiplier * 100.0f;
    // With a multiplier of 1.25 and an xpMult of 0.5 this is 125 * 0.5 = 62.5, which the floor
    // turns into 62.
    const float experience = percent * type->archetype->xpMult;
    return floorToInt(experience);
}
