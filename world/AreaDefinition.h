// An AreaDefinition is the loaded form of one database entry of type Area: the rules of one kind of
// zone of the sector. It names the area file whose blocks make its levels and holds its size
// range, dungeon depth, what each block of a level rolls (monsters, chests, traps, objects, quest
// items), its monster archetypes and level offsets, its sun colours, gate names, start positions,
// neighbouring areas, music and drifting ambient objects. Made with new and loaded once by the
// section or world list that owns it; levels point to it without owning it. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/ResourceHandle.h"
#include "core/Vector2.h"
#include "definitions/Enumerations.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DatabaseEntry;
class Level;
class MonsterArchetype;
class MonsterType;
class Section;

// Lets the caller of AreaDefinition::rollAmbientObject change an object's chance for a level
// (world modifiers do).
class AmbientChanceAdjuster
{
public:
    virtual ~AmbientChanceAdjuster() = default;
    virtual void adjustAmbientChance(DatabaseEntry* object, int32_t levelIndex, float& chance) = 0;
};

// What an ambient-object roll gives.
struct AmbientObjectRoll
{
    std::string name;          // the object's entry name
    int32_t damage = 0;
    float minDist = 0.0f;
    float maxDist = 0.0f;
    int32_t count = 0;
    float scalePercent = 0.0f; // spread of the objects' scale
};

class AreaDefinition
{
public:
    AreaDefinition();
    ~AreaDefinition();
    AreaDefinition(const AreaDefinition&) = delete;
    AreaDefinition& operator=(const AreaDefinition&) = delete;

    // Reads every key of the entry in a fixed order and keeps the entry. Never fails: missing
    // keys give neutral values, unknown archetypes and quest items are left out.
    void load(DatabaseEntry* entry);

    // Draws. randomSize uses stream 1 (world generation), the sun colours stream 2 (the level's
    // layout), the rest stream 0.
    void randomSize(int32_t& width, int32_t& height) const;
    int32_t rollMonstersPerBlock(bool force, float multiplier) const;
    int32_t rollChestsPerBlock(bool force, float multiplier) const;
    int32_t rollTrapsPerBlock(float multiplier) const;
    int32_t rollObjectsPerBlock(float multiplier) const;
    Color randomDaySunColor() const;
    Color randomNightSunColor() const;
    DatabaseEntry* randomQuestItem() const;
    // False, with out untouched, when no object is rolled.
    bool rollAmbientObject(float multiplier, int32_t monsterLevel, AmbientChanceAdjuster* adjuster,
                           int32_t levelIndex, AmbientObjectRoll& out) const;

    // Monsters. collectMonsterTypes appends the ordinary types (their parents where they have one)
    // of the area's archetypes around the monster level; the list is not cleared.
    void collectMonsterTypes(int32_t monsterLevel, std::vector<MonsterType*>& list) const;
    bool isDesiredArchetype(const MonsterArchetype* archetype) const;
    float getMonsterChance(int32_t rarity, bool night) const; // 0 outside the rarities

    // Names and places.
    std::string getGateName(int32_t levelIndex, bool downward) const;
    Vector2 getStartPosition(const std::string& suffix) const;
    std::string randomName(uint32_t seed) const;

    // Bookkeeping of sections and the world.
    void addConnectedArea(AreaDefinition* area) { connectedAreas.push_back(area); }
    bool isConnectedTo(const AreaDefinition* area) const;
    void addLevel(Level* level) { levels.push_back(level); }
    Level* findLevelWithGate() const;
    // When the area is used, has levels and spawns a gate: one of its levels, drawn on stream 1,
    // chooses its gate position.
    void placeGateInRandomLevel() const;

    // Values of the entry, in reading order.
    std::string name;
    std::string randomNameFile;
    std::string randomNamePrefixFile;
    std::string randomNameSuffixFile;
    std::string areaFileName;
    std::string soundFileName;
    int32_t minWidth = 0;   // size range in cells of the section grid
    int32_t maxWidth = 0;
    int32_t minHeight = 0;
    int32_t maxHeight = 0;
    int32_t minDepth = 0;   // dungeon levels below a level
    int32_t maxDepth = 0;
    int32_t maxBlockWidth = 0;  // block columns a level uses; 0 for all
    int32_t maxBlockHeight = 0; // block rows a level uses; 0 for all
    int32_t minBlocks = 0;      // fewest blocks a randomly grown level must reach
    float monsterChancePerBlock = 0.0f;
    int32_t minMonstersPerBlock = 0;
    int32_t maxMonstersPerBlock = 0;
    float chestChancePerBlock = 0.0f;
    int32_t minChestsPerBlock = 0;
    int32_t maxChestsPerBlock = 0;
    float trapChancePerBlock = 0.0f;
    int32_t minTrapsPerBlock = 0;
    int32_t maxTrapsPerBlock = 0;
    float objectChancePerBlock = 0.0f;
    int32_t minObjectsPerBlock = 0;
    int32_t maxObjectsPerBlock = 0;
    float additionalObjectPerBlockChance = 0.0f; // below 1, so the roll of further objects ends
    float questItemChancePerBlock = 0.0f;
    int32_t maxQuestItemsPerBlock = 0;
    DatabaseEntry* questItem = nullptr; // the first "QuestItem"; not owned
    int32_t numMonsterTypesToUse = 0;
    int32_t minMonsterLevelOffset = 0;
    int32_t maxMonsterLevelOffset = 0;
    int32_t minDesiredMonsterLevelOffset = 0;
    int32_t maxDesiredMonsterLevelOffset = 0;
    float npcSpawnChance = 0.0f;
    float dungeonChance = 0.0f;
    bool spawnGate = false;
    float spawnChance = 0.0f; // weight when a section picks an area
    Color daySunColor{};      // the colour times its intensity
    Color nightSunColor{};
    Color colorVariation{};   // per component, either way
    float colorIntensityVariation = 0.0f;
    float colorTransitionTime = 0.0f;
    bool dayAndNightSameColor = false;
    std::vector<MonsterArchetype*> monsterSpawn;        // not owned
    std::vector<MonsterArchetype*> desiredMonsterSpawn; // not owned
    float desiredChanceMult = 0.0f;
    std::array<float, MonsterRarity::Count> monsterChance{};
    std::array<float, MonsterRarity::Count> monsterNightChance{};
    std::array<float, MonsterRarity::Count> planetChance{};
    int32_t randomLevelGenerator = 0; // RandomGenerator
    ResourceHandle defaultShader;
    std::string entranceGateName;
    std::string downGateName;
    std::string upGateName;
    std::string treasureMapChestName;
    float weatherIntensityMult = 0.0f;
    int32_t maxBlockFailures = 0; // block retries of the random generators
    int32_t maxLevelFailures = 0; // restarts of the random generators
    bool playerCanCreateGate = false;
    bool uniqueMonstersAllowed = false;
    bool secretLevel = false;
    std::string textFile;
    Vector2 startPosition;
    Vector2 downPosition;
    Vector2 upPosition;
    std::string areaDown;
    std::string areaNorth;
    std::string areaSouth;
    std::string areaWest;
    std::string areaEast;
    bool canBePurged = false;
    bool autoMap = false;
    bool trapsAllowed = false;
    std::string musicName;
    std::vector<DatabaseEntry*> questItems; // every "QuestItem" that names an entry; not owned
    ResourceHandle defaultMapShader;
    int32_t minPlanets = 0;
    int32_t maxPlanets = 0;
    bool canSpawnAmbientObjects = false;
    // Ambient objects: parallel lists, emptied together when their lengths differ.
    std::vector<std::string> ambientObjects;
    std::vector<float> ambientObjectChance;
    std::vector<float> ambientObjectDamageBase;
    std::vector<float> ambientObjectDamagePerLevel;
    std::vector<float> ambientObjectMinDist;
    std::vector<float> ambientObjectMaxDist;
    std::vector<int32_t> ambientObjectMinCount;
    std::vector<int32_t> ambientObjectMaxCount;
    std::vector<float> ambientObjectScaleRangePercent;
    std::vector<DatabaseEntry*> ambientEntries; // the entry of each name, null without one

    // Set by the sections and the world.
    DatabaseEntry* entry = nullptr;  // loaded from; not owned
    Section* section = nullptr;      // the section that made the area; not owned
    bool used = false;
    bool startOrEnd = false;
    bool mainPath = false;
    std::vector<Level*> levels;                  // this area's levels, in creation order; not owned
    std::vector<AreaDefinition*> connectedAreas; // not owned; duplicates allowed

private:
    // An archetype list: the names that are monster archetypes with a chance to appear at first.
    static void readArchetypes(const DatabaseEntry& entry, const char* key, std::vector<MonsterArchetype*>& out);
    void readAmbientObjects(const DatabaseEntry& entry);
    Color varySunColor(Color colour) const;
};
