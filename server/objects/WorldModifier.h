// A WorldModifier is one special condition of a sector, read from a "WorldModifier" database
// entry: richer or poorer monster and object mixes, extra quests or events, changed prices, and
// multipliers on the numbers of the rules (the ModifiedChanceType values). A new world picks some
// world-wide modifiers and, with a chance per level, per-level ones. The Game owns the active
// modifiers in one list, puts each into effect when the world starts or the modifier is added,
// passes values of the rules through them, and saves them with the world. Main thread only.
#pragma once

#include "core/SafeClass.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BitStream;
class DatabaseEntry;
class Game;

class WorldModifier : public SafeClass
{
public:
    // The first world save version that stores each modifier's level.
    static constexpr int32_t LevelSaveVersion = 125;
    // Weighted picks give up after this many tries.
    static constexpr int32_t MaxPickTries = 100;
    // Number of ModifiedChanceType values.
    static constexpr int32_t ModifiedChanceTypeCount = 35;

    ~WorldModifier() override = default;

    // A modifier read from the entry, world-wide; null for a null entry.
    static WorldModifier* create(DatabaseEntry* entry);
    // Reads every key of the entry; mismatched list pairs are logged and dropped.
    void initFromDatabase(DatabaseEntry* entry) override;

    // ---- Choosing the modifiers of a new world. The list is the Game's; it owns what is added.
    // The world entry's "Modifier" list, or a number drawn between MinWorldModifiers and
    // MaxWorldModifiers of weighted "World" entries.
    static void pickForWorld(std::vector<WorldModifier*>& list, int32_t playerLevel);
    // With LevelModifierChance per level that is not secret, one weighted "Level" entry.
    static void pickForLevels(std::vector<WorldModifier*>& list, int32_t playerLevel);
    // Whether this modifier may join the list: copies of itself and incompatible entries in the
    // same scope (its level, or world-wide) refuse it.
    bool isCompatibleWith(const std::vector<WorldModifier*>& list) const;
    // Whether the modifier of that entry name could be added for a player of that level.
    static bool canAddByName(const std::string& name, int32_t playerLevel, const std::vector<WorldModifier*>& list);

    // ---- The saved form in the world file: a count, then each modifier's entry name and level.
    static void write(const std::vector<WorldModifier*>& list, BitStream& stream);
    // Appends the modifiers the stream names; names without an entry are skipped. False when
    // the stream failed.
    static bool read(std::vector<WorldModifier*>& list, BitStream& stream, int32_t saveVersion);

    // ---- Effects.
    // The value through this modifier's multiplier and change of that kind, when it applies to
    // the level (world-wide modifiers apply everywhere).
    void modifyValue(int32_t kind, int32_t levelIndex, float& value) const;
    // World-wide modifiers only: activities listed, or whose Base is the activity or lies in its
    // chain, scale the chance.
    void modifyActivityChance(const DatabaseEntry* activity, float& chance) const;
    void modifyAmbientObjectChance(const DatabaseEntry* object, int32_t levelIndex, float& chance) const;
    // Puts the effects on the Game, the levels and the spawn tables, and takes them back (the
    // enhancement chances stay).
    void activate(Game& game) const;
    void deactivate(Game& game) const;

    // The multiplier a signed factor stands for: m + 1 from 0 up, 1 / (1 - m) below.
    static float curve(float factor) { return factor >= 0.0f ? factor + 1.0f : 1.0f / (1.0f - factor); }

    int32_t level = -1; // the level it applies to; -1 world-wide

    // Read from the entry.
    int32_t maxCopies = 0;    // "MaxCopiesOfSelf": copies sharing a scope; 0 and 1 both mean one
    int32_t countChange = 0;  // "NumModifiersChange"
    std::vector<std::string> incompatible;                      // "IncompatibleModifier"
    std::array<float, ModifiedChanceTypeCount> numberMults{};   // "ModifiedNumberMult" + type
    std::array<float, ModifiedChanceTypeCount> numberChanges{}; // "ModifiedNumberChange" + type
    std::vector<const DatabaseEntry*> activities;               // "ModifiedActivityName"
    std::vector<float> activityMults;
    std::vector<std::string> monsterArchetypes;                 // "MonsterArchetype"
    std::vector<float> monsterMults;
    std::vector<const DatabaseEntry*> objectTypes;              // "ObjectType"
    std::vector<float> objectMults;
    std::vector<const DatabaseEntry*> ambientObjects;           // "AmbientObjectType"
    std::vector<float> ambientMults;
    std::vector<const DatabaseEntry*> enhancements;             // "EnhancementType"
    std::vector<float> enhancementMults;
    std::vector<std::string> questTypes;                        // "QuestType": Quest entry names
    std::vector<float> questChances;
    std::vector<std::string> eventTypes;                        // "EventType"
    std::vector<float> eventChances;
    int32_t minPlayerLevel = 0;
    bool secret = false;      // left out of what the clients are told
    float foodPriceMult = 0.0f;
    float drinkPriceMult = 0.0f;
    float itemPriceMult = 0.0f;
    std::vector<int32_t> bannedNpcTypes; // "DisallowNpcTypeOnStart": NpcType
    bool preventsHighStressQuests = false;

private:
    // The levels it covers (every level world-wide), in order.
    template <class Visit>
    void forEachCoveredLevel(Visit visit) const;

    // Its extra monster weights on the levels are filed under this key.
    int32_t spawnKey = 0;
};
