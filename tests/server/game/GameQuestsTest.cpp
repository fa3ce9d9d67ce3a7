// The Game's quest list: stable ids with emptied entries reused, creation with its tries, events
// and solved-quest replacements, the level range of new quests, the players' linked copies, and
// the queries the spawn system asks.
#include "definitions/MonsterType.h"
#include "definitions/SettingsEnumerations.h"
#include "server/quests/Quest.h"
#include "tests/server/game/RulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace
{
using testing_support::RulesFixture;

// A player whose progress flags the test sets.
class FlaggedPlayer : public Player
{
public:
    // Holds at most one flag at a time. The starting value of -1 leaves bit 7, the one the quests
    // below name, unheld until a test sets it.
    bool hasFlag(int32_t flag) const override { return flag == setFlag; }
    int32_t setFlag = -1;
};

// Quests of one kind may run side by side here: the tests make several of each.
const char* const questEntries =
    "QuestHunt\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tActiveQuest 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestFlare\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tEventOnly 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestNotice\n{\n\tType Quest\n\tQuestType ScoutLocation\n\tAutoGiveToPlayer 1\n\tDuplicatesAllowed 1\n}\n"
    "QuestOnce\n{\n\tType Quest\n\tQuestType Traps\n\tSkipIfSolved 1\n\tDuplicatesAllowed 1\n"
    "\tQuestSolvedBitExact 7\n\tNextQuest QuestHunt\n}\n"
    "QuestLoopA\n{\n\tType Quest\n\tQuestType Traps\n\tSkipIfSolved 1\n\tDuplicatesAllowed 1\n"
    "\tQuestSolvedBitExact 7\n\tNextQuest QuestLoopB\n}\n"
    "QuestLoopB\n{\n\tType Quest\n\tQuestType Traps\n\tSkipIfSolved 1\n\tDuplicatesAllowed 1\n"
    "\tQuestSolvedBitExact 7\n\tNextQuest QuestLoopA\n}\n";

// Shared ground for the quest tests. A test loads its rules through loadQuests first, then names
// the entries it wants made, so each test chooses its own CreateQuestTries.
class GameQuestsTest : public RulesFixture
{
protected:
    // Done in the constructor so that the enumerations are filled before a test body loads its
    // quest entries.
    GameQuestsTest() { fillSettingsEnumerations(); }

    // The keys are raw lines in the database's text form, each with its leading tab and closing
    // newline. Calling it again within a test puts new rules in force, as the adventure mode test
    // does.
    void loadQuests(const std::string& keys)
    {
        loadRules(keys, questEntries);
        // Has to follow loadRules, since the registry is built from the entries loaded there.
        settings.buildQuestDefinitionRegistry();
    }
    // The name comes from the level alone, so two players of level 5 are both called P5; x is what
    // sets them apart on the map.
    Player* playerAtLevel(int32_t level, float x)
    {
        Player* player = connectPlayer("P" + std::to_string(level), 0, x, 1.0f);
        player->setStat(CharacterStat::Level, level);
        return player;
    }
};

TEST_F(GameQuestsTest, IdsStayStableAndTheFirstEmptiedEntryIsReused)
{
    loadQuests("\tCreateQuestTries 3\n");
    for (int32_t id = 0; id < 5; ++id)
    {
        Quest* quest = game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false);
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(quest->questId, id);
        EXPECT_EQ(game->getQuest(id), quest);
    }
    // Removal empties the entry and shifts nothing: the quest with id 4 keeps its id and the list
    // still counts 5 entries. The next quest fills the gap at 3, and only the one after it
    // lengthens the list, with id 5.
    game->removeQuest(3);
    EXPECT_EQ(game->getQuest(3), nullptr);
    EXPECT_EQ(game->getQuestListSize(), 5);
    EXPECT_EQ(game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false)->questId, 3);
    EXPECT_EQ(game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false)->questId, 5);
    EXPECT_EQ(game->countActiveQuests(), 6);

    game->removeQuest(3);
    game->removeQuest(3); // an emptied entry: nothing
    game->removeQuest(-1);
    game->removeQuest(99);
    EXPECT_EQ(game->getQuest(-1), nullptr);
    EXPECT_EQ(game->getQuest(99), nullptr);
    // Of the six quests only id 3 has gone. The repeated removal and the two ids outside the list
    // leave the count alone.
    EXPECT_EQ(game->countActiveQuests(), 5);
}

TEST_F(GameQuestsTest, WithoutTriesOrInAdventureModeNothingIsCreated)
{
    loadQuests("\tCreateQuestTries 0\n");
    bool eventRan = false;
    EXPECT_EQ(game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false), nullptr);
    EXPECT_EQ(game->tryCreateQuest(entry("QuestHunt"), nullptr, nullptr, false, eventRan), nullptr);
    EXPECT_EQ(game->getQuestListSize(), 0);

    // Tries are allowed again here, so that the null results below come from adventure mode and
    // not from a count of zero.
    loadQuests("\tCreateQuestTries 2\n");
    AdventureParams adventure;
    adventure.adventureMode = true;
    game->startAdventure(adventure);
    EXPECT_EQ(game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false), nullptr);
    EXPECT_EQ(game->createQuestFromDefinition(entry("QuestHunt"), nullptr, nullptr, 0, false, eventRan), nullptr);
    EXPECT_EQ(game->getQuestListSize(), 0);
}

// An event gives back null just as a failed creation does; eventRan is what tells the two apart.
TEST_F(GameQuestsTest, AnEventRunsOnceAndLeavesNoQuest)
{
    loadQuests("\tCreateQuestTries 3\n");
    bool eventRan = false;
    EXPECT_EQ(game->createQuestFromDefinition(entry("QuestFlare"), nullptr, nullptr, 0, false, eventRan), nullptr);
    EXPECT_TRUE(eventRan);
    // Cleared so that the second call has to set it by itself.
    eventRan = false;
    EXPECT_EQ(game->tryCreateQuest(entry("QuestFlare"), nullptr, nullptr, false, eventRan), nullptr);
    EXPECT_TRUE(eventRan);
    // createRandomQuest has no eventRan to report through, so the random stream is the witness.
    // Three tries are allowed, and a second one would draw past the two values replayed below.
    const uint32_t before = random.getState(0);
    EXPECT_EQ(game->createRandomQuest(entry("QuestFlare"), nullptr, -1, false, false), nullptr);
    RandomSystem replay;
    replay.setState(0, before);
    replay.nextFloat(0); // the level
    replay.nextState(0); // the seed of the one try
    EXPECT_EQ(random.getState(0), replay.getState(0)) << "no second try";
    EXPECT_EQ(game->getQuestListSize(), 0);
}

// Random quest levels by the players' levels: low = lowest - EasyQuestLevelDiff, high = highest
// plus HardQuestLevelDiff from MinLevelForHardQuests on, both inside the world's 1..50; a range
// of one level widens by one.
TEST_F(GameQuestsTest, QuestLevelsFollowThePlayers)
{
    struct Case
    {
        std::vector<int32_t> levels;
        const char* keys;
        int32_t low;
        int32_t high;
    };
    // In the first case 10 - 3 = 7 and 20 + 2 = 22. The highest level decides about hard quests:
    // 20 reaches 15 although 10 does not, while 12 falls short and stays the upper end. A lone
    // level 1 can only widen upwards to 2, a lone 50 only downwards to 49. In the last case 2 - 5
    // and 49 + 5 are cut to 1 and 50.
    const Case cases[] = {
        {{10, 20}, "\tEasyQuestLevelDiff 3\n\tHardQuestLevelDiff 2\n\tMinLevelForHardQuests 15\n", 7, 22},
        {{10, 12}, "\tEasyQuestLevelDiff 3\n\tHardQuestLevelDiff 2\n\tMinLevelForHardQuests 15\n", 7, 12},
        {{1}, "", 1, 2},
        {{50}, "", 49, 50},
        {{2, 49}, "\tEasyQuestLevelDiff 5\n\tHardQuestLevelDiff 5\n", 1, 50},
    };
    settings.questLevelIsBasedOnPlayersLevel = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.low);
        // Clears away the players of the case before, whose levels would count too: the 20 of the
        // first case would lift the second one's upper end above 12.
        game->reset();
        Database fresh;
        ASSERT_TRUE(fresh.loadSubDatabaseText("rules.gdb", std::string("GameSystem\n{\n\tType Info\n") + c.keys + "}\n",
                                              9, DatabaseEntryType::None, -1));
        // Points the global at the case's own rules just for loadSettings. It must be set back
        // before the iteration ends, because fresh is destroyed there.
        g_database = &fresh;
        game->loadSettings();
        g_database = &database;
        float x = 1.0f;
        for (int32_t level : c.levels)
            playerAtLevel(level, x++);
        int32_t lowest = INT_MAX;
        int32_t highest = INT_MIN;
        // Both ends must really be drawn, not merely respected, as the smallest and largest
        // results are compared exactly. The widest case spans 50 levels, so far fewer draws could
        // miss an end by chance.
        for (int i = 0; i < 400; ++i)
        {
            const int32_t level = game->pickQuestLevel(-1, false);
            lowest = std::min(lowest, level);
            highest = std::max(highest, level);
        }
        EXPECT_EQ(lowest, c.low);
        EXPECT_EQ(highest, c.high);
        EXPECT_EQ(game->pickQuestLevel(80, false), c.high) << "a given level is held in the range";
    }
    EXPECT_EQ(game->pickQuestLevel(-5, true), 1) << "raised to the world's lowest";
    EXPECT_EQ(game->pickQuestLevel(30, true), 30);
}

// Copies: a quest given to every player, completed for all, closed with the master's reason; a
// held quest is not removed.
TEST_F(GameQuestsTest, PlayersHoldLinkedCopiesThatFollowTheMaster)
{
    loadQuests("\tCreateQuestTries 1\n");
    Player* ann = playerAtLevel(5, 1.0f);
    Player* bob = playerAtLevel(5, 2.0f);
    // Takes id 0, so that the notice's id differs from the slot number 0 it gets in each player's
    // list. It also serves as a quest that is not handed out by itself.
    Quest* filler = game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false);
    ASSERT_NE(filler, nullptr);
    Quest* notice = game->createRandomQuest(entry("QuestNotice"), nullptr, -1, false, false);
    ASSERT_NE(notice, nullptr);
    const int32_t id = notice->questId;
    ASSERT_EQ(ann->findQuestSlot(id), 0);
    ASSERT_EQ(bob->findQuestSlot(id), 0);
    EXPECT_EQ(ann->findQuestSlot(filler->questId), -1);
    EXPECT_EQ(ann->questSlots[0]->level, notice->level);
    EXPECT_EQ(ann->questSlots[0]->seed, notice->seed);
    EXPECT_TRUE(game->isQuestHeld(id));
    EXPECT_FALSE(game->isQuestHeld(filler->questId));

    // Only Ann's copy gets this target. Completion is judged against the copy's own count:
    // progress 1 of 2 leaves it open, 2 of 2 completes it.
    ann->questSlots[0]->requiredCount = 2;
    notice->progress = 1;
    // Progress is written to the master alone; this call is what carries it to the copies.
    game->syncPlayerQuestProgress(id);
    EXPECT_EQ(ann->questSlots[0]->progress, 1);
    EXPECT_FALSE(ann->questSlots[0]->completed);
    notice->progress = 2;
    game->syncPlayerQuestProgress(id);
    EXPECT_TRUE(ann->questSlots[0]->completed) << "the master's count reaches the copy's target";
    EXPECT_TRUE(game->isQuestCompletedByAnyPlayer(id));

    notice->fail(true, 0);
    // Set after fail, so that the call cannot overwrite it. Finding 7 in Bob's copy then proves
    // that the reason came from the master.
    notice->failReason = 7;
    game->closeQuestForPlayers(id);
    // One closed quest counts once, although two players hold copies of it.
    EXPECT_EQ(game->closedQuestCounts[1], 1);
    EXPECT_TRUE(bob->questSlots[0]->failed);
    EXPECT_TRUE(bob->questSlots[0]->obsolete);
    EXPECT_EQ(bob->questSlots[0]->failReason, 7);
    // A failed and obsolete copy still fills its slot and so still holds the quest. The master can
    // go only after both slots are cleared.
    EXPECT_FALSE(game->removeQuestIfUnheld(id));
    EXPECT_NE(game->getQuest(id), nullptr);

    ann->questSlots[0]->clear();
    bob->questSlots[0]->clear();
    EXPECT_TRUE(game->removeQuestIfUnheld(id));
    EXPECT_EQ(game->getQuest(id), nullptr);
}

// A quest the first player has solved before (its exact bit) gives way to its NextQuest.
TEST_F(GameQuestsTest, ASolvedQuestIsReplacedByItsNextQuest)
{
    loadQuests("\tCreateQuestTries 1\n");
    auto* player = spawn<FlaggedPlayer>(0, 1.0f, 1.0f);
    Quest* first = game->createRandomQuest(entry("QuestOnce"), nullptr, -1, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->questType, QuestType::Traps) << "bit 7 not held yet";

    // From here on the solved bit of QuestOnce and of both loop quests is held, as all three name
    // bit 7.
    player->setFlag = 7;
    Quest* next = game->createRandomQuest(entry("QuestOnce"), nullptr, -1, false, false);
    ASSERT_NE(next, nullptr);
    // QuestOnce is of type Traps and QuestHunt of type ScoutLocation, so the type shows which
    // definition was used.
    EXPECT_EQ(next->questType, QuestType::ScoutLocation);
    // One entry for each of the two calls; the quest that was replaced leaves none behind.
    EXPECT_EQ(game->getQuestListSize(), 2);

    // Two solved quests that name each other as the next: the replacements stop instead of
    // going round for ever.
    EXPECT_EQ(game->createRandomQuest(entry("QuestLoopA"), nullptr, -1, false, false), nullptr);
    EXPECT_EQ(game->getQuestListSize(), 2);
}

TEST_F(GameQuestsTest, UniqueMonstersAndRarityMultipliersFollowTheQuests)
{
    loadQuests("\tCreateQuestTries 1\n");
    MonsterType unique;
    unique.rarity = MonsterRarity::Unique;
    // As rare as the first but tied to no quest, which shows that the very monster type is
    // compared and not just its rarity.
    MonsterType other;
    other.rarity = MonsterRarity::Unique;
    MonsterType rare;
    rare.rarity = MonsterRarity::Rare;
    // No monster at all is reported as being in a quest, even with an empty quest list.
    EXPECT_TRUE(game->isUniqueMonsterInQuest(nullptr));
    EXPECT_EQ(game->getQuestMonsterRarityMult(2, &unique), 1.0f);

    Quest* hunt = game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false);
    ASSERT_NE(hunt, nullptr);
    hunt->questType = QuestType::Boss; // a Boss quest ties its own monster
    hunt->monsterType = &unique;
    // The rare monster is made a target of the quest so that its rarity alone can be the reason
    // for the false answer below.
    hunt->targets.push_back({0, 1, &rare, 0});
    EXPECT_TRUE(game->isUniqueMonsterInQuest(&unique));
    EXPECT_FALSE(game->isUniqueMonsterInQuest(&other));
    EXPECT_FALSE(game->isUniqueMonsterInQuest(&rare)) << "only Unique and Legend monsters count";

    // The quest sees its definition as const, so the cast is needed to change it. This writes to
    // the definition itself, and any other quest pointing at it would get 2.5 too.
    const_cast<QuestDefinition*>(hunt->definition)->monsterRarityMultiplier = 2.5f;
    // Ties the quest to level 2: the multiplier applies there, while level 3 falls back to the
    // neutral 1.
    hunt->firstTargetLevel = 2;
    EXPECT_FLOAT_EQ(game->getQuestMonsterRarityMult(2, &unique), 2.5f);
    EXPECT_EQ(game->getQuestMonsterRarityMult(3, &unique), 1.0f);
    EXPECT_TRUE(game->isLevelInQuest(2));
    EXPECT_FALSE(game->isLevelInQuest(3));
}

// Extra random-quest choices come and go with their weight; a different weight removes nothing.
TEST_F(GameQuestsTest, ExtraRandomChoicesAreAddedAndRemovedByEntryAndWeight)
{
    loadQuests("");
    game->addRandomQuestChance("QuestHunt", 2.0f);
    // A weight of zero and a name without an entry are both ignored, so neither reaches the list
    // or the total.
    game->addRandomQuestChance("QuestHunt", 0.0f);
    game->addRandomQuestChance("NoSuchQuest", 1.0f);
    // Events have a total of their own; the 1.5 does not add to the quests' 2.
    game->addRandomEventChance("QuestFlare", 1.5f);
    EXPECT_EQ(game->extraQuestEntries, (std::vector<DatabaseEntry*>{entry("QuestHunt")}));
    EXPECT_FLOAT_EQ(game->extraQuestTotal, 2.0f);
    EXPECT_FLOAT_EQ(game->extraEventTotal, 1.5f);
    // Removal needs the entry and its weight to match. A weight of 3 finds nothing to take out,
    // while 2 removes the choice and brings the total back to 0.
    game->removeRandomQuestChance("QuestHunt", 3.0f);
    EXPECT_EQ(game->extraQuestEntries.size(), 1u);
    game->removeRandomQuestChance("QuestHunt", 2.0f);
    EXPECT_TRUE(game->extraQuestEntries.empty());
    EXPECT_FLOAT_EQ(game->extraQuestTotal, 0.0f);
}
}
