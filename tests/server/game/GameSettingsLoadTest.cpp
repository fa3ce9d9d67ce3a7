// The Game's own settings: keys read from "GameSystem", covenant start positions scaled to the
// galaxy or the level and drawn without replacement, and behaviour stacks for the archetypes
// that name one.
#include "server/behaviors/BehaviorStack.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using testing_support::RulesFixture;

using GameSettingsLoadTest = RulesFixture;

// A repeated key adds to its list in file order, and each list is read independently, so lists
// meant to be parallel stay aligned only if every value keeps its place.
TEST_F(GameSettingsLoadTest, ReadsItsKeysAndItsParallelItemEffectLists)
{
    loadRules("\tCreateQuestTries 4\n\tSpawnSteps 3\n\tSpawnStepDistance 12.5\n\tPurgeEntitiesThreshold 0.75\n"
              "\tQuestThreshold 2\n\tQuestThreshold 5\n\tQuestChance 0.5\n\tNpcType Tutor\n\tNpcType None\n"
              "\tNpcNeedsHouse 1\n\tBaseIdentifyTime 3\n"
              "\tItemEffectItemSlot Shield\n\tItemEffectModifier MagicShine\n\tItemEffectStatusEffect Glow\n"
              "\tItemEffectBatch 2\n\tItemEffectItemSlot Engine\n\tItemEffectModifier NoSuchModifier\n"
              "\tItemEffectStatusEffect Glow\n\tItemEffectBatch 3\n",
              "MagicShine\n{\n\tType MagicModifier\n}\nGlow\n{\n\tType StatusEffect\n}\n");
    const GameTunables& t = game->getTunables();
    EXPECT_EQ(t.createQuestTries, 4);
    EXPECT_EQ(t.spawnSteps, 3);
    EXPECT_FLOAT_EQ(t.spawnStepDistance, 12.5f);
    EXPECT_FLOAT_EQ(t.purgeEntitiesThreshold, 0.75f);
    // Two thresholds but one chance: the lists are kept as given, neither padded nor cut to a
    // common length.
    EXPECT_EQ(t.questThresholds, (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(t.questChances, (std::vector<float>{0.5f}));
    // None is stored like any other type. Skipping it would move later entries away from their
    // partners in the other lists.
    EXPECT_EQ(t.npcTypes, (std::vector<int32_t>{NpcType::Tutor, NpcType::None}));
    EXPECT_EQ(t.npcNeedsHouse, (std::vector<int32_t>{1}));
    EXPECT_FLOAT_EQ(t.baseIdentifyTime, 3.0f);
    EXPECT_EQ(t.itemEffectSlots, (std::vector<int32_t>{EquipedLocation::Shield, EquipedLocation::Engine}));
    // The name that matches no entry becomes null at index 1, so the Engine slot, the second Glow
    // and batch 3 still belong together.
    EXPECT_EQ(t.itemEffectModifiers, (std::vector<const DatabaseEntry*>{entry("MagicShine"), nullptr}));
    EXPECT_EQ(t.itemEffectStatusEffects, (std::vector<const DatabaseEntry*>{entry("Glow"), entry("Glow")}));
    EXPECT_EQ(t.itemEffectBatches, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(t.maxRaidGroupSize, 0) << "a missing key reads as 0";
}

TEST_F(GameSettingsLoadTest, WithoutAGameSystemEntryItSaysSoAndKeepsNothing)
{
    // The database has an entry, just not the required one, so this covers a missing entry and not
    // an empty database.
    define("Other\n{\n\tType Info\n}\n");
    // Has to exist before loadSettings runs, as the error is written during that call.
    CapturedLog log;
    game->loadSettings();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogError);
    EXPECT_EQ(log.lines()[0].text, "GameSystem database entry not found!\n");
    EXPECT_EQ(game->getTunables().createQuestTries, 0);
    EXPECT_TRUE(game->getTunables().covenantPositions.empty());
}

// "0.5 0.25" on levels of 128 x 64 units: half the width and a quarter of the height; with a
// "BaseWorld" of GalaxyWidth 600 both coordinates are fractions of the galaxy.
TEST_F(GameSettingsLoadTest, CovenantPositionsAreFractionsOfTheLevelOrTheGalaxy)
{
    struct Case
    {
        const char* extra;
        Vector2 expected;
    };
    // Without a galaxy the fractions give 0.5 x 128 = 64 and 0.25 x 64 = 16. With one, both use
    // its width: 300 and 150. A GalaxyWidth of 0 counts as no galaxy, so the level's size applies
    // again.
    const Case cases[] = {
        {"", {64.0f, 16.0f}},
        {"BaseWorld\n{\n\tType Info\n\tGalaxyWidth 600\n}\n", {300.0f, 150.0f}},
        {"BaseWorld\n{\n\tType Info\n\tGalaxyWidth 0\n}\n", {64.0f, 16.0f}},
    };
    // Width and height differ so that a mix-up of the two axes would show in the result.
    settings.levelWidth = 128.0f;
    settings.levelHeight = 64.0f;
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extra);
        // Each case gets its own database, so a BaseWorld from the previous case cannot affect the
        // next.
        Database fresh;
        const std::string text =
            std::string("GameSystem\n{\n\tType Info\n\tCovenantPosition \"0.5 0.25\"\n}\n") + c.extra;
        ASSERT_TRUE(fresh.loadSubDatabaseText("rules.gdb", text, 9, DatabaseEntryType::None, -1));
        // The global is redirected for the load alone and put back before the local database is
        // destroyed. The ASSERT on parsing stands ahead of the switch, so its early return leaves
        // the global unchanged.
        g_database = &fresh;
        game->loadSettings();
        g_database = &database;
        // The same game loads once per case, so a size of 1 also shows that loading replaces the
        // earlier positions and does not append to them.
        ASSERT_EQ(game->getTunables().covenantPositions.size(), 1u);
        EXPECT_FLOAT_EQ(game->getTunables().covenantPositions[0].x, c.expected.x) << index;
        EXPECT_FLOAT_EQ(game->getTunables().covenantPositions[0].y, c.expected.y) << index;
        ++index;
    }
}

// Three positions come out once each in three draws; the fourth draw refills the bag. With a
// galaxy and no planet to be found, the draw gives no position at all.
TEST_F(GameSettingsLoadTest, CovenantStartPositionsAreDrawnWithoutReplacement)
{
    // On a level 64 units wide these become x = 16, 32 and 48. They differ in x alone, so x is
    // enough to tell which one was drawn.
    loadRules("\tCovenantPosition \"0.25 0\"\n\tCovenantPosition \"0.5 0\"\n\tCovenantPosition \"0.75 0\"\n");
    std::set<float> seen;
    for (int draw = 0; draw < 3; ++draw)
    {
        WorldPosition position;
        game->drawCovenantStartPosition(position, false, nullptr);
        EXPECT_EQ(position.zone, 0);
        // A repeated position would not grow the set, so three distinct values after three draws
        // prove that none came out twice. The order of the draws is left open.
        seen.insert(position.x);
        EXPECT_EQ(game->countCovenantStartPositionsLeft(), 2 - draw);
    }
    EXPECT_EQ(seen, (std::set<float>{16.0f, 32.0f, 48.0f}));
    WorldPosition fourth;
    game->drawCovenantStartPosition(fourth, false, nullptr);
    EXPECT_TRUE(seen.count(fourth.x));
    EXPECT_EQ(game->countCovenantStartPositionsLeft(), 2) << "refilled, then one drawn";

    // The galaxy is switched on only after loading, so the stored positions stay as they were and
    // just the way a draw is resolved changes.
    rules.galaxyWidth = 600.0f;
    WorldPosition inGalaxy;
    game->drawCovenantStartPosition(inGalaxy, true, nullptr);
    EXPECT_EQ(inGalaxy.zone, -1);
    // The draw that found no planet still used up a position: 2 were left before it and 1 is left
    // now.
    EXPECT_EQ(game->countCovenantStartPositionsLeft(), 1);

    // One position was left, so the count of 3 can only come from refilling the whole bag.
    game->reset();
    EXPECT_EQ(game->countCovenantStartPositionsLeft(), 3) << "a reset refills the bag";
}

TEST_F(GameSettingsLoadTest, OnlyArchetypesNamingABehaviourStackGetOne)
{
    // There is no BehaviorRaider entry in this database, so a stack is made from the name alone.
    // The other archetype gives an empty name, which counts as naming none.
    define("GameSystem\n{\n\tType Info\n}\n"
           "ArchetypeRaider\n{\n\tType MonsterArchetype\n\tLightType Normal\n\tLootRarity Normal\n"
           "\tBehaviorStack BehaviorRaider\n}\n"
           "ArchetypeDrifter\n{\n\tType MonsterArchetype\n\tLightType Normal\n\tLootRarity Normal\n"
           "\tBehaviorStack \"\"\n}\n");
    // The archetypes have to be registered before loadSettings, which makes the stacks for those
    // it finds in the settings.
    settings.buildMonsterRegistries();
    game->loadSettings();
    ASSERT_EQ(game->getBehaviorStacks().size(), 1u);
    const MonsterArchetype* raider = settings.findMonsterArchetype("ArchetypeRaider");
    const MonsterArchetype* drifter = settings.findMonsterArchetype("ArchetypeDrifter");
    ASSERT_NE(raider, nullptr);
    ASSERT_NE(drifter, nullptr);
    const BehaviorStack* stack = game->findBehaviorStack(raider);
    ASSERT_NE(stack, nullptr);
    // Looking up by archetype has to lead to the stack it named. The size check alone would not
    // show which archetype owns it.
    EXPECT_EQ(stack->getBehaviorEntryName(), "BehaviorRaider");
    EXPECT_EQ(game->findBehaviorStack(drifter), nullptr);
    Actor actor;
    game->applyBehaviorStack(drifter, actor); // nothing to clone, nothing happens
}
}
