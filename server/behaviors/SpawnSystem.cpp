// The spawn system's settings and tables: the "SpawnSystem" entry read, the 17 level chance tables
// built from the database in its order, the derived tables of item families, the world
// modifiers' enhancements, and the two console commands that show what the tables give.
#include "server/behaviors/SpawnSystem.h"

#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"

#include <algorithm>
#include <climits>

// Turns the "SpawnSystem" entry and the database's definitions into the weighted tables that later
// spawns pick from. Loading runs in a fixed order: the settings come first because the level
// ranges of modifiers and items are worked out from them, then each definition is sorted into one
// table. Item family tables are copied from the plain item table on first request and kept. World
// modifiers fill three tables of their own, so that their additions can be dropped without
// touching what the database gave. The console commands draw from the same random stream as the
// game, so running one moves on the draws that follow.
SpawnSystem* g_spawnSystem = nullptr;

namespace
{
using S = SpawnSystem;

// The single settings of the entry, in the order they are read.
const MixedKeyRow<S> settingRows[] = {
    {"MonsterEnchantmentNormalChance", &S::monsterEnchantmentNormalChance},
    {"MonsterEnchantmentMajorChance", &S::monsterEnchantmentMajorChance},
    {"MinLevelSpread", &S::minLevelSpread},
    {"MaxLevelSpread", &S::maxLevelSpread},
    {"MinSetItemLevelSpread", &S::minSetItemLevelSpread},
    {"MaxSetItemLevelSpread", &S::maxSetItemLevelSpread},
    {"MinItemDropLevelSpread", &S::minItemDropLevelSpread},
    {"MaxItemDropLevelSpread", &S::maxItemDropLevelSpread},
    {"MaxItemDropLevelAboveBase", &S::maxItemDropLevelAboveBase},
    {"ItemDropAboveBaseLevel", &S::itemDropAboveBaseLevel},
    {"NormalItemAboveLevelChance", &S::normalItemAboveLevelChance},
    {"NormalItemAboveLevelBonus", &S::normalItemAboveLevelBonus},
    {"CommonModifierAboveLevelChance", &S::commonModifierAboveLevelChance},
    {"CommonModifierAboveLevelBonus", &S::commonModifierAboveLevelBonus},
    {"MinModifierLevelSpread", &S::minModifierLevelSpread},
    {"MaxModifierLevelSpread", &S::maxModifierLevelSpread},
    {"MaxNormalItemLevel", &S::maxNormalItemLevel},
    {"ExtraSetItemChance", &S::extraSetItemChance},
    {"MinSpawnDistFromGates", &S::minSpawnDistFromGates},
    {"MinSpawnDistFromPlanets", &S::minSpawnDistFromPlanets},
    {"SecretMinLevel", &S::secretMinLevel},
    {"TechnologyMinLevelBonus", &S::technologyMinLevelBonus},
    {"TechnologyMaxLevelBonus", &S::technologyMaxLevelBonus},
};

// One "Monster" + rarity + end key per MonsterRarity.
const std::string& monsterKey(const char* end, int32_t rarity)
{
    // The index is not checked, so rarity must lie in 0..Count-1, as the loop in readSettings
    // ensures.
    return KeyTable::composedKeys("Monster", monsterRarityNames, MonsterRarity::Count, end)[static_cast<size_t>(rarity)];
}

const std::string& itemKey(const char* end, int32_t rarity)
{
    return KeyTable::composedKeys("Item", itemRarityNames, ItemRarity::Count, end)[static_cast<size_t>(rarity)];
}

// The entry with its "SpawnChance", "MinLevel" and "MaxLevel", as most tables take it.
LevelChanceEntry readEntry(DatabaseEntry* definition, float chanceFactor)
{
    LevelChanceEntry entry;
    entry.definition = definition;
    entry.chance = definition->getFloat("SpawnChance", 0.0f) * chanceFactor;
    // The range is handed on raw, so callers can still tell a 0 from a real level and put their
    // own fallback in its place; the table clamps it only on insertion.
    entry.minLevel = definition->getInt("MinLevel");
    entry.maxLevel = definition->getInt("MaxLevel");
    return entry;
}

// Every entry of one type, in database order (base-only entries passed over).
template <class Visit>
void forEachOfType(DatabaseEntryType type, Visit visit)
{
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(type); entry; entry = g_database->findNextEntryOfType(entry))
        visit(entry);
}

// Integer part of 100 x a draw, a draw of 1 counting as 99.
int32_t percentDraw()
{
    // Truncation gives whole percents: a draw of 0.507 becomes 50. A test of "draw < p" then wins
    // for exactly p values in 100, and capping at 99 keeps p = 100 a sure win even on a draw of 1.
    // Without a random system the result is 0.
    const int32_t r = static_cast<int32_t>(100.0f * (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f));
    return r >= 100 ? 99 : r;
}

// A missing or empty second argument means one pick. A count of 0 or less is passed through, and
// the printing loops then do nothing.
int32_t countArgument(const CommandArguments& arguments)
{
    return arguments.size() > 1 && !arguments[1].empty() ? toInt(arguments[1]) : 1;
}
}

SpawnSystem::~SpawnSystem() = default;

// Meant to run once: buildTables appends without clearing, so a second run would enter every
// definition twice and double the weights.
void SpawnSystem::load()
{
    DatabaseEntry* entry = g_database ? g_database->findEntry("SpawnSystem") : nullptr;
    if (!entry)
    {
        logPrint(LogError, "SpawnSystem database entry not found!\n");
        return;
    }
    // Must come before buildTables, which derives missing level bounds from the spreads and
    // MaxNormalItemLevel read here.
    readSettings(*entry);
    buildTables();
    moneyDefinition = g_database->findEntry("Money");
    registerCommands();
}

void SpawnSystem::readSettings(const DatabaseEntry& entry)
{
    KeyTable::readRows(entry, *this, settingRows);
    for (int32_t r = 0; r < MonsterRarity::Count; ++r)
    {
        const auto i = static_cast<size_t>(r);
        KeyTable::readFloat(entry, monsterKey("ItemChance", r), monsterLoot[i].itemChance);
        KeyTable::readInt(entry, monsterKey("MinItems", r), monsterLoot[i].minItems);
        KeyTable::readInt(entry, monsterKey("MaxItems", r), monsterLoot[i].maxItems);
        KeyTable::readInt(entry, monsterKey("IncreasedMagicChance", r), monsterLoot[i].increasedMagicChance);
        KeyTable::readInt(entry, monsterKey("LevelIncrease", r), monsterLevelIncrease[i]);
        KeyTable::readText(entry, monsterKey("EffectModel", r), monsterEffectModel[i]);
        KeyTable::readInt(entry, monsterKey("MinLevel", r), monsterMinLevel[i]);
    }
    for (int32_t g = 0; g < ItemRarity::Count; ++g)
    {
        KeyTable::readFloat(entry, itemKey("LevelSpreadMult", g), itemLevelSpreadMult[static_cast<size_t>(g)]);
        KeyTable::readInt(entry, itemKey("Chance", g), itemRarityChance[static_cast<size_t>(g)]);
    }
    // Every spread scales with level / MaxNormalItemLevel; without it the spreads stay at their
    // lowest instead of dividing by 0.
    if (maxNormalItemLevel <= 0)
        logPrint(LogWarning, "SpawnSystem: MaxNormalItemLevel must be above 0, the level spreads stay at their lowest\n");
}

int64_t SpawnSystem::spreadTerm(int32_t level, int64_t width) const
{
    if (maxNormalItemLevel <= 0)
        return 0;
    // Level is made a float before the division, which would otherwise cut to whole numbers. With
    // MaxNormalItemLevel 100, level 25 and width 10 the product is 2.5, which rounds up to 3.
    // Nothing caps the result: a level of twice MaxNormalItemLevel gives twice the width.
    const float scaled = static_cast<float>(level) / static_cast<float>(maxNormalItemLevel) * static_cast<float>(width);
    return floorToInt(scaled + 0.5f);
}

int32_t SpawnSystem::levelAbove(int32_t level, int32_t lo, int32_t hi) const
{
    // Summed in 64 bits so that extreme settings saturate instead of overflowing. Level 40 with lo
    // 5, hi 15 and MaxNormalItemLevel 80 gives 40 + 5 + 5 = 50. The distance above the level thus
    // grows from lo at level 0 to hi at MaxNormalItemLevel.
    const int64_t top = int64_t(level) + lo + spreadTerm(level, int64_t(hi) - lo);
    return static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
}

void SpawnSystem::buildTables()
{
    forEachOfType(DatabaseEntryType::MagicModifier, [this](DatabaseEntry* modifier) {
        LevelChanceEntry entry = readEntry(modifier, 1.0f);
        const int32_t itemLevel = modifier->getInt("ItemLevel");
        if (modifier->getInt("AvailableAtAllLevels") != 0)
        {
            // The 0 is raised to 1 on insertion, so the range is 1..105. The weight still falls
            // over it: at level 105 only a 105th of the chance is left.
            entry.minLevel = 0;
            entry.maxLevel = LevelChanceTable::MaxLevel;
        }
        else
        {
            // Each bound falls back on its own, unlike the items below. The upper one is measured
            // from ItemLevel even when MinLevel is given, and a MaxLevel of 1 or more wins over
            // "AvailableAtMaxLevel".
            if (entry.minLevel < 1)
                entry.minLevel = itemLevel;
            if (entry.maxLevel < 1)
                entry.maxLevel = modifier->getInt("AvailableAtMaxLevel") != 0
                                     ? LevelChanceTable::MaxLevel
                                     : levelAbove(itemLevel, minLevelSpread, maxLevelSpread);
        }
        (modifier->getInt("Prefix") != 0 ? prefixModifiers : suffixModifiers).add(entry);
    });

    // The quality variants and legendary twins that the settings made at start-up are among the
    // items, like any other.
    forEachOfType(DatabaseEntryType::Item, [this](DatabaseEntry* item) {
        // Written as a negated comparison so that a NaN chance is turned away along with zero and
        // negative ones. An item refused here is also absent from every derived table, as those
        // are copied from normalItems.
        if (!(item->getFloat("SpawnChance", 0.0f) > 0.0f) || item->getInt("NoDrop") != 0)
            return;
        LevelChanceEntry entry = readEntry(item, 1.0f);
        const bool inSet = !item->getString("Set").empty();
        // Only when both bounds are 0 does ItemLevel supply them; a single given bound switches
        // the fallback off for both.
        if (entry.minLevel == 0 && entry.maxLevel == 0)
        {
            const int32_t itemLevel = item->getInt("ItemLevel");
            entry.minLevel = itemLevel;
            entry.maxLevel = inSet ? levelAbove(itemLevel, minSetItemLevelSpread, maxSetItemLevelSpread)
                                   : levelAbove(itemLevel, minLevelSpread, maxLevelSpread);
        }
        // Comes after the fallback so that the flag overrides a given MaxLevel as well as a
        // computed one.
        if (item->getInt("AvailableAtMaxLevel") != 0)
            entry.maxLevel = LevelChanceTable::MaxLevel;
        // The first match decides, so an item lands in exactly one table. A Unique item that also
        // names a set goes to uniqueItems, though a computed range of its own has already used the
        // set spreads.
        LevelChanceTable& table = item->getInt("Legendary") != 0 ? legendaryItems
                                  : item->getInt("Artifact") != 0 ? artifactItems
                                  : item->getInt("Unique") != 0   ? uniqueItems
                                  : inSet                         ? setItems
                                                                  : normalItems;
        table.add(entry);
    });

    forEachOfType(DatabaseEntryType::MonsterEnhancement, [this](DatabaseEntry* enhancement) {
        const std::string type = enhancement->getString("EnhancementType");
        // The two flags outrank the type: a Major enhancement marked NpcOnly is found only in
        // npcEnhancements. An empty or unknown type ends in plainEnhancements.
        LevelChanceTable& table = enhancement->getInt("NpcOnly") != 0      ? npcEnhancements
                                  : enhancement->getInt("PlanetOnly") != 0 ? planetEnhancements
                                  : equalsNoCase(type, "Minor")            ? minorEnhancements
                                  : equalsNoCase(type, "Major")            ? majorEnhancements
                                                                           : plainEnhancements;
        table.add(readEntry(enhancement, 1.0f));
    });
    // Traps and special rooms have no ItemLevel fallback; their range is just what MinLevel and
    // MaxLevel say.
    forEachOfType(DatabaseEntryType::Trap, [this](DatabaseEntry* trap) { traps.add(readEntry(trap, 1.0f)); });
    forEachOfType(DatabaseEntryType::SpecialRoom,
                  [this](DatabaseEntry* room) { specialRooms.add(readEntry(room, 1.0f)); });
}

LevelChanceTable& SpawnSystem::getDerivedTable(const DatabaseEntry* base)
{
    // Bases are compared by address, not by name. An empty family is kept too, so it is not
    // searched for again.
    for (const std::unique_ptr<LevelChanceTable>& table : derivedTables)
        if (table->filterBase == base)
            return *table;
    auto made = std::make_unique<LevelChanceTable>();
    made->filterBase = base;
    // A copy of normalItems as it stands now, in the same order. Asking before buildTables has run
    // would keep an empty table for that base for good.
    for (const LevelChanceEntry& entry : normalItems.getEntries())
        if (entry.definition && entry.definition->inheritsFrom(base))
            made->add(entry);
    // The vector holds pointers, so references returned earlier stay valid when it grows. After
    // the move "made" is empty, hence the return through back().
    derivedTables.push_back(std::move(made));
    return *derivedTables.back();
}

void SpawnSystem::addWorldModifierEnhancement(const DatabaseEntry* entry, float factor)
{
    if (!entry)
        return;
    const std::string type = entry->getString("EnhancementType");
    // NpcOnly and PlanetOnly are not looked at here; only the type chooses. Each call appends, so
    // adding the same entry twice doubles its share. A SpawnChance of 40 with a factor of 0.5
    // enters with weight 20.
    LevelChanceTable& table = equalsNoCase(type, "Minor")   ? extraMinorEnhancements
                              : equalsNoCase(type, "Major") ? extraMajorEnhancements
                                                            : extraPlainEnhancements;
    // The table hands the database's entry out again as the database gives it, for writing.
    table.add(readEntry(const_cast<DatabaseEntry*>(entry), factor));
}

void SpawnSystem::clearWorldModifierEnhancements()
{
    // Entries picked from these tables point into their storage and must not be used after this;
    // the database definitions they name remain.
    extraMinorEnhancements.clear();
    extraPlainEnhancements.clear();
    extraMajorEnhancements.clear();
}

DatabaseEntry* SpawnSystem::randomTrapForLevel(int32_t level)
{
    const LevelChanceEntry* picked = traps.pick(level);
    // Returns the definition rather than the table's entry, so the caller's pointer does not
    // depend on the table staying unchanged.
    return picked ? picked->definition : nullptr;
}

const DatabaseEntry* SpawnSystem::drawSpecialRoom(int32_t monsterLevel)
{
    const LevelChanceEntry* picked = specialRooms.pick(monsterLevel);
    return picked ? picked->definition : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Console commands: only the local console runs them (no peer handler).

void SpawnSystem::registerCommands()
{
    if (!g_commandSystem)
        return;
    // Both handlers capture this object, so it must live as long as the commands can be run.
    g_commandSystem->registerCommand(
        [this](const CommandArguments& arguments) {
            printRandomModifiers(arguments.empty() ? 0 : toInt(arguments[0]), countArgument(arguments));
        },
        "iI", "randomModifier", "level numItems", "Gets a random magic modifier");
    g_commandSystem->registerCommand(
        [this](const CommandArguments& arguments) {
            printRandomEnchantments(arguments.empty() ? 0 : toInt(arguments[0]), countArgument(arguments));
        },
        "iI", "randomEnchantment", "level numEnchantments", "Gets a random monster enchantment");
}

const LevelChanceTable& SpawnSystem::pickModifierTable()
{
    return percentDraw() >= 50 ? prefixModifiers : suffixModifiers;
}

void SpawnSystem::printRandomModifiers(int32_t level, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // The level is rolled anew for every line printed, so one command shows the spread of
        // levels as well as of modifiers. The table is drawn next and the modifier last.
        const int32_t modifierLevel = rollItemLevel(level, minModifierLevelSpread, maxModifierLevelSpread,
                                                    ItemRarity::Normal, itemDropAboveBaseLevel,
                                                    maxItemDropLevelAboveBase, true);
        const LevelChanceEntry* picked = pickModifierTable().pick(modifierLevel);
        if (picked && picked->definition)
            logPrint(LogNormal, "\tMagicModifier\t%s\n", picked->definition->name().c_str());
        else
            logPrint(LogNormal, "Couldn't find a modifier!\n");
    }
}

void SpawnSystem::printRandomEnchantments(int32_t level, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // The class of enhancement as a monster's enhancement draws it: Minor, else plain or Major.
        const LevelChanceTable* first = &minorEnhancements;
        const LevelChanceTable* second = &extraMinorEnhancements;
        // With a normal chance of 60, draws 0..59 stay with Minor and no second draw is made.
        if (percentDraw() >= monsterEnchantmentNormalChance)
        {
            // MonsterEnchantmentMajorChance is the share of the plain class here, so raising it
            // makes Major rarer. At 30, after a normal chance of 60, the classes come out as 60%
            // Minor, 12% plain and 28% Major.
            const bool plain = percentDraw() < monsterEnchantmentMajorChance;
            first = plain ? &plainEnhancements : &majorEnhancements;
            second = plain ? &extraPlainEnhancements : &extraMajorEnhancements;
        }
        // Two draws: one between the database's table and the world modifiers' one, then one for
        // the entry. Totals of 30 and 10 choose the first three times in four. If both are 0 the
        // pick is null, and no other class is tried.
        const LevelChanceEntry* picked = LevelChanceTable::pickBetween(level, *first, *second).pick(level);
        if (picked && picked->definition)
            logPrint(LogNormal, "\tEnhancement\t%s\n", picked->definition->name().c_str());
        else
            logPrint(LogNormal, "Couldn't find an enchantment!\n");
    }
}
