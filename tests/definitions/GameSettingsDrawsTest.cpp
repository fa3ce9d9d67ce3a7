/*
 * Checks the settings' random picks and rolls: which results can come out, and how many draws each
 * one takes from stream 0. The fixture puts its own random system in the global pointer, and seed
 * gives a twin the same state, so a test can work out the expected result from the twin's draws.
 * drawsSince then counts what was really used. The number and order of draws matter as much as the
 * values, because one extra draw would shift every later result of the same stream.
 */
#include "definitions/GameSettingsDraws.h"

#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/definitions/QuestTestDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
class GameSettingsDrawsTest : public QuestTestDatabase
{
protected:
    GameSettingsDrawsTest() : previousRandom(g_randomSystem), random(12345u)
    {
        fillSettingsEnumerations();
        // The settings draw through this global pointer, so from here on their draws come from the
        // member that seed controls. The destructor puts the old system back before that member is
        // destroyed.
        g_randomSystem = &random;
    }
    ~GameSettingsDrawsTest() override { g_randomSystem = previousRandom; }

    // Stream 0 seeded; the twin repeats the draws the settings should make.
    void seed(uint32_t state)
    {
        random.setState(0, state);
        twin.setState(0, state);
    }
    // How many float draws stream 0 has made since the last seed (two steps each).
    int drawsSince(uint32_t state, int limit = 50) const
    {
        // Replays the stream from the given state until it reaches the state the settings left
        // behind; the number of steps is the number of draws. No draw matches at once and gives 0.
        // More draws than the limit give -1, which no expected count equals.
        RandomSystem counter(0u);
        counter.setState(0, state);
        for (int n = 0; n <= limit; ++n)
        {
            if (counter.getState(0) == random.getState(0))
                return n;
            counter.nextFloat(0);
        }
        return -1;
    }

    RandomSystem* previousRandom;
    RandomSystem random;
    RandomSystem twin{0u};
};

TEST_F(GameSettingsDrawsTest, QuestAndEventPicksFollowTheirWeights)
{
    load(R"(
Q0 { Type Quest QuestType Boss RandomQuestChance 1 RandomEventChance 2 }
Q1 { Type Quest QuestType Boss EventOnly 1 }
Q2 { Type Quest QuestType Boss RandomQuestChance 3 }
Extra { Type Quest BaseOnly 1 }
)");
    GameSettings& settings = makeSettings();
    DatabaseEntry* extra = entry("Extra");
    const std::vector<DatabaseEntry*> extras{extra};
    const std::vector<float> extraWeights{2.0f};
    for (uint32_t state = 1; state < 400; state += 7)
    {
        // The unsigned product wraps around, which is well defined, and spreads the small loop
        // values over the whole range of seeds.
        seed(state * 2654435761u);
        // Quest weights 1, 0, 3 after an extra weight of 2: the total is 6.
        const float r = twin.nextFloat(0) * 6.0f;
        // The caller's entries come first, then the definitions in order. Extra covers 0 to 2, Q0
        // covers 2 to 3 and Q2 covers 3 to 6, while Q1 has no quest weight and covers nothing. A
        // draw of 0.4 gives 2.4 and so Q0. Only a draw of exactly 1.0 reaches 6 and gives null.
        DatabaseEntry* expected = r < 2.0f ? extra : r < 3.0f ? entry("Q0") : r < 6.0f ? entry("Q2") : nullptr;
        EXPECT_EQ(settings.pickRandomQuestEntry(extras, extraWeights, 2.0f), expected) << r;

        // Without an extra total the caller's entries never come out.
        DatabaseEntry* quest = settings.pickRandomQuestEntry(extras, extraWeights, 0.0f);
        EXPECT_NE(quest, extra);
        EXPECT_NE(quest, entry("Q1"));
        // Only Q0 has an event weight.
        DatabaseEntry* event = settings.pickRandomEventEntry({}, {}, 0.0f);
        // Null stays allowed for a draw at the very end of the range.
        EXPECT_TRUE(event == entry("Q0") || event == nullptr);
    }
}

TEST_F(GameSettingsDrawsTest, ExtraEntriesAloneWhenNoDefinitionHasWeight)
{
    load("Plain { Type Quest QuestType Boss }\nA { Type Info }\nB { Type Info }");
    GameSettings& settings = makeSettings();
    const std::vector<DatabaseEntry*> extras{entry("A"), entry("B")};
    std::set<DatabaseEntry*> seen;
    for (uint32_t state = 0; state < 200; ++state)
    {
        seed(state * 40503u + 17u);
        // Plain sets no chance, so the two extra weights make up the whole total of 2: A takes the
        // lower half and B the upper.
        seen.insert(settings.pickRandomQuestEntry(extras, {1.0f, 1.0f}, 2.0f));
    }
    // A draw of exactly 1.0 is the only way to get none.
    seen.erase(nullptr);
    EXPECT_EQ(seen, (std::set<DatabaseEntry*>{entry("A"), entry("B")}));

    // Extra weights that never reach the draw give none.
    seed(99u);
    EXPECT_EQ(settings.pickRandomQuestEntry(extras, {0.0f, 0.0f}, 2.0f), nullptr);
}

TEST_F(GameSettingsDrawsTest, VariantsAreTheQuestsChildrenFromTheirLevelOn)
{
    // Only direct children of Hunt can be its variants. At level 5 Swarm qualifies, Elite needs
    // level 6, Never has no weight, and Grandchild is based on Swarm, so its weight of 9 does not
    // count. The chance of 5 on Hunt itself does not make it its own variant.
    load(R"(
Hunt { Type Quest QuestType KillMonsters VariantChance 5 }
Swarm { Base Hunt VariantChance 1 MinLevel 3 }
Elite { Base Hunt VariantChance 1 MinLevel 6 }
Never { Base Hunt VariantChance 0 }
Grandchild { Base Swarm VariantChance 9 }
Other { Type Info }
)");
    GameSettings& settings = makeSettings();
    std::set<std::string> atLevel5;
    for (uint32_t state = 0; state < 100; ++state)
    {
        seed(state * 7919u + 3u);
        DatabaseEntry* variant = settings.pickQuestVariant(entry("Hunt"), 5);
        EXPECT_EQ(drawsSince(state * 7919u + 3u), 1);
        if (variant)
            atLevel5.insert(variant->name());
    }
    EXPECT_EQ(atLevel5, (std::set<std::string>{"Swarm"}));

    seed(5u);
    EXPECT_EQ(settings.pickQuestVariant(entry("Hunt"), 2), nullptr); // no candidate, still one draw
    EXPECT_EQ(drawsSince(5u), 1);
    seed(5u);
    EXPECT_EQ(settings.pickQuestVariant(entry("Other"), 10), nullptr); // not a quest: no draw
    EXPECT_EQ(drawsSince(5u), 0);
}

TEST_F(GameSettingsDrawsTest, PersonalityPickGivesUpAfterTenRejections)
{
    GameSettings& empty = makeSettings();
    seed(77u);
    // With no personalities to choose from the pick ends before drawing, unlike the case below,
    // where candidates exist but are all rejected.
    EXPECT_EQ(empty.pickPersonality({}), nullptr);
    EXPECT_EQ(drawsSince(77u), 0);

    load(R"(
Grumpy { Type Personality SpawnChance 1 IncompatiblePersonality Cheerful IncompatiblePersonality Grumpy }
Cheerful { Type Personality SpawnChance 3 }
)");
    GameSettings& settings = makeSettings();
    // The registry is built from the loaded definitions, so this follows the load and comes before
    // the lookups by name.
    settings.buildPersonalityRegistry();
    const Personality* grumpy = settings.findPersonality("Grumpy");
    const Personality* cheerful = settings.findPersonality("Cheerful");
    ASSERT_NE(grumpy, nullptr);
    seed(78u);
    // Grumpy lists both Cheerful and itself as incompatible, so whichever one is drawn is turned
    // down beside Grumpy. Each rejection costs one draw, and after the tenth the pick gives up
    // with null. The null in the list is skipped.
    EXPECT_EQ(settings.pickPersonality({nullptr, grumpy}), nullptr);
    EXPECT_EQ(drawsSince(78u), 10);

    seed(79u);
    const Personality* picked = settings.pickPersonality({cheerful, nullptr});
    EXPECT_EQ(picked, cheerful); // Grumpy will not sit with Cheerful, whichever way round
}

TEST_F(GameSettingsDrawsTest, RollsDrawInTheirOrderAndStayInRange)
{
    GameSettings& settings = makeSettings();
    settings.minMoneyBase = 10.0f;
    settings.maxMoneyBase = 20.0f;
    settings.minMoneyPerLevel = 2.0f;
    settings.maxMoneyPerLevel = 4.0f;
    seed(11u);
    const int32_t level1 = settings.rollMoneyForLevel(1);
    // At level 1 only the base range is rolled; the range per level takes no draw.
    EXPECT_EQ(drawsSince(11u), 1);
    EXPECT_GE(level1, 10);
    EXPECT_LE(level1, 20);
    seed(11u);
    const float u1 = twin.nextFloat(0);
    const float u2 = twin.nextFloat(0);
    const float base = 10.0f + u1 * 10.0f;
    const int32_t level2 = settings.rollMoneyForLevel(2);
    EXPECT_EQ(drawsSince(11u), 2);
    // Level 2 adds one roll of 2 to 4 to the base, and the sum is rounded to the nearest integer
    // only at the end. Draws of 0.25 and 0.4 give 12.5 + 2.8 = 15.3, so 15. Rounding each part
    // first could give another result.
    EXPECT_EQ(level2, static_cast<int32_t>(std::floor(base + (2.0f + u2 * 2.0f) + 0.5f)));

    // Equal limits leave one possible value, so a roll that overshot the maximum would show up as
    // something other than 3.
    settings.happinessStartMin = 3;
    settings.happinessStartMax = 3;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(settings.rollHappinessStart(), 3);

    settings.initDurabilityMin = 0.5f;
    settings.initDurabilityMax = 0.8f;
    std::set<int32_t> durability;
    for (int i = 0; i < 400; ++i)
        durability.insert(settings.rollInitialDurability(25)); // from nearest(12.5) = 13 to 20
    // The set is sorted, so its first and last elements are the lowest and highest rolls. Both
    // limits can be rolled: 25 * 0.5 = 12.5 rounds up to 13, and 25 * 0.8 gives 20.
    EXPECT_EQ(*durability.begin(), 13);
    EXPECT_EQ(*durability.rbegin(), 20);

    settings.perceptionChanceChange = 0.1f;
    std::set<int32_t> difficulty;
    for (int i = 0; i < 400; ++i)
        difficulty.insert(settings.randomizeDifficulty(20));
    EXPECT_EQ(*difficulty.begin(), 15);
    EXPECT_EQ(*difficulty.rbegin(), 25);
    // A change of 0.1 spreads the result by 5 to either side, and 15 to 25 holds 11 integers, so
    // this count shows that none is left out.
    EXPECT_EQ(difficulty.size(), 11u);
    // A tiny change makes a spread beyond the integers: the result stays an integer.
    settings.perceptionChanceChange = 1e-12f;
    // No value is checked here; the calls only have to return with so wide a spread.
    for (int i = 0; i < 20; ++i)
        settings.randomizeDifficulty(20);
    // Zero switches the spread off: the difficulty comes back unchanged and the stream is not
    // touched.
    settings.perceptionChanceChange = 0.0f;
    seed(12u);
    EXPECT_EQ(settings.randomizeDifficulty(20), 20);
    EXPECT_EQ(drawsSince(12u), 0);

    settings.boardingBoarderMinDamagePerLevel = 1.0f;
    settings.boardingBoarderMaxDamagePerLevel = 2.0f;
    seed(13u);
    const float u = twin.nextFloat(0);
    // One draw sets the damage per level, which is then multiplied by the level, instead of one
    // roll for each level. A draw of 0.5 gives 1.5 * 4 = 6.
    EXPECT_FLOAT_EQ(settings.rollBoarderDamage(4), (1.0f + u * 1.0f) * 4.0f);
}

TEST_F(GameSettingsDrawsTest, NpcStartingMoneyMayStartInDebt)
{
    GameSettings& settings = makeSettings();
    settings.minMoneyBase = 100.0f;
    settings.maxMoneyBase = 100.0f;
    settings.moneyChance = 1.0f;
    settings.npcStartingMoneyMinMult = 1.0f;
    settings.npcStartingMoneyMaxMult = 2.0f;
    // Equal base limits and a money chance of 1 fix the average at 100, so the multipliers alone
    // decide the ranges below.
    const float average = settings.averageMoneyForLevel(1);
    ASSERT_FLOAT_EQ(average, 100.0f);

    // Without a debt chance only the range is drawn.
    seed(31u);
    const float u = twin.nextFloat(0);
    // The result lies between 1 and 2 times the average: a draw of 0.25 gives 125.
    EXPECT_FLOAT_EQ(settings.rollNpcStartingMoney(1), 100.0f + u * 100.0f);
    EXPECT_EQ(drawsSince(31u), 1);

    // A debt chance above every draw: the range is taken from the negated average.
    settings.npcStartingMoneyDebtChance = 1.5f;
    seed(32u);
    // The first draw decides whether there is a debt, so the twin throws it away; the second
    // places the amount. With 0.25 as the second draw the result is -125.
    twin.nextFloat(0);
    const float v = twin.nextFloat(0);
    EXPECT_FLOAT_EQ(settings.rollNpcStartingMoney(1), -100.0f + v * -100.0f);
    EXPECT_EQ(drawsSince(32u), 2);
}

TEST_F(GameSettingsDrawsTest, TextListsHazardsAndKarmaQuests)
{
    GameSettings& settings = makeSettings();
    seed(21u);
    EXPECT_EQ(settings.randomStartGameText(), "");
    EXPECT_EQ(settings.randomLowHealthStatusEffect(), "");
    // Picking from an empty text list gives empty text and uses no draw.
    EXPECT_EQ(drawsSince(21u), 0);

    settings.wonGameText = {"$$WonA$$", "$$WonB$$"};
    std::set<std::string> won;
    for (int i = 0; i < 50; ++i)
        won.insert(settings.randomWonGameText());
    EXPECT_EQ(won, (std::set<std::string>{"$$WonA$$", "$$WonB$$"}));

    // The hazard lists are not held to one length: the third name has no level or chance.
    settings.earthquakeWeaknessHazardName = {"Rubble", "Fissure", "Geyser"};
    settings.earthquakeWeaknessHazardLevel = {2, 3};
    settings.earthquakeWeaknessHazardChance = {1.0f, 1.0f, 1.0f};
    seed(22u);
    // No hazard has level 7, so none is chosen, but the draw is still made.
    EXPECT_EQ(settings.pickEarthquakeHazard(7), "");
    EXPECT_EQ(drawsSince(22u), 1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(settings.pickEarthquakeHazard(3), "Fissure");

    settings.karmaNegativeQuestName = {"QuestDebt", "QuestThief"};
    settings.karmaNegativeQuestChance = {0.0f, 1.0f};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(settings.pickKarmaNegativeQuest(), "QuestThief");
    seed(23u);
    EXPECT_EQ(settings.pickKarmaPositiveQuest(), "");
    // Unlike the text lists, a weighted pick with nothing to choose from still uses its draw.
    EXPECT_EQ(drawsSince(23u), 1);
}

// Seeding stream 0 again repeats every pick and roll, in order.
TEST_F(GameSettingsDrawsTest, TheSameSeedRepeatsEveryResult)
{
    load(R"(
Hunt { Type Quest QuestType KillMonsters RandomQuestChance 1 RandomEventChance 1 }
Swarm { Base Hunt VariantChance 1 RandomQuestChance 2 }
Siege { Type Quest QuestType Siege RandomEventChance 3 }
Calm { Type Personality SpawnChance 1 }
Bold { Type Personality SpawnChance 2 }
)");
    GameSettings& settings = makeSettings();
    settings.buildPersonalityRegistry();
    settings.minMoneyBase = 5.0f;
    settings.maxMoneyBase = 50.0f;
    settings.minMoneyPerLevel = 1.0f;
    settings.maxMoneyPerLevel = 9.0f;
    settings.initDurabilityMin = 0.2f;
    settings.initDurabilityMax = 1.0f;
    settings.perceptionChanceChange = 0.05f;
    // Each round records every pick and roll, with a dash where a pick gave null. The loop index
    // also serves as the level, so rounds below and above a level limit are both covered. Compare
    // a run only with another run, not with fixed text: C++ does not set the order in which the
    // operands of + are evaluated, and so which roll draws first.
    auto run = [&] {
        std::vector<std::string> results;
        for (int i = 0; i < 20; ++i)
        {
            const DatabaseEntry* quest = settings.pickRandomQuestEntry({}, {}, 0.0f);
            const DatabaseEntry* event = settings.pickRandomEventEntry({}, {}, 0.0f);
            const DatabaseEntry* variant = settings.pickQuestVariant(entry("Hunt"), i);
            const Personality* personality = settings.pickPersonality({});
            results.push_back((quest ? quest->name() : "-") + (event ? event->name() : "-") +
                              (variant ? variant->name() : "-") + (personality ? personality->getEntryName() : "-") +
                              std::to_string(settings.rollMoneyForLevel(i)) + "/" +
                              std::to_string(settings.rollInitialDurability(100)) + "/" +
                              std::to_string(settings.randomizeDifficulty(30)));
        }
        return results;
    };
    seed(4242u);
    const std::vector<std::string> first = run();
    // Without seeding again the second run would carry on where the first one stopped in the
    // stream.
    seed(4242u);
    EXPECT_EQ(run(), first);
    seed(4243u);
    EXPECT_NE(run(), first);
}

TEST_F(GameSettingsDrawsTest, FiveWayPicks)
{
    const float none[5] = {0, 0, 0, 0, 0};
    // When no weight is set the result is index 0, not a value that marks failure, so callers
    // cannot tell this case from a real pick of the first entry.
    EXPECT_EQ(pickWeightedIndex5(none), 0);
    const float onlyLast[5] = {0, 0, 0, 0, 2};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pickWeightedIndex5(onlyLast), 4);

    GameSettings& settings = makeSettings();
    // With a single weight set the pick is certain: position 2 of the rumor list means Complete,
    // and position 3 of the propaganda list means UnknownBackfire. Both lists give results of the
    // same enumeration.
    settings.rumorFailureChance = {0, 0, 1, 0, 0};
    settings.propagandaFailureChance = {0, 0, 0, 1, 0};
    EXPECT_EQ(settings.pickRumorFailureType(), RumorFailureType::Complete);
    EXPECT_EQ(settings.pickPropagandaFailureType(), RumorFailureType::UnknownBackfire);
}
}
