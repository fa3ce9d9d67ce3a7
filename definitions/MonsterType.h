// A monster type: one concrete monster of the game (names, level range, rarity, model, skills,
// its archetype and its unique, legend and related versions), read from one database entry of
// type MonsterType. The settings own every type, build them once at start-up (all types are
// loaded before any resolves the names of its versions) and nobody changes them afterwards;
// main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Attachment;
class MonsterArchetype;
class NpcChat;
class PlanetType;

class MonsterType
{
public:
    static constexpr int damageTypeCount = 6;

    // Fills the record from its entry. False when the entry names no known archetype: that is
    // a fatal error of the data (it ends the program when a platform is there to end it).
    bool load(DatabaseEntry* entry);
    // Resolves the version and relation names against the whole type registry.
    void resolveNames();

    // Values that fall back to the archetype where the type leaves them unset.
    float getSpawnChance() const;     // own when above 0, else the archetype's
    float getScale() const;           // own when above 0, else the archetype's, else 1
    int32_t getMinPersonalities() const;
    int32_t getMaxPersonalities() const;
    const std::string& getFactionName() const;

    // The level range adjusted for the current world's difficulty; getLevel(false) is the data's.
    int32_t getLevel(bool applyDifficulty) const;
    int32_t getMaxLevel() const;

    // The ordinary type a Unique or Legend type is a version of (through its entry's Base);
    // the type itself for any other type.
    const MonsterType* getBaseVersion() const;
    // The index-th automatic build of a Heavy, Medium or Light slot; "" otherwise.
    std::string getAutoBuildItem(int32_t itemSlotType, int32_t index) const;
    // Random picks of stream 0; null or "" when the list is empty.
    MonsterType* randomUniqueVersion() const;
    std::string randomEnhancement() const;

    // Registry bookkeeping.
    DatabaseEntry* getEntry() const { return entry; }
    MonsterArchetype* getArchetype() const { return archetype; }
    int32_t getRarity() const { return rarity; }
    int32_t getRegistryIndex() const { return registryIndex; }
    void setRegistryIndex(int32_t index) { registryIndex = index; }

    MonsterArchetype* archetype = nullptr; // never null once the type is in the registry
    DatabaseEntry* entry = nullptr;        // not owned
    int32_t registryIndex = -1;            // position in the type registry
    std::string baseName;                  // Name of the Base entry of a Unique, Legend or Boss type

    // Resolved links (not owned).
    std::vector<MonsterType*> uniqueVersions;
    MonsterType* legendVersion = nullptr;
    MonsterType* nonQuestVersion = nullptr;
    MonsterType* parent = nullptr;
    MonsterType* child = nullptr;
    MonsterType* base = nullptr;

    // Identity, level and standing.
    std::string archetypeText;             // "Archetype" as written
    std::string displayName;               // "Name"
    std::string pluralName;
    std::string introText;
    int32_t rarity = 0;                    // MonsterRarity
    int32_t minLevel = 0;
    int32_t maxLevel = 0;
    int32_t minReputationLevel = 0;
    int32_t maxReputationLevel = 0;
    int32_t difficultyLevel = 0;
    std::string factionName;               // own value; see getFactionName
    bool vendor = false;
    bool secretMonster = false;
    std::string textFile;
    bool countAsKill = false;
    float moraleBase = 0.0f;
    float spawnChance = 0.0f;              // own value; see getSpawnChance
    std::string npcTitle;
    float savedRelationMult = 0.0f;

    // Names of versions and relations, resolved by resolveNames.
    std::vector<std::string> uniqueVersionNames;
    std::string legendVersionName;
    std::string nonQuestVersionName;
    std::string parentMonsterTypeName;
    std::string childMonsterTypeName;
    std::string baseMonsterTypeName;

    // Model and appearance.
    std::string modelName;
    std::vector<std::string> randomModelNames;   // first level of the Base chain with values
    std::vector<std::string> buildingModelNames; // first level of the Base chain with values
    float stageBuildTime = 0.0f;
    std::vector<const Attachment*> attachments;  // unknown names dropped
    float lightIntensity = 0.0f;
    Color lightColor{};
    std::vector<int32_t> hideSurface;
    std::vector<std::string> precache;
    float scale = 0.0f;                    // own value; see getScale

    // Skills, NPC settings, planets and automatic building.
    std::vector<std::string> skills;
    std::vector<std::string> enhancements;
    std::string deathSkill;
    std::string triggerName;
    std::string triggerOnDeath;
    std::vector<const NpcChat*> npcChats;  // unknown names dropped
    DatabaseEntry* music = nullptr;
    std::vector<std::string> personalityNames;
    int32_t minPersonalities = 0;          // own value; see getMinPersonalities
    int32_t maxPersonalities = 0;          // own value; see getMaxPersonalities
    const PlanetType* planetType = nullptr;
    int32_t planetSize = 0;
    std::vector<std::string> autoBuildHeavyItems;
    std::vector<std::string> autoBuildMediumItems;
    std::vector<std::string> autoBuildLightItems;
    std::vector<std::string> randomEnhancements;

    std::array<int32_t, damageTypeCount> baseResistance{}; // "BaseResistance" + damage type
    std::array<float, damageTypeCount> damagePercent{};    // "DamagePercent" + damage type
};

// A monster level moved for the current world's difficulty: unchanged without a world or on
// Normal; on Ultimate with a monster start level of 25 or more by 124, 149 or 174; otherwise to
// the difficulty's "DifficultyMonsterLevelStart" + level - 1.
int32_t adjustMonsterLevelForDifficulty(int32_t level);
