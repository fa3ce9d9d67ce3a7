// Donations and the lottery: armour handed down the town by worth, what goes to the lottery (and
// what vanishes), the lottery draw, the Debt quests a donation settles and the starting armour
// names.
#include "model/MoneyText.h"
#include "server/objects/Item.h"
#include "server/quests/Quest.h"
#include "tests/server/game/TownFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::TownFixture;
using testing_support::TownNpc;
namespace TownSlot = testing_support::TownSlot;

// An item of a kind and worth; its requirement, when given, is the kind of armour.
Item* makeItem(const char* name, int32_t itemType, int32_t requirement, int32_t value)
{
    // The worth is written straight into cachedValue, so the tests choose it freely. The item
    // belongs to nobody yet; the tests hand it to an inventory, a donation or the lottery and do
    // not delete it themselves.
    auto* item = new Item();
    item->name = name;
    item->itemType = itemType;
    item->itemRequirement = requirement;
    item->cachedValue = value;
    return item;
}

Item* clothChest(const char* name, int32_t value)
{
    return makeItem(name, ItemType::Chest, ItemRequirement::ArmorCloth, value);
}

// Warmaster Brann wears a shirt worth 30, Steward Ilse one worth 20, the trader one worth 100;
// Per wears nothing. The Avatar keeps the lottery's pot. Items sell for half their worth.
class GameDonationsTest : public TownFixture
{
protected:
    GameDonationsTest()
    {
        // Equal limits pin the selling factor to one half, so an item worth 40 brings 20. The
        // happiness multipliers of 1 likewise let a change arrive unscaled.
        settings.minSellPercent = 0.5f;
        settings.maxSellPercent = 0.5f;
        settings.positiveHappinessMult = 1.0f;
        settings.negativeHappinessMult = 1.0f;
        loadTown();
        ann = connectPlayer("Ann", 0, 1.0f, 1.0f);
        warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
        steward = townNpc(TownSlot::Steward, "NpcSteward");
        trader = townNpc(TownSlot::Trader, "NpcTrader");
        trader->vendor = true;
        man = townNpc(TownSlot::Man, "NpcTownsman");
        avatar = townNpc(TownSlot::Avatar, "NpcAvatar");
        wear(warmaster, clothChest("$$Worn30$$", 30));
        wear(steward, clothChest("$$Worn20$$", 20));
        wear(trader, clothChest("$$Fine$$", 100));
    }

    // Puts the item directly into the body slot, without going through a donation, so the town's
    // starting state is exactly what the test sets.
    static void wear(TownNpc* npc, Item* item)
    {
        npc->getItems().addItem(InventoryGroupIndex::Equipment, TownNpc::BodyPlace, item, 0, false);
    }
    static std::string wornBy(const TownNpc* npc)
    {
        const ItemBase* item = npc->getInventoryItem(InventoryGroupIndex::Equipment, TownNpc::BodyPlace);
        return item ? item->name : std::string("nothing");
    }
    // The first amount is what this item brought, the second the pot after adding it.
    static std::string lotteryLine(int32_t value, int32_t pot)
    {
        return "msg 3 \"$$LotteryIncreased~<" + formatMoney(value, false) + "@@" + formatMoney(pot, false) +
               "@@>~$$\" 0 0 -1 -1";
    }

    Player* ann = nullptr;
    TownNpc* warmaster = nullptr;
    TownNpc* steward = nullptr;
    TownNpc* trader = nullptr;
    TownNpc* man = nullptr;
    TownNpc* avatar = nullptr;
};

TEST_F(GameDonationsTest, ArmourGoesDownTheTownByWorthAndOnlyTheFirstHandOverIsTold)
{
    // 40 beats Brann's 30, his shirt beats Ilse's 20, hers is no match for the trader's 100 and
    // ends with Per, who wore nothing.
    game->donateItem(clothChest("$$New40$$", 40), false);
    EXPECT_EQ(wornBy(warmaster), "$$New40$$");
    EXPECT_EQ(wornBy(steward), "$$Worn30$$");
    EXPECT_EQ(wornBy(trader), "$$Fine$$") << "the trader wears better";
    EXPECT_EQ(wornBy(man), "$$Worn20$$");
    EXPECT_TRUE(static_cast<Item*>(warmaster->getInventoryItem(InventoryGroupIndex::Equipment, TownNpc::BodyPlace))
                    ->donated);
    // Three pieces changed hands but one line is sent, naming the donated item and its first
    // taker.
    EXPECT_EQ(takeLines(ann), (std::vector<std::string>{"msg 3 \"$$ItemDonatedTo~<$$New40$$@@Brann@@>~$$\" 0 0 -1 -1"}));
    // Each replaced shirt found a new wearer, so nothing was left to sell.
    EXPECT_EQ(avatar->getStat(CharacterStat::Money), 0);
}

TEST_F(GameDonationsTest, WhatTheFirstWhoWantsItCannotUseGoesToTheLottery)
{
    // Brann's 30 is still worth less than 40, so he is the one chosen, and his refusal ends the
    // search.
    warmaster->wearsAnything = false;
    game->donateItem(clothChest("$$New40$$", 40), false);
    EXPECT_EQ(wornBy(warmaster), "$$Worn30$$");
    EXPECT_EQ(wornBy(steward), "$$Worn20$$") << "Ilse is not asked";
    // 40 at half its worth.
    EXPECT_EQ(avatar->getStat(CharacterStat::Money), 20);
    EXPECT_EQ(takeLines(ann), (std::vector<std::string>{lotteryLine(20, 20)}));

    // A worthless old item is thrown away once replaced.
    warmaster->wearsAnything = true;
    Item* rag = clothChest("$$Rag$$", 0);
    // Becomes null once the item is deleted, which a plain pointer could not show.
    SafePointer ragLeft(rag);
    wear(man, rag);
    // 25 does not beat Brann's 30 but does beat Ilse's 20. Her old shirt goes on to Per and
    // replaces the rag, which is worth 0.
    game->donateItem(clothChest("$$New25$$", 25), true);
    EXPECT_EQ(wornBy(steward), "$$New25$$");
    EXPECT_EQ(wornBy(man), "$$Worn20$$");
    EXPECT_EQ(ragLeft.get(), nullptr);
    EXPECT_TRUE(takeLines(ann).empty()) << "a silent donation";
}

TEST_F(GameDonationsTest, AnythingButTownArmourIsSoldIntoTheLotteryOrVanishes)
{
    game->donateItem(makeItem("$$Sword$$", ItemType::HandPrimary, ItemRequirement::None, 50), false);
    game->donateItem(makeItem("$$Plate$$", ItemType::Chest, ItemRequirement::ArmorPlate, 10), false);
    // The sword brings 25 and the plate, which is armour but not cloth, brings 5.
    EXPECT_EQ(avatar->getStat(CharacterStat::Money), 30);
    EXPECT_EQ(takeLines(ann), (std::vector<std::string>{lotteryLine(25, 25), lotteryLine(5, 30)}));
    game->addToLottery(makeItem("$$Dust$$", ItemType::Other, ItemRequirement::None, 0), false);
    EXPECT_EQ(avatar->getStat(CharacterStat::Money), 30);
    EXPECT_TRUE(takeLines(ann).empty()) << "nothing worth selling";

    // The pot is kept by the Avatar, so without it there is nowhere for the proceeds to go.
    game->deleteEntity(avatar, true);
    game->donateItem(makeItem("$$Sword$$", ItemType::HandPrimary, ItemRequirement::None, 50), false);
    EXPECT_TRUE(takeLines(ann).empty()) << "no lottery: the sword is gone";
}

TEST_F(GameDonationsTest, TheLotteryPaysARandomTownNpcButNeverItsOwnKeeperOrAnEmptyPot)
{
    // A chance of 1 takes luck out of whether a draw is held, leaving only the choice of the
    // winner random.
    settings.lotteryChance = 1.0f;
    settings.lotteryHappinessChange = 8.0f;
    game->drawLottery();
    EXPECT_TRUE(takeLines(ann).empty()) << "an empty pot";

    avatar->setStat(CharacterStat::Money, 50);
    std::vector<TownNpc*> others = {warmaster, steward, trader, man};
    // Allows for draws that pay nobody and stops once the pot is paid out. The limit keeps a
    // lottery that pays no one from looping forever; the assertion below then fails.
    for (int draw = 0; draw < 200 && avatar->getStat(CharacterStat::Money) > 0; ++draw)
        game->drawLottery();
    ASSERT_EQ(avatar->getStat(CharacterStat::Money), 0);
    const TownNpc* winner = nullptr;
    // The winner is found by holding the full 50, so a pot split among several would leave winner
    // null.
    for (TownNpc* npc : others)
        if (npc->getStat(CharacterStat::Money) == 50)
            winner = npc;
    ASSERT_NE(winner, nullptr);
    // The whole lotteryHappinessChange of 8 arrives, as the multiplier is 1.
    EXPECT_EQ(winner->getStat(CharacterStat::Happiness), 8);
    EXPECT_EQ(takeLines(ann), (std::vector<std::string>{"msg 3 \"$$LotteryWinner~<" + winner->name + "@@" +
                                                        formatMoney(50, false) + "@@>~$$\" 1 0 -1 -1"}));

    // With no chance of a draw even a filled pot stays untouched.
    settings.lotteryChance = 0.0f;
    avatar->setStat(CharacterStat::Money, 50);
    game->drawLottery();
    EXPECT_EQ(avatar->getStat(CharacterStat::Money), 50);
}

TEST_F(GameDonationsTest, ADebtQuestCompletesOnceItsNpcOwesNothing)
{
    auto* debt = new Quest();
    debt->questType = QuestType::Debt;
    // The quest is tied to its debtor through primaryEntity, the same NPC that is passed to
    // completeDebtQuests.
    debt->primaryEntity = man;
    game->addQuest(debt, nullptr);
    // Debt is a negative balance. At -5 the quest stays open even with completion enabled;
    // reaching exactly 0 is enough.
    man->setStat(CharacterStat::Money, -5);
    game->completeDebtQuests(man, true);
    EXPECT_FALSE(debt->completed);
    man->setStat(CharacterStat::Money, 0);
    game->completeDebtQuests(man, false);
    EXPECT_FALSE(debt->completed) << "not enabled";
    game->completeDebtQuests(man, true);
    EXPECT_TRUE(debt->completed);
}

TEST_F(GameDonationsTest, TheStartingArmourIsAMaterialThenAPiece)
{
    const char* const names[2][4] = {{"ChestCloth1", "GreavesCloth1", "GlovesCloth1", "BootsCloth1"},
                                     {"ChestLeather1", "GreavesLeather1", "GlovesLeather1", "BootsLeather1"}};
    for (int i = 0; i < 8; ++i)
    {
        // A second generator set to the same state predicts the draws without using up any of the
        // game's own. The state is copied anew each round, since every pick moves the original on.
        RandomSystem replay;
        replay.setState(0, random.getState(0));
        // The draws must come in this order, material before piece, or the same state would give
        // other names. Material 1 and piece 2, for example, give GlovesLeather1.
        const int material = replay.randomInt(2, 0);
        const int piece = replay.randomInt(4, 0);
        EXPECT_EQ(game->pickStartingArmorName(), names[material][piece]);
    }
}
}
