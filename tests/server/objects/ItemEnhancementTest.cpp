// The changes an item takes for good: the vendors' gambles, chips in sockets and ego levels.
#include "tests/server/objects/ItemFixture.h"

#include "core/LocalizationText.h"
#include "server/creatures/Actor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::ItemFixture;

using ItemEnhancementTest = ItemFixture;

constexpr int32_t Equipment = InventoryGroupIndex::Equipment;

// Builds the full line a client would be sent, so the tests compare whole lines: a changed key,
// type or number argument fails them, not just a changed text.
std::string personal(const char* key)
{
    return Game::buildMessageLine(MessageType::Personal, makeLocKey(key), 0, 0, -1, -1);
}

TEST_F(ItemEnhancementTest, AnEnhancementAddsASocketThatAChipThenFills)
{
    g_gameSettings->enhanceItemChanceMult = 1.0f;
    Item* tunic = give("Tunic", Equipment, 1);
    // Both values are read before the enhancement, so the checks after the chip measure what was
    // added on top of the tunic's own numbers.
    const int32_t attack = tunic->statBonuses.get(CharacterStat::Attack);
    const int32_t load = tunic->powerLoad;

    // ModifierChipSocket1 is the only fixture entry with AddsSocket, so the new socket comes from
    // there.
    tunic->enhance(holder);
    EXPECT_EQ(tunic->emptySockets, 1);
    EXPECT_EQ(tunic->durability, 5) << "the enhancement keeps the item's own numbers";
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Sounds/gamblingSuccess.ogg"});
    EXPECT_EQ(holder->statUpdates, 1);

    // insertChip gets a plain pointer and the chip stays owned here: the modifier goes to the
    // tunic, while the chip item is left for its caller to dispose of.
    std::unique_ptr<Item> chip = makeItem("Chip");
    ASSERT_TRUE(Item::insertChip(chip.get(), tunic, holder));
    EXPECT_EQ(tunic->emptySockets, 0) << "the chip used the socket up";
    ASSERT_FALSE(tunic->magicModifiers.empty());
    EXPECT_EQ(tunic->magicModifiers.back().entry, entry("AimChip"));
    EXPECT_GT(tunic->statBonuses.get(CharacterStat::Attack), attack);
    // The chip's power load joins the item's current one.
    EXPECT_EQ(tunic->powerLoad - load, tunic->statBonuses.get(CharacterStat::PowerLoad));
    // Without this, a chip that added no power load would pass the check above as 0 equal to 0.
    EXPECT_GT(tunic->powerLoad, load);
}

TEST_F(ItemEnhancementTest, AChipIsRefusedForEachOfItsReasons)
{
    // Sure to succeed at every rarity.
    g_gameSettings->enhanceItemChanceMult = 10.0f;
    Item* plain = give("Tunic", Equipment, 1);
    Item* socketed = give("Tunic", Equipment, 2);
    // Two sockets are needed: the first chip fills one, and the other stays free so that the later
    // refusals cannot come from a lack of sockets. The socket entry allows duplicates, which lets
    // it be added twice.
    socketed->enhance(holder);
    socketed->enhance(holder);
    ASSERT_EQ(socketed->emptySockets, 2);
    std::unique_ptr<Item> aim = makeItem("Chip");
    ASSERT_TRUE(Item::insertChip(aim.get(), socketed, holder));
    // Drops whatever the set-up queued, so each case below reads only its own refusal.
    takeLines();

    struct Case
    {
        const char* what;
        const char* chip;
        Item* target;
        int32_t playerLevel;
        const char* refusal;
    };
    // The rows also fix the order of the checks. The level row offers a chip that is a duplicate
    // as well, yet expects the level warning, so the level must be compared before duplicates are
    // looked for.
    const Case cases[] = {
        {"no socket", "Chip", plain, 5, "$$NoSocketsWarning$$"},
        {"a chip above the player's level", "Chip", socketed, 0, "$$CouldntAddChipWarningLevel$$"},
        {"a modifier the item may not take", "WardChip", socketed, 5, "$$CouldntAddChipWarningRequirement$$"},
        {"a second chip of one kind", "Chip", socketed, 5, "$$CouldntAddChipWarningDuplicate$$"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Item> chip = makeItem(c.chip);
        // The chip's ego level is what the player's level is held against: level 5 passes a chip
        // of 3, level 0 does not.
        chip->egoLevel = 3;
        holder->setStat(CharacterStat::Level, c.playerLevel);
        EXPECT_FALSE(Item::insertChip(chip.get(), c.target, holder)) << c.what;
        EXPECT_EQ(takeLines(), std::vector<std::string>{Game::buildMessageLine(MessageType::Refusal, c.refusal, 0, 0, -1, -1)})
            << c.what;
    }
    EXPECT_EQ(socketed->emptySockets, 1) << "a refused chip leaves the socket free";
}

TEST_F(ItemEnhancementTest, TheGamblesRefuseWhatCannotChange)
{
    Item* legendary = give("Tunic", Equipment, 1);
    legendary->rarity = ItemRarity::Legendary;
    legendary->enhance(holder);
    Item* locked = give("Tunic", Equipment, 2);
    locked->modifiersAllowed = false;
    locked->enhance(holder);
    // A factor of 1 puts the cap at the item's own durability: there is never room to grow.
    g_gameSettings->increaseDurabilityMaxMult = 1.0f;
    // The tunic has durability 5, so the cap is 5 x 1 = 5 and already reached.
    Item* full = give("Tunic", Equipment, 3);
    full->increaseDurability(holder);
    Item* crew = give("Gunner", Equipment, 4);
    // The gunner is at its cap too, but expects the crew message, so the crew check has to come
    // before the cap check.
    crew->increaseDurability(holder);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{personal("CantEnhanceItemMore"), personal("CantEnhanceItemMore"),
                                                      personal("CantIncreaseDurabilityMore"),
                                                      personal("CantIncreaseDurabilityCrew")}));
    // A refusal ends before the gamble, so neither a success nor a failure sound may be sent.
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(ItemEnhancementTest, APowerLoadIsNeverReducedBelowItsFloor)
{
    g_gameSettings->reducePowerLoadMinMult = 0.5f;
    g_gameSettings->reducePowerLoadMin = 2;
    // The large factor makes the roll succeed, and the range of 0.9 to 0.95 makes every cut
    // overshoot the floor: a load of 10 would fall to 1 or less, but stops at 5.
    g_gameSettings->reducePowerLoadChanceMult = 100.0f;
    g_gameSettings->reducePowerLoadMinReduceMult = 0.9f;
    g_gameSettings->reducePowerLoadMaxReduceMult = 0.95f;
    Item* reactor = give("Reactor", Equipment, 1);
    const int32_t base = reactor->statBonuses.get(CharacterStat::PowerLoad);
    // From 8 upwards half the base is at least 4, so the relative floor decides and not the fixed
    // minimum of 2.
    ASSERT_GE(base, 8);
    reactor->powerLoad = base;
    const int32_t lowest = std::max(base / 2, 2);

    EXPECT_TRUE(reactor->reducePowerLoad(holder));
    EXPECT_EQ(reactor->powerLoad, lowest) << "a reduction of 90 % stops at half the base";
    // At the floor the call fails and tells the player. The single line expected below also shows
    // that the first, shortened reduction still counted as a success without a message.
    EXPECT_FALSE(reactor->reducePowerLoad(holder));
    EXPECT_EQ(reactor->powerLoad, lowest);
    EXPECT_EQ(takeLines(), std::vector<std::string>{personal("CantReducePowerLoadMore")});
}

TEST_F(ItemEnhancementTest, AnEgoWeaponLevelsUpOnlyBelowItsHoldersLevel)
{
    Item* blade = give("Tunic", Equipment, 1);
    blade->ego = true;
    blade->weapon = true;
    blade->egoLevel = 5;
    // With a certain roll, a false result below comes from a rule and not from chance.
    g_gameSettings->minEgoLevelChance = 1.0f;
    testing_support::TestHolder* victim = connect<testing_support::TestHolder>("Prey", 0, 11.0f, 11.0f);

    EXPECT_FALSE(blade->rollEgoLevelUp(holder, holder, victim, true, nullptr)) << "the victim is no actor";
    auto* actor = new Actor();
    actor->position = victim->position;
    ASSERT_GE(game->addEntity(actor, 0, false), 0);
    EXPECT_FALSE(blade->rollEgoLevelUp(holder, holder, actor, true, nullptr)) << "ego level 5 at holder level 5";
    // Ego level 4 is below the holder's 5, which leaves the killer as the only reason for the next
    // refusal.
    blade->egoLevel = 4;
    EXPECT_FALSE(blade->rollEgoLevelUp(holder, victim, actor, true, nullptr)) << "someone else killed it";
    // The roll only decides. The level is still 4 afterwards and becomes 5 through the separate
    // egoLevelUp call.
    EXPECT_TRUE(blade->rollEgoLevelUp(holder, holder, actor, true, nullptr));

    const int32_t maxDamage = blade->maxDamage[DamageType::Physical];
    blade->egoLevelUp(holder);
    EXPECT_EQ(blade->egoLevel, 5);
    EXPECT_EQ(blade->maxDamage[DamageType::Physical], maxDamage) << "the definition gains no damage per level";
    EXPECT_EQ(takeLines(), std::vector<std::string>{Game::buildMessageLine(
                               MessageType::Announcement, makeLocKey("EgoWeaponLevelUp", "%d", 0), 1, 0, -1, -1)});
}
} // namespace
