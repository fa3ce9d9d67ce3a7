// Loot: the drop count with one and two players, a dying monster's loot (golden against the
// replayed stream), the ground chance, vendors, crew, kill-only items, adventure mode, chests with
// broken items and a guaranteed rarity, the further pieces of a set, the single-purpose drops, and
// items made but not placed (deleted once: the leak checker sees the rest).
#include "tests/server/behaviors/SpawnFixture.h"

#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/objects/Chest.h"
#include "server/objects/Item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using testing_support::Replay;

// Checks where dropped items end up and how many there are: on the ground, in a holder's loot
// group, or nowhere. Tests fill the tables, put a creature or chest into the Game, seed stream 0
// and call a drop method, then read the ground, the loot places and the sounds and lines sent to
// the player. Where the draws matter, a Replay walks the same seed and its end state must equal
// the real one. Creatures and chests are handed to the Game and used through plain pointers, which
// end with a reset of the Game.
class SpawnSystemLootTest : public testing_support::SpawnFixture
{
protected:
    // A creature of the Game with a loot group of that many places.
    template <class T = Actor>
    T* creature(int32_t lootPlaces, int32_t level)
    {
        // The level and the size of the loot group are set before the entity joins the Game. Zero
        // places make a creature that can be named as the dropper but has no room to hold loot.
        auto* made = new T();
        made->position = at(0, 12.0f, 12.0f);
        made->destination = made->position;
        made->setStat(CharacterStat::Level, level);
        made->getItems().setGroupSize(InventoryGroupIndex::Loot, lootPlaces);
        EXPECT_GE(game->addEntity(made, 0, false), 0);
        return made;
    }
    Chest* chest(int32_t level)
    {
        auto* made = new Chest();
        made->setItemLevel(level);
        made->position = at(0, 14.0f, 14.0f);
        made->destination = made->position;
        EXPECT_GE(game->addEntity(made, 0, false), 0);
        return made;
    }
    static std::vector<std::string> lootNames(const Sentient& holder)
    {
        // Empty places are skipped, so the names come in order of place and their number is the
        // number of items held.
        std::vector<std::string> names;
        const Inventory& items = holder.getItems();
        for (int32_t place = 0; place < items.getGroupSize(InventoryGroupIndex::Loot); ++place)
            if (const Item* item = items.getItemAt(InventoryGroupIndex::Loot, place))
                names.push_back(item->getEntry()->name());
        return names;
    }
    // Drops through dropItems with the rest of the request plain.
    void drop(float chance, int32_t minItems, int32_t maxItems, int32_t level, float groundChance,
              Sentient* container, Entity* dropper, std::vector<ItemGround*>* out = nullptr)
    {
        // Container and dropper are separate: the first may receive the items, the second is what
        // they come from. With a null container the items go to the ground.
        spawner.dropItems(chance, minItems, maxItems, level, 0, 0, 0, groundChance, at(0, 12.0f, 12.0f), container,
                          dropper, out);
    }
};
}

TEST_F(SpawnSystemLootTest, TheDropCountWinsEachExtraByHalfAndGrowsWithPlayers)
{
    // Equal bounds leave no extra to win, so the stream stays at its seed; later draws of a caller
    // depend on that.
    seed(31);
    EXPECT_EQ(spawner.rollDropCount(2, 2, 0), 2);
    EXPECT_EQ(random.getState(0), 31u) << "one player, nothing to win: no draw";
    for (uint32_t s = 1; s <= 20; ++s)
    {
        seed(s * 97u);
        EXPECT_EQ(spawner.rollDropCount(1, 4, 100), 4) << "a bonus of 100 wins every extra";
        Replay replay(s * 131u);
        int32_t expected = 1;
        // Bounds of 1 and 3 leave two extras, each won by a draw of its own, so both draws are
        // made even when the first fails.
        for (int i = 0; i < 2; ++i)
            expected += replay.chance(0.5f) ? 1 : 0;
        seed(s * 131u);
        EXPECT_EQ(spawner.rollDropCount(1, 3, 0), expected) << s;
        EXPECT_EQ(random.getState(0), replay.state());
    }
    EXPECT_EQ(spawner.rollDropCount(3, 1, 0), 3) << "no extras below the minimum";

    // A second player with 0.5 more per extra player: min 1 + round(0.5), max 3 + round(1.5).
    connect("Bo", 0, 20.0f, 20.0f);
    g_gameSettings->extraItemsPerExtraPlayer = 0.5f;
    for (uint32_t s = 1; s <= 20; ++s)
    {
        // With 0.5 per extra player the minimum gains 0.5 x 1 and the maximum 0.5 x 3 = 1.5. The
        // whole part is certain, hence 3 + 1 = 4, and the half is won by a draw, the minimum's
        // first. If the minimum wins and the maximum loses, the range is 2 to 4 and two more draws
        // follow.
        Replay replay(s * 7717u);
        const int32_t low = 1 + (0.5f > replay.draw() ? 1 : 0);
        const int32_t high = 4 + (0.5f > replay.draw() ? 1 : 0);
        int32_t expected = low;
        for (int32_t i = low; i < high; ++i)
            expected += replay.chance(0.5f) ? 1 : 0;
        seed(s * 7717u);
        EXPECT_EQ(spawner.rollDropCount(1, 3, 0), expected) << s;
        EXPECT_EQ(random.getState(0), replay.state());
    }
}

// A Rare monster of level 4 (loot level 5, magic find 0 + 50) with ground chance 0.5 drops 2 or 3
// items of the one Widget, each Normal, Common or Uncommon: Common 75 after the magic find,
// Uncommon 40. Each draw of the rules in order: the chance (1), the extra item, then per item the
// ground, the rarity climb, the level (two), the table, the item's seed (a step), its durability,
// per modifier the level (two), the prefix/suffix choice, the table and, for a family the item
// lacks, the value (two), then the durability again.
TEST_F(SpawnSystemLootTest, ARareMonstersLootMatchesTheReplayedStream)
{
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    struct Expected
    {
        bool ground;
        int32_t rarity;
        std::vector<std::string> modifiers;
    };
    // Fills the list with the loot a seed should give and returns the state the stream should end
    // in. The list is cleared first because the search below reuses it for seed after seed.
    const auto replayLoot = [](uint32_t start, std::vector<Expected>& items) {
        Replay replay(start);
        items.clear();
        // A chance of 1 beats any draw below 1 but still uses one, so it has to be replayed.
        if (!replay.chance(1.0f))
            return replay.state();
        const int32_t count = 2 + (replay.chance(0.5f) ? 1 : 0);
        for (int32_t i = 0; i < count; ++i)
        {
            Expected item;
            // The place is settled before the item exists, so this draw comes ahead of the rarity
            // climb; swapping the two would keep the count of draws and change the results.
            item.ground = replay.chance(0.5f);
            item.rarity = 0;
            if (100.0f * replay.draw() < 75.0f)
            {
                item.rarity = 1;
                if (100.0f * replay.draw() < 40.0f)
                {
                    item.rarity = 2;
                    replay.draw(); // Rare's chance 0 ends the climb
                }
            }
            replay.skip(2); // the item level
            replay.draw();  // the table's pick of its only item
            replay.step();  // the new item's seed
            replay.draw();  // its durability
            // A second modifier of a family already present is thrown away after four draws,
            // without the two for a value, and the loop tries again. An Uncommon item therefore
            // uses a varying number of draws, but ends with both Sharp and OfLuck.
            for (int32_t attempt = 0; static_cast<int32_t>(item.modifiers.size()) < item.rarity; ++attempt)
            {
                replay.skip(2); // the modifier's level
                const bool prefix = std::min(static_cast<int32_t>(100.0f * replay.draw()), 99) >= 50;
                replay.draw(); // the table's pick of its only modifier
                const std::string name = prefix ? "Sharp" : "OfLuck";
                if (std::find(item.modifiers.begin(), item.modifiers.end(), name) != item.modifiers.end())
                    continue; // one of a family
                item.modifiers.push_back(name);
                // Both branches make one draw, so the value costs two either way; the replay needs
                // the count and not the value itself.
                replay.draw() < 0.66f ? replay.draw() : replay.draw(); // the value, in two draws
            }
            replay.draw(); // the durability once more
            items.push_back(item);
        }
        return replay.state();
    };

    // A seed whose loot shows both places and more than one rarity.
    uint32_t start = 0;
    std::vector<Expected> expected;
    // Zero can stand for "not found": the multiplier is odd, so its product with s, which stays
    // between 1 and 499, cannot wrap to 0. The loop ends at the first seed with three items, both
    // places and at least two rarities.
    for (uint32_t s = 1; s < 500 && !start; ++s)
    {
        replayLoot(s * 2654435761u, expected);
        const bool mixedPlaces = std::any_of(expected.begin(), expected.end(), [](const Expected& e) { return e.ground; }) &&
                                 std::any_of(expected.begin(), expected.end(), [](const Expected& e) { return !e.ground; });
        const bool mixedRarity = std::any_of(expected.begin(), expected.end(), [&](const Expected& e) {
            return e.rarity != expected.front().rarity;
        });
        if (expected.size() == 3 && mixedPlaces && mixedRarity)
            start = s * 2654435761u;
    }
    ASSERT_NE(start, 0u);
    // The search kept the items but not the end state, so the found seed is replayed once more for
    // it.
    const uint32_t end = replayLoot(start, expected);

    Actor* monster = creature(8, 4);
    // The rarity picks the row of loot settings, so it must be set before the drop. Eight places
    // are more than the three items need, so none is lost for want of room.
    monster->rarity = MonsterRarity::Rare;
    seed(start);
    spawner.dropLoot(monster, 0.5f, 0, 0, 0);
    // A single draw too many or too few anywhere in the drop shows up here, even if the items
    // happen to match.
    EXPECT_EQ(random.getState(0), end) << "every draw of the replay, and no other";

    std::vector<int32_t> groundRarities;
    std::vector<int32_t> lootRarities;
    for (const Expected& e : expected)
        (e.ground ? groundRarities : lootRarities).push_back(e.rarity);
    std::vector<int32_t> groundFound;
    for (const ItemGround* ground : groundItems())
        groundFound.push_back(ground->getItem()->rarity);
    std::vector<int32_t> lootFound;
    const Inventory& loot = monster->getItems();
    for (int32_t place = 0; place < 8; ++place)
        if (const Item* item = loot.getItemAt(InventoryGroupIndex::Loot, place))
        {
            lootFound.push_back(item->rarity);
            EXPECT_EQ(static_cast<int32_t>(item->magicModifiers.size()), item->rarity);
        }
    // The ground lists are sorted because the order in which the Game lists its items is not part
    // of the check. The loot lists stay unsorted, since the places must fill in the order of
    // creation.
    std::sort(groundRarities.begin(), groundRarities.end());
    std::sort(groundFound.begin(), groundFound.end());
    EXPECT_EQ(groundFound, groundRarities) << "on the ground";
    EXPECT_EQ(lootFound, lootRarities) << "in the monster's loot, in the order they came";
}

TEST_F(SpawnSystemLootTest, TheGroundChanceSendsItemsToTheLootGroupOrTheGround)
{
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    Actor* monster = creature(8, 5);
    // Five rounds of two offer ten items to eight places. The last two are neither kept nor put on
    // the ground, since the ground chance is 0.
    for (uint32_t s = 1; s <= 5; ++s)
    {
        seed(s);
        drop(1.0f, 2, 2, 5, 0.0f, monster, monster);
    }
    EXPECT_EQ(lootNames(*monster).size(), 8u) << "everything into the loot, until it is full";
    EXPECT_TRUE(groundItems().empty()) << "and what no longer fits is gone";

    std::vector<ItemGround*> dropped;
    seed(9);
    // The loot group is still full here, which does not matter: a ground chance of 1 sends the
    // items past it, and the out list receives what was placed.
    drop(1.0f, 3, 3, 5, 1.0f, monster, monster, &dropped);
    EXPECT_EQ(dropped.size(), 3u);
    EXPECT_EQ(groundItems().size(), 3u);

    // A vendor refuses loot although places are free, and its two items join the three already on
    // the ground, in contrast to a full group, where they vanish.
    Vendor* vendor = creature<Vendor>(8, 5);
    seed(10);
    drop(1.0f, 2, 2, 5, 0.0f, vendor, vendor);
    EXPECT_TRUE(lootNames(*vendor).empty()) << "a vendor's stock takes no loot";
    EXPECT_EQ(groundItems().size(), 5u);
}

TEST_F(SpawnSystemLootTest, NoChanceOrAnAdventureDropsNothingAndLevelOneCountsAQuarterMore)
{
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    Actor* monster = creature(8, 1);
    for (uint32_t s = 1; s <= 20; ++s)
    {
        seed(s * 3u);
        drop(0.0f, 3, 5, 1, 1.0f, monster, monster);
        EXPECT_EQ(random.getState(0), s * 3u) << "ItemChance 0 makes not even a draw";
    }
    for (uint32_t s = 1; s <= 10; ++s)
    {
        seed(s * 5u);
        std::vector<ItemGround*> dropped;
        // 0.8 x 1.25 = 1.0 at level 1, and a draw below 1 cannot reach that, so each of the ten
        // seeds gives its item.
        drop(0.8f, 1, 1, 1, 1.0f, nullptr, nullptr, &dropped);
        EXPECT_EQ(dropped.size(), 1u) << "0.8 counts a quarter more at level 1: always";
    }
    for (ItemGround* ground : groundItems())
    {
        // The item leaves the Game before it is deleted, so the Game is not left with a dangling
        // pointer. A cleared ground is also what gives the emptiness checks below their meaning.
        game->removeEntity(ground);
        delete ground;
    }
    // The range of 2 to 4 items is there to show that the chance of 0 decides first.
    spawner.monsterLoot[MonsterRarity::Normal] = {0.0f, 2, 4, 0};
    seed(4);
    spawner.dropLoot(monster, 1.0f, 0, 0, 0);
    EXPECT_TRUE(groundItems().empty());

    AdventureParams adventure;
    adventure.adventureMode = true;
    game->startAdventure(adventure);
    seed(5);
    drop(1.0f, 3, 3, 5, 1.0f, nullptr, nullptr);
    EXPECT_TRUE(groundItems().empty()) << "an adventure drops nothing";
}

TEST_F(SpawnSystemLootTest, CrewWhereNoneIsAllowedIsDrawnOnceMoreAndKillOnlyItemsNeedACreature)
{
    Chest* noCrew = chest(5);
    noCrew->noCrew = true;
    onlyIn(spawner.normalItems, {{"Sailor", 1.0f}});
    seed(12);
    // With Sailor alone in the table the second draw cannot turn up anything else, so the drop
    // ends with null.
    EXPECT_EQ(spawner.dropOneItem(5, noCrew->position, nullptr, 0, 0, noCrew, 0), nullptr) << "crew twice: nothing";
    Actor* monster = creature(0, 5);
    seed(12);
    ItemGround* stranded = spawner.dropOneItem(5, monster->position, nullptr, 0, 0, monster, 0);
    ASSERT_NE(stranded, nullptr) << "a creature may leave crew";
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"Sounds/Ship/strandedCrew.ogg"}));
    EXPECT_EQ(takeLines(), (std::vector<std::string>{message(MessageType::Personal, "$$FoundStrandedCrew$$", 1)}));

    // Two Sailors in a row, a chance of one in four, still give null, so such seeds are passed
    // over; what does land must be the Widget.
    onlyIn(spawner.normalItems, {{"Sailor", 1.0f}, {"Widget", 1.0f}});
    for (uint32_t s = 1; s <= 10; ++s)
    {
        seed(s * 101u);
        ItemGround* made = spawner.dropOneItem(5, noCrew->position, nullptr, 0, 0, noCrew, 0);
        if (made)
        {
            EXPECT_EQ(made->getItem()->getEntry(), entry("Widget"));
        }
    }

    onlyIn(spawner.normalItems, {{"Note", 1.0f}});
    // Both drops use the same seed and table, so the dropper alone decides: the chest gets nothing
    // and the creature leaves the Note.
    seed(13);
    EXPECT_EQ(spawner.dropOneItem(5, noCrew->position, nullptr, 0, 0, noCrew, 0), nullptr) << "kills only";
    seed(13);
    EXPECT_NE(spawner.dropOneItem(5, monster->position, nullptr, 0, 0, monster, 0), nullptr);
}

TEST_F(SpawnSystemLootTest, AChestsItemsBreakAndItsRarityIsGuaranteed)
{
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    Chest* box = chest(5);
    box->itemChance = 1.0f;
    box->minItems = 1;
    box->maxItems = 3;
    for (uint32_t s = 1; s <= 10; ++s)
    {
        seed(s);
        // The return value counts what reached the ground, so with a break chance of 1 it is 0
        // although the chest held one to three items.
        EXPECT_EQ(spawner.fillChest(box, 0, 0, 0, 1.0f), 0);
    }
    EXPECT_TRUE(groundItems().empty()) << "everything broke";
    EXPECT_EQ(takeLines().back(), message(MessageType::Announcement, "$$AllItemsInChestBroken$$"));

    // The break chance of 0.5 comes first: when it breaks, 0 .. 2 items.
    for (uint32_t s = 1; s <= 20; ++s)
    {
        Replay replay(s * 53u);
        const bool broke = replay.chance(0.5f);
        seed(s * 53u);
        // The count returned is checked against the growth of the ground list, so items already
        // lying there would not disturb it.
        std::vector<ItemGround*> before = groundItems();
        const int32_t count = spawner.fillChest(box, 0, 0, 0, 0.5f);
        EXPECT_EQ(count, static_cast<int32_t>(groundItems().size() - before.size()));
        // One item is lost to a break: a chest that rolled 1 to 3 leaves 0 to 2, and the replay's
        // first draw tells which range applies.
        EXPECT_LE(count, broke ? 2 : 3) << s;
        EXPECT_GE(count, broke ? 0 : 1) << s;
        const std::vector<std::string> lines = takeLines();
        EXPECT_EQ(!lines.empty() && lines.back() == message(MessageType::Announcement, "$$ItemInChestBroken$$"), broke);
        // The reset clears the ground and the messages' recipient for the next seed. It also ends
        // the old player and chest, so both pointers have to be set anew before they are used
        // again.
        game->reset();
        holder = connect("Ada", 0, 10.0f, 10.0f);
        box = chest(5);
        box->itemChance = 1.0f;
        box->minItems = 1;
        box->maxItems = 3;
    }

    // Only Normal drops, at least Uncommon wanted: one more item of that rarity.
    box->minItems = box->maxItems = 1;
    box->atLeastOneOrAboveRarity = ItemRarity::Uncommon;
    seed(44);
    // The -1000 pushes Common's chance below zero, 50 x (1 - 10), so the rolled item stays Normal.
    // It misses the wanted rarity and a second item is added, which makes 2.
    EXPECT_EQ(spawner.fillChest(box, 0, 0, -1000, 0.0f), 2);
    std::vector<int32_t> rarities;
    for (const ItemGround* ground : groundItems())
        rarities.push_back(ground->getItem()->rarity);
    std::sort(rarities.begin(), rarities.end());
    EXPECT_EQ(rarities, (std::vector<int32_t>{ItemRarity::Normal, ItemRarity::Uncommon}));
}

TEST_F(SpawnSystemLootTest, ASetPieceOnTheGroundBringsItsFellowsButNotInALootGroup)
{
    onlyIn(spawner.setItems, {{"PairLeft", 1.0f}});
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    Actor* monster = creature(8, 5);
    seed(3);
    // Null here does not mean failure: the method returns a ground item, and this piece went into
    // the monster's loot group.
    ASSERT_EQ(spawner.dropOneItem(5, monster->position, monster, 0, 0, monster, ItemRarity::Set), nullptr);
    EXPECT_EQ(lootNames(*monster), (std::vector<std::string>{"PairLeft"}));
    EXPECT_TRUE(groundItems().empty()) << "none of its fellows";

    // ExtraSetItemChance 1: all three further names come, of which one does not exist and one is
    // beyond the cap 5 + 2 + floor(5 / 50 x 4 + 0.5) = 7; so two candidates, drawn as two.
    seed(4);
    ItemGround* left = spawner.dropOneItem(5, monster->position, nullptr, 0, 0, monster, ItemRarity::Set);
    ASSERT_NE(left, nullptr);
    // Three pieces land but one sound is heard, so the fellows come without one of their own.
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"Sounds/Items/uniqueSpawn.ogg"}));
    std::vector<std::string> names = groundNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PairLeft", "PairLeft", "PairRight"}))
        << "its own definition is a candidate too";
    // The count covers the three further names before they are checked for a definition or the
    // level cap, so it is 3 although two pieces were added.
    EXPECT_EQ(spawner.countExtraSetItems(left->getItem()), 3);
}

TEST_F(SpawnSystemLootTest, SinglePurposeDropsLandOnTheGround)
{
    // Widget is neither weapon, armour nor food, so each of these drops has to draw again until a
    // fitting item comes up.
    onlyIn(spawner.normalItems, {{"Widget", 1.0f}, {"Blade", 1.0f}, {"Coat", 1.0f}, {"Bread", 1.0f}});
    const WorldPosition where = at(0, 40.0f, 40.0f);
    seed(61);
    spawner.dropWeapon(5, 0, where);
    seed(62);
    spawner.dropArmor(5, 0, where);
    seed(63);
    spawner.dropFood(5, 0, where);
    seed(64);
    spawner.dropMoneyAt(50, 1, where);
    // An amount of 0 makes no pile, so the two Money entries below come from the call before and
    // the one after.
    EXPECT_EQ(spawner.dropMoneyAmount(0, where), nullptr);
    ItemGround* pile = spawner.dropMoneyAmount(123, where);
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->getItem()->stackCount, 123);
    std::vector<std::string> names = groundNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Blade", "Bread", "Coat", "Money", "Money"}));

    onlyIn(spawner.normalItems, {{"Widget", 1.0f}});
    seed(65);
    spawner.dropWeapon(5, 0, where);
    EXPECT_EQ(groundItems().size(), 5u) << "no weapon in a hundred tries: nothing";

    // This one returns the Item and not its ground object, which is reached through the item's own
    // reference. The last argument, false, gives a ground time of 0, meaning no expiry.
    Item* kept = spawner.dropItemOfDefinition(entry("Widget"), where, entry("Tolv"), false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->archetypeEntry, entry("Tolv"));
    ASSERT_NE(kept->ground.getAs<ItemGround>(), nullptr);
    EXPECT_EQ(kept->ground.getAs<ItemGround>()->groundTime, 0.0f) << "it stays";
    // The item is made first and has nowhere to go on level -1, so the spawner deletes it and the
    // caller has nothing to free.
    EXPECT_EQ(spawner.dropItemOfDefinition(entry("Widget"), at(-1, 0.0f, 0.0f), nullptr, true), nullptr)
        << "no level, no place: deleted";
    seed(66);
    ItemGround* reward = spawner.dropRewardItem(ItemRarity::Common, entry("Widget"), where, 10);
    ASSERT_NE(reward, nullptr);
    // The rarity passed in is a lower bound for a reward, so a higher one passes too.
    EXPECT_GE(reward->getItem()->rarity, ItemRarity::Common);
}
