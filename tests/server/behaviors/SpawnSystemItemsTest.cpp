// Item creation: rarity chances under magic find and the climb drawn on stream 0, the item level
// roll at its clamps and against the replayed stream, the rarity tables' fall-backs, fixed
// definitions, modifiers that cannot all be placed, money, technology, covenant items and the
// repeatability of a thousand items from one seed.
#include "tests/server/behaviors/SpawnFixture.h"

#include "server/objects/Item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::Replay;

// Checks item creation by shaping the spawn system's tables and settings, seeding stream 0 and
// comparing the result with hand-worked values or a Replay of the same seed. The replay has its
// own generator, so it can be walked before the real call, and equal end states show that the
// number of draws agrees as well as the result. Tests change the spawner's fields in place and set
// the seed last, right before the call. Creation returns a raw pointer that goes straight into a
// unique_ptr; null is a normal answer for an item that could not be made.
class SpawnSystemItemsTest : public testing_support::SpawnFixture
{
protected:
    // A random item of the base level with the rarity range and otherwise the defaults.
    std::unique_ptr<Item> randomItem(int32_t level, int32_t minRarity, int32_t maxRarity,
                                     DatabaseEntry* definition = nullptr, bool fixedLevel = true)
    {
        // Passing the same value as minRarity and maxRarity pins the rarity without a draw, which
        // is how most callers here use it. A null from the spawner becomes an empty unique_ptr, so
        // callers can test for items that were not made.
        return std::unique_ptr<Item>(spawner.createRandomItem(
            level, false, 0, 0, SpawnSystem::DefaultSpread, SpawnSystem::DefaultSpread, SpawnSystem::DefaultAboveChance,
            SpawnSystem::DefaultSpread, definition, minRarity, maxRarity, false, fixedLevel, -1));
    }
    static std::vector<std::string> modifierNames(const Item& item)
    {
        // A roll without an entry still adds a "?", so the list stays as long as the item's
        // modifier list.
        std::vector<std::string> names;
        for (const MagicModifierRoll& roll : item.magicModifiers)
            names.push_back(roll.entry ? roll.entry->name() : "?");
        return names;
    }
};
}

TEST_F(SpawnSystemItemsTest, MagicFindRaisesTheRarityChancesInTurn)
{
    // The settings leave out Normal, which has no chance of its own, so index i here belongs to
    // rarity i + 1 in the spawner.
    struct Case
    {
        int32_t magicFind;
        std::array<int32_t, 4> settings; // Common, Uncommon, Rare, VeryRare
        std::array<float, 4> expected;
    };
    // The third row traced: 40 x 2 = 80 is capped at 75 and the ratio 80/75 goes on to the next
    // rarity, 30 x 80/75 = 32. That is under 75, so Rare and VeryRare keep their settings. In the
    // last row the ratio survives two caps, and Rare becomes 20 x 80/75, about 21.3.
    const Case cases[] = {
        {0, {40, 30, 20, 10}, {40.0f, 30.0f, 20.0f, 10.0f}},
        {50, {50, 30, 20, 10}, {75.0f, 30.0f, 20.0f, 10.0f}},  // 75 reached: the magic find is used up
        {100, {40, 30, 20, 10}, {75.0f, 30.0f * (80.0f / 75.0f), 20.0f, 10.0f}}, // 80 capped, the rest carried
        {20, {90, 50, 20, 10}, {90.0f, (108.0f / 90.0f) * 50.0f, 20.0f, 10.0f}},  // a chance above 75 caps itself
        {-50, {40, 30, 20, 10}, {20.0f, 30.0f, 20.0f, 10.0f}}, // a negative find lowers Common only
        // 200 and 80 capped at 75, then 20 x 80/75 uses the magic find up.
        {400, {40, 30, 20, 10}, {75.0f, 75.0f, (200.0f / 75.0f) * 30.0f / 75.0f * 20.0f, 10.0f}},
    };
    for (const Case& c : cases)
    {
        for (size_t i = 0; i < 4; ++i)
            spawner.itemRarityChance[i + 1] = c.settings[i];
        // The floats are compared exactly, so the order of the divisions and multiplications in
        // the expected values matters: a rearranged product can round differently and fail.
        const std::array<float, ItemRarity::Count> chances = spawner.rarityChances(c.magicFind);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(chances[i + 1], c.expected[i]) << "magic find " << c.magicFind << ", rarity " << i + 1;
    }
}

TEST_F(SpawnSystemItemsTest, TheRarityClimbsUntilTheFirstFailedDraw)
{
    // The fixture's Common 50 and Uncommon 40 with no magic find; the others 0.
    for (uint32_t s = 1; s <= 30; ++s)
    {
        // The unsigned product wraps modulo 2^32, which is well defined and spreads neighbouring
        // values of s over distant seeds.
        const uint32_t start = s * 2246822519u;
        Replay replay(start);
        int32_t expected = 0;
        // The comparison is strict, so a draw of exactly 0.5 fails against Common's 50 and the
        // climb ends at Normal after a single draw.
        if (100.0f * replay.draw() < 50.0f)
        {
            expected = 1;
            if (100.0f * replay.draw() < 40.0f)
            {
                expected = 2;
                // This draw cannot succeed but is still made. Leaving it out would keep the rarity
                // right and put the replay's state one draw behind.
                replay.draw(); // Rare's 0 stops the climb
            }
        }
        seed(start);
        EXPECT_EQ(spawner.rollItemGrade(0, 0, 8), expected) << s;
        EXPECT_EQ(random.getState(0), replay.state()) << s;
    }
    seed(17);
    EXPECT_EQ(spawner.rollItemGrade(300, 3, 3), 3);
    EXPECT_EQ(random.getState(0), 17u) << "minRarity = maxRarity: no draw";
    // A maximum below the minimum returns the minimum, so the lower bound wins when the two
    // contradict each other.
    EXPECT_EQ(spawner.rollItemGrade(0, 1, 0), 1) << "nothing to climb";
}

TEST_F(SpawnSystemItemsTest, TheItemLevelIsDrawnBelowTheBaseOrAboveItAndClamped)
{
    // The fixture's entry sets multipliers for Normal, Common and Uncommon; Rare gets its half
    // here so that two rows can differ by rarity alone.
    spawner.itemLevelSpreadMult[ItemRarity::Rare] = 0.5f;
    struct Case
    {
        int32_t level, minSpread, maxSpread, rarity;
        float aboveChance;
        int32_t aboveBonus;
    };
    // Where the above draw fails in the third row, equal spreads give floor(0 + 0.5) = 0, so the
    // range is 40 - 2 = 38 to 40. The level 1 row gives floor(0.38 + 0.5) = 0 and a low of -1
    // before clamping.
    const Case cases[] = {
        {30, 1, 6, ItemRarity::Normal, 0.0f, 0},    // 30 - (floor(30/50 x 5 + 0.5) + 2) x 1 = 25 .. 30
        {30, 1, 6, ItemRarity::Rare, 0.0f, 0},      // 30 - floor(5 x 0.5) = 28 .. 30
        {40, 4, 4, ItemRarity::Common, 60.0f, 3},   // above 60 % of the time: 41 .. 43
        {1, 1, 20, ItemRarity::Normal, 0.0f, 0},    // low clamped to 1
        {150, 1, 6, ItemRarity::Normal, 0.0f, 0},   // 100 at most
        {99, 1, 6, ItemRarity::Common, 100.0f, 5},  // 100 .. 104 becomes 100
    };
    for (const Case& c : cases)
        for (uint32_t s = 1; s <= 12; ++s)
        {
            const uint32_t start = s * 40503u + 7u;
            Replay replay(start);
            // The first draw becomes a whole number from 0 to 99, capped in case the product
            // reaches 100. An aboveChance of 60 beats 0 to 59, which is 60 of 100 values; 0 beats
            // none and 100 beats all. The draw is made even when the outcome is certain.
            const int32_t r = std::min(static_cast<int32_t>(100.0f * replay.draw()), 99);
            int32_t low = 0;
            int32_t high = 0;
            if (c.aboveChance > static_cast<float>(r))
            {
                low = c.level + 1;
                high = c.level + c.aboveBonus;
            }
            else
            {
                // The spread grows with the level: at 30 it is 30/50 x 5 = 3, rounded by the added
                // half and the floor. The 2 added below does not depend on the row's minSpread, as
                // the row with 4 and 4 shows.
                const int32_t term =
                    static_cast<int32_t>(std::floor(static_cast<float>(c.level) / 50.0f *
                                                        static_cast<float>(c.maxSpread - c.minSpread) + 0.5f));
                low = c.level - static_cast<int32_t>(std::floor(static_cast<float>(term + 2) *
                                                                 spawner.itemLevelSpreadMult[c.rarity]));
                high = c.level;
            }
            // Low is clamped first because high is then measured against it. Level 150 gives a low
            // of 133, cut to 100, and a high of 150, also cut to 100. A high at or below low
            // becomes low, so the count n is at least 1.
            low = std::max(1, std::min(low, 100));
            high = high <= low ? low : std::min(high, 100);
            const int32_t n = high - low + 1;
            // A range of one level still costs a draw. The cap at n - 1 keeps a product that
            // rounds up to n inside the range.
            const int32_t k = std::min(static_cast<int32_t>(replay.draw() * static_cast<float>(n)), n - 1);

            seed(start);
            const int32_t rolled =
                spawner.rollItemLevel(c.level, c.minSpread, c.maxSpread, c.rarity, c.aboveChance, c.aboveBonus, false);
            EXPECT_EQ(rolled, low + k) << "level " << c.level << " rarity " << c.rarity << " seed " << s;
            EXPECT_EQ(random.getState(0), replay.state());
        }
}

TEST_F(SpawnSystemItemsTest, ASpecialRarityFallsBackAlongTheTables)
{
    // Widget in the normal table is the last resort: with the Unique and Set tables empty, the
    // four special rarities end up there.
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    spawner.uniqueItems.clear();
    spawner.setItems.clear();
    for (const int32_t rarity : {ItemRarity::Legendary, ItemRarity::Artifact, ItemRarity::Unique, ItemRarity::Set})
    {
        seed(5 + rarity);
        const std::unique_ptr<Item> item = randomItem(10, rarity, rarity);
        ASSERT_NE(item, nullptr) << rarity;
        EXPECT_EQ(item->getEntry(), entry("Widget")) << "a plain item for rarity " << rarity;
        EXPECT_TRUE(item->magicModifiers.empty()) << "the special rarities take no random modifiers";
    }
    onlyIn(spawner.uniqueItems, {{"Relic", 1.0f}});
    seed(3);
    const std::unique_ptr<Item> legendary = randomItem(10, ItemRarity::Legendary, ItemRarity::Legendary);
    ASSERT_NE(legendary, nullptr);
    EXPECT_EQ(legendary->getEntry(), entry("Relic")) << "no legendary or artifact table: a Unique";
    EXPECT_EQ(legendary->rarity, ItemRarity::Unique);

    // An empty list just clears the table. The late entry is added by hand because onlyIn would
    // make it available at every level. The table now holds something, so the spawner does not
    // fall back to Widget although nothing fits level 10; an empty table and one without a match
    // are different cases.
    onlyIn(spawner.uniqueItems, {});
    LevelChanceEntry late;
    late.definition = entry("Relic");
    late.minLevel = 50;
    late.maxLevel = 60;
    late.chance = 1.0f;
    spawner.uniqueItems.add(late);
    EXPECT_EQ(randomItem(10, ItemRarity::Unique, ItemRarity::Unique), nullptr)
        << "a special table with nothing at the level gives nothing";
}

TEST_F(SpawnSystemItemsTest, ModifiersComeByRarityAndAnItemThatCannotTakeThemAllIsNotMade)
{
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    // Common and Uncommon have the values 1 and 2, and the fixture's settings grant them 1 and 2
    // modifiers, so one number serves for both checks. Two is also as many as the Sharp and OfLuck
    // families can supply, one from each.
    for (const int32_t rarity : {ItemRarity::Common, ItemRarity::Uncommon})
    {
        seed(1000 + rarity);
        const std::unique_ptr<Item> item = randomItem(10, rarity, rarity);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(static_cast<int32_t>(item->magicModifiers.size()), rarity);
        EXPECT_EQ(item->rarity, rarity) << "the modifier count makes the rarity";
    }
    seed(77);
    EXPECT_EQ(randomItem(10, ItemRarity::Rare, ItemRarity::Rare), nullptr)
        << "three modifiers wanted, two families to give them";
    // The failed attempt has still used the stream, so a caller that gets null finds the later
    // draws shifted.
    EXPECT_NE(random.getState(0), 77u);

    // An item without ModifiersAllowed drawn for a magic roll is drawn once more, whatever that
    // one allows: Plain again cannot take the modifiers and is not made.
    onlyIn(spawner.normalItems, {{"Plain", 1.0f}});
    seed(8);
    EXPECT_EQ(randomItem(10, ItemRarity::Uncommon, ItemRarity::Uncommon), nullptr);
    // With equal weights Plain comes up twice in a row with chance 1/2 x 1/2, so about 15 of the
    // 20 seeds should yield a Widget. The bound of 10 leaves room for scatter, and null results
    // are simply not counted.
    onlyIn(spawner.normalItems, {{"Plain", 1.0f}, {"Widget", 1.0f}});
    int32_t made = 0;
    for (uint32_t s = 1; s <= 20; ++s)
    {
        seed(s * 313u);
        if (const std::unique_ptr<Item> item = randomItem(10, ItemRarity::Common, ItemRarity::Common))
        {
            EXPECT_EQ(item->getEntry(), entry("Widget"));
            ++made;
        }
    }
    EXPECT_GT(made, 10) << "Plain is passed over at least once in two";
}

TEST_F(SpawnSystemItemsTest, AFixedDefinitionTakesAtMostVeryRaresModifiers)
{
    // A given definition lowers the wanted count to VeryRare's: min(6, 2) = 2, exactly what the
    // two families can fill.
    g_gameSettings->itemRandomMagicModifiers[ItemRarity::Legendary] = 6;
    seed(21);
    const std::unique_ptr<Item> capped = randomItem(10, ItemRarity::Legendary, ItemRarity::Legendary, entry("Widget"));
    ASSERT_NE(capped, nullptr) << "six would fail; VeryRare's two fit";
    EXPECT_EQ(capped->magicModifiers.size(), 2u);
    seed(22);
    // Unlike a Plain drawn from the table, a Plain asked for by name is made without modifiers
    // instead of being refused, even though Rare would want three.
    const std::unique_ptr<Item> plain = randomItem(10, ItemRarity::Rare, ItemRarity::Rare, entry("Plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->magicModifiers.empty()) << "no ModifiersAllowed: no random modifiers";
}

TEST_F(SpawnSystemItemsTest, MoneyAndTechnologyReplaceANormalRoll)
{
    // A chance of 1 makes the replacement certain. Both money bases are 40, so the amount is 40 x
    // 1.5 = 60 with no scatter, and a bonus of -100 leaves 40 x 0 = 0, for which no item is made.
    g_gameSettings->moneyChance = 1.0f;
    seed(4);
    std::unique_ptr<Item> money(spawner.createRandomItem(1, true, 50, 0, -1, -1, -1.0f, -1, nullptr, 0, 0, true, true, -1));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->getEntry(), entry("Money"));
    EXPECT_EQ(money->stackCount, 60) << "40 and half of it";
    EXPECT_EQ(std::unique_ptr<Item>(spawner.createMoneyItem(1, -100)), nullptr) << "nothing left";
    // Money must be switched off again, or it could take the place of the technology roll below.
    g_gameSettings->moneyChance = 0.0f;

    g_gameSettings->technologyChance = 1.0f;
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}, {"Gadget", 1.0f}});
    seed(6);
    const std::unique_ptr<Item> technology(
        spawner.createRandomItem(20, true, 0, 0, -1, -1, -1.0f, -1, nullptr, 0, 0, true, true, -1));
    ASSERT_NE(technology, nullptr);
    EXPECT_EQ(technology->getEntry(), entry("ItemTechnology"));
    EXPECT_EQ(technology->archetypeEntry, entry("Gadget")) << "drawn until a definition can be technology";
    EXPECT_TRUE(technology->magicModifiers.empty());
    // A source named by the caller is refused outright, while a missing one is drawn from the
    // table.
    EXPECT_EQ(std::unique_ptr<Item>(spawner.createTechnologyItem(5, entry("Widget"))), nullptr)
        << "a source that cannot be technology";
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    EXPECT_EQ(std::unique_ptr<Item>(spawner.createTechnologyItem(5, nullptr)), nullptr) << "ten tries in vain";
}

TEST_F(SpawnSystemItemsTest, AnItemOfACovenantThatIsGoneIsNotMade)
{
    // Banner belongs to Tolv, which has a definition here, but the test founds no such covenant.
    // The definition alone is not enough to make the item.
    onlyIn(spawner.normalItems, {{"Banner", 1.0f}});
    seed(9);
    EXPECT_EQ(randomItem(10, 0, 0), nullptr);
}

TEST_F(SpawnSystemItemsTest, ThousandItemsFromOneSeedComeOutTheSameTwice)
{
    onlyIn(spawner.normalItems, {{"Widget", 4.0f}, {"Blade", 2.0f}, {"Coat", 2.0f}, {"Bread", 1.0f}, {"Gadget", 1.0f}});
    g_gameSettings->moneyChance = 0.1f;
    g_gameSettings->technologyChance = 0.1f;
    // Reseeding inside the lambda gives both runs the same start. Each item is destroyed before
    // the next is made, so the test also relies on items leaving nothing behind that alters later
    // draws.
    const auto run = [this]() {
        seed(424242);
        std::vector<std::string> made;
        for (int32_t i = 0; i < 1000; ++i)
        {
            std::unique_ptr<Item> item(spawner.createRandomItem(1 + i % 60, true, 10, 100, -1, -1, -1.0f, -1, nullptr,
                                                                0, 8, true, false, 0));
            // A failed creation is recorded as "none" instead of being skipped, so failures have
            // to recur at the same positions too.
            std::string line = item ? item->getEntry()->name() + " " + std::to_string(item->rarity) + " " +
                                          std::to_string(item->stackCount)
                                    : "none";
            if (item)
                for (const std::string& name : modifierNames(*item))
                    line += " " + name;
            if (item && item->archetypeEntry)
                line += " of " + item->archetypeEntry->name();
            made.push_back(line);
        }
        return made;
    };
    const std::vector<std::string> first = run();
    EXPECT_EQ(run(), first);
    // Two runs of plain items would match as well; counting the lines with a modifier makes sure
    // the comparison covers magic items.
    int32_t magic = 0;
    for (const std::string& line : first)
        magic += line.find("Sharp") != std::string::npos || line.find("OfLuck") != std::string::npos ? 1 : 0;
    EXPECT_GT(magic, 100) << "the runs hold magic items";
}

TEST_F(SpawnSystemItemsTest, AFamilyGivesItsBestItemForTheLevelAndItsNextOne)
{
    // Many fixture entries derive from Defaults, so the table is emptied first to leave exactly
    // three members competing.
    onlyIn(spawner.normalItems, {});
    const std::pair<const char*, int32_t> members[] = {{"Widget", 1}, {"Blade", 8}, {"Coat", 20}};
    for (const auto& [name, level] : members)
    {
        LevelChanceEntry made;
        made.definition = entry(name);
        made.minLevel = level;
        made.maxLevel = 105;
        made.chance = 1.0f;
        spawner.normalItems.add(made);
    }
    const DatabaseEntry* family = entry("Defaults");
    // At level 10 Widget (from 1) and Blade (from 8) are available and Coat (from 20) is not; the
    // highest starting level wins, so Blade is made.
    const std::unique_ptr<Item> best(spawner.createItem(family, 10, ItemRarity::Common));
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->getEntry(), entry("Blade"));
    EXPECT_EQ(best->magicModifiers.size(), 1u);
    // The next item is sought upwards: from level 9 the nearest start is Coat's 20, and from 21
    // there is none left.
    const std::unique_ptr<Item> next(spawner.createNextItem(family, 9, {entry("Blade")}));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getEntry(), entry("Coat"));
    EXPECT_EQ(std::unique_ptr<Item>(spawner.createNextItem(family, 21, {})), nullptr);

    // A member without a family of its own is made itself, from its own level on.
    const std::unique_ptr<Item> leaf(spawner.createItem(entry("Widget"), 10, ItemRarity::Common));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->getEntry(), entry("Widget"));
    EXPECT_EQ(std::unique_ptr<Item>(spawner.createItem(entry("Coat"), 10, ItemRarity::Common)), nullptr);
}
