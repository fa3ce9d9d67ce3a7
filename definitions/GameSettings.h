// GameSettings is the one read-only rules object of the game: the tunables of the "GameSystem"
// entry, the values derived from them, the definition registries with their lookups and the rule
// formulas. Built once at start-up by GameSettings::build after the database is parsed, reached
// through g_gameSettings and destroyed at shutdown after the database. Main thread only.
#pragma once

#include "core/DatabaseEntry.h"
#include "definitions/Activity.h"
#include "definitions/Attachment.h"
#include "definitions/BackgroundDefinition.h"
#include "definitions/CharacterClass.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/CovenantTrait.h"
#include "definitions/Crime.h"
#include "definitions/DefinitionRegistry.h"
#include "definitions/GameSettingsKeys.h"
#include "definitions/Formation.h"
#include "definitions/Hull.h"
#include "definitions/MagicModifier.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterAttributes.h"
#include "definitions/MonsterType.h"
#include "definitions/NpcChat.h"
#include "definitions/Personality.h"
#include "definitions/PlanetType.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SkillDefinition.h"
#include "definitions/SkillTree.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BitStream;

class GameSettings
{
public:
    GameSettings();
    ~GameSettings();
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    // The build sequence. build makes the settings once (a second call returns at once); a data
    // version mismatch is a fatal error. The steps are open to tests and the spawn system.
    static void build();
    bool checkVersion();
    void addItemQualityVariants();
    void loadFromDatabase();
    void loadLevelGeometry(const DatabaseEntry& entry);

    // Registry builders, called by build in this order.
    void buildSkillRegistry();
    void buildSkillTreeRegistry();
    void buildHullRegistry();
    void buildCharacterClassRegistry();
    void buildAttachmentRegistry();
    void buildNpcChatRegistry();
    void buildPlanetTypeRegistry();
    void buildQuestDefinitionRegistry();
    void buildPersonalityRegistry();
    void buildActivityRegistry();
    void buildCrimeRegistry();
    void buildBackgroundRegistry();
    void buildMagicModifierRegistry();
    void buildFormationRegistry();
    void buildMonsterRegistries();
    void buildCovenantDefinitionRegistry();
    void buildCovenantTraitRegistry();

    // Empty lists of monster records (the settings' own and the Game's and client's copies).
    static void clearMonsterAttributes(std::vector<MonsterAttributes*>& list);
    static void clearMonsterTypes(std::vector<MonsterType*>& list);

    // Registries, in database order (read-only).
    const DefinitionRegistry<SkillDefinition>& skills() const { return skillRegistry; }
    const DefinitionRegistry<SkillTree>& skillTrees() const { return skillTreeRegistry; }
    const DefinitionRegistry<Hull>& hulls() const { return hullRegistry; }
    const DefinitionRegistry<CharacterClass>& characterClasses() const { return characterClassRegistry; }
    const DefinitionRegistry<Attachment>& attachments() const { return attachmentRegistry; }
    const DefinitionRegistry<NpcChat>& npcChats() const { return npcChatRegistry; }
    const DefinitionRegistry<PlanetType>& planetTypes() const { return planetTypeRegistry; }
    const DefinitionRegistry<QuestDefinition>& questDefinitions() const { return questDefinitionRegistry; }
    const DefinitionRegistry<Personality>& personalities() const { return personalityRegistry; }
    const DefinitionRegistry<Activity>& activities() const { return activityRegistry; }
    const DefinitionRegistry<Crime>& crimes() const { return crimeRegistry; }
    const DefinitionRegistry<BackgroundDefinition>& backgrounds() const { return backgroundRegistry; }
    const DefinitionRegistry<MagicModifier>& magicModifiers() const { return magicModifierRegistry; }
    const DefinitionRegistry<Formation>& formations() const { return formationRegistry; }
    const DefinitionRegistry<MonsterAttributes>& monsterAttributes() const { return monsterAttributeRegistry; }
    const DefinitionRegistry<MonsterArchetype>& monsterArchetypes() const { return monsterArchetypeRegistry; }
    const DefinitionRegistry<MonsterType>& monsterTypes() const { return monsterTypeRegistry; }
    const DefinitionRegistry<CovenantDefinition>& covenantDefinitions() const { return covenantDefinitionRegistry; }
    const DefinitionRegistry<CovenantTrait>& covenantTraits() const { return covenantTraitRegistry; }

    // Lookups. Index lookups give null outside the registry; name lookups give the first match;
    // a miss gives null, -1 or the stated default without a message.
    int findSkillDefinitionIndex(std::string_view name) const;
    SkillDefinition* findSkillDefinition(std::string_view name) const;
    SkillTree* getSkillTree(int index) const;
    SkillTree* findSkillTree(std::string_view name) const;
    int findSkillTreeIndex(std::string_view name) const;
    CharacterClass* getCharacterClass(int index) const;
    CharacterClass* findCharacterClass(std::string_view name) const;
    CharacterClass* findCharacterClassByDisplayName(std::string_view name) const;
    int findCharacterClassIndexByDisplayName(std::string_view name) const; // 0 on a miss
    int getClassIndexByName(std::string_view name) const;                  // 0 on a miss
    int genericMonsterClassIndex() const;                                   // 0 on a miss
    std::string getCharacterClassDisplayName(int index, bool stripTokens) const;
    std::string getClassMonsterName(int index) const;
    CovenantDefinition* getCovenantDefinition(int index) const;
    CovenantDefinition* findCovenantDefinitionByEntry(const DatabaseEntry* entry) const;
    int findCovenantDefinitionIndex(std::string_view name) const;
    CovenantTrait* findCovenantTrait(std::string_view name) const;
    Attachment* findAttachment(std::string_view name) const;
    NpcChat* findNpcChat(std::string_view name) const;
    MonsterAttributes* getMonsterAttributes(int classIndex) const;
    MonsterType* getMonsterType(int index) const;
    MonsterType* findMonsterType(std::string_view name) const;
    MonsterType* findMonsterTypeByEntryId(DatabaseEntryId id) const;
    MonsterArchetype* findMonsterArchetype(std::string_view name) const;
    MonsterArchetype* findMonsterArchetypeByArchetypeName(std::string_view name) const;
    QuestDefinition* findQuestDefinitionByEntry(const DatabaseEntry* entry) const;
    QuestDefinition* findQuestDefinitionByType(int32_t questType) const;
    Personality* findPersonality(std::string_view name) const;
    Crime* findCrimeByEntry(const DatabaseEntry* entry) const;
    BackgroundDefinition* findBackgroundByEntry(const DatabaseEntry* entry) const;
    MagicModifier* findMagicModifierByEntry(const DatabaseEntry* entry) const;
    PlanetType* findPlanetType(std::string_view name) const;
    Formation* findFormation(std::string_view name) const;
    Hull* getHull(int index) const;
    int findHullIndexByEntry(const DatabaseEntry* entry) const;

    // The data version this program reads.
    static constexpr const char* DataVersion = "1.042";

    // Read by the application spine.
    const std::string& getVersion() const { return version; }
    float getGridSize() const { return gridSize; }
    float getGridOffset() const { return gridOffset; }
    // The most rings a free-spot search around a point walks: a level's width in grid cells.
    int32_t freeSpotRingLimit() const;
    bool usesSaveGames() const { return usesSaveGamesFlag; }
    bool useUserDifficulty() const { return useUserDifficultyFlag; }

    // The "GameSystem" entry the tunables came from; null before the version check finds it.
    DatabaseEntry* getSettingsEntry() const { return settingsEntry; }
    bool itemQualityVariantsMade() const { return variantsMade; }

    // Lookups into the tunables. getFontName gives font 0's path for an index outside FontType;
    // getSettingText the raw text of any key of the entry ("" without it).
    const std::string& getFontName(int fontType) const;
    std::string getSettingText(std::string_view key) const;
    int32_t getMaxBaseAttribute(int index) const; // 0 outside BaseStrength..BaseCaptain
    float deathScoreMult(int index) const;        // 1.0 outside the list
    // The planet chest at an index the caller keeps below the lists' length.
    void getPlanetChest(int index, std::string& name, std::string& requiredStatusEffect, std::string& text,
                        float& chance) const;
    // The fill rule of this source whose target's item level lies nearest the level (first on a
    // tie); writes its remove chance. Null, chance untouched, when no rule has this source.
    DatabaseEntry* findFillTarget(const DatabaseEntry* source, int32_t level, float& removeChance) const;

    // Tunables of the "GameSystem" entry (GameSettingsKeys.h), written only while the settings
    // are built. A missing key leaves 0, false, empty.
#define TE_SETTINGS_DECLARE(kind, field, key) TE_SETTINGS_TYPE_##kind field{};
#define TE_SETTINGS_DECLARE_COMPOSED(kind, field, prefix, suffix, count, names) \
    std::array<TE_SETTINGS_TYPE_##kind, count> field{};
#define TE_SETTINGS_DECLARE_GROUP(group) \
    TE_SETTINGS_##group##_KEYS(TE_SETTINGS_DECLARE) TE_SETTINGS_##group##_COMPOSED(TE_SETTINGS_DECLARE_COMPOSED)
    TE_SETTINGS_GROUPS(TE_SETTINGS_DECLARE_GROUP)
#undef TE_SETTINGS_DECLARE_GROUP
#undef TE_SETTINGS_DECLARE_COMPOSED
#undef TE_SETTINGS_DECLARE

    // Tunables read by their own rules.
    int32_t maxItemLevel = 0;             // 100, set with "MaxLevel"; no key controls it
    std::vector<float> xpMultEachLevel;   // "XpMultEachLevel%d": MaxLevel + 1 factors, [0] = 1
    std::vector<float> reputationMultEachLevel; // "ReputationMultEachLevel%d", likewise
    bool abandonXpPenalty = false;        // not "SkipAbandonXpPenalty"
    std::vector<int32_t> fillTargetItemLevel; // "ItemLevel" of each "FillTarget" entry, 0 for none
    std::array<std::string, FontType::Count> fontPaths; // "Font" + FontType as "Fonts/<name>.fnt"
    std::vector<Vector2> useHintOffset;   // "UseHintOffset", each text read as "x y"
    std::array<TradeRouteRecord, TradeRoute::Count> tradeRoutes; // "TradeRoute" + kind + ...

    // Derived from "TileSize", "GridSize" and "GridOffset".
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    float gridWidth = 0.0f;
    float gridHeight = 0.0f;
    float gridInverse = 0.0f; // 1 / GridSize
    float gridHalfX = 0.0f;   // GridSize x 0.5
    float gridHalfY = 0.0f;
    float gridOffsetX = 0.0f;
    float gridOffsetY = 0.0f;

    // The level geometry (loadLevelGeometry).
    int32_t levelTileWidth = 0;  // "LevelTileWidth"
    int32_t levelTileHeight = 0; // "LevelTileHeight"
    int32_t blockTileWidth = 0;  // "BlockTileWidth"
    int32_t blockTileHeight = 0; // "BlockTileHeight"
    int32_t blocksAcross = 0;
    int32_t blocksDown = 0;
    int32_t blockCount = 0;
    int32_t gridCellsPerTile = 0;
    int32_t levelGridWidth = 0;  // grid cells across the level
    int32_t levelGridHeight = 0; // grid cells down the level
    int32_t blockGridWidth = 0;  // grid cells across a block
    int32_t blockGridHeight = 0; // grid cells down a block
    float levelWidth = 0.0f;
    float levelHeight = 0.0f;
    float blockWidth = 0.0f;
    float blockHeight = 0.0f;
    float levelCenterX = 0.0f;   // the level centre, held twice with equal values
    float levelCenterY = 0.0f;
    float levelMiddleX = 0.0f;
    float levelMiddleY = 0.0f;

    // "StartPosition" in tiles: floor(LevelTileWidth x x), floor(LevelTileHeight x y).
    int32_t startTileX = 0;
    int32_t startTileY = 0;

    // Totals summed while their registries are built.
    float randomQuestChanceTotal = 0.0f;      // every quest definition's "RandomQuestChance"
    float randomEventChanceTotal = 0.0f;      // every quest definition's "RandomEventChance"
    float personalitySpawnChanceTotal = 0.0f; // every personality's "SpawnChance"

    // Members added by the owners of further rules; each declares only between its own markers
    // and defines them in its own definitions/GameSettings<Name>.cpp.
    // ---- begin: chars ----
    // ---- end: chars ----

    // ---- begin: monsters ----
    // Conditions of collectMonsterTypes; set flags combine, every one must pass.
    enum MonsterTypeFilter : int32_t
    {
        MonsterFilterGuard = 2,           // the archetype can be a guard, and not Unique or Legend
        MonsterFilterUnique = 4,          // Unique only
        MonsterFilterLegend = 8,          // Legend only
        MonsterFilterUniqueOrLegend = 16, // Unique or Legend only
        MonsterFilterBoss = 32,           // the archetype can be a boss
    };
    // Monster queries over the type registry, in registry order; levels are adjusted for the
    // current world's difficulty.
    void collectMonsterTypes(int32_t flags, std::vector<MonsterType*>& out, int32_t minLevel,
                             int32_t maxLevel) const;
    MonsterType* getSpawnableMonsterType(int32_t level, int32_t n) const; // null past the last
    int32_t countSpawnableMonsterTypes(int32_t level) const;
    // Every spawnable type of the level, in registry order.
    void collectSpawnableMonsterTypes(int32_t level, std::vector<MonsterType*>& out) const;
    MonsterType* randomMonsterTypeOfArchetype(std::string_view archetypeName, int32_t level) const;
    // Kill records: two integers at i and i + 1, the type's entry id (-1 for none) and the levels
    // packed a byte each (monster level, level bonus, killer level). False, with nothing written,
    // when the list does not hold both places.
    bool writeKillRecord(int32_t killerLevel, const MonsterType* type, std::vector<int32_t>& list, int32_t i,
                         int32_t monsterLevel, int32_t levelBonus) const;
    // 0 for no type, a planet, an NPC, or a record outside the list.
    int32_t experienceForKillRecord(const std::vector<int32_t>& list, int32_t i, bool useLevels) const;
    int32_t experienceForKill(bool useLevels, int32_t goalLevel, int32_t ownLevel, const MonsterType* type) const;
    // ---- end: monsters ----

    // ---- begin: items ----
    // Item settings by enumeration value (GameSettingsItems.cpp); a value outside the
    // enumeration, or an item type without an armour-piece key (past Tome), gives 0.
    float balanceArmorBase(int32_t itemRequirement) const;
    float balanceArmorPerLevel(int32_t itemRequirement) const;
    float balanceArmorPiecePercentOf(int32_t itemType) const; // a fraction (the key's percent x 0.01)
    int32_t randomMagicModifierCount(int32_t rarity) const;
    float rarityDamageMult(int32_t rarity) const;
    float rarityArmorMult(int32_t rarity) const;
    float rarityTimeOnGroundMult(int32_t rarity) const;
    // ---- end: items ----

    // ---- begin: covenants ----
    // ---- end: covenants ----

    // ---- begin: quests ----
    // Random draws, each a draw of random stream 0 in the order the operation states
    // (GameSettingsDraws.cpp). A pick that finds nothing gives null or "".
    // Quests and events by their weights; the caller's extra entries come first, weighed by
    // extraWeights against extraTotal.
    DatabaseEntry* pickRandomQuestEntry(const std::vector<DatabaseEntry*>& extraEntries,
                                        const std::vector<float>& extraWeights, float extraTotal) const;
    DatabaseEntry* pickRandomEventEntry(const std::vector<DatabaseEntry*>& extraEntries,
                                        const std::vector<float>& extraWeights, float extraTotal) const;
    // A variant of a quest: a definition whose entry's Base is the quest's entry.
    DatabaseEntry* pickQuestVariant(const DatabaseEntry* quest, int32_t level) const;
    // A personality that gets along with every non-null one of the list; null after 10 tries.
    Personality* pickPersonality(const std::vector<const Personality*>& others) const;
    int32_t rollMoneyForLevel(int32_t level) const;
    float rollNpcStartingMoney(int32_t level) const;
    int32_t rollHappinessStart() const;
    float rollSpouseReputation() const;
    int32_t rollInitialDurability(int32_t maxDurability) const;
    int32_t randomizeDifficulty(int32_t difficulty) const;
    int32_t pickRumorFailureType() const;
    int32_t pickPropagandaFailureType() const;
    std::string randomStartGameText() const;
    std::string randomWonGameText() const;
    std::string randomLostGameText() const;
    std::string randomLowHealthStatusEffect() const;
    std::string pickEarthquakeHazard(int32_t level) const;
    std::string pickKarmaNegativeQuest() const;
    std::string pickKarmaPositiveQuest() const;
    float rollPowerLoadReduction() const;
    float rollDurabilityIncrease() const;
    float rollDurabilityDamage() const;
    float rollBoarderDamage(int32_t level) const;
    float rollBoardingFailDamage() const;

    // Display texts of colour codes and translation tokens (GameSettingsTexts.cpp). A treaty or
    // trade-route kind outside its enumeration gives "".
    std::string coloredTreatyName(int32_t treaty) const;
    std::string treatyDescription(int32_t treaty) const;
    std::string coloredTradeRouteName(int32_t kind) const;
    std::string tradeRouteDescription(int32_t kind) const;
    // The colour code of an item's name; the entry may be null.
    std::string itemNameColorCode(int32_t itemType, const DatabaseEntry* item, int32_t rarity) const;

    // Follows every quest a definition names (its five follow-up lists, its answer slots and
    // NextQuest) from every definition, and logs one warning for each reference that closes a
    // loop, so that nothing that follows the chains can go round for ever unnoticed. Returns the
    // number of loops (GameSettingsQuests.cpp).
    int checkQuestChains() const;
    // ---- end: quests ----

    // ---- begin: formulas ----
    // Rules of progression: reward factors by level difference, experience and reputation per
    // level, skill points, expected money. Pure functions of their arguments and the tunables.
    float levelDifferenceMultiplier(int32_t goalLevel, int32_t ownLevel, bool cap) const;
    float levelDifferencePercent(int32_t goalLevel, int32_t ownLevel, bool cap) const;
    int32_t experienceForNextLevel(int32_t level) const;
    int32_t levelForExperience(int32_t amount) const;
    int32_t reputationForNextLevel(int32_t reputationLevel) const;
    int32_t skillPointsForLevel(int32_t level) const;
    float averageMoneyForLevel(int32_t level) const;

    // Rules of combat: checks against a difficulty, critical bonuses, damage reduction.
    float perceptionChance(int32_t difficulty, int32_t perception) const;
    float lockPickChance(int32_t difficulty, int32_t lockPicking) const;
    float criticalBonusFromAttack(int32_t attack, int32_t defense) const;
    float criticalBonusFromDefense(int32_t attack, int32_t defense) const;
    float armorPercent(int32_t armor, int32_t level) const;
    float resistancePercent(int32_t resistance, int32_t level) const;
    float componentDamagePercent(int32_t structure, int32_t damage) const;

    // Rules of movement and position.
    float speedFromThrust(int32_t thrust, int32_t weight, float baseSpeed, float referenceSpeed, bool cap) const;
    float shipRollAngle(float speed) const;
    float shipRollRate(float speed) const;
    float radarRange(int32_t level, int32_t radar) const;
    bool isOutOfLevel(const struct WorldPosition& position) const;
    struct WorldPosition getStartPosition() const;
    struct Color dayNightBlend(const struct Color& night, const struct Color& day, float hour) const;
    int32_t maxShipGuardsFor(int32_t totalShips) const;

    // Prices: the escalation of large sums and the trading percentages.
    float priceIncreaseMultiplier(float amount) const;
    float sellPercent(int32_t price) const;
    float repairCostPercent(int32_t price) const;
    float identifyCostPercent(int32_t price) const;
    int32_t repairCost(int32_t maximum, int32_t current) const;
    // What identifying costs: one item (0 for none or one that needs no identifying), and every
    // item of an inventory's first six groups (Main, Equipment, Bag1 to Bag4) but those that show
    // another object's items (0 without an inventory).
    int32_t identifyCost(const class ItemBase* item) const;
    int32_t identifyAllCost(const class InventoryBase* inventory) const;

    // Costs of orders and searches by level (the customer's, the target's or the world's).
    int32_t orderNewItemCost(int32_t level) const;
    int32_t orderNewGoodsItemCost(int32_t level) const;
    int32_t orderNewCrewCost(int32_t level) const;
    int32_t customOrderCost(int32_t level, int32_t vendorLevel) const;
    int32_t enhanceItemCost(int32_t value, int32_t rarity) const;
    int32_t searchForItemPrice(int32_t level) const;
    int32_t searchForEnemyPrice(int32_t level) const;
    int32_t alternativeWeight(int32_t level) const;
    float planetKnowledgeValue(int32_t level) const;
    int32_t mineralsPerFreighter(int32_t level) const;
    int32_t moneyPerCruiseLiner(int32_t level) const;
    int32_t donationAmount(int32_t level) const;

    // Costs that scale with the relation (0 hate, 50 neutral, 100 love) between two parties.
    int32_t orderBombCost(int32_t level, float relation) const;
    int32_t hireSpyPropagandaCost(int32_t level, float relation) const;
    int32_t hireSpyEspionageCost(int32_t level, float relation) const;
    int32_t hireSpySabotageCost(int32_t level, float relation) const;
    int32_t hireSpyPositiveRumorCost(int32_t level, float relation) const;
    int32_t hireSpyNegativeRumorCost(int32_t level, float relation) const;
    int32_t ceasefireCost(int32_t level, float relation) const;
    float jumpGatePrice(int32_t level, float relation, int32_t divisor) const;

    // Covert actions by RumorPlanning value (0 for a value outside it).
    int32_t rumorCost(int32_t planning, int32_t level, bool atPlanet) const;
    int32_t propagandaCost(int32_t planning, int32_t level, bool atPlanet) const;
    int32_t espionageCost(int32_t planning, int32_t level, bool atPlanet) const;
    int32_t sabotageCost(int32_t planning, int32_t level, bool atPlanet) const;
    float rumorNotAtPlanetChance(float chance) const;
    float propagandaNotAtPlanetChance(float chance) const;
    float espionageNotAtPlanetChance(float chance) const;
    float sabotageNotAtPlanetChance(float chance) const;

    // Trade routes by TradeRoute kind (0 for a kind outside it), taxes and victory points.
    int32_t tradeRouteValue(const class TimeSpan& elapsed, int32_t kind, int32_t baseValue) const;
    int32_t tradeRouteStartCost(int32_t kind) const;
    int32_t taxesForAmount(int32_t amount) const;
    float economicPointsForWin(int32_t level, float multiplier) const;
    float economicPointsForLoss(int32_t level) const;
    float fearPointsForWin(float multiplier) const;
    float legendPointsForWin(float multiplier) const;
    // ---- end: formulas ----

private:
    DatabaseEntry* settingsEntry = nullptr; // the "GameSystem" entry; owned by the database
    bool variantsMade = false;              // the item quality variants are in the database

    // Registries: owned records in database order.
    DefinitionRegistry<SkillDefinition> skillRegistry;
    DefinitionRegistry<SkillTree> skillTreeRegistry;
    DefinitionRegistry<Hull> hullRegistry;
    DefinitionRegistry<CharacterClass> characterClassRegistry;
    DefinitionRegistry<Attachment> attachmentRegistry;
    DefinitionRegistry<NpcChat> npcChatRegistry;
    DefinitionRegistry<PlanetType> planetTypeRegistry;
    DefinitionRegistry<QuestDefinition> questDefinitionRegistry;
    DefinitionRegistry<Personality> personalityRegistry;
    DefinitionRegistry<Activity> activityRegistry;
    DefinitionRegistry<Crime> crimeRegistry;
    DefinitionRegistry<BackgroundDefinition> backgroundRegistry;
    DefinitionRegistry<MagicModifier> magicModifierRegistry;
    DefinitionRegistry<Formation> formationRegistry;
    DefinitionRegistry<MonsterAttributes> monsterAttributeRegistry; // one per class, at its index
    DefinitionRegistry<MonsterArchetype> monsterArchetypeRegistry;
    DefinitionRegistry<MonsterType> monsterTypeRegistry;
    DefinitionRegistry<CovenantDefinition> covenantDefinitionRegistry;
    DefinitionRegistry<CovenantTrait> covenantTraitRegistry;
};

// The settings; set by GameSettings::build, cleared at shutdown.
extern GameSettings* g_gameSettings;
// The settings, or a set with every tunable at 0 while there are none (rules asked before start-up
// or in a program without data).
const GameSettings& currentSettings();

// Definition references on a stream: network messages carry an entry's id (a monster type's
// registry index), saved files its name, so that saves survive a change of database order.
void writeEntryReference(BitStream& stream, DatabaseEntryId id, bool byName);
DatabaseEntry* readEntryReference(BitStream& stream, bool byName); // null for none
void writeMonsterTypeReference(const MonsterType* type, BitStream& stream, bool byName);
MonsterType* readMonsterTypeReference(BitStream& stream, bool byName); // null for none

// Stops the program: the save game named cannot be read.
[[noreturn]] void fatalBadSaveGame(const std::string& fileName);
