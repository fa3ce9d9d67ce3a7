// The spawn system decides what the world is filled with: which item definition drops at a level
// and of which rarity, which magic modifiers an item gets, which enhancements a monster carries,
// which traps chests and doors carry, which special rooms a level receives, and how much loot a
// killed monster, an opened chest or a reward leaves. Its settings come from the "SpawnSystem"
// database entry, and every random choice rests on its level chance tables, built once from the
// database (SpawnSystem.cpp). Item creation lives in SpawnSystemItems.cpp, loot drops in
// SpawnSystemLoot.cpp, monsters with their rarity, enhancements and places in
// SpawnSystemMonsters.cpp. World objects, chests, traps and level
// blocks live in SpawnSystemObjects.cpp.
//
// One object for the life of the program (g_spawnSystem), made and loaded at start-up after the
// game definitions. It owns its tables and their entries; every item it returns is new and owned
// by the caller. Every draw comes from random stream 0. Main thread only.
#pragma once

#include "definitions/Enumerations.h"
#include "server/behaviors/LevelChanceTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Actor;
class Chest;
class DatabaseEntry;
class Entity;
class Item;
class ItemGround;
class MonsterType;
class ResourceHandle;
class Sentient;
class TrapGround;
struct WorldPosition;

class SpawnSystem
{
public:
    // What a killed monster of one MonsterRarity drops.
    struct MonsterLoot
    {
        float itemChance = 0.0f;       // "Monster<Rarity>ItemChance", 0..1
        int32_t minItems = 0;          // "Monster<Rarity>MinItems"
        int32_t maxItems = 0;          // "Monster<Rarity>MaxItems"
        int32_t increasedMagicChance = 0; // "Monster<Rarity>IncreasedMagicChance", percent
    };

    // The defaults of createRandomItem's spreads, above-base chance and bonus.
    static constexpr int32_t DefaultSpread = -1;
    static constexpr float DefaultAboveChance = -1.0f;

    SpawnSystem() = default;
    virtual ~SpawnSystem();
    SpawnSystem(const SpawnSystem&) = delete;
    SpawnSystem& operator=(const SpawnSystem&) = delete;

    // Reads the "SpawnSystem" entry, builds the tables, finds the "Money" entry and registers
    // "randomModifier" and "randomEnchantment". Without the entry only the error line.
    virtual void load();

    // ---- The tables (SpawnSystem.cpp).
    // The table of the normalItems entries that inherit from base, made on first request and kept.
    LevelChanceTable& getDerivedTable(const DatabaseEntry* base);
    // An enhancement a world modifier adds, at its chance times the factor; an adventure's start
    // takes every one of them away again.
    virtual void addWorldModifierEnhancement(const DatabaseEntry* entry, float factor);
    virtual void clearWorldModifierEnhancements();
    // The "Trap" entry a chest or door of that level carries; none when the table has none.
    virtual DatabaseEntry* randomTrapForLevel(int32_t level);
    // A special room of the table for a monster level; none when the table has none.
    virtual const DatabaseEntry* drawSpecialRoom(int32_t monsterLevel);

    // ---- Item creation (SpawnSystemItems.cpp). Items are new and the caller's; null when
    // nothing could be made.
    // A rarity from minRarity climbing towards maxRarity, magic find raising the chances.
    int32_t rollItemGrade(int32_t magicFind, int32_t minRarity, int32_t maxRarity) const;
    // The rarity chances of rollItemGrade for a magic find, by ItemRarity (Normal's unused).
    std::array<float, ItemRarity::Count> rarityChances(int32_t magicFind) const;
    // The level at which the tables are asked for an item (or a modifier) of base level L: a
    // little below it, sometimes above it; 1..100.
    int32_t rollItemLevel(int32_t level, int32_t minSpread, int32_t maxSpread, int32_t rarity, float aboveChance,
                          int32_t aboveBonus, bool forModifier) const;
    // Every random item of the world: rarity, level, definition (the given one or one from the
    // rarity's table), money and technology instead of a Normal roll, and random modifiers.
    // Negative spreads, chance and bonus take the settings' defaults.
    Item* createRandomItem(int32_t level, bool allowMoney, int32_t moneyBonusPercent, int32_t magicFind,
                           int32_t minSpread, int32_t maxSpread, float aboveChance, int32_t aboveBonus,
                           DatabaseEntry* definition, int32_t minRarity, int32_t maxRarity, bool allowTechnology,
                           bool fixedLevel, int32_t levelIndex);
    // A validated item of the definition the table picks at the level.
    Item* createItemFromTable(int32_t level, const LevelChanceTable& table);
    // The rarity's number of random modifiers (and the family modifier); false when the item
    // could not take them all.
    bool applyRandomModifiers(Item* item, int32_t rarity, int32_t level);
    DatabaseEntry* pickRandomModifier(const Item* item, int32_t rarity, int32_t level);
    // A pile of money for the level, bonusPercent more; none for nothing.
    Item* createMoneyItem(int32_t level, int32_t bonusPercent);
    // A technology item of the source (one drawn from the plain items when none is given).
    Item* createTechnologyItem(int32_t level, const DatabaseEntry* source);
    // Such an item on the ground at the position.
    virtual void giveTechnologyItem(const DatabaseEntry* source, const WorldPosition& position, int32_t level);
    // The highest droppable plain item of base's family for the level (base itself when nothing
    // derives from it there), with its random modifiers.
    Item* createItem(const DatabaseEntry* base, int32_t level, int32_t rarity);
    // The lowest droppable plain item of base's family at or above the level, none excluded.
    Item* createNextItem(const DatabaseEntry* base, int32_t level, const std::vector<const DatabaseEntry*>& excluded);
    // The next modifier of the modifier's family (the entries inheriting from it) at or above the
    // level, from the prefix or suffix table by the modifier's "Prefix".
    DatabaseEntry* findNextModifier(const DatabaseEntry* modifier, int32_t level) const;

    // ---- Loot (SpawnSystemLoot.cpp).
    // min plus the extras won (each with 0.5 + bonus x 0.005), both bounds raised per extra player.
    virtual int32_t rollDropCount(int32_t minimum, int32_t maximum, int32_t countBonusPercent);
    // Rolls the chance and the count and drops that many items, into the container unless a draw
    // of groundChance puts one on the ground; the items that landed on the ground go to out.
    void dropItems(float chance, int32_t minItems, int32_t maxItems, int32_t level, int32_t moneyBonusPercent,
                   int32_t countBonusPercent, int32_t magicFind, float groundChance, const WorldPosition& position,
                   Sentient* container, Entity* dropper, std::vector<ItemGround*>* out);
    // One random item into the container's loot group or on the ground; the ground item, or none
    // (also for an item that went into the container).
    ItemGround* dropOneItem(int32_t level, const WorldPosition& position, Sentient* container,
                            int32_t moneyBonusPercent, int32_t magicFind, Entity* dropper, int32_t minRarity);
    // The loot of a dying monster: into its loot group, or on the ground by groundChance.
    void dropLoot(Actor* monster, float groundChance, int32_t moneyBonusPercent, int32_t countBonusPercent,
                  int32_t magicFind);
    // The item a player's quest wants from the monster's type.
    void dropQuestItem(Actor* monster);
    // One item with the chance at the entity (a quest's reward, a projectile's load).
    void dropSingleItemAt(Entity* entity, float chance);
    // The loot of an opened or broken chest; the number of items it gave.
    virtual int32_t fillChest(Chest* chest, int32_t moneyBonusPercent, int32_t countBonusPercent, int32_t magicFind,
                              float breakChance);
    // A chest of the definition made, filled for the opener at the position and gone again.
    void openChestAt(const DatabaseEntry* chestDefinition, int32_t level, Entity* opener, const WorldPosition& position);
    // The further pieces of the item's set that come with it.
    int32_t countExtraSetItems(const Item* item);
    void dropExtraSetItems(const Item* item, const WorldPosition& position);
    // Single-purpose drops on the ground at the position.
    virtual void dropMoneyAt(int32_t bonusPercent, int32_t level, const WorldPosition& position);
    ItemGround* dropMoneyAmount(int32_t amount, const WorldPosition& position);
    virtual void dropWeapon(int32_t level, int32_t magicFind, const WorldPosition& position);
    virtual void dropArmor(int32_t level, int32_t magicFind, const WorldPosition& position);
    virtual void dropFood(int32_t level, int32_t magicFind, const WorldPosition& position);
    // A new item of the definition (with the archetype), on the ground for good; none when it
    // found no place.
    Item* dropItemOfDefinition(DatabaseEntry* definition, const WorldPosition& position, DatabaseEntry* archetype,
                               bool wideSearch);
    // A quest's reward item of at least minRarity (of the definition when given).
    ItemGround* dropRewardItem(int32_t minRarity, DatabaseEntry* definition, const WorldPosition& position,
                               int32_t level);

    // ---- World objects and level blocks (SpawnSystemObjects.cpp). Objects made here belong to
    // the Game once added; null when nothing could be made or placed.
    // The object of an ObjectType kind, bare; null for Item, Monster and unknown kinds. The world
    // save's entity factory makes its objects here too.
    static Entity* newObjectOfKind(int32_t kind);
    // The entry of that name (any type) with one of its models, facing a random compass way.
    virtual Entity* spawnObject(const std::string& name, const WorldPosition& position, bool findFreeSpot);
    // The model requested by its file name (under "Models"), then createObject.
    Entity* createObjectFromModel(const std::string& modelFile, const WorldPosition& position, float facing,
                                  const std::string& name, bool restored, bool findFreeSpot);
    // A level tile's object, at the tile's corner cell.
    Entity* createObjectAtTile(int32_t levelIndex, int32_t column, int32_t row, const ResourceHandle& model,
                               float facing);
    // The factory: the entry named name (or by the model's "ObjectType" text) made into the kind
    // its "ObjectType" names, set up for its level, placed and added to the Game. A restored
    // object stays even when the table is full.
    Entity* createObject(const WorldPosition& position, const ResourceHandle& model, float facing,
                         const std::string& name, bool restored, bool findFreeSpot);
    // The geometric run of copies ("AddAdditional*") and the fixed companions ("AdditionalSpawn"
    // with "AdditionalSpawnOffset" of the same length) of an object; nothing for null.
    void addAdditionalSpawns(Entity* entity);
    // A special room's or other group's objects, money, monsters of one type and quests in the
    // block at origin.
    void spawnGroup(const DatabaseEntry& group, const WorldPosition& origin, int32_t level);
    // Fills one block: its tile objects, then its special room or its random monsters, chests,
    // ground traps and ambient objects with their companions. False when the Game has no
    // players, the level has no such block or is not built.
    virtual bool populateLevelBlock(int32_t levelIndex, int32_t blockIndex, bool monsterCountFlag, bool respawning);
    // Away from the start in level 0, from gates and planets, and inside the level.
    bool isSpawnAllowedAt(const WorldPosition& position);
    virtual bool isBlockCentreSpawnable(int32_t blockIndex, int32_t levelIndex);
    // Up to ten random places of the level until one is allowed; the last one regardless.
    WorldPosition randomSpawnPosition(int32_t levelIndex);
    WorldPosition randomPositionInBlock(const WorldPosition& origin, bool keepMargin);
    // The corner of a block cell of a level.
    static WorldPosition blockOrigin(int32_t levelIndex, int32_t blockIndex);
    // The level's random chest, placed and added.
    Chest* spawnRandomChest(const WorldPosition& position);
    // A chest of the definition (null: the level's choice) at the level (0: rolled from the
    // level's monster level), set up for the level but not placed nor added.
    virtual Chest* createChest(int32_t levelIndex, const DatabaseEntry* definition, int32_t level);
    // The level's random trap at a level (-1: the position's monster level), placed and added.
    virtual TrapGround* spawnRandomTrap(int32_t level, const WorldPosition& position);
    // The level's random trap, armed, neither placed nor added.
    TrapGround* createTrap(int32_t levelIndex, int32_t level);

    // ---- Monsters (SpawnSystemMonsters.cpp). A created creature is new and the caller's until
    // it is placed; a placed one belongs to the Game.
    // The monster type of a MonsterType entry; null for any other entry.
    static const MonsterType* monsterTypeOfEntry(const DatabaseEntry* entry);
    // A rarity climbing from start towards max on the area's chances of the level (night ones at
    // night, planets' for planet types), times the quests' and world modifiers' factor; a climb
    // stops at the first failed draw or a rarity the level's monster level is too low for.
    int32_t rollMonsterRarity(int32_t start, int32_t levelIndex, const MonsterType* type, int32_t max);
    // An actor (a vendor for a vendor type) of the type set up at the level, the unique or
    // legend version swapped in for those rarities (else Unique, then VeryRare), with its
    // rarity's "EnhancementRarity<Rarity>" effect and the rarity's number of random enhancements.
    Actor* createMonster(const MonsterType* type, int32_t rarity, int32_t level, bool keepModel, bool noEnhancements,
                         bool restored, int32_t levelIndex);
    // A random enhancement for the actor: the planets', the NPCs', the Minor tables for Common and
    // Uncommon, else Minor, plain or Major by "MonsterEnchantmentNormalChance" and
    // "MonsterEnchantmentMajorChance"; null when the table has none.
    DatabaseEntry* pickEnhancement(const Actor* actor, int32_t rarity, int32_t level, int32_t levelIndex);
    // A living monster's rarity changes with its effect and its effect model.
    void changeMonsterRarity(Actor* actor, int32_t rarity);
    // Into the world at the first free spot on rings around the position (at most twice the
    // level's width in grid cells), its home there, added to the Game with the rarity's effect
    // model; false when it is not placed (the caller deletes it).
    bool placeMonster(const WorldPosition& position, Actor* actor, const MonsterType* baseType, bool restored);
    // Spawns of a type (level -1: monsterLevelFor), of a type entry (level unchanged), and of a
    // random type of an archetype: created, placed, or null (nothing left behind).
    Actor* spawnMonster(const MonsterType* type, const WorldPosition& position, int32_t level, int32_t minRarity,
                        int32_t maxRarity);
    virtual Actor* spawnMonsterByEntry(const WorldPosition& position, const DatabaseEntry* type, int32_t level,
                                       int32_t minRarity, int32_t maxRarity);
    Actor* spawnMonsterOfArchetype(const std::string& archetypeName, const WorldPosition& position, int32_t level,
                                   int32_t minRarity, int32_t maxRarity);
    // The level's random monster, created but not placed; null when the level's NPC chance or its
    // missing types give none.
    Actor* spawnRandomMonster(int32_t levelIndex, float multiplier, bool keepModel, int32_t minRarity,
                              int32_t maxRarity);
    // spawnRandomMonster for the position's level, kept away from its own kind, then placed.
    Actor* spawnRandomMonsterAt(const WorldPosition& position, int32_t maxRarity, int32_t startRarity);
    // The respawns' and the population's monster at a position.
    virtual Actor* spawnLevelMonster(const WorldPosition& position);
    // No living actor of its archetype within its "MinDistanceFromSameType" of the position.
    bool isFarFromSameType(const Actor* actor, const WorldPosition& position) const;
    // A fixed-level type's level, else the level's monster level (1 outside the world).
    int32_t monsterLevelFor(const MonsterType* type, int32_t levelIndex) const;
    // A uniform choice among the types that may guard and fit the level range; null when none.
    const MonsterType* randomMonsterTypeInRange(int32_t minLevel, int32_t maxLevel) const;

    // ---- Settings of the "SpawnSystem" entry (0 when it lacks them).
    int32_t monsterEnchantmentNormalChance = 0; // percent
    int32_t monsterEnchantmentMajorChance = 0;  // percent
    std::array<MonsterLoot, MonsterRarity::Count> monsterLoot{};
    std::array<int32_t, MonsterRarity::Count> monsterLevelIncrease{};
    std::array<std::string, MonsterRarity::Count> monsterEffectModel; // "" when none
    std::array<int32_t, MonsterRarity::Count> monsterMinLevel{};
    std::array<float, ItemRarity::Count> itemLevelSpreadMult{};
    std::array<int32_t, ItemRarity::Count> itemRarityChance{}; // percent
    int32_t minLevelSpread = 0;
    int32_t maxLevelSpread = 0;
    int32_t minSetItemLevelSpread = 0;
    int32_t maxSetItemLevelSpread = 0;
    int32_t minItemDropLevelSpread = 0;
    int32_t maxItemDropLevelSpread = 0;
    int32_t maxItemDropLevelAboveBase = 0;
    float itemDropAboveBaseLevel = 0.0f;           // percent
    float normalItemAboveLevelChance = 0.0f;       // percent
    int32_t normalItemAboveLevelBonus = 0;
    float commonModifierAboveLevelChance = 0.0f;   // percent
    int32_t commonModifierAboveLevelBonus = 0;
    int32_t minModifierLevelSpread = 0;
    int32_t maxModifierLevelSpread = 0;
    int32_t maxNormalItemLevel = 0;                // where the spreads reach their maximum
    float extraSetItemChance = 0.0f;
    float minSpawnDistFromGates = 0.0f;            // world units
    float minSpawnDistFromPlanets = 0.0f;
    int32_t secretMinLevel = 0;
    int32_t technologyMinLevelBonus = 0;
    int32_t technologyMaxLevelBonus = 0;
    DatabaseEntry* moneyDefinition = nullptr;      // the "Money" entry of every money item

    // ---- The tables, in database order within each.
    LevelChanceTable normalItems;   // droppable items neither Unique, Artifact, Legendary nor in a set
    LevelChanceTable setItems;
    LevelChanceTable uniqueItems;
    LevelChanceTable artifactItems;
    LevelChanceTable legendaryItems;
    LevelChanceTable prefixModifiers;
    LevelChanceTable suffixModifiers;
    LevelChanceTable minorEnhancements;
    LevelChanceTable plainEnhancements; // every EnhancementType but Minor and Major
    LevelChanceTable majorEnhancements;
    LevelChanceTable npcEnhancements;
    LevelChanceTable planetEnhancements;
    LevelChanceTable extraMinorEnhancements; // the world modifiers' additions
    LevelChanceTable extraPlainEnhancements;
    LevelChanceTable extraMajorEnhancements;
    LevelChanceTable traps;
    LevelChanceTable specialRooms;

private:
    // The spreads scale a width by level / MaxNormalItemLevel, rounded: floor(level /
    // MaxNormalItemLevel x width + 0.5), 0 while MaxNormalItemLevel is not above 0.
    int64_t spreadTerm(int32_t level, int64_t width) const;
    // The highest level a definition of that level is available at: level + lo + the spread term
    // of hi - lo (saturated).
    int32_t levelAbove(int32_t level, int32_t lo, int32_t hi) const;
    // The item on the ground near the position (a wide or a narrow search), expiring and
    // falling; deleted when it finds no place.
    static ItemGround* dropOnGround(Item* item, const WorldPosition& position, bool wide);

    // ---- Loading.
    void readSettings(const DatabaseEntry& entry);
    void buildTables();
    void registerCommands();
    // The console commands' picks, printed to the log.
    void printRandomModifiers(int32_t level, int32_t count);
    void printRandomEnchantments(int32_t level, int32_t count);
    // The prefix table on a draw of 50 or more in 100, else the suffix table.
    const LevelChanceTable& pickModifierTable();

    // ---- Item creation's steps.
    // The definition a rarity's table gives, with the fall-backs of a missing special table.
    Item* createItemOfRarity(int32_t rarity, int32_t itemLevel);
    // The tail of every item creation: the random modifiers, the covenant's survival, the ego
    // level, the applied modifiers and the quest level; false when the item must go.
    bool finishRandomItem(Item* item, int32_t rarity, int32_t level, int32_t itemLevel);

    // ---- Loot's steps.
    // The random item of dropOneItem: no crew where the dropper allows none, and the cursed
    // items world modifiers ask for.
    Item* createLootItem(int32_t level, const WorldPosition& position, int32_t moneyBonusPercent, int32_t magicFind,
                         Entity* dropper, int32_t minRarity);
    // One item of the kinds the test accepts, in at most 100 tries, on the ground.
    template <class Accepts>
    void dropItemOfKind(int32_t level, int32_t magicFind, const WorldPosition& position, Accepts accepts);

    // ---- Objects' steps.
    Entity* createItemObject(DatabaseEntry* entry, const WorldPosition& position, float facing, bool restored);
    Entity* createMonsterObject(DatabaseEntry* entry, const WorldPosition& position, float facing,
                                const std::string& modelFile, bool restored);
    static std::string stripModelsFolder(const std::string& modelFile);
    // The level of a random chest of the level.
    int32_t rollChestLevel(int32_t levelIndex);
    // At the first free spot within a block's width in grid cells, added; deleted when not.
    static bool placeInBlock(Entity* object, const WorldPosition& position);

    // ---- Monsters' steps: a spawn's rarity (the type's own, else rolled), creation and placing.
    Actor* spawnAndPlace(const MonsterType* type, const WorldPosition& position, int32_t level, int32_t minRarity,
                         int32_t maxRarity, const MonsterType* baseType);

    std::vector<std::unique_ptr<LevelChanceTable>> derivedTables; // one per base definition
};

extern SpawnSystem* g_spawnSystem;
