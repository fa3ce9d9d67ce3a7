// The spawn system's load: the "SpawnSystem" settings, which table every definition joins and
// over which levels, the world modifiers' enhancements, the derived tables of item families, the
// console commands, and what a missing entry or a missing MaxNormalItemLevel does.
#include "server/behaviors/SpawnSystem.h"

#include "core/CommandSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/definitions/DefinitionDatabaseFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// A setting that belongs to one rarity has that rarity's name inside its key, as in
// MonsterRareItemChance or MonsterBossEffectModel. MaxNormalItemLevel 50 is the divisor behind the
// ranges computed from an ItemLevel, so changing it or a spread bound moves the numbers the tests
// expect.
const char* const spawnSettings = R"(
SpawnSystem { Type Info MaxNormalItemLevel 50 MinLevelSpread 2 MaxLevelSpread 10 MinSetItemLevelSpread 1
              MaxSetItemLevelSpread 5 MonsterEnchantmentNormalChance 60 MonsterEnchantmentMajorChance 25
              MonsterRareItemChance 0.6 MonsterRareMinItems 1 MonsterRareMaxItems 3 MonsterRareIncreasedMagicChance 50
              MonsterRareLevelIncrease 2 MonsterBossEffectModel "Models/boss.mdl" MonsterLegendMinLevel 12
              ItemRareLevelSpreadMult 0.5 ItemRareChance 25 ExtraSetItemChance 0.3 TechnologyMaxLevelBonus 3 }
)";

// The order counts, because the tables are compared as ordered lists. Base hands values down:
// Cannon names no SpawnChance and takes Gun's 4, while its own ItemLevel 30 replaces 25. Defaults
// and Mods are BaseOnly and show up in no table, though the entries built on them do. A new entry
// here usually has to be added to the expected lists as well.
const char* const spawnEntries = R"(
Money { Type Money }
Defaults { Type Item BaseOnly 1 }
Gun { Base Defaults ItemLevel 25 SpawnChance 4 }
Cannon { Base Gun ItemLevel 30 }
Pinned { Base Defaults MinLevel 30 SpawnChance 1 }
Ranged { Base Defaults MinLevel 10 MaxLevel 13 SpawnChance 8 }
Forever { Base Defaults ItemLevel 40 SpawnChance 1 AvailableAtMaxLevel 1 }
Never { Base Defaults ItemLevel 5 SpawnChance 0 }
Kept { Base Defaults ItemLevel 5 SpawnChance 3 NoDrop 1 }
Relic { Base Defaults ItemLevel 8 SpawnChance 1 Unique 1 Legendary 1 }
Idol { Base Defaults ItemLevel 8 SpawnChance 1 Artifact 1 }
Crown { Base Defaults ItemLevel 8 SpawnChance 1 Unique 1 }
Boot { Base Defaults ItemLevel 25 SpawnChance 1 Set Pair }
Mods { Type MagicModifier BaseOnly 1 }
Everywhere { Base Mods Prefix 1 AvailableAtAllLevels 1 SpawnChance 2 MinLevel 40 }
Leveled { Base Mods ItemLevel 25 SpawnChance 5 }
Floor { Base Mods ItemLevel 25 MinLevel 20 SpawnChance 5 AvailableAtMaxLevel 1 }
Bare { Base Mods SpawnChance 0 }
Minor1 { Type MonsterEnhancement EnhancementType Minor SpawnChance 1 }
Major1 { Type MonsterEnhancement EnhancementType major SpawnChance 1 }
Huge1 { Type MonsterEnhancement EnhancementType Huge SpawnChance 1 }
Npc1 { Type MonsterEnhancement EnhancementType Major NpcOnly 1 SpawnChance 1 }
Planet1 { Type MonsterEnhancement EnhancementType Minor PlanetOnly 1 SpawnChance 1 }
Spikes { Type Trap SpawnChance 3 MinLevel 1 MaxLevel 105 }
Vault { Type SpecialRoom SpawnChance 1 MinLevel 5 MaxLevel 9 }
)";

// Each test gets a fresh spawner and a command system of its own, so neither tables nor commands
// carry over from one test to the next.
class SpawnSystemTablesTest : public testing_support::DefinitionDatabaseFixture
{
protected:
    // load() registers its console commands through g_commandSystem, so the global must point at
    // this test's object before any load. The old pointer is saved in the initializer list, ahead
    // of the overwrite in the body.
    SpawnSystemTablesTest() : savedCommands(g_commandSystem) { g_commandSystem = &commands; }
    // A destructor's body runs before the members are destroyed, so the global has already left
    // commands when that object goes away.
    ~SpawnSystemTablesTest() override { g_commandSystem = savedCommands; }

    void load(const std::string& settings = spawnSettings)
    {
        build(std::string(spawnEntries) + settings);
        spawner.load();
    }
    // The names a table holds, in its order.
    static std::vector<std::string> names(const LevelChanceTable& table)
    {
        std::vector<std::string> out;
        for (const LevelChanceEntry& entry : table.getEntries())
            out.push_back(entry.definition->name());
        return out;
    }
    // Null means that no entry has the name; with duplicates the first one wins.
    const LevelChanceEntry* find(const LevelChanceTable& table, const char* name) const
    {
        for (const LevelChanceEntry& entry : table.getEntries())
            if (entry.definition->name() == name)
                return &entry;
        return nullptr;
    }
    // A missing name gives (-1, -1), which equals no expected range, so the check fails with
    // readable numbers instead of dereferencing null.
    std::pair<int32_t, int32_t> range(const LevelChanceTable& table, const char* name) const
    {
        const LevelChanceEntry* found = find(table, name);
        return found ? std::make_pair(found->minLevel, found->maxLevel) : std::make_pair(-1, -1);
    }

    CommandSystem* savedCommands;
    CommandSystem commands;
    SpawnSystem spawner;
};
}

TEST_F(SpawnSystemTablesTest, SettingsAreReadByTheirRarityNames)
{
    load();
    EXPECT_EQ(spawner.monsterEnchantmentNormalChance, 60);
    EXPECT_EQ(spawner.monsterEnchantmentMajorChance, 25);
    const SpawnSystem::MonsterLoot& rare = spawner.monsterLoot[MonsterRarity::Rare];
    // The comparison is exact. 0.6 has no exact binary form, so this holds only if the setting is
    // kept as the same float as the literal.
    EXPECT_EQ(rare.itemChance, 0.6f);
    EXPECT_EQ(rare.minItems, 1);
    EXPECT_EQ(rare.maxItems, 3);
    EXPECT_EQ(rare.increasedMagicChance, 50);
    EXPECT_EQ(spawner.monsterLevelIncrease[MonsterRarity::Rare], 2);
    EXPECT_EQ(spawner.monsterEffectModel[MonsterRarity::Boss], "Models/boss.mdl");
    // The settings give an effect model to Boss alone; a rarity without a key keeps an empty text
    // and does not borrow another's.
    EXPECT_EQ(spawner.monsterEffectModel[MonsterRarity::Rare], "");
    EXPECT_EQ(spawner.monsterMinLevel[MonsterRarity::Legend], 12);
    EXPECT_EQ(spawner.itemLevelSpreadMult[ItemRarity::Rare], 0.5f);
    EXPECT_EQ(spawner.itemRarityChance[ItemRarity::Rare], 25);
    EXPECT_EQ(spawner.extraSetItemChance, 0.3f);
    EXPECT_EQ(spawner.technologyMaxLevelBonus, 3);
    EXPECT_EQ(spawner.moneyDefinition, entry("Money"));
}

TEST_F(SpawnSystemTablesTest, EachDefinitionJoinsItsTableOverItsLevels)
{
    load();
    // Relic, Idol, Crown and Boot have a chance as well, but each goes to a table of its own and
    // is not listed here a second time.
    EXPECT_EQ(names(spawner.normalItems), (std::vector<std::string>{"Gun", "Cannon", "Pinned", "Ranged", "Forever"}))
        << "database order; no SpawnChance and NoDrop stay out";
    EXPECT_EQ(names(spawner.legendaryItems), (std::vector<std::string>{"Relic"})) << "Legendary before Unique";
    EXPECT_EQ(names(spawner.artifactItems), (std::vector<std::string>{"Idol"}));
    EXPECT_EQ(names(spawner.uniqueItems), (std::vector<std::string>{"Crown"}));
    EXPECT_EQ(names(spawner.setItems), (std::vector<std::string>{"Boot"}));
    // The Prefix flag alone separates the two modifier tables: Everywhere sets it, and the
    // modifiers without it are suffixes.
    EXPECT_EQ(names(spawner.prefixModifiers), (std::vector<std::string>{"Everywhere"}));
    EXPECT_EQ(names(spawner.suffixModifiers), (std::vector<std::string>{"Leveled", "Floor", "Bare"}))
        << "a modifier without a chance is there, weighing nothing";
    EXPECT_EQ(names(spawner.minorEnhancements), (std::vector<std::string>{"Minor1"}));
    EXPECT_EQ(names(spawner.majorEnhancements), (std::vector<std::string>{"Major1"})) << "any case";
    // Huge is neither Minor nor Major, and an unknown type is not dropped but lands in the plain
    // table.
    EXPECT_EQ(names(spawner.plainEnhancements), (std::vector<std::string>{"Huge1"}));
    EXPECT_EQ(names(spawner.npcEnhancements), (std::vector<std::string>{"Npc1"})) << "whatever its type";
    // Planet1 is of type Minor, yet PlanetOnly decides, so it is missing from the minor list
    // above.
    EXPECT_EQ(names(spawner.planetEnhancements), (std::vector<std::string>{"Planet1"}));
    EXPECT_EQ(names(spawner.traps), (std::vector<std::string>{"Spikes"}));
    EXPECT_EQ(names(spawner.specialRooms), (std::vector<std::string>{"Vault"}));

    // The spread S(lv) = 2 + floor(lv / 50 x 8 + 0.5) above an item's own level.
    EXPECT_EQ(range(spawner.normalItems, "Gun"), std::make_pair(25, 31));
    // 30 / 50 x 8 + 0.5 = 5.3, floored to 5, so the spread is 7 and the range ends at 37.
    EXPECT_EQ(range(spawner.normalItems, "Cannon"), std::make_pair(30, 37));
    EXPECT_EQ(range(spawner.normalItems, "Pinned"), std::make_pair(1, 1)) << "MinLevel only: level 1 only";
    EXPECT_EQ(range(spawner.normalItems, "Ranged"), std::make_pair(10, 13));
    // AvailableAtMaxLevel lifts only the upper end, to 105. By the spread alone it would be 2 +
    // floor(6.9) = 8, ending at 48.
    EXPECT_EQ(range(spawner.normalItems, "Forever"), std::make_pair(40, 105));
    // A set item's own spread: 1 + floor(25 / 50 x 4 + 0.5) = 3.
    EXPECT_EQ(range(spawner.setItems, "Boot"), std::make_pair(25, 28));
    // AvailableAtAllLevels beats the entry's own MinLevel 40.
    EXPECT_EQ(range(spawner.prefixModifiers, "Everywhere"), std::make_pair(1, 105));
    EXPECT_EQ(range(spawner.suffixModifiers, "Leveled"), std::make_pair(25, 31));
    // MinLevel 20 replaces ItemLevel 25 as the lower end, and AvailableAtMaxLevel sets the upper
    // one.
    EXPECT_EQ(range(spawner.suffixModifiers, "Floor"), std::make_pair(20, 105));
    EXPECT_EQ(range(spawner.suffixModifiers, "Bare"), std::make_pair(1, 2)) << "level 0 + S(0) = 2";
    // Bare is the only suffix that reaches level 1, and its chance is 0, so the level has an entry
    // but no weight.
    EXPECT_EQ(spawner.suffixModifiers.getLevelTotal(1), 0.0f);
    // Only Ranged covers level 10, so the total is its full SpawnChance of 8.
    EXPECT_EQ(spawner.normalItems.getLevelTotal(10), 8.0f);
    // Ranged is alone here too, at the last of its four levels, and weighs a quarter of its 8: an
    // entry's weight falls towards the end of its range.
    EXPECT_EQ(spawner.normalItems.getLevelTotal(13), 2.0f);
}

TEST_F(SpawnSystemTablesTest, WorldModifierEnhancementsComeAndGoWithAnAdventure)
{
    load();
    spawner.addWorldModifierEnhancement(entry("Minor1"), 3.0f);
    // Npc1 is of type Major, so it joins the major extras, unlike at load, where NpcOnly sends it
    // to its own table.
    spawner.addWorldModifierEnhancement(entry("Npc1"), 0.5f);   // NpcOnly is not looked at
    spawner.addWorldModifierEnhancement(entry("Huge1"), 2.0f);
    EXPECT_EQ(names(spawner.extraMinorEnhancements), (std::vector<std::string>{"Minor1"}));
    EXPECT_EQ(names(spawner.extraMajorEnhancements), (std::vector<std::string>{"Npc1"}));
    EXPECT_EQ(names(spawner.extraPlainEnhancements), (std::vector<std::string>{"Huge1"}));
    EXPECT_EQ(spawner.extraMinorEnhancements.getLevelTotal(1), 3.0f) << "SpawnChance x factor";
    EXPECT_EQ(spawner.extraMajorEnhancements.getLevelTotal(1), 0.5f);

    spawner.clearWorldModifierEnhancements();
    EXPECT_TRUE(spawner.extraMinorEnhancements.empty());
    EXPECT_TRUE(spawner.extraPlainEnhancements.empty());
    EXPECT_TRUE(spawner.extraMajorEnhancements.empty());
    // The level totals have to go with the entries; a total of 3 left behind would slip past the
    // empty() checks above.
    EXPECT_EQ(spawner.extraMinorEnhancements.getLevelTotal(1), 0.0f);
    EXPECT_EQ(names(spawner.minorEnhancements), (std::vector<std::string>{"Minor1"})) << "the database's stay";
}

TEST_F(SpawnSystemTablesTest, DerivedTablesHoldTheFamilyOfTheNormalItemsAndAreKept)
{
    load();
    LevelChanceTable& guns = spawner.getDerivedTable(entry("Gun"));
    // The family is what descends from the base, without the base itself, so Gun is not in its own
    // table.
    EXPECT_EQ(names(guns), (std::vector<std::string>{"Cannon"}));
    EXPECT_EQ(guns.filterBase, entry("Gun"));
    EXPECT_EQ(&spawner.getDerivedTable(entry("Gun")), &guns) << "made once";
    // Descent counts through several steps: Cannon reaches Defaults by way of Gun. Relic and Boot
    // descend from Defaults too, but they are not normal items and stay out.
    EXPECT_EQ(names(spawner.getDerivedTable(entry("Defaults"))),
              (std::vector<std::string>{"Gun", "Cannon", "Pinned", "Ranged", "Forever"}));
    // This family is the whole normal table, so the weights must agree as well, 8 at level 10.
    EXPECT_EQ(spawner.getDerivedTable(entry("Defaults")).getLevelTotal(10),
              spawner.normalItems.getLevelTotal(10));
    // Asked from 21, the answer is Leveled, which starts at 25. From 26 no suffix of the family
    // starts later, so the result is null, even though Leveled itself reaches up to 31.
    EXPECT_EQ(spawner.findNextModifier(entry("Mods"), 21), entry("Leveled")) << "the suffix family by level";
    EXPECT_EQ(spawner.findNextModifier(entry("Mods"), 26), nullptr);
}

TEST_F(SpawnSystemTablesTest, TheCommandsAreTheLocalConsolesOnly)
{
    load();
    for (const char* name : {"randomModifier", "randomEnchantment"})
    {
        const CommandRecord* record = commands.findCommand(name);
        // The assertion ends the test here when the command is missing, before record is
        // dereferenced.
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->argumentTypes, "iI");
        EXPECT_FALSE(record->peerHandler) << "no peer may run it";
    }
    EXPECT_EQ(commands.findCommand("randomModifier")->help, "Gets a random magic modifier");
    EXPECT_EQ(commands.findCommand("randomEnchantment")->argumentNames, "level numEnchantments");

    // The seed makes the run repeatable, but the checks below accept every possible name and do
    // not depend on which ones are drawn.
    random.setState(0, 99);
    // The capture begins after load(), so the count below covers the commands' output alone.
    CapturedLog log;
    EXPECT_TRUE(commands.executeLocal("randomModifier 30 3", false));
    EXPECT_TRUE(commands.executeLocal("randomEnchantment 1 2", false));
    // A count of 0 still succeeds and prints nothing, which leaves 3 + 2 = 5 lines in all.
    EXPECT_TRUE(commands.executeLocal("randomModifier 30 0", false));
    std::vector<std::string> lines;
    for (const CapturedLog::Line& line : log.lines())
        lines.push_back(line.text);
    ASSERT_EQ(lines.size(), 5u) << log.text();
    // At level 30 the candidates are Everywhere (1 to 105), Leveled (25 to 31) and Floor (20 to
    // 105), prefixes and suffixes together; Bare ends at 2.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i] == "\tMagicModifier\tEverywhere\n" || lines[i] == "\tMagicModifier\tLeveled\n" ||
                    lines[i] == "\tMagicModifier\tFloor\n")
            << lines[i];
    // Enhancements for NPCs or planets only are not among the accepted names.
    for (size_t i = 3; i < 5; ++i)
        EXPECT_TRUE(lines[i] == "\tEnhancement\tMinor1\n" || lines[i] == "\tEnhancement\tMajor1\n" ||
                    lines[i] == "\tEnhancement\tHuge1\n")
            << lines[i];
}

TEST_F(SpawnSystemTablesTest, WithoutItsEntryNothingIsBuiltAndNoCommandIsThere)
{
    // build() is called directly, because the fixture's load() would add the settings entry that
    // has to be absent.
    build(spawnEntries);
    CapturedLog log;
    spawner.load();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogError);
    EXPECT_EQ(log.lines()[0].text, "SpawnSystem database entry not found!\n");
    // The item definitions are all in the database; without the settings entry load() gives up
    // before it sorts them.
    EXPECT_TRUE(spawner.normalItems.empty());
    EXPECT_EQ(spawner.moneyDefinition, nullptr);
    EXPECT_EQ(commands.findCommand("randomModifier"), nullptr);
    random.setState(0, 4);
    // Picking from a table that was never filled gives null, so a caller gets no item rather than
    // a failure.
    EXPECT_EQ(spawner.normalItems.pick(10), nullptr);
}

// Every spread divides by MaxNormalItemLevel: without it the spread term is 0 (the spreads keep
// their lowest value) and the load says so once.
TEST_F(SpawnSystemTablesTest, AMissingMaxNormalItemLevelLeavesTheSpreadsAtTheirLowestWithAWarning)
{
    build(std::string(spawnEntries) + "SpawnSystem { Type Info MinLevelSpread 2 MaxLevelSpread 10 "
                                      "MinItemDropLevelSpread 1 MaxItemDropLevelSpread 9 ItemNormalLevelSpreadMult 1 }");
    CapturedLog log;
    spawner.load();
    // One warning for the whole load, although many definitions ask for a spread.
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0].level, LogWarning);
    EXPECT_NE(log.lines()[0].text.find("MaxNormalItemLevel"), std::string::npos);
    // The range ends at 25 + 2 = 27, where a MaxNormalItemLevel of 50 gives 31.
    EXPECT_EQ(range(spawner.normalItems, "Gun"), std::make_pair(25, 27));
    EXPECT_EQ(range(spawner.normalItems, "Cannon"), std::make_pair(30, 32));
    // The item level roll's spread is then MinLevelSpread alone: 30 - 2 .. 30.
    for (uint32_t seed = 1; seed < 50; ++seed)
    {
        // Each pass starts from another seed, so the bounds are checked on 49 different rolls and
        // not on one lucky draw.
        random.setState(0, seed * 7919u);
        const int32_t level = spawner.rollItemLevel(30, 1, 9, ItemRarity::Normal, 0.0f, 0, false);
        EXPECT_GE(level, 28);
        EXPECT_LE(level, 30);
    }
}
