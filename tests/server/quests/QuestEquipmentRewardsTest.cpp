// The armour or weapon reward: only items of the kind pass, the class skew redraws what the player
// cannot use until a second pass takes anything of the kind, and the item reaches the player's
// backpack when alone and the ground otherwise, or "QuestItemRewardNone" is said (unless secret).
#include "definitions/QuestDefinition.h"
#include "server/quests/Quest.h"
#include "tests/server/behaviors/SpawnFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace testing_support;

namespace
{
// Two more weapons: an axe, and a staff that is one by its "Weapon" key alone.
const char* const questEquipmentRewardsMoreEntries = R"(
Axe { Base Defaults Name "$$Axe$$" ItemLevel 1 ItemRequirement WeaponAxe SpawnChance 10 AvailableAtMaxLevel 1 }
Rod { Base Defaults Name "$$Rod$$" ItemLevel 1 Weapon 0 SpawnChance 10 AvailableAtMaxLevel 1 }
Buckler { Base Defaults Name "$$Buckler$$" ItemLevel 1 ItemRequirement Shield SpawnChance 10 AvailableAtMaxLevel 1 }
)";

// Checks a quest's armour or weapon reward on a bare Quest that belongs to no game list: each test
// sets flags on the shared definition, narrows the spawner's normal items with onlyIn, fixes the
// seed and then asks the quest for an item. Generation is tested alone through generate, delivery
// and messages through giveEquipmentReward.
class QuestEquipmentRewardsTest : public SpawnFixture
{
protected:
    void SetUp() override
    {
        startGame(std::string(spawnFixtureEntries) + questEquipmentRewardsMoreEntries, spawnFixtureSettings);
        // The quest is never handed a spawner, so the global has to point at the one whose
        // normalItems the tests narrow.
        g_spawnSystem = &spawner;
        spawner.load();
        definition.maxItemGenerationTries = 30;
        // The quest keeps a pointer to the fixture's definition, so flags a test changes later
        // take effect on its next call.
        quest.definition = &definition;
        quest.level = 5;
    }

    // Takes ownership of the raw pointer the quest returns, so the item is freed with the result;
    // null means that no item was made.
    std::unique_ptr<Item> generate(Player* player, float skew)
    {
        return std::unique_ptr<Item>(quest.generateRewardItem(player, skew));
    }

    // Counts lines, not occurrences: a line that holds the part twice adds 1.
    int32_t countLines(const std::vector<std::string>& lines, const std::string& part) const
    {
        int32_t n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    QuestDefinition definition;
    Quest quest;
};

TEST_F(QuestEquipmentRewardsTest, OnlyItemsOfTheRewardsKindPass)
{
    struct Case
    {
        bool armor;
        std::set<std::string> allowed;
    };
    // Two names fit each kind and Bread fits neither; Rod has no ItemRequirement and can pass only
    // by its Weapon key.
    onlyIn(spawner.normalItems, {{"Blade", 1.0f}, {"Coat", 1.0f}, {"Bread", 1.0f}, {"Rod", 1.0f}, {"Buckler", 1.0f}});
    for (const Case& c : {Case{true, {"Coat", "Buckler"}}, Case{false, {"Blade", "Rod"}}})
    {
        definition.armorReward = c.armor;
        definition.weaponReward = !c.armor;
        std::set<std::string> seen;
        for (uint32_t s = 1; s <= 40; ++s)
        {
            seed(s * 101u);
            std::unique_ptr<Item> item = generate(nullptr, 0.0f);
            ASSERT_NE(item, nullptr) << s;
            seen.insert(item->getEntry()->name());
        }
        // Equality checks both directions over the 40 seeds: nothing of another kind passed, and
        // both allowed names did turn up.
        EXPECT_EQ(seen, c.allowed) << "armour " << c.armor;
    }
}

TEST_F(QuestEquipmentRewardsTest, TheClassSkewRedrawsWhatThePlayerCannotUseThenTakesAnyItemOfTheKind)
{
    definition.weaponReward = true;
    holder->refusedRequirement = ItemRequirement::WeaponSword;
    onlyIn(spawner.normalItems, {{"Blade", 1.0f}, {"Axe", 1.0f}});
    std::set<std::string> skewed;
    std::set<std::string> plain;
    for (uint32_t s = 1; s <= 40; ++s)
    {
        seed(s * 37u);
        skewed.insert(generate(holder, 1.0f)->getEntry()->name());
        // Seeding again with the same value starts both draws from the same random state, so only
        // the skew differs between them.
        seed(s * 37u);
        plain.insert(generate(holder, 0.0f)->getEntry()->name());
    }
    EXPECT_EQ(skewed, std::set<std::string>{"Axe"}) << "a sword is always redrawn";
    EXPECT_EQ(plain, (std::set<std::string>{"Axe", "Blade"})) << "no skew: the first weapon is taken";

    // Nothing the player can use: the second pass takes the first sword.
    onlyIn(spawner.normalItems, {{"Blade", 1.0f}});
    seed(5);
    std::unique_ptr<Item> fallback = generate(holder, 1.0f);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getEntry()->name(), "Blade");

    // No tries at all: nothing, and the second pass makes nothing either.
    definition.maxItemGenerationTries = 0;
    EXPECT_EQ(generate(holder, 1.0f), nullptr);
    EXPECT_EQ(generate(nullptr, 0.0f), nullptr);
}

TEST_F(QuestEquipmentRewardsTest, TheRewardGoesIntoTheBackpackOfALonePlayerAndOnTheGroundOtherwise)
{
    definition.armorReward = true;
    onlyIn(spawner.normalItems, {{"Coat", 1.0f}});
    holder->getItems().setGroupSize(2, 4);
    // Drops the lines collected so far, so that the counts below see only the reward's message.
    takeLines();
    seed(9);
    EXPECT_TRUE(quest.giveEquipmentReward(holder, 0.0f));
    EXPECT_TRUE(groundItems().empty());
    std::vector<std::string> lines = takeLines();
    EXPECT_EQ(countLines(lines, "QuestSpecificItemRewardDirect"), 1);
    bool found = false;
    const Inventory& items = holder->getItems();
    for (int32_t place = 0; place < items.getGroupSize(2); ++place)
        if (const Item* item = items.getItemAt(2, place))
        {
            found = item->getEntry()->name() == "Coat";
            EXPECT_TRUE(item->identified);
        }
    EXPECT_TRUE(found) << "in the backpack";

    // A second player in the game means the holder is no longer alone, which sends the next reward
    // to the ground.
    connect("Bo", 0, 30.0f, 30.0f);
    seed(10);
    EXPECT_TRUE(quest.giveEquipmentReward(holder, 0.0f));
    ASSERT_EQ(groundItems().size(), 1u);
    EXPECT_TRUE(groundItems()[0]->getItem()->identified);
    lines = takeLines();
    // The tilde ends the key, so this does not match QuestSpecificItemRewardDirect.
    EXPECT_EQ(countLines(lines, "QuestSpecificItemReward~"), 1);
    EXPECT_EQ(countLines(lines, "Direct"), 0);
}

TEST_F(QuestEquipmentRewardsTest, NoItemIsSaidUnlessTheRewardIsSecret)
{
    definition.armorReward = true;
    // A sword is no armour, so neither pass can find an item.
    onlyIn(spawner.normalItems, {{"Blade", 1.0f}});
    takeLines();
    EXPECT_FALSE(quest.giveEquipmentReward(holder, 1.0f));
    EXPECT_EQ(takeLines(), std::vector<std::string>{message(2, "$$QuestItemRewardNone$$", 1)});
    definition.itemRewardSecret = true;
    EXPECT_FALSE(quest.giveEquipmentReward(holder, 1.0f));
    // The previous takeLines emptied the list, so an empty result here shows that the secret
    // reward added no line.
    EXPECT_TRUE(takeLines().empty());
    EXPECT_TRUE(groundItems().empty());
}
}
