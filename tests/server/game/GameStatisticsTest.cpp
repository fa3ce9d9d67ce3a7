// NeededItem quests handed in and asked about, and the records of a sector: its announcement,
// the best solved quest and the toughest kill.
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "model/InventoryBase.h"
#include "server/objects/Item.h"
#include "server/objects/WorldModifier.h"
#include "server/quests/Quest.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// One NPC with room for loot, one quest definition that asks for a crate, and a barrel as the item
// nobody wants. The tests vary only levels and givers.
class NeededItemsTest : public RulesFixture
{
protected:
    NeededItemsTest()
    {
        define("ItemCrate\n{\n\tType Item\n}\nItemBarrel\n{\n\tType Item\n}\n");
        crate = entry("ItemCrate");
        barrel = entry("ItemBarrel");
        // The default item is what a NeededItem quest compares an offered item with, so all quests
        // of this fixture want the crate.
        wantsCrate.defaultItem = crate;
        npc = spawn<Actor>(0, 10.0f, 10.0f);
        // The Loot group needs at least two places before offer can put an item at place 1.
        npc->getInventory()->setGroupSize(InventoryGroupIndex::Loot, 4);
    }

    // A set-up NeededItem quest of the NPC (or another giver) at a level.
    Quest* neededItemQuest(int32_t level, Entity* giver)
    {
        auto* quest = new Quest();
        quest->definition = &wantsCrate;
        quest->questType = QuestType::NeededItem;
        quest->level = level;
        quest->primaryEntity.assign(giver);
        game->addQuest(quest, nullptr);
        return quest;
    }

    // An item of the entry at a level, offered at place 1 of the NPC's Loot group.
    Item* offer(DatabaseEntry* itemEntry, int32_t level)
    {
        auto* item = new Item();
        item->setEntry(itemEntry);
        item->egoLevel = level;
        EXPECT_GE(npc->getInventory()->addItem(InventoryGroupIndex::Loot, 1, item, 0, true), 0);
        return item;
    }
    ItemBase* offered() const { return npc->getInventory()->getItem(InventoryGroupIndex::Loot, 1); }

    DatabaseEntry* crate = nullptr;
    DatabaseEntry* barrel = nullptr;
    QuestDefinition wantsCrate;
    Actor* npc = nullptr;
};
}

// Entry and level must both fit. A crate of level 4 is too low for the quest of level 5, one of
// level 5 is just enough, and a barrel of level 9 fails in spite of its higher level.
TEST_F(NeededItemsTest, TheRightItemOfAtLeastTheQuestsLevelIsWanted)
{
    neededItemQuest(5, npc);
    Item low;
    low.setEntry(crate);
    low.egoLevel = 4;
    Item right;
    right.setEntry(crate);
    right.egoLevel = 5;
    Item wrong;
    wrong.setEntry(barrel);
    wrong.egoLevel = 9;
    EXPECT_FALSE(game->doesNpcNeedItem(npc, &low));
    EXPECT_TRUE(game->doesNpcNeedItem(npc, &right));
    EXPECT_FALSE(game->doesNpcNeedItem(npc, &wrong));
    EXPECT_FALSE(game->doesNpcNeedItemOf(npc, crate, 4));
    EXPECT_TRUE(game->doesNpcNeedItemOf(npc, crate, 5));
    EXPECT_FALSE(game->doesNpcNeedItemOf(nullptr, crate, 5));
    EXPECT_TRUE(game->isItemNeededByAnyQuest(&right));
    EXPECT_FALSE(game->isItemNeededByAnyQuest(&low));
    EXPECT_FALSE(game->isItemNeededByAnyQuest(nullptr));
    // Another NPC's quest is wanted by any quest, but not by this NPC.
    Actor* other = spawn<Actor>(0, 20.0f, 20.0f);
    EXPECT_FALSE(game->doesNpcNeedItem(other, &right));
}

// A level of -1 marks a quest that is not set up. Comparing levels alone would accept any crate,
// since 50 is at least -1, so every lookup needs a separate check for it.
TEST_F(NeededItemsTest, AQuestNotYetSetUpIsNeverFound)
{
    Quest* quest = neededItemQuest(5, npc);
    quest->level = -1;
    Item right;
    right.setEntry(crate);
    right.egoLevel = 50;
    EXPECT_FALSE(game->doesNpcNeedItem(npc, &right));
    EXPECT_FALSE(game->doesNpcNeedItemOf(npc, crate, 50));
    EXPECT_FALSE(game->isItemNeededByAnyQuest(&right));
    offer(crate, 50);
    // The hand-in has to respect the same rule as the questions: the quest stays open and the item
    // is not taken.
    game->handInNeededItem(npc, 1);
    EXPECT_FALSE(quest->completed);
    EXPECT_NE(offered(), nullptr);
}

// The item of level 6 satisfies the quests of level 3 and 5 but not the one of level 9. It has to
// stay in place until all quests are checked, and is then removed once.
TEST_F(NeededItemsTest, OneItemCompletesEveryQuestOfItsNpcAndGoesOnce)
{
    Quest* first = neededItemQuest(3, npc);
    Quest* second = neededItemQuest(5, npc);
    Quest* tooHigh = neededItemQuest(9, npc);
    offer(crate, 6);
    game->handInNeededItem(npc, 1);
    EXPECT_TRUE(first->completed);
    EXPECT_TRUE(second->completed);
    EXPECT_FALSE(tooHigh->completed);
    EXPECT_EQ(offered(), nullptr);

    // Nothing wanted: the item stays.
    offer(barrel, 6);
    game->handInNeededItem(npc, 1);
    EXPECT_NE(offered(), nullptr);
}

// Two equal quests both match the crate, but this path stops at the first, which takes the item
// with it.
TEST_F(NeededItemsTest, ACovenantMemberHandsInForOneQuestOnly)
{
    neededItemQuest(3, npc);
    neededItemQuest(3, npc);
    offer(crate, 6);
    game->handInNeededItemForCovenant(npc, 1);
    EXPECT_EQ(offered(), nullptr) << "the item went with the first quest";
    // Without an NPC the call must simply return.
    game->handInNeededItemForCovenant(nullptr, 1);
}

namespace
{
// The listener is connected inside each test, after its entries and settings are in place, and is
// the client whose lines show what was announced.
class StatisticsTest : public RulesFixture
{
protected:
    Player* listener = nullptr;
};
}

TEST_F(StatisticsTest, TheStartNamesTheKnownWorldwideModifiersOnly)
{
    define("ModifierRich\n{\n\tType WorldModifier\n\tName \"$$Rich$$\"\n}\n"
           "ModifierHidden\n{\n\tType WorldModifier\n\tName \"$$Hidden$$\"\n\tSecret 1\n}\n"
           "ModifierLocal\n{\n\tType WorldModifier\n\tName \"$$Local$$\"\n}\n"
           "ModifierDark\n{\n\tType WorldModifier\n\tName \"$$Dark$$\"\n}\n");
    settings.startGameText = {"$$StartGameText1$$"};
    listener = connectPlayer("Anna", 0, 5.0f, 5.0f);
    // A reference to the game's own list, so adding to it here changes what the game announces.
    std::vector<WorldModifier*>& modifiers = game->getWorldModifiers();
    for (const char* name : {"ModifierRich", "ModifierHidden", "ModifierLocal", "ModifierDark"})
        modifiers.push_back(WorldModifier::create(entry(name)));
    // A modifier bound to one level is not worldwide, so it is left out of the list even though it
    // is not secret.
    modifiers[2]->level = 1;

    // With a maximum of 0 the world has no modifiers to speak of, so that line is left out
    // entirely instead of saying that none are known.
    settings.maxWorldModifiers = 0;
    game->announceGameStart();
    EXPECT_EQ(linesOf(listener),
              (std::vector<std::string>{"msg 3 \"$$StartGameText1~<$$TownName$$@@>~$$\" 1 0 -1 -1"}));

    // Clears what the first announcement sent, so the count of two covers the second one alone.
    server.findClientOfPlayer(listener)->commands.clear();
    settings.maxWorldModifiers = 3;
    game->announceGameStart();
    ASSERT_EQ(linesOf(listener).size(), 2u);
    EXPECT_EQ(linesOf(listener)[1], "msg 3 \"$$KnownWorldModifiers$$: $$Rich$$, $$Dark$$\" 1 0 -1 -1");
}

// No start text is set, so the modifier line is the only one. A hidden modifier is not mentioned
// and the text says that none are known, which differs from the silence at a maximum of 0.
TEST_F(StatisticsTest, WithOnlySecretOrLocalModifiersTheStartSaysNoneAreKnown)
{
    define("ModifierHidden\n{\n\tType WorldModifier\n\tSecret 1\n}\n");
    listener = connectPlayer("Anna", 0, 5.0f, 5.0f);
    game->getWorldModifiers().push_back(WorldModifier::create(entry("ModifierHidden")));
    settings.maxWorldModifiers = 2;
    game->announceGameStart();
    EXPECT_EQ(linesOf(listener),
              (std::vector<std::string>{"msg 3 \"$$KnownWorldModifiers$$: $$NoKnownWorldModifiers$$\" 1 0 -1 -1"}));
    // Only chat goes out: nothing at all.
    server.findClientOfPlayer(listener)->commands.clear();
    settings.sendOnlyChatMessages = true;
    game->announceGameStart();
    EXPECT_TRUE(linesOf(listener).empty());
}

// The first quest scores 4 + 1 = 5 and the second 5 + 0 = 5, and the tie goes to the later one.
// The third scores 1 and changes only the count of solved quests.
TEST_F(StatisticsTest, TheLaterOfEqualQuestScoresBecomesTheBest)
{
    QuestDefinition early;
    early.bestQuestBonus = true;
    early.texts[QuestText::TitleText] = "$$First$$";
    QuestDefinition late;
    late.bestQuestBonus = false;
    late.texts[QuestText::TitleText] = "$$Second$$";
    Quest first;
    first.definition = &early;
    first.level = 4;
    Quest second;
    second.definition = &late;
    second.level = 5;
    Quest lower;
    lower.definition = &late;
    lower.level = 1;
    game->recordSolvedQuest(&first);
    game->recordSolvedQuest(&second);
    game->recordSolvedQuest(&lower);
    EXPECT_EQ(game->questsSolvedCount, 3);
    EXPECT_EQ(game->bestQuestScore, 5) << "level + the flag BestQuestBonus as 1";
    std::string expected;
    // The expected title is built by the quest itself, so the check depends on which quest was
    // kept and not on the format of a title.
    second.buildTitle(expected, false, -1, false, false);
    EXPECT_EQ(game->bestQuestTitle, expected);
}

// The value grows by hardGoalEachLevel for each level above 1, and a kill worth at least the
// current record takes its place. Rarity changes how the name is shown, not the value.
TEST_F(StatisticsTest, TheToughestKillKeepsTheLegendsColourAndCountsInnocents)
{
    MonsterArchetype beast;
    beast.xpMult = 1.0f;
    MonsterArchetype villager;
    villager.npc = true;
    villager.reputationChangeForKill = -5;
    MonsterType plain;
    plain.archetype = &beast;
    plain.displayName = "Skiff";
    MonsterType legend;
    legend.archetype = &beast;
    legend.displayName = "Dread";
    legend.rarity = MonsterRarity::Legend;
    MonsterType peasant;
    peasant.archetype = &villager;
    settings.monsterColor[MonsterRarity::Legend].code = "^c020";
    settings.hardGoalEachLevel = 1.1f;
    settings.easyGoalEachLevel = 0.9f;

    auto kill = [this](const MonsterType& type, int32_t level) {
        Actor* victim = spawn<Actor>(0, 30.0f, 30.0f);
        victim->monsterType = &type;
        victim->setStat(CharacterStat::Level, level);
        // The level is set both as a stat and as a field, so the kill is weighed the same
        // whichever of them is read.
        victim->level = level;
        game->recordKill(victim);
    };
    kill(plain, 5);
    // Level 5 against level 1: 1.1^4 x 100, floored.
    const int32_t plainValue = game->toughestKillValue;
    EXPECT_EQ(plainValue, 146);
    EXPECT_EQ(game->toughestKillName, "Skiff");
    kill(legend, 5);
    EXPECT_EQ(game->toughestKillValue, plainValue) << "as much as the current one replaces it";
    // The colour code is put in front of the name and another code after it ends the colour, so
    // text that follows the name is not tinted.
    EXPECT_EQ(game->toughestKillName, "^c020Dread^c145");
    // At level 1 the value is 1.1^0 x 100 = 100, below 146, so the record stays.
    kill(plain, 1);
    EXPECT_EQ(game->toughestKillName, "^c020Dread^c145");
    // An NPC whose killing costs reputation counts as innocent. A beast of level 9 would score
    // 1.1^8 x 100 = 214 and take the record, but the peasant only raises the count.
    kill(peasant, 9);
    EXPECT_EQ(game->innocentNpcsKilled, 1);
    EXPECT_EQ(game->toughestKillName, "^c020Dread^c145");
}
