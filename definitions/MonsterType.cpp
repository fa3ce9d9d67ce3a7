/*
 * Fills a monster type from its entry, links it to related types, and answers queries that combine
 * its own values with those of its archetype and the world's difficulty. Loading takes two passes:
 * load copies the keys and links the archetype, attachments and chats, while resolveNames turns
 * the stored type names into pointers and so needs the named types to be registered already.
 * Several getters treat a value of zero or an empty text as unset and ask the archetype instead.
 * Level queries go through adjustMonsterLevelForDifficulty, except when the caller asks for the
 * plain minimum level.
 */
#include "definitions/MonsterType.h"

#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterKeys.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
using T = MonsterType;

constexpr KeyRow<T, float> typeFloatKeys[] = {
    {"MoraleBase", &T::moraleBase},
    {"SpawnChance", &T::spawnChance},
    {"SavedRelationMult", &T::savedRelationMult},
    {"StageBuildTime", &T::stageBuildTime},
    {"LightIntensity", &T::lightIntensity},
    {"Scale", &T::scale},
};

constexpr KeyRow<T, int32_t> typeIntKeys[] = {
    {"MinReputationLevel", &T::minReputationLevel},
    {"MaxReputationLevel", &T::maxReputationLevel},
    {"DifficultyLevel", &T::difficultyLevel},
    {"PlanetSize", &T::planetSize},
    {"MinPersonalities", &T::minPersonalities},
    {"MaxPersonalities", &T::maxPersonalities},
};

constexpr KeyRow<T, bool> typeFlagKeys[] = {
    {"Vendor", &T::vendor},
    {"SecretMonster", &T::secretMonster},
    {"CountAsKill", &T::countAsKill},
};

// Names of other monster types are only stored as text here, because those types may not be loaded
// yet; resolveNames looks them up later.
constexpr KeyRow<T, std::string> typeTextKeys[] = {
    {"Archetype", &T::archetypeText},
    {"Name", &T::displayName},
    {"PluralName", &T::pluralName},
    {"IntroText", &T::introText},
    {"FactionName", &T::factionName},
    {"TextFile", &T::textFile},
    {"NpcTitle", &T::npcTitle},
    {"LegendVersion", &T::legendVersionName},
    {"NonQuestVersion", &T::nonQuestVersionName},
    {"ParentMonsterType", &T::parentMonsterTypeName},
    {"ChildMonsterType", &T::childMonsterTypeName},
    {"BaseMonsterType", &T::baseMonsterTypeName},
    {"ModelName", &T::modelName},
    {"DeathSkill", &T::deathSkill},
    {"TriggerName", &T::triggerName},
    {"TriggerOnDeath", &T::triggerOnDeath},
};

constexpr KeyRow<T, std::vector<std::string>> typeTextListKeys[] = {
    {"UniqueVersion", &T::uniqueVersionNames},
    {"precache", &T::precache},
    {"Skill", &T::skills},
    {"Enhancement", &T::enhancements},
    {"PersonalityName", &T::personalityNames},
    {"AutoBuildHeavyItem", &T::autoBuildHeavyItems},
    {"AutoBuildMediumItem", &T::autoBuildMediumItems},
    {"AutoBuildLightItem", &T::autoBuildLightItems},
    {"RandomEnhancement", &T::randomEnhancements},
};

constexpr KeyRow<T, Color> typeColorKeys[] = {
    {"LightColor", &T::lightColor},
};

// Boss does not count here, although load treats it as a version when filling baseName.
// getBaseVersion therefore returns a Boss type itself.
bool typeIsUniqueOrLegend(int32_t rarity)
{
    return rarity == MonsterRarity::Unique || rarity == MonsterRarity::Legend;
}

MonsterType* findType(const std::string& name)
{
    return g_gameSettings ? g_gameSettings->findMonsterType(name) : nullptr;
}

// A relation link: looked up only when named; no message when nothing matches.
MonsterType* findLink(const std::string& name)
{
    return name.empty() ? nullptr : findType(name);
}
}

bool MonsterType::load(DatabaseEntry* source)
{
    if (!source)
        return false;
    const DatabaseEntry& e = *source;

    KeyTable::readRows(e, *this, typeFloatKeys);
    KeyTable::readRows(e, *this, typeIntKeys);
    KeyTable::readRows(e, *this, typeFlagKeys);
    KeyTable::readRows(e, *this, typeTextKeys);
    KeyTable::readRows(e, *this, typeTextListKeys);
    MonsterKeys::readColorRows(e, *this, typeColorKeys);

    // A Level above 0 sets both ends of the range, and MinLevel and MaxLevel are then not read:
    // Level 12 gives 12 to 12.
    const int32_t level = e.getInt("Level");
    if (level > 0)
    {
        minLevel = level;
        maxLevel = level;
    }
    else
    {
        minLevel = e.getInt("MinLevel");
        maxLevel = e.getInt("MaxLevel");
    }
    rarity = monsterRarityFromName(e.getString("Rarity"));
    const bool version = typeIsUniqueOrLegend(rarity) || rarity == MonsterRarity::Boss;
    // Stays empty for other rarities and for an entry without a Base.
    baseName = version && e.base() ? e.base()->getString("Name") : std::string();

    // The first level of the Base chain that has model names wins over the levels below it.
    e.getStringList("RandomModelName", randomModelNames, true, true);
    e.getStringList("BuildingModelName", buildingModelNames, true, true);
    e.getIntList("HideSurface", hideSurface, true, false);
    MonsterKeys::readDamageFamilies(e, baseResistance, damagePercent);

    // The archetype is required because the getters fall back to it. If fatalError returns, or
    // there is no platform, the error is logged and the load fails with the fields above already
    // filled.
    archetype = g_gameSettings ? g_gameSettings->findMonsterArchetype(archetypeText) : nullptr;
    if (!archetype)
    {
        const std::string message = formatString("Missing monster archetype %s in %s!", archetypeText.c_str(),
                                                  e.name().c_str());
        if (g_platform)
            g_platform->fatalError(message.c_str());
        logPrint(LogError, "%s\n", message.c_str());
        return false;
    }

    MonsterKeys::readAttachments(e, attachments);
    MonsterKeys::readNpcChats(e, npcChats);
    music = MonsterKeys::findMusic(e.getString("Music"));
    // g_gameSettings needs no null test at this point: a non-null archetype can only have come
    // from it.
    planetType = g_gameSettings->findPlanetType(e.getString("PlanetType"));
    // Set last, so a failed load does not change entry.
    entry = source;
    return true;
}

void MonsterType::resolveNames()
{
    // Cleared first so that a second call rebuilds the list instead of appending to it.
    uniqueVersions.clear();
    for (const std::string& name : uniqueVersionNames)
    {
        // An unknown name is logged and skipped, so uniqueVersions can be shorter than
        // uniqueVersionNames and their indexes may differ.
        if (MonsterType* found = findType(name))
            uniqueVersions.push_back(found);
        else
            logPrint(LogError, "Unknown monster type %s!\n", name.c_str());
    }
    legendVersion = findLink(legendVersionName);
    nonQuestVersion = findLink(nonQuestVersionName);
    parent = findLink(parentMonsterTypeName);
    child = findLink(childMonsterTypeName);
    base = findLink(baseMonsterTypeName);
}

float MonsterType::getSpawnChance() const
{
    // An own value of 0 means unset, so a type cannot use 0 to override an archetype's positive
    // chance.
    if (spawnChance > 0.0f)
        return spawnChance;
    return archetype ? archetype->spawnChance : 0.0f;
}

float MonsterType::getScale() const
{
    if (scale > 0.0f)
        return scale;
    // The archetype's scale must also be above 0 to count: own 0 with archetype 1.2 gives 1.2, and
    // 0 in both gives 1.
    if (archetype && archetype->scale > 0.0f)
        return archetype->scale;
    return 1.0f;
}

int32_t MonsterType::getMinPersonalities() const
{
    // Without an archetype the own value is returned even when it is 0 or below.
    if (minPersonalities > 0 || !archetype)
        return minPersonalities;
    return archetype->minPersonalities;
}

int32_t MonsterType::getMaxPersonalities() const
{
    if (maxPersonalities > 0 || !archetype)
        return maxPersonalities;
    return archetype->maxPersonalities;
}

// The reference points into this type or its archetype, so it is valid only while that object
// lives and its name is unchanged.
const std::string& MonsterType::getFactionName() const
{
    if (!factionName.empty() || !archetype)
        return factionName;
    return archetype->factionName;
}

int32_t MonsterType::getLevel(bool applyDifficulty) const
{
    return applyDifficulty ? adjustMonsterLevelForDifficulty(minLevel) : minLevel;
}

// The adjustment is not optional here, unlike in getLevel; the unadjusted value is the maxLevel
// field.
int32_t MonsterType::getMaxLevel() const
{
    return adjustMonsterLevelForDifficulty(maxLevel);
}

const MonsterType* MonsterType::getBaseVersion() const
{
    // A Unique or Legend type without an entry or a Base stands for itself. Once a Base exists the
    // result comes from the registry, and it is null when there are no settings, so callers must
    // test it.
    if (!typeIsUniqueOrLegend(rarity) || !entry || !entry->base())
        return this;
    return g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(entry->base()->id()) : nullptr;
}

std::string MonsterType::getAutoBuildItem(int32_t itemSlotType, int32_t index) const
{
    const std::vector<std::string>* list = nullptr;
    switch (itemSlotType)
    {
    case ItemSlotType::Heavy: list = &autoBuildHeavyItems; break;
    case ItemSlotType::Medium: list = &autoBuildMediumItems; break;
    case ItemSlotType::Light: list = &autoBuildLightItems; break;
    // Returning here for other slot types guarantees that list is set before its size is read
    // below.
    default: return std::string();
    }
    if (index < 0 || index >= static_cast<int32_t>(list->size()))
        return std::string();
    return (*list)[index];
}

MonsterType* MonsterType::randomUniqueVersion() const
{
    // pickIndex needs a count above 0, so the empty list has to be handled before the draw.
    if (uniqueVersions.empty())
        return nullptr;
    return uniqueVersions[MonsterKeys::pickIndex(static_cast<int32_t>(uniqueVersions.size()))];
}

std::string MonsterType::randomEnhancement() const
{
    if (randomEnhancements.empty())
        return std::string();
    return randomEnhancements[MonsterKeys::pickIndex(static_cast<int32_t>(randomEnhancements.size()))];
}

int32_t adjustMonsterLevelForDifficulty(int32_t level)
{
    if (!g_worldServices || !g_gameSettings)
        return level;
    const int32_t difficulty = g_worldServices->worldDifficultyLevel();
    // Besides leaving Normal unchanged, this keeps difficulty below Count before it indexes
    // difficultyMonsterLevelStart.
    if (difficulty <= WorldDifficultyLevel::Normal || difficulty >= WorldDifficultyLevel::Count)
        return level;
    const int32_t startLevel = g_worldServices->monsterStartLevel();
    int64_t adjusted = 0;
    // Start levels 25 to 49 add 124, 50 to 74 add 149, and 75 or more add 174: level 10 with start
    // level 60 becomes 159. Ultimate with a start level of 24 or less uses the table below.
    if (difficulty == WorldDifficultyLevel::Ultimate && startLevel > 24)
        adjusted = static_cast<int64_t>(level) + (startLevel < 50 ? 124 : startLevel < 75 ? 149 : 174);
    else
        adjusted = static_cast<int64_t>(g_gameSettings->difficultyMonsterLevelStart[difficulty]) + level - 1;
    // Levels come from data files; a sum past the 32-bit range stays at its end.
    return static_cast<int32_t>(std::clamp<int64_t>(adjusted, INT32_MIN, INT32_MAX));
}
