// The local player's quest slots, rank and worth, help topics offered once along their chains,
// way points with their icons, and the map text of a level.
#include "tests/client/game/ClientGameFixture.h"

#include "client/objects/QuestClient.h"
#include "core/Database.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "model/ItemBase.h"
#include "model/QuestBase.h"

#include <gtest/gtest.h>

using namespace client_game_testing;

namespace
{
// Help topics by name with their links, and way-point colours; records what it offers and opens.
class HelpUI : public RecordingUI
{
public:
    // Scans the list in order and ignores letter case; the first match gives the index that the
    // link lookup and offerHelpTopic take, and a name matching nothing gives -1.
    int32_t findHelpTopic(const std::string& name) const override
    {
        for (size_t i = 0; i < topics.size(); ++i)
            if (equalsNoCase(topics[i].first, name))
                return static_cast<int32_t>(i);
        return -1;
    }
    // An empty string means there is nothing further to follow: it is the answer at the end of a
    // chain, and also for an index outside the list, such as the -1 of a failed name search.
    std::string getNextHelpTopic(int32_t index) const override
    {
        return index >= 0 && static_cast<size_t>(index) < topics.size() ? topics[static_cast<size_t>(index)].second
                                                                        : std::string();
    }
    int32_t getHelpTopicCount() const override { return static_cast<int32_t>(topics.size()); }
    // Indexes the list without a range check, so the caller must pass an index that findHelpTopic
    // found.
    void offerHelpTopic(int32_t index) override { offered.push_back(topics[static_cast<size_t>(index)].first); }
    // Only showing a menu is recorded; a call that hides one leaves no trace, so an empty opened
    // list means that no menu was shown.
    void setMenuVisible(const std::string& name, bool visible) override
    {
        if (visible)
            opened.push_back(name);
    }
    int32_t getWayPointColorCount() const override { return static_cast<int32_t>(colors.size()); }
    int32_t getWayPointColor(int32_t index) const override { return colors[static_cast<size_t>(index)]; }

    // Two shapes of chain: LowHealth leads to LowMana, whose empty link ends it, while A, B and C
    // form a ring without an end, so whoever follows it has to notice the topics already offered.
    std::vector<std::pair<std::string, std::string>> topics{
        {"LowHealth", "LowMana"}, {"LowMana", ""}, {"A", "B"}, {"B", "C"}, {"C", "A"}};
    std::vector<std::string> offered;
    std::vector<std::string> opened;
    // Four colours, indexes 0 to 3. No entry is 0, so the colour 0 expected for an out-of-range
    // slot can't be mistaken for one taken from this list.
    std::vector<int32_t> colors{8, 5, 6, 39};
};

class PlayerClientQuestsTest : public ClientGameFixture
{
protected:
    PlayerClientQuestsTest()
    {
        // The member is already built when the constructor body runs, so the global can point at
        // it; the help and map text tests depend on their calls reaching this object.
        g_uiServices = &help;
        game.levelStarted = true;
    }
    HelpUI help;
};

TEST_F(PlayerClientQuestsTest, RankNames)
{
    // The levels stand on both sides of each threshold: 9 and 10, 24 and 25, 49 and 50, 99 and
    // 100. The names are compared as $$ tokens, before any text replaces them.
    const std::pair<int32_t, const char*> cases[] = {
        {1, "$$Apprentice$$"}, {9, "$$Apprentice$$"}, {10, "$$Amateur$$"}, {24, "$$Amateur$$"},
        {25, "$$Expert$$"},    {49, "$$Expert$$"},    {50, "$$Master$$"},  {99, "$$Master$$"},
        {100, "$$Grandmaster$$"},
    };
    for (const auto& [level, rank] : cases)
    {
        player.setStat(CharacterStat::Level, level);
        EXPECT_EQ(player.getRankName(), rank) << level;
    }
}

TEST_F(PlayerClientQuestsTest, WorthRoundsUpPerItem)
{
    // The price factor is the item's own: a subclass answers it.
    class PricedItem : public ItemBase
    {
    public:
        float getPriceFactor() const override { return factor; }
        float factor = 1.0f;
    };
    auto stack = std::make_unique<PricedItem>();
    stack->cachedValue = 7;
    stack->maxStack = 10;
    stack->stackCount = 4;
    stack->factor = 1.25f;
    auto single = std::make_unique<PricedItem>();
    single->cachedValue = 3;
    single->factor = 1.5f;
    single->stackCount = 20; // not stackable: counted once
    player.inventory->setGroupSize(InventoryGroupIndex::Main, 8);
    player.inventory->placeItem(0, InventoryGroupIndex::Main, stack.release(), 0, true);
    player.inventory->placeItem(1, InventoryGroupIndex::Main, single.release(), 0, true);
    // The stack is priced as a whole before rounding: 7 x 4 x 1.25 = 35 exactly. Rounding each
    // unit first would turn 8.75 into 9 and give 36. The single item is 3 x 1.5 = 4.5, rounded up
    // to 5.
    EXPECT_EQ(player.getGroupWorth(InventoryGroupIndex::Main), 35 + 5);
    EXPECT_EQ(player.getTotalWorth(), 40);
    EXPECT_EQ(player.getGroupWorth(InventoryGroupIndex::Equipment), 0);
    // An index that names no group is worth 0, the same as an empty group.
    EXPECT_EQ(player.getGroupWorth(99), 0);
}

TEST_F(PlayerClientQuestsTest, QuestSlots)
{
    QuestDefinition definition;
    definition.autoGiveToPlayer = true;
    QuestBase& slot0 = *player.quests[0];
    slot0.questId = 4;
    slot0.definition = &definition;
    QuestBase& slot1 = *player.quests[1];
    slot1.questId = -1; // a definition without a quest index is an empty slot
    slot1.definition = &definition;
    EXPECT_TRUE(player.isQuestSlotActive(0));
    EXPECT_FALSE(player.isQuestSlotActive(1));
    EXPECT_FALSE(player.isQuestSlotActive(10));
    EXPECT_EQ(player.getQuestSlotKey(0), 4);
    EXPECT_EQ(player.getQuestSlotKey(1), -1);
    // Both slots hold a definition, but only slot 0 also has a quest index, so the count is 1.
    EXPECT_EQ(player.countActiveQuests(), 1);
    EXPECT_TRUE(player.hasUnreadQuest());
    // The slot texts are the game's texts of quest 4: the title leaves the quest unread, fetching
    // the description reads it; an empty slot has neither.
    definition.texts[QuestText::TitleText] = "SlotQuestTitle";
    definition.texts[QuestText::Text] = "SlotQuestText";
    // The game's table is indexed by the quest index, so five entries are needed before entry 4
    // can be filled.
    game.quests.resize(5);
    game.quests[4] = std::make_unique<QuestClient>();
    game.quests[4]->questId = 4;
    game.quests[4]->level = 1;
    game.quests[4]->definition = &definition;
    // The order of these checks matters: the title has to be read while the slot is still unseen,
    // because fetching the description marks it seen and nothing here resets that.
    EXPECT_EQ(player.getQuestSlotTitle(0), game.getQuestTitle(4, false));
    EXPECT_NE(player.getQuestSlotTitle(0), "");
    EXPECT_TRUE(player.hasUnreadQuest());
    EXPECT_EQ(player.getQuestSlotDescription(0), game.getQuestDescription(4));
    EXPECT_NE(game.getQuestDescription(4), "");
    EXPECT_TRUE(slot0.seen);
    EXPECT_FALSE(player.hasUnreadQuest());
    EXPECT_EQ(player.getQuestSlotTitle(1), "");
    EXPECT_EQ(player.getQuestSlotDescription(1), "");
    EXPECT_EQ(player.getQuestSlotDescription(10), "");
    EXPECT_FALSE(player.hasQuestToTurnIn());
    slot0.completed = true;
    EXPECT_TRUE(player.hasQuestToTurnIn());
    // Failure outweighs completion: with both flags set there is nothing to turn in.
    slot0.failed = true;
    EXPECT_FALSE(player.hasQuestToTurnIn());
}

TEST_F(PlayerClientQuestsTest, HelpTopicsAreOfferedOnceAlongTheirChain)
{
    // Three calls give two offers in total: once LowHealth has been offered the walk moves on to
    // its link LowMana, and with both offered the chain has nothing left.
    player.followHelpTopicChain("LowHealth", false);
    player.followHelpTopicChain("lowhealth", false); // any letter case finds it
    player.followHelpTopicChain("LowHealth", false);
    EXPECT_EQ(help.offered, (std::vector<std::string>{"LowHealth", "LowMana"}));
    EXPECT_TRUE(help.opened.empty());

    // A ring whose every member was offered ends at once.
    player.followHelpTopicChain("A", false);
    player.followHelpTopicChain("B", false);
    player.followHelpTopicChain("C", false);
    help.offered.clear();
    // Even a forced call offers nothing here. The ring has no empty link to stop at, so without a
    // check for having come round the walk would go on forever.
    player.followHelpTopicChain("A", true);
    EXPECT_TRUE(help.offered.empty());
    EXPECT_TRUE(help.opened.empty());

    // Forced: the topic's menu opens at once.
    player.helpTopicsRead.clear();
    // With the read topics forgotten, B counts as new again. Only B is offered, though its links
    // lead on to C and A, and the menu opened carries the fixed name helpTopic instead of the
    // topic's own.
    player.followHelpTopicChain("B", true);
    EXPECT_EQ(help.offered, (std::vector<std::string>{"B"}));
    EXPECT_EQ(help.opened, (std::vector<std::string>{"helpTopic"}));

    // Not in the demonstration game, nor before a game started.
    help.offered.clear();
    // Forgetting the read topics matters for the check below: otherwise LowHealth could stay
    // silent because it was offered earlier, and not because of the game's state.
    player.helpTopicsRead.clear();
    game.backgroundGame = true;
    player.followHelpTopicChain("LowHealth", false);
    game.backgroundGame = false;
    game.levelStarted = false;
    player.followHelpTopicChain("LowHealth", false);
    EXPECT_TRUE(help.offered.empty());
    game.firstStateSeen = true;
    // Neither name is in the topic list, so a search yields -1, which must never reach
    // offerHelpTopic as an index.
    player.followHelpTopicChain("Unknown", false);
    player.followHelpTopicChain("", false);
    EXPECT_TRUE(help.offered.empty());
}

TEST_F(PlayerClientQuestsTest, WaypointsTakeTheFirstFreeIcon)
{
    // The last argument ties a way point to a quest index; -1 means it belongs to none.
    for (int32_t i = 0; i < 4; ++i)
        player.addWaypoint({3, 10.0f * static_cast<float>(i), 0.0f}, "", -1);
    player.addWaypoint({3, 99.0f, 0.0f}, "", -1); // a fifth in the level: no room
    player.addWaypoint({4, 1.0f, 1.0f}, "Dock", -1);
    // Four places in level 3 plus the one in level 4; the refused fifth adds no entry.
    ASSERT_EQ(player.wayPoints.size(), 5u);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(player.getWaypointIcon(i), i);
    EXPECT_EQ(player.getWaypointName(4), "Dock");
    // Icons are handed out per level: level 3 already uses 0 to 3, yet the first way point of
    // level 4 starts at 0 again.
    EXPECT_EQ(player.getWaypointIcon(4), 0);

    // Removing frees the entry in place, marked by zone -1, so the way points after it keep their
    // indexes. The next one added takes entry 1 again and icon 1, the lowest not in use in level
    // 3.
    player.removeWaypoint(1);
    EXPECT_EQ(player.getWaypointPosition(1).zone, -1);
    player.addWaypoint({3, 55.0f, 0.0f}, "", -1);
    EXPECT_EQ(player.getWaypointIcon(1), 1);
    EXPECT_EQ(player.getWaypointPosition(1).x, 55.0f);
    // Out of range: a free place, no name, no icon.
    EXPECT_EQ(player.getWaypointPosition(9).zone, -1);
    EXPECT_EQ(player.getWaypointName(-1), "");
    EXPECT_EQ(player.getWaypointIcon(9), -1);
}

TEST_F(PlayerClientQuestsTest, QuestWaypointsGoWithTheirQuest)
{
    QuestDefinition definition;
    QuestBase& slot = *player.quests[0];
    slot.questId = 6;
    slot.definition = &definition;
    player.addWaypoint({2, 1.0f, 1.0f}, "Target", 6);
    player.addWaypoint({2, 2.0f, 2.0f}, "", -1);
    // The quest is active but not completed yet, so this first call must leave its way point
    // alone.
    player.removeFinishedQuestWaypoints();
    EXPECT_EQ(player.getWaypointPosition(0).zone, 2);
    slot.completed = true;
    player.removeFinishedQuestWaypoints();
    EXPECT_EQ(player.getWaypointPosition(0).zone, -1);
    // The second way point lies in the same level but has no quest, so it survives: the quest
    // index decides, not the place.
    EXPECT_EQ(player.getWaypointPosition(1).zone, 2);
}

TEST_F(PlayerClientQuestsTest, LevelInfoText)
{
    player.boundLevel = 5;
    player.addWaypoint({5, 1.0f, 1.0f}, "", -1);
    // Two way points in the level still produce a single way point mention in the text.
    player.addWaypoint({5, 2.0f, 1.0f}, "", -1);
    player.wayPoints[0].colorSlot = 1; // the first way point of the level decides the colour
    // Slot 1 looks up colour 5, written with three digits as ^c005; ^c145 follows the way point
    // text.
    EXPECT_EQ(player.getLevelInfoText(5), "$$BoundToJumpGateInLevel$$^c005$$WayPointInLevel$$^c145");
    // Slot 17 lies past the four colours. The fallback is the number 0 itself, not the first list
    // entry, which would have given ^c008.
    player.wayPoints[0].colorSlot = 17; // an icon from a file beyond the colours: colour 0
    EXPECT_EQ(player.getLevelInfoText(5), "$$BoundToJumpGateInLevel$$^c000$$WayPointInLevel$$^c145");
    // Level 6 is neither the bound level nor holds a way point, so the text is empty.
    EXPECT_EQ(player.getLevelInfoText(6), "");
}
}
