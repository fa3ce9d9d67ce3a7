// The use of a server item: the order in which its rules refuse, redirect or act, the potion's
// gains and timer, stacks, and what a use leaves in the inventory.
#include "tests/server/objects/ItemFixture.h"

#include "core/LocalizationText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using testing_support::ItemFixture;
using testing_support::TestHolder;

using ItemUseTest = ItemFixture;

constexpr int32_t Main = InventoryGroupIndex::Main;
constexpr int32_t ItemUseEquipment = InventoryGroupIndex::Equipment;
constexpr int32_t Bag1 = InventoryGroupIndex::Bag1;
constexpr int32_t ItemUseStash = InventoryGroupIndex::Stash;

// One step of the use order: a holder and an item set up for it, the use's result, what the
// holder's client is told ("{holder}" stands for its entity number), and what else the step
// leaves behind.
struct UseCase
{
    const char* what;
    // Gets the row's own holder, because each row runs on a fresh player and may change its stats,
    // timers and bags freely.
    std::function<Item*(TestHolder&)> setUp;
    // What use() returns: true only when the item was consumed. Moving, equipping or identifying
    // it returns false.
    bool usedUp;
    std::vector<std::string> lines;
    // Null when the result and the lines already say everything about the step.
    std::function<void(TestHolder&, Item*)> check;
};

TEST_F(ItemUseTest, EachStepOfTheUseOrderDecidesInTurn)
{
    const auto refusal = [](const char* text) { return message(MessageType::Refusal, text); };
    // The pouch of size 4 at the first main place is what gives the holder a backpack. Rows that
    // move an item need it, and the row without room leaves it out.
    const auto withPouch = [this](TestHolder& h) { give("Pouch", Main, 0, &h); };
    const UseCase cases[] = {
        {"a broken item", [this](TestHolder& h) { Item* i = give("Tunic", Bag1, 0, &h); i->durability = 0; return i; },
         false, {refusal("$$ItemBroken$$")}, nullptr},
        {"a dead crew member", [this](TestHolder& h) { Item* i = give("Gunner", Bag1, 0, &h); i->durability = 0; return i; },
         false, {refusal("$$CrewDeadWarning$$")}, nullptr},
        {"an unhappy crew member",
         [this](TestHolder& h) { Item* i = give("Gunner", Bag1, 0, &h); i->crewHappiness = 30.0f; return i; },
         false, {refusal("$$CrewUnhappyShort$$")}, nullptr},
        {"an item being installed",
         [this](TestHolder& h) {
             // The item already sits in equipment, so the step that puts equipment on is not what
             // answers here; the 5 seconds left are.
             Item* i = give("Tunic", ItemUseEquipment, 1, &h);
             i->installing = true;
             i->installTimeLeft = 5.0f;
             return i;
         },
         false, {refusal("$$InstallingItemShort$$")}, nullptr},
        {"a stash item goes to the backpack",
         [this, withPouch](TestHolder& h) { withPouch(h); return give("Potion", ItemUseStash, 0, &h); }, false, {},
         [](TestHolder& h, Item* i) {
             // The item lands in the first backpack place and the call ends there: the potion is
             // not drunk in the same use.
             EXPECT_EQ(h.getItems().getItem(Bag1, 0), i);
             EXPECT_EQ(h.getItems().getItem(ItemUseStash, 0), nullptr);
             EXPECT_TRUE(h.isItemTimerReady(ItemTimer::HealthPotion)) << "moving is no use";
         }},
        {"a stash item without room", [this](TestHolder& h) { return give("Potion", ItemUseStash, 0, &h); }, false,
         {refusal("$$NoRoomInInventory$$")},
         [](TestHolder& h, Item* i) { EXPECT_EQ(h.getItems().getItem(ItemUseStash, 0), i); }},
        {"technology is the Game's", [this](TestHolder& h) { return give("Scan", Bag1, 0, &h); }, false, {},
         [](TestHolder& h, Item* i) { EXPECT_EQ(h.getItems().getItem(Bag1, 0), i); }},
        {"an unknown item is identified", [this](TestHolder& h) { return give("Riddle", Bag1, 0, &h); }, false,
         {"timer {holder} 2.750000 2"},
         [](TestHolder& h, Item* i) {
             // Identifying is not done on the spot. The use queues an event for the holder that
             // carries the item and comes due after the identify time.
             const Event* identify =
                 g_game->findDelayedEvent(Sentient::eventType(CreatureEvent::IdentifyItem), &h);
             ASSERT_NE(identify, nullptr);
             ASSERT_EQ(identify->entities.size(), 1u);
             EXPECT_EQ(identify->entities[0].get(), i);
             // Level 5 against a requirement of 4: the base of 3 less one level's 0.25.
             EXPECT_FLOAT_EQ(identify->delay, 2.75f);
         }},
        {"only escape-pod items work in the pod",
         [this](TestHolder& h) {
             h.inEscapePod = true;
             // Half health leaves room for the potion to act, so the unchanged 50 shows that it
             // was stopped. No line is sent for this refusal.
             h.health = 50;
             return give("Potion", Bag1, 0, &h);
         },
         false, {},
         [](TestHolder& h, Item*) {
             EXPECT_EQ(h.health, 50);
             EXPECT_TRUE(h.isItemTimerReady(ItemTimer::HealthPotion));
         }},
        {"equipment in a bag is put on",
         [this, withPouch](TestHolder& h) {
             withPouch(h);
             // Equipment needs all its places before the use, since give() only grows the group it
             // puts an item in, which is the bag here.
             h.getItems().setGroupSize(ItemUseEquipment, EquipedLocation::Count);
             return give("Tunic", Bag1, 0, &h);
         },
         false, {"installItem 1 0"}, // a player's client hears that the part is being installed
         [](TestHolder& h, Item* i) {
             EXPECT_EQ(i->groupIndex, ItemUseEquipment);
             EXPECT_EQ(h.getItems().getItem(Bag1, 0), nullptr);
         }},
        {"requirements not met",
         [this](TestHolder& h) {
             // Leather is what the relic requires. With power at 0 its gain of 1 would show, so a
             // power of still 0 proves the refusal came before the gains.
             h.refusedRequirement = ItemRequirement::ArmorLeather;
             h.setStat(CharacterStat::Power, 0);
             return give("Relic", Bag1, 0, &h);
         },
         false, {refusal("$$DontMeetRequirements$$")},
         [](TestHolder& h, Item*) { EXPECT_EQ(h.getStat(CharacterStat::Power), 0); }},
        {"the item timer still runs",
         [this](TestHolder& h) {
             h.health = 50;
             // A running timer must neither let the potion act nor start anew: health stays 50 and
             // the timer stays at 4 instead of going to the potion's 10.
             h.startItemTimer(ItemTimer::HealthPotion, 4.0f);
             return give("Potion", Bag1, 0, &h);
         },
         false, {},
         [](TestHolder& h, Item*) {
             EXPECT_EQ(h.health, 50);
             EXPECT_FLOAT_EQ(h.getItemTimerLeft(ItemTimer::HealthPotion), 4.0f);
         }},
        {"a ready timer starts and the gains apply",
         [this](TestHolder& h) {
             // The potion's minimum and maximum gains are equal, so nothing is random: 50 + 5 = 55
             // health and 20 + 4 = 24 power.
             h.health = 50;
             h.setStat(CharacterStat::Power, 20);
             return give("Potion", Bag1, 0, &h);
         },
         true, {"itemTimer 1 10.0"}, // a player's client hears of its timer
         [](TestHolder& h, Item*) {
             EXPECT_EQ(h.health, 55);
             EXPECT_EQ(h.getStat(CharacterStat::Power), 24);
             EXPECT_FLOAT_EQ(h.getItemTimerLeft(ItemTimer::HealthPotion), 10.0f);
         }},
    };
    int32_t row = 0;
    for (const UseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row gets its own player and client, so timers, bags and queued lines of one row
        // cannot reach the next.
        TestHolder* h = connect<TestHolder>("Row" + std::to_string(row++), 1, 20.0f, 20.0f);
        Item* item = c.setUp(*h);
        // Setting up may already have told the client something; only the lines of the use itself
        // are compared.
        takeLines(h);
        const bool usedUp = item->use(h, h, nullptr);
        EXPECT_EQ(usedUp, c.usedUp);
        std::vector<std::string> expected = c.lines;
        for (std::string& line : expected)
            if (const size_t at = line.find("{holder}"); at != std::string::npos)
                line.replace(at, 8, std::to_string(h->entityNumber));
        EXPECT_EQ(takeLines(h), expected);
        if (c.check)
            c.check(*h, item);
    }
}

TEST_F(ItemUseTest, APotionAtFullHealthAndPowerIsKeptButItsTimerRuns)
{
    Item* potion = give("Potion", Bag1, 0);
    ASSERT_EQ(holder->health, holder->maxHealth);
    ASSERT_EQ(holder->getStat(CharacterStat::Power), holder->getStat(CharacterStat::MaxPower));

    // Health is 100 of 100 and power 50 of 50, so there is nothing to gain. The timer starts
    // before the gains are worked out, which is why it runs although the potion is kept.
    EXPECT_FALSE(holder->useItem(Bag1, 0, nullptr, holder->position));
    EXPECT_EQ(holder->getItems().getItem(Bag1, 0), potion) << "nothing to mend: not consumed";
    EXPECT_FLOAT_EQ(holder->getItemTimerLeft(ItemTimer::HealthPotion), 10.0f);
    EXPECT_EQ(holder->health, 100);
}

TEST_F(ItemUseTest, AStackOfThreeIsUsedThreeTimesAndTheLastUseEmptiesItsPlace)
{
    Item* cells = give("Cell", Bag1, 3);
    cells->setStackCount(3);
    // Starts from empty so that each use has power to give; a cell used at full power would not be
    // consumed. Cells have no item timer, so the three uses can follow each other directly.
    holder->setStat(CharacterStat::Power, 0);

    EXPECT_FALSE(holder->useItem(Bag1, 3, nullptr, holder->position));
    EXPECT_EQ(cells->stackCount, 2);
    EXPECT_FALSE(holder->useItem(Bag1, 3, nullptr, holder->position));
    EXPECT_EQ(cells->stackCount, 1);
    // useItem reports true only when the whole item is gone, not for each unit taken off the
    // stack. The stack's pointer is not read again after this.
    EXPECT_TRUE(holder->useItem(Bag1, 3, nullptr, holder->position));
    EXPECT_EQ(holder->getItems().getItem(Bag1, 3), nullptr);
    EXPECT_EQ(holder->getStat(CharacterStat::Power), 3);
}

// A holder using an item for another player answers to that player's requirements; the player is
// told, the holder not.
TEST_F(ItemUseTest, AnotherHoldersUseCountsThePlayersRequirements)
{
    TestHolder* player = connect<TestHolder>("Bo", 0, 12.0f, 12.0f);
    player->refusedRequirement = ItemRequirement::ArmorLeather;
    Item* relic = give("Relic", Bag1, 0);
    holder->setStat(CharacterStat::Power, 0);
    takeLines(player);

    // The first argument is the one who uses the item, the second the player it is used for. The
    // holder would meet the requirement, so the refusal must come from the player, and its text
    // differs from the one for a player's own use.
    EXPECT_FALSE(relic->use(holder, player, nullptr));
    EXPECT_EQ(takeLines(player), std::vector<std::string>{message(MessageType::Refusal, "$$DoesntMeetRequirements$$")});
    EXPECT_TRUE(takeLines().empty());
}

// Score from an item is scaled, shared with the other players when the settings share it, and shown.
TEST_F(ItemUseTest, ScoreFromAnItemIsSharedAndShown)
{
    g_gameSettings->shouldShareScore = true;
    TestHolder* other = connect<TestHolder>("Bo", 0, 12.0f, 12.0f);
    // connect() names only the client; the announcement takes the name from the player object, so
    // it is set here.
    holder->name = "Ada";
    Item* medal = give("Cell", Bag1, 0);
    medal->useText = "$$MedalUsed$$";
    // Turns an ordinary cell into a medal on this one item: with this flag the stat bonuses below
    // are handed out when it is used.
    medal->useStatChanges = true;
    medal->statBonuses.set(CharacterStat::Score, 7);
    medal->statBonuses.set(CharacterStat::Skill21, 2);

    // A use that gains nothing must not hand out the score either: the total below is 7 and not
    // 14, although use() is called twice.
    EXPECT_FALSE(medal->use(holder, holder, nullptr)) << "the holder's power is full";
    holder->setStat(CharacterStat::Power, 0);
    std::string medalName;
    // The name is read while the medal still exists, as the expected line is built after its
    // deletion.
    medal->getDisplayName(medalName, true, true);
    takeLines(other);
    EXPECT_TRUE(medal->use(holder, holder, nullptr));
    // use() only reports that the item is spent; deleting it is left to the caller, a job useItem
    // does in the other tests.
    delete medal;
    // Every player hears of the use, with the item's and the holder's names.
    const std::string announcement =
        message(MessageType::Announcement, makeLocKey("MedalUsed", "%s %s", medalName.c_str(), "Ada"), 1);
    EXPECT_EQ(takeLines(other), std::vector<std::string>{announcement});
    EXPECT_EQ(holder->getStat(CharacterStat::Score), 7);
    EXPECT_EQ(other->getStat(CharacterStat::Score), 7);
    EXPECT_EQ(holder->getStat(CharacterStat::Skill21), 2);
    // The holder sees the score text first and the announcement second, and nothing from the
    // failed first use. The other player gets the shared score without a score text.
    EXPECT_EQ(takeLines(), (std::vector<std::string>{
                               "dmg " + std::to_string(holder->entityNumber) + " ^f006+7$$ScorePrint$$",
                               announcement,
                           }));
}

TEST_F(ItemUseTest, IdentifyingTakesLongerForItemsAboveTheHoldersLevelWithinItsBounds)
{
    struct Case
    {
        int32_t itemLevel;
        int32_t level;
        float seconds;
    };
    // Base 3, 0.5 more per level above, 0.25 less per level below, between 1 and 10.
    const Case cases[] = {{5, 5, 3.0f}, {7, 5, 4.0f}, {60, 5, 10.0f}, {5, 9, 2.0f}, {5, 100, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game->identifyTime(c.itemLevel, c.level), c.seconds) << c.itemLevel << " by " << c.level;
}
// An item given to a creature joins a stack of its backpack, takes a free place, or is refused.
TEST_F(ItemUseTest, AGivenItemStacksTakesAPlaceOrIsRefused)
{
    // Exactly two places, so that the three gifts run through merging, a free place and no room in
    // turn.
    holder->getItems().setGroupSize(Bag1, 2);
    Item* stack = give("Cell", Bag1, 0);
    stack->setStackCount(8);

    Item* cells = makeItem("Cell").release();
    cells->setStackCount(2);
    // 8 + 2 reaches the cell's stack limit of 10. A result of 2 means the given item no longer
    // exists, so its pointer must not be used again.
    EXPECT_EQ(holder->receiveItem(cells, Bag1, true), 2) << "merged whole, and deleted";
    EXPECT_EQ(stack->stackCount, 10);

    Item* more = makeItem("Cell").release();
    more->setStackCount(3);
    // A result of 0 means the item was placed and now belongs to the inventory.
    EXPECT_EQ(holder->receiveItem(more, Bag1, true), 0) << "the full stack leaves a free place";
    EXPECT_EQ(holder->getItems().getItem(Bag1, 1), more);

    // Both places hold cells, which a potion cannot join. On a result of 1 the caller still owns
    // the item, hence the unique_ptr.
    std::unique_ptr<Item> refused = makeItem("Potion");
    EXPECT_EQ(holder->receiveItem(refused.get(), Bag1, true), 1) << "no room left";
}
} // namespace
