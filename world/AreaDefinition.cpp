/*
 * Turns one area's database entry into settings and answers from them: level sizes, counts per
 * block, sun colours, ambient objects, monster types, gate names and start positions. load has to
 * run first, since it fills the fields through key tables and small readers and also repairs
 * values that later draws rely on, such as the equal lengths of the ambient lists. The random
 * methods share the global random system and do nothing or fall back to a fixed result when it is
 * missing. The entry pointer is kept after loading, because start positions with a suffix are read
 * from it on demand.
 */
#include "world/AreaDefinition.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Log.h"
#include "core/NameGenerator.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/BackgroundElement.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "world/FindPointerIndex.h"
#include "world/Level.h"
#include "world/RandomGenerator.h"
#include "world/World.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
using A = AreaDefinition;
using Row = MixedKeyRow<AreaDefinition>;

// Draws are split by purpose: counts per block, quest items and ambient objects use the play
// stream, level size and the choice of the gate's level use the generation stream, and sun colours
// use the layout stream. Moving a draw to another stream shifts the numbers that later draws on
// both streams receive.
constexpr int32_t playStream = 0;
constexpr int32_t generationStream = 1;
constexpr int32_t layoutStream = 2;
// The load parameter of the area's default shaders.
constexpr int32_t shaderParameter = 1;

// Keys up to the first quest item, in reading order.
const Row namesAndRollRows[] = {
    {"Name", &A::name},
    {"RandomNameFile", &A::randomNameFile},
    {"RandomNamePrefixFile", &A::randomNamePrefixFile},
    {"RandomNameSuffixFile", &A::randomNameSuffixFile},
    {"AreaFileName", &A::areaFileName},
    {"SoundFileName", &A::soundFileName},
    {"MinWidth", &A::minWidth},
    {"MaxWidth", &A::maxWidth},
    {"MinHeight", &A::minHeight},
    {"MaxHeight", &A::maxHeight},
    {"MinDepth", &A::minDepth},
    {"MaxDepth", &A::maxDepth},
    {"MaxBlockWidth", &A::maxBlockWidth},
    {"MaxBlockHeight", &A::maxBlockHeight},
    {"MinBlocks", &A::minBlocks},
    {"MonsterChancePerBlock", &A::monsterChancePerBlock},
    {"MinMonstersPerBlock", &A::minMonstersPerBlock},
    {"MaxMonstersPerBlock", &A::maxMonstersPerBlock},
    {"ChestChancePerBlock", &A::chestChancePerBlock},
    {"MinChestsPerBlock", &A::minChestsPerBlock},
    {"MaxChestsPerBlock", &A::maxChestsPerBlock},
    {"TrapChancePerBlock", &A::trapChancePerBlock},
    {"MinTrapsPerBlock", &A::minTrapsPerBlock},
    {"MaxTrapsPerBlock", &A::maxTrapsPerBlock},
    {"ObjectChancePerBlock", &A::objectChancePerBlock},
    {"MinObjectsPerBlock", &A::minObjectsPerBlock},
    {"MaxObjectsPerBlock", &A::maxObjectsPerBlock},
    {"AdditionalObjectPerBlockChance", &A::additionalObjectPerBlockChance},
    {"QuestItemChancePerBlock", &A::questItemChancePerBlock},
    {"MaxQuestItemsPerBlock", &A::maxQuestItemsPerBlock},
};

// After the first quest item, up to the sun colours.
const Row monsterRows[] = {
    {"NumMonsterTypesToUse", &A::numMonsterTypesToUse},
    {"MinMonsterLevelOffset", &A::minMonsterLevelOffset},
    {"MaxMonsterLevelOffset", &A::maxMonsterLevelOffset},
    {"MinDesiredMonsterLevelOffset", &A::minDesiredMonsterLevelOffset},
    {"MaxDesiredMonsterLevelOffset", &A::maxDesiredMonsterLevelOffset},
    {"NpcSpawnChance", &A::npcSpawnChance},
    {"DungeonChance", &A::dungeonChance},
    {"SpawnGate", &A::spawnGate},
    {"SpawnChance", &A::spawnChance},
};

// Between the colour variation and the archetype lists.
const Row colourTimingRows[] = {
    {"ColorIntensityVariation", &A::colorIntensityVariation},
    {"ColorTransitionTime", &A::colorTransitionTime},
    {"DayAndNightSameColor", &A::dayAndNightSameColor},
};

// After the default shader, up to the start positions.
const Row gateAndFlagRows[] = {
    {"EntranceGateName", &A::entranceGateName},
    {"DownGateName", &A::downGateName},
    {"UpGateName", &A::upGateName},
    {"TreasureMapChestName", &A::treasureMapChestName},
    {"WeatherIntensityMult", &A::weatherIntensityMult},
    {"MaxBlockFailures", &A::maxBlockFailures},
    {"MaxLevelFailures", &A::maxLevelFailures},
    {"PlayerCanCreateGate", &A::playerCanCreateGate},
    {"UniqueMonstersAllowed", &A::uniqueMonstersAllowed},
    {"SecretLevel", &A::secretLevel},
    {"TextFile", &A::textFile},
};

// After the start positions, up to the full quest item list.
const Row neighbourRows[] = {
    {"AreaDown", &A::areaDown},
    {"AreaNorth", &A::areaNorth},
    {"AreaSouth", &A::areaSouth},
    {"AreaWest", &A::areaWest},
    {"AreaEast", &A::areaEast},
    {"CanBePurged", &A::canBePurged},
    {"AutoMap", &A::autoMap},
    {"TrapsAllowed", &A::trapsAllowed},
    {"MusicName", &A::musicName},
};

// Read after the default map shader, just before the ambient lists.
const Row planetRows[] = {
    {"MinPlanets", &A::minPlanets},
    {"MaxPlanets", &A::maxPlanets},
    {"CanSpawnAmbientObjects", &A::canSpawnAmbientObjects},
};

// Parallel lists: position i in each one describes the same ambient object. A new list added here
// must also join the length check and the clearing in readAmbientObjects, or rollAmbientObject
// could index past its end.
const Row ambientRows[] = {
    {"AmbientObject", &A::ambientObjects},
    {"AmbientObjectChance", &A::ambientObjectChance},
    {"AmbientObjectDamageBase", &A::ambientObjectDamageBase},
    {"AmbientObjectDamagePerLevel", &A::ambientObjectDamagePerLevel},
    {"AmbientObjectMinDist", &A::ambientObjectMinDist},
    {"AmbientObjectMaxDist", &A::ambientObjectMaxDist},
    {"AmbientObjectMinCount", &A::ambientObjectMinCount},
    {"AmbientObjectMaxCount", &A::ambientObjectMaxCount},
    {"AmbientObjectScaleRangePercent", &A::ambientObjectScaleRangePercent},
};

// Takes the colour by value because scaleColor changes its argument in place.
Color scaled(Color colour, float intensity)
{
    scaleColor(colour, intensity);
    return colour;
}

// The intensity is multiplied into the colour here and not kept, so the stored sun colours are
// already scaled when varySunColor works on them. Both locals start at zero, so out is replaced
// whatever it held before.
void readSunColour(const DatabaseEntry& entry, const char* colourKey, const char* intensityKey, Color& out)
{
    Color colour{};
    KeyTable::readColor(entry, colourKey, colour);
    float intensity = 0.0f;
    KeyTable::readFloat(entry, intensityKey, intensity);
    out = scaled(colour, intensity);
}

void readRarityChances(const DatabaseEntry& entry, const std::string& prefix,
                       std::array<float, MonsterRarity::Count>& out)
{
    // Each key is the prefix followed by the rarity's name, so the order of monsterRarityNames
    // must match the rarity numbers that getMonsterChance uses as indices.
    for (int32_t rarity = 0; rarity < MonsterRarity::Count; ++rarity)
        KeyTable::readFloat(entry, prefix + monsterRarityNames[rarity], out[static_cast<size_t>(rarity)]);
}

// Points the handle at the shader the key names, through the renderer's assigner.
void readShader(const DatabaseEntry& entry, const char* key, ResourceHandle& handle)
{
    // The handle gives up its raw number for the call and then adopts whatever number assignShader
    // leaves in it. Returning between the two steps would leave the handle without its resource.
    int32_t raw = handle.detach();
    BackgroundElement::assignShader(entry.getString(key), raw, shaderParameter);
    handle.adopt(raw);
}

// Null until the global exists, so every method that draws tests the result before using it.
RandomSystem* randomSystem()
{
    return g_randomSystem;
}
}

AreaDefinition::AreaDefinition() = default;
AreaDefinition::~AreaDefinition() = default;

// ---------------------------------------------------------------------------------------------
// Loading

void AreaDefinition::load(DatabaseEntry* newEntry)
{
    // Stored before the null test, so loading null also drops the former entry while the other
    // fields keep their values. The pointer is used again by getStartPosition and must stay valid
    // as long as this area does.
    entry = newEntry;
    if (!entry)
        return;
    const DatabaseEntry& e = *entry;

    KeyTable::readRows(e, *this, namesAndRollRows);
    // rollObjectsPerBlock keeps adding objects while this chance succeeds. A chance of 1 or more
    // would never fail and the loop would not end, so such a value switches the extra objects off.
    if (additionalObjectPerBlockChance >= 1.0f)
        additionalObjectPerBlockChance = 0.0f;
    const std::string firstQuestItem = e.getString("QuestItem");
    questItem = firstQuestItem.empty() || !g_database ? nullptr : g_database->findEntry(firstQuestItem);

    KeyTable::readRows(e, *this, monsterRows);
    readSunColour(e, "DaySunColor", "DaySunIntensity", daySunColor);
    readSunColour(e, "NightSunColor", "NightSunIntensity", nightSunColor);
    KeyTable::readColor(e, "ColorVariation", colorVariation);
    KeyTable::readRows(e, *this, colourTimingRows);

    readArchetypes(e, "MonsterSpawn", monsterSpawn);
    readArchetypes(e, "DesiredMonsterSpawn", desiredMonsterSpawn);
    KeyTable::readFloat(e, "DesiredChanceMult", desiredChanceMult);
    readRarityChances(e, "MonsterChance", monsterChance);
    readRarityChances(e, "MonsterNightChance", monsterNightChance);
    readRarityChances(e, "PlanetChance", planetChance);
    randomLevelGenerator = KeyTable::readEnum(e, "RandomLevelGenerator", RandomGenerator::fromName);
    readShader(e, "DefaultShader", defaultShader);

    KeyTable::readRows(e, *this, gateAndFlagRows);
    startPosition = parseVector2(e.getString("StartPosition"));
    downPosition = parseVector2(e.getString("DownPosition"));
    upPosition = parseVector2(e.getString("UpPosition"));

    KeyTable::readRows(e, *this, neighbourRows);
    // The same key is read a second time, now as a list. The earlier read looks up one entry for
    // questItem, while this one fills the pool that randomQuestItem draws from. Clearing first
    // keeps a repeated load from doubling the pool, and skipping nulls means a draw never picks an
    // empty slot.
    std::vector<DatabaseEntry*> named;
    e.getEntryList("QuestItem", named);
    questItems.clear();
    for (DatabaseEntry* item : named)
        if (item)
            questItems.push_back(item);
    readShader(e, "DefaultMapShader", defaultMapShader);

    KeyTable::readRows(e, *this, planetRows);
    readAmbientObjects(e);
}

void AreaDefinition::readArchetypes(const DatabaseEntry& entry, const char* key, std::vector<MonsterArchetype*>& out)
{
    out.clear();
    std::vector<std::string> names;
    entry.getStringList(key, names, true, false);
    for (const std::string& archetypeName : names)
    {
        // A name is dropped without a message when the database has no entry for it, when the
        // settings do not know the archetype, or when its initChance is 0 or less. Without the
        // database or the settings the list stays empty.
        if (!g_database || !g_database->findEntry(archetypeName) || !g_gameSettings)
            continue;
        MonsterArchetype* archetype = g_gameSettings->findMonsterArchetype(archetypeName);
        if (archetype && archetype->initChance > 0.0f)
            out.push_back(archetype);
    }
}

void AreaDefinition::readAmbientObjects(const DatabaseEntry& e)
{
    KeyTable::readRows(e, *this, ambientRows);
    const size_t count = ambientObjects.size();
    const size_t lengths[] = {
        ambientObjectChance.size(),   ambientObjectDamageBase.size(), ambientObjectDamagePerLevel.size(),
        ambientObjectMinDist.size(),  ambientObjectMaxDist.size(),    ambientObjectMinCount.size(),
        ambientObjectMaxCount.size(), ambientObjectScaleRangePercent.size(),
    };
    // One list of a different length rejects all of them, since there is no telling which values
    // belong together: three objects with two chances leave the area without ambient objects. The
    // empty name list then makes rollAmbientObject return false at once.
    if (std::any_of(std::begin(lengths), std::end(lengths), [count](size_t length) { return length != count; }))
    {
        logPrint(LogNormal, "AmbientObject parms don't match\n");
        ambientObjects.clear();
        ambientObjectChance.clear();
        ambientObjectDamageBase.clear();
        ambientObjectDamagePerLevel.clear();
        ambientObjectMinDist.clear();
        ambientObjectMaxDist.clear();
        ambientObjectMinCount.clear();
        ambientObjectMaxCount.clear();
        ambientObjectScaleRangePercent.clear();
    }
    // Rebuilt after the length check so that it matches ambientObjects index by index. A name that
    // is not found keeps its place as null, because skipping it would shift the entries behind it.
    ambientEntries.clear();
    for (const std::string& objectName : ambientObjects)
        ambientEntries.push_back(g_database ? g_database->findEntry(objectName) : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Draws

void AreaDefinition::randomSize(int32_t& width, int32_t& height) const
{
    // Without a random system both outputs keep the caller's values, so the caller should set them
    // beforehand.
    if (!randomSystem())
        return;
    width = randomSystem()->randomIntRange(minWidth, maxWidth, generationStream);
    height = randomSystem()->randomIntRange(minHeight, maxHeight, generationStream);
}

int32_t AreaDefinition::rollMonstersPerBlock(bool force, float multiplier) const
{
    // A forced roll skips the chance test and takes no draw for it, yet can still give 0 when the
    // minimum is 0. Here the multiplier scales the count, not the chance: a count of 3 with
    // multiplier 1.5 hands 4.5 to roundRandomly.
    if (!randomSystem() || (!force && !randomSystem()->chance(monsterChancePerBlock, playStream)))
        return 0;
    const int32_t count = randomSystem()->randomIntRange(minMonstersPerBlock, maxMonstersPerBlock, playStream);
    return randomSystem()->roundRandomly(static_cast<float>(count) * multiplier);
}

int32_t AreaDefinition::rollChestsPerBlock(bool force, float multiplier) const
{
    // Unlike for monsters, the multiplier scales the chance: 0.2 with multiplier 1.5 is tested as
    // 0.3. The count is left alone, so the multiplier has no effect on a forced roll.
    if (!randomSystem() || (!force && !randomSystem()->chance(chestChancePerBlock * multiplier, playStream)))
        return 0;
    return randomSystem()->randomIntRange(minChestsPerBlock, maxChestsPerBlock, playStream);
}

int32_t AreaDefinition::rollTrapsPerBlock(float multiplier) const
{
    // Works as for chests, but traps cannot be forced.
    if (!randomSystem() || !randomSystem()->chance(trapChancePerBlock * multiplier, playStream))
        return 0;
    return randomSystem()->randomIntRange(minTrapsPerBlock, maxTrapsPerBlock, playStream);
}

int32_t AreaDefinition::rollObjectsPerBlock(float multiplier) const
{
    if (!randomSystem() || !randomSystem()->chance(objectChancePerBlock * multiplier, playStream))
        return 0;
    int32_t count = randomSystem()->randomIntRange(minObjectsPerBlock, maxObjectsPerBlock, playStream);
    // Extras come on top of the range, so the result can exceed maxObjectsPerBlock. With a chance
    // of 0.5 they average one more object per block that has any roll succeed. The loop ends only
    // because load keeps the chance below 1.
    while (randomSystem()->chance(additionalObjectPerBlockChance, playStream))
        ++count;
    return count;
}

Color AreaDefinition::varySunColor(Color colour) const
{
    // Without a random system the colour comes back unvaried and unclamped.
    if (!randomSystem())
        return colour;
    float* components[] = {&colour.r, &colour.g, &colour.b};
    const float variations[] = {colorVariation.r, colorVariation.g, colorVariation.b};
    for (int k = 0; k < 3; ++k)
    {
        // Each component moves on its own, which shifts the hue: 0.5 with a variation of 0.1 lands
        // between 0.4 and 0.6.
        float& c = *components[k];
        c = randomSystem()->randomFloatRange(c - variations[k], c + variations[k], layoutStream);
    }
    // One factor for all three components changes the brightness and keeps the hue. With a
    // variation of 0.2 it lies between 0.8 and 1.2, so the 0.4 to 0.6 above widens to 0.32 to
    // 0.72.
    const float brightness =
        randomSystem()->randomFloatRange(1.0f - colorIntensityVariation, 1.0f + colorIntensityVariation, layoutStream);
    scaleColor(colour, brightness);
    clampColorToUnit(colour);
    // A variation larger than its component can go negative, as in 0.05 - 0.1 = -0.05. This floor
    // makes sure no such value is returned.
    for (float* c : components)
        *c = std::max(*c, 0.0f);
    return colour;
}

Color AreaDefinition::randomDaySunColor() const
{
    return varySunColor(daySunColor);
}

Color AreaDefinition::randomNightSunColor() const
{
    return varySunColor(nightSunColor);
}

DatabaseEntry* AreaDefinition::randomQuestItem() const
{
    if (questItems.empty() || !randomSystem())
        return nullptr;
    const int32_t pick = randomSystem()->randomInt(static_cast<int32_t>(questItems.size()), playStream);
    return questItems[static_cast<size_t>(pick)];
}

bool AreaDefinition::rollAmbientObject(float multiplier, int32_t monsterLevel, AmbientChanceAdjuster* adjuster,
                                       int32_t levelIndex, AmbientObjectRoll& out) const
{
    if (ambientObjects.empty() || !canSpawnAmbientObjects || !randomSystem())
        return false;
    // One index selects from all the parallel lists, which is why load insists on equal lengths.
    const size_t t =
        static_cast<size_t>(randomSystem()->randomInt(static_cast<int32_t>(ambientObjects.size()), playStream));
    float chance = ambientObjectChance[t] * multiplier;
    // The adjuster sees the chance after the multiplier and before the roll. The entry passed to
    // it is null when the object's name was not found in the database.
    if (adjuster)
        adjuster->adjustAmbientChance(ambientEntries[t], levelIndex, chance);
    // Up to this point out is untouched, so a false result leaves the caller's values as they
    // were.
    if (!randomSystem()->chance(chance, playStream))
        return false;

    out.name = ambientObjects[t];
    float damage = ambientObjectDamageBase[t];
    // Level 1 and below use the base damage, and each level above 1 adds one step: base 10 with 2
    // per level gives 10 + 2 * 4 = 18 at level 5. The result is then varied by a fraction of 0.1
    // and rounded up.
    if (monsterLevel >= 2)
        damage = ambientObjectDamageBase[t] + ambientObjectDamagePerLevel[t] * static_cast<float>(monsterLevel - 1);
    out.damage = ceilToInt(randomSystem()->varyByFraction(damage, 0.1f));
    out.minDist = ambientObjectMinDist[t];
    out.maxDist = ambientObjectMaxDist[t];
    out.count = randomSystem()->randomIntRange(ambientObjectMinCount[t], ambientObjectMaxCount[t], playStream);
    out.scalePercent = ambientObjectScaleRangePercent[t];
    return true;
}

// ---------------------------------------------------------------------------------------------
// Monsters

void AreaDefinition::collectMonsterTypes(int32_t monsterLevel, std::vector<MonsterType*>& list) const
{
    const int32_t higherFrom = g_gameSettings ? g_gameSettings->minLevelForHigherLevelMonsters : 0;
    // Positive offsets only apply from the settings' level on; no bound falls below 1.
    auto bound = [&](int32_t offset) {
        // With a threshold of 10, monster level 6 and offset 2 stay at 6, while level 12 gives 14.
        // Negative offsets apply at any level: level 3 with offset -5 gives -2, which is raised to
        // 1. The sum is 64-bit so that a large offset cannot overflow before the clamp.
        if (offset > 0 && monsterLevel < higherFrom)
            return monsterLevel;
        const int64_t level = static_cast<int64_t>(monsterLevel) + offset;
        return static_cast<int32_t>(std::clamp<int64_t>(level, 1, INT32_MAX));
    };
    const int32_t low = bound(minMonsterLevelOffset);
    const int32_t high = bound(maxMonsterLevelOffset);
    const int32_t desiredLow = bound(minDesiredMonsterLevelOffset);
    const int32_t desiredHigh = bound(maxDesiredMonsterLevelOffset);

    std::vector<MonsterType*> types;
    for (MonsterArchetype* archetype : monsterSpawn)
    {
        if (!archetype)
            continue;
        const bool desired = isDesiredArchetype(archetype);
        const int32_t from = desired ? desiredLow : low;
        const int32_t to = desired ? desiredHigh : high;
        // The counter is 64-bit because the upper bound may be INT32_MAX, where a 32-bit counter
        // would overflow on its last step. A lower bound above the upper one adds nothing.
        for (int64_t level = from; level <= to; ++level)
        {
            archetype->typesForLevel(static_cast<int32_t>(level), types);
            for (MonsterType* type : types)
            {
                if (!type || type->getRarity() != MonsterRarity::Normal)
                    continue;
                // A type with a parent is represented by that parent. The duplicate test comes
                // after the swap, so several children, or one type found at several levels, add a
                // single element.
                MonsterType* chosen = type->parent ? type->parent : type;
                if (findPointerIndex(list, chosen) < 0)
                    list.push_back(chosen);
            }
        }
    }
}

bool AreaDefinition::isDesiredArchetype(const MonsterArchetype* archetype) const
{
    // Compares pointers, not names, so it must be given the same archetype object that the
    // settings returned during loading.
    return findPointerIndex(desiredMonsterSpawn, archetype) >= 0;
}

float AreaDefinition::getMonsterChance(int32_t rarity, bool night) const
{
    if (rarity < 0 || rarity >= MonsterRarity::Count)
        return 0.0f;
    return night ? monsterNightChance[static_cast<size_t>(rarity)] : monsterChance[static_cast<size_t>(rarity)];
}

// ---------------------------------------------------------------------------------------------
// Names and places

std::string AreaDefinition::getGateName(int32_t levelIndex, bool downward) const
{
    if (!downward)
        return upGateName;
    // Going down, a level that already belongs to this area gets the down gate. A level of another
    // area, or no level or world at all, gets the entrance gate.
    const Level* level = g_world ? g_world->getLevel(levelIndex) : nullptr;
    return level && level->area == this ? downGateName : entranceGateName;
}

Vector2 AreaDefinition::getStartPosition(const std::string& suffix) const
{
    if (suffix.empty() || !entry)
        return startPosition;
    // The suffix is appended to the key, so "2" reads "StartPosition2", and the text is parsed
    // anew on every call. Without a suffix or an entry the position stored by load is used.
    return parseVector2(entry->getString("StartPosition" + suffix));
}

std::string AreaDefinition::randomName(uint32_t seed) const
{
    if (!g_nameGenerator)
        return name;
    // A single name file takes precedence over the prefix and suffix files. One of those two is
    // enough for a compound name, the other being passed on empty. With none of the three set, the
    // fixed name is returned and the seed is ignored.
    if (!randomNameFile.empty())
        return g_nameGenerator->generateName(randomNameFile, seed);
    if (!randomNamePrefixFile.empty() || !randomNameSuffixFile.empty())
        return g_nameGenerator->generateCompoundName(randomNamePrefixFile, randomNameSuffixFile, seed, false);
    return name;
}

// ---------------------------------------------------------------------------------------------
// Bookkeeping

bool AreaDefinition::isConnectedTo(const AreaDefinition* area) const
{
    return findPointerIndex(connectedAreas, area) >= 0;
}

Level* AreaDefinition::findLevelWithGate() const
{
    // The first level in list order wins if several have a gate.
    for (Level* level : levels)
        if (level && level->hasGate)
            return level;
    return nullptr;
}

void AreaDefinition::placeGateInRandomLevel() const
{
    // These tests come before the draw, so an area that gets no gate takes nothing from the
    // generation stream.
    if (!used || levels.empty() || !spawnGate || !randomSystem())
        return;
    const int32_t pick = randomSystem()->randomInt(static_cast<int32_t>(levels.size()), generationStream);
    // An empty slot ends the attempt without a second draw, so no gate is placed in that case.
    if (Level* level = levels[static_cast<size_t>(pick)])
        level->chooseGatePosition();
}
