// The quest upkeep: chances that fall as open quests pile up, what waits for the players to leave
// the town, the timers, a new world's first quests (a ruined town, bounds by level and covenants,
// forced quests, each covenant's own quest), replacement NPCs, and the small questions quests and
// spawning ask (night, the town position, due quests, cleared levels, blocked spots).
#include "core/PlatformSystem.h"
#include "core/UserVarSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/quests/Quest.h"
#include "tests/server/game/TownFixture.h"
#include "tests/support/QuietPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::GameFixture;
using testing_support::TestEntity;
using testing_support::TownFixture;
using testing_support::TownNpc;
namespace TownSlot = testing_support::TownSlot;

// Runs the quest upkeep on the town's world with a quiet platform in the global. Tests load the
// rules text and place players and townspeople first, then drive the Game through runSeconds() or
// direct calls and read the quest list.
class GameQuestUpkeepTest : public TownFixture
{
protected:
    // The old pointer is saved before platform takes its place and put back before platform is
    // destroyed. The base class's constructor and destructor both run outside this span, with the
    // old platform.
    GameQuestUpkeepTest() : savedPlatform(g_platform) { g_platform = &platform; }
    ~GameQuestUpkeepTest() override { g_platform = savedPlatform; }

    // Frames of one second: the timers count down, then the upkeep runs.
    void runSeconds(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
        {
            // updateQuests() does not count the timers down itself, so they are stepped here
            // first; the upkeep then sees the ones that have just run out.
            for (RandomTimer& timer : game->timers)
                timer.update(1.0f);
            game->updateQuests(1.0f);
        }
    }
    int32_t countQuests() const
    {
        int32_t count = 0;
        for (int32_t id = 0; id < game->getQuestListSize(); ++id)
            count += game->getQuest(id) ? 1 : 0;
        return count;
    }
    std::vector<std::string> questNames() const
    {
        std::vector<std::string> names;
        for (int32_t id = 0; id < game->getQuestListSize(); ++id)
            if (const Quest* quest = game->getQuest(id))
                names.push_back(quest->getDefinitionEntry()->name());
        return names;
    }
    // The first world: running, waiting for its first quests.
    void newWorld()
    {
        game->worldRunning = true;
        game->initialQuestsPending = true;
    }

    PlatformSystem* savedPlatform;
    testing_support::QuietPlatform platform;
};

TEST_F(GameQuestUpkeepTest, TheChanceIsThatOfTheFirstThresholdAboveTheCount)
{
    // A count has to be below a threshold to match it: 2 is below 3 and gives 0.5, 3 is not and
    // falls to the next with 0.2, and from 6 on nothing matches, which gives 0.
    const std::vector<int32_t> thresholds = {3, 6};
    const std::vector<float> chances = {0.5f, 0.2f};
    const std::pair<int32_t, float> cases[] = {{0, 0.5f}, {2, 0.5f}, {3, 0.2f}, {4, 0.2f}, {5, 0.2f}, {6, 0.0f}, {9, 0.0f}};
    for (const auto& [count, chance] : cases)
        EXPECT_EQ(Game::chanceForQuestCount(count, thresholds, chances), chance) << count;
    // 4 matches the second threshold, 6, but the list has no second chance, so the answer is 0
    // instead of a read past its end.
    EXPECT_EQ(Game::chanceForQuestCount(4, thresholds, {0.5f}), 0.0f) << "a threshold without a chance";
    EXPECT_EQ(Game::chanceForQuestCount(0, {}, {}), 0.0f);
}

TEST_F(GameQuestUpkeepTest, SixOpenQuestsStopRandomQuestsHoweverLongTheTimerRuns)
{
    loadTown("\tQuestThreshold 3\n\tQuestChance 0.5\n\tQuestThreshold 6\n\tQuestChance 0.2\n"
             "\tNewQuestMinTime 1\n\tNewQuestMaxTime 1\n");
    rules.npcPositions.clear(); // a town that asks for no replacements
    connectPlayer("Ann", 2, 1.0f, 1.0f);
    game->randomQuestsBegun = true;
    for (int i = 0; i < 2; ++i)
        game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false);
    // Stops at the first new quest. At 0.5 a try, a hundred misses in a row are practically
    // impossible, so the limit only ends a run in which no quest can come.
    for (int i = 0; i < 100 && game->countActiveQuests() == 2; ++i)
        runSeconds(1);
    EXPECT_GT(game->countActiveQuests(), 2) << "two open quests: a chance of 0.5";

    while (game->countActiveQuests() < 6)
        game->createRandomQuest(entry("QuestHunt"), nullptr, -1, false, false);
    runSeconds(300);
    EXPECT_EQ(game->countActiveQuests(), 6);
}

TEST_F(GameQuestUpkeepTest, OnlyLeadershipQuestsComeBeforeAPlayerLeavesTheTown)
{
    // Chances of 1, short times and thresholds out of reach: quests would come at once if only the
    // odds decided. What holds them back is the player on level 0 with randomQuestsBegun still
    // unset.
    loadTown("\tQuestThreshold 100\n\tQuestChance 1\n\tNewQuestMinTime 1\n\tNewQuestMaxTime 1\n\tEventChance 1\n"
             "\tNewEventMinTime 1\n\tNewEventMaxTime 1\n\tLeadershipQuestThreshold 100\n\tLeadershipQuestChance 1\n"
             "\tNewLeadershipQuestMinTime 1\n\tNewLeadershipQuestMaxTime 1\n");
    rules.npcPositions.clear();
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    platform.setExpansionPresent(true);
    runSeconds(10);
    EXPECT_EQ(countQuests(), 0);
    // Leadership quests are counted by the town and not in the quest list. The first frame can
    // only start the timer, so ten seconds give fewer than ten quests; the bound of 8 allows for
    // that.
    EXPECT_GE(town->leadershipQuests, 8);

    game->randomQuestsBegun = true;
    runSeconds(3);
    EXPECT_GT(countQuests(), 0);
}

TEST_F(GameQuestUpkeepTest, ATimerOfSixtyToSixtyRestartsAtExactlySixty)
{
    loadTown("\tNewQuestMinTime 60\n\tNewQuestMaxTime 60\n\tDeleteOldQuestsTime 45\n");
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    // This call starts the timers, and the time passed to it is not taken off: remaining is still
    // the full 60.
    game->updateQuests(0.1f);
    const RandomTimer& quests = game->timers[GameTimer::NewQuest];
    EXPECT_TRUE(quests.active);
    EXPECT_EQ(quests.duration, 60.0f);
    EXPECT_EQ(quests.remaining, 60.0f);
    EXPECT_EQ(game->timers[GameTimer::DeleteOldQuests].remaining, 45.0f);
    runSeconds(59);
    // 59 steps of 1 leave 60 - 59 = 1. An upkeep that restarted running timers would show 60 here.
    EXPECT_EQ(quests.remaining, 1.0f) << "a running timer is left alone";
}

TEST_F(GameQuestUpkeepTest, ANewWorldWithTwoLivingNpcsStartsWithItsTownDestroyedAndNothingElse)
{
    loadTown("\tMinInitialQuests 2\n\tMaxInitialQuests 2\n\tBeginningQuest QuestHunt\n");
    rules.randomStartingQuests = true;
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    townNpc(TownSlot::Warmaster, "NpcWarmaster");
    townNpc(TownSlot::Steward, "NpcSteward");
    newWorld();
    // The first upkeep with initialQuestsPending set makes the world's first quests and clears the
    // flag. With two living townspeople the ruined town takes the place of both the random and the
    // beginning quests.
    game->updateQuests(0.1f);
    EXPECT_EQ(questNames(), (std::vector<std::string>{"BaseQuestTownDestroyed"}));
    EXPECT_FALSE(game->initialQuestsPending);
    EXPECT_EQ(town->startAnnouncements, 1);

    // The second world has a third living townsperson, so the limit for a ruined town lies between
    // two and three.
    game->reset();
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    for (int32_t slot : {TownSlot::Warmaster, TownSlot::Steward, TownSlot::Trader})
        townNpc(slot, slot == TownSlot::Trader ? "NpcTrader" : slot == TownSlot::Steward ? "NpcSteward" : "NpcWarmaster");
    newWorld();
    game->updateQuests(0.1f);
    const std::vector<std::string> names = questNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "BaseQuestTownDestroyed"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "QuestHunt"), 3) << "two random starting quests, one beginning";
}

// "InitialQuestsMaxLevel" 5, 10 with "MinInitialQuests" 1, 3 gives 1 up to level 5 and 3 up to 10;
// beyond, and for "MaxInitialQuests" whose list has another length, the first value stands.
TEST_F(GameQuestUpkeepTest, InitialQuestBoundsFollowTheLevelLists)
{
    loadTown("\tInitialQuestsMaxLevel 5\n\tInitialQuestsMaxLevel 10\n\tMinInitialQuests 1\n\tMinInitialQuests 3\n"
             "\tMaxInitialQuests 4\n");
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {{3, 1, 4}, {5, 1, 4}, {7, 3, 4}, {12, 1, 4}};
    for (const auto& [level, minimum, maximum] : cases)
    {
        EXPECT_EQ(game->getMinInitialQuests(level), minimum) << level;
        EXPECT_EQ(game->getMaxInitialQuests(level), maximum) << level;
    }
}

TEST_F(GameQuestUpkeepTest, InitialQuestBoundsPerCovenantCountTheOthers)
{
    loadTown("\tMinInitialQuests 2\n\tMaxInitialQuests 3\n\tInitialQuestsPerCovenant 1\n");
    for (int i = 0; i < 6; ++i)
        game->addCovenant(new ActorCovenant());
    game->getCovenant(5)->eliminated = true;
    EXPECT_EQ(game->getMinInitialQuests(1), 8) << "five surviving covenants: four times";
    EXPECT_EQ(game->getMaxInitialQuests(1), 12);
}

TEST_F(GameQuestUpkeepTest, AForcedQuestNeedsAUserVariableThatIsNotZero)
{
    UserVarSystem vars;
    UserVarSystem* savedVars = g_userVarSystem;
    g_userVarSystem = &vars;
    loadTown();
    // Only one of the four gets through. The second is 0, the third names no entry, and the last
    // lacks the underscore after "Quest", so it does not ask for QuestGather.
    vars.setInt("Quest_QuestHunt", 1);
    vars.setInt("quest_QuestRenegade", 0);
    vars.setInt("Quest_NoSuchQuest", 1);
    vars.setInt("QuestGather", 1);
    game->createForcedQuests();
    EXPECT_EQ(questNames(), (std::vector<std::string>{"QuestHunt"}));
    vars.setInt("WorldModifier_ModNoTownsfolk", 2);
    game->applyForcedWorldModifiers();
    EXPECT_TRUE(game->isWorldModifierTarget(NpcType::Normal));
    game->reset();
    g_userVarSystem = savedVars;
}

// The stand-in quests belong to no covenant: the covenant can give no quest of its own, and the
// hundred tries end with every other covenant's quest gone again.
TEST_F(GameQuestUpkeepTest, ACovenantThatCanGiveNoQuestDoesNotStallTheFirstQuests)
{
    settings.eachCovenantStartsWithAQuest = true;
    loadTown("\tMinInitialQuests 0\n\tMaxInitialQuests 0\n");
    rules.randomStartingQuests = true;
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    // Three living townspeople keep the ruined town away, and both bounds are 0, so the only quest
    // left to try is the covenant's own.
    for (int32_t slot : {TownSlot::Warmaster, TownSlot::Steward, TownSlot::Trader})
        townNpc(slot, slot == TownSlot::Trader ? "NpcTrader" : slot == TownSlot::Steward ? "NpcSteward" : "NpcWarmaster");
    game->addCovenant(new ActorCovenant());
    newWorld();
    // The quest count ends at 0 whether the covenant's quest is tried or never asked for. The
    // random numbers used up on the way tell the two apart.
    const uint32_t before = random.getState(0);
    game->createInitialQuests();
    EXPECT_FALSE(game->initialQuestsPending);
    EXPECT_EQ(countQuests(), 0);
    EXPECT_NE(random.getState(0), before) << "the covenant's quest was tried";
}

// The Game's own steps for a quest that is dropped, reached through member pointers taken inside
// a class derived from the Game.
struct DroppedQuestSteps : Game
{
    static std::vector<const Entity*> snapshot(const Game& game)
    {
        // C++ lets a derived class take a pointer to a protected member only by naming itself, so
        // &Game::entityTableSnapshot would not compile here. The pointer still has the type of a
        // Game member and can be applied to a plain Game, so no DroppedQuestSteps object is
        // needed.
        return (game.*(&DroppedQuestSteps::entityTableSnapshot))();
    }
    static void removePlacements(Game& game, const Quest& quest, const std::vector<const Entity*>& before)
    {
        (game.*(&DroppedQuestSteps::removeQuestPlacements))(quest, before);
    }
};

// A quest that goes before any player saw it (a failed set-up, or one of the other covenants'
// quests that the first quests make and drop again) takes what it placed with it: the creature it
// marked as its own and the chest it refers to. What stood before (the townsperson it was about, a
// creature another quest marked) and what merely came meanwhile stays.
TEST_F(GameQuestUpkeepTest, ADroppedQuestTakesTheCreaturesItPlacedWithIt)
{
    loadTown();
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    auto* earlier = spawn<Actor>(1, 40.0f, 40.0f);
    earlier->specialMonster = true;
    // The snapshot divides the test: the warmaster and earlier are in it, while castaway, chest
    // and passerby come after it. Moving this line changes who may be removed.
    const std::vector<const Entity*> before = DroppedQuestSteps::snapshot(*game);

    auto* castaway = spawn<Actor>(1, 30.0f, 30.0f);
    castaway->specialMonster = true;
    auto* chest = spawn<Entity>(1, 31.0f, 30.0f);
    auto* passerby = spawn<Actor>(1, 32.0f, 30.0f);
    const int32_t castawayNumber = castaway->entityNumber;
    const int32_t chestNumber = chest->entityNumber;
    Quest quest;
    // The quest refers to the warmaster just as it does to the castaway; he stays because he is in
    // the snapshot. The passerby is newer than the snapshot but neither marked nor referred to.
    quest.primaryEntity.assign(warmaster);
    quest.secondaryEntity.assign(castaway);
    quest.questObject.assign(chest);
    DroppedQuestSteps::removePlacements(*game, quest, before);

    EXPECT_EQ(game->getEntity(castawayNumber), nullptr);
    EXPECT_EQ(game->getEntity(chestNumber), nullptr);
    EXPECT_EQ(quest.getSecondaryEntity(), nullptr);
    for (const Entity* stays : {static_cast<const Entity*>(warmaster), static_cast<const Entity*>(earlier),
                                static_cast<const Entity*>(passerby)})
        EXPECT_EQ(game->getEntity(stays->entityNumber), stays);
}

TEST_F(GameQuestUpkeepTest, ATownMissingItsWarmasterAsksForANewOne)
{
    loadTown();
    connectPlayer("Ann", 0, 1.0f, 1.0f);
    game->ensureTownNpcQuest(NpcType::Warmaster, "QuestNewNpcWarmasterWait");
    EXPECT_EQ(questNames(), (std::vector<std::string>{"QuestNewNpcWarmasterWait"})) << "an empty slot";
    // Frees id 0, and the next quest takes it again, so the later calls of removeQuest(0) hit the
    // quest just opened.
    game->removeQuest(0);
    TownNpc* warmaster = townNpc(TownSlot::Warmaster, "NpcWarmaster");
    game->ensureTownNpcQuest(NpcType::Warmaster, "QuestNewNpcWarmasterWait");
    EXPECT_EQ(countQuests(), 0) << "he lives";
    // Dead means health 0 with a maxHealth above 0. With both at 0 he counts as living; raising
    // maxHealth alone to 10 below makes the same NPC dead.
    warmaster->maxHealth = 0;
    warmaster->health = 0;
    game->ensureTownNpcQuest(NpcType::Warmaster, "QuestNewNpcWarmasterWait");
    EXPECT_EQ(countQuests(), 0) << "an NPC without health counts as living";
    warmaster->maxHealth = 10;
    game->ensureTownNpcQuest(NpcType::Warmaster, "QuestNewNpcWarmasterWait");
    EXPECT_EQ(countQuests(), 1) << "he died";
    game->removeQuest(0);
    game->ensureTownNpcQuest(NpcType::Apothecary, "QuestNewNpcWarmasterWait");
    EXPECT_EQ(countQuests(), 1) << "an Apothecary's slot without a house is not offered";
    // The same call opened a quest while there were house blocks; without them it opens none.
    rules.houseBlocks.clear();
    game->removeQuest(0);
    game->ensureTownNpcQuest(NpcType::Apothecary, "QuestNewNpcWarmasterWait");
    EXPECT_EQ(countQuests(), 0);
}

TEST_F(GameQuestUpkeepTest, NightTownPositionsAndDueQuests)
{
    // Both limits belong to the day: 6.0 and 20.0 are not night, only hours before the first or
    // after the second are.
    settings.sunriseStart = 6.0f;
    settings.sunsetEnd = 20.0f;
    loadTown();
    const std::pair<double, bool> hours[] = {{5.9, true}, {6.0, false}, {20.0, false}, {20.5, true}};
    for (const auto& [hour, night] : hours)
    {
        game->hours = hour;
        EXPECT_EQ(game->isNight(), night) << hour;
    }

    // The centre stands at (32, 32).
    game->considerTownPosition(at(1, 32.0f, 32.0f));
    EXPECT_EQ(game->nearestTownPosition.zone, -1) << "only the first level";
    // The distances from the centre are 22, 8 and 28: the second replaces the first, and the
    // third, though latest, does not replace the second.
    game->considerTownPosition(at(0, 10.0f, 32.0f));
    game->considerTownPosition(at(0, 40.0f, 32.0f));
    game->considerTownPosition(at(0, 60.0f, 32.0f));
    EXPECT_EQ(game->nearestTownPosition.x, 40.0f);

    connectPlayer("Ann", 0, 1.0f, 1.0f);
    Quest* gather = game->createRandomQuest(entry("QuestGather"), nullptr, -1, false, false);
    ASSERT_NE(gather, nullptr);
    // The quest was opened before the clock is set to 100, so a waiting time of 50 has passed and
    // one of 150 has not.
    game->clock.seconds = 100.0f;
    EXPECT_EQ(game->pickRandomDueQuest(50.0f), nullptr) << "its Warmaster is missing";
    townNpc(TownSlot::Warmaster, "NpcWarmaster");
    EXPECT_EQ(game->pickRandomDueQuest(50.0f), gather);
    EXPECT_EQ(game->pickRandomDueQuest(150.0f), nullptr) << "not due yet";
    game->updateQuests(0.1f);
    EXPECT_EQ(game->nearestTownPosition.zone, -1) << "forgotten at every upkeep";
}

TEST_F(GameQuestUpkeepTest, ALevelIsClearedWhenOnlyNpcsAndObjectsAreLeft)
{
    loadTown();
    TownNpc* npc = townNpc(TownSlot::Man, "NpcTownsman");
    npc->setPosition(at(1, 10.0f, 10.0f));
    spawn(1, 20.0f, 20.0f); // an object
    EXPECT_TRUE(game->isLevelCleared(1));
    EXPECT_FALSE(game->isLevelCleared(0)) << "never the town";
    EXPECT_FALSE(game->isLevelCleared(4));
    auto* monster = spawn<Actor>(1, 30.0f, 30.0f);
    monster->maxHealth = monster->health = 5;
    EXPECT_FALSE(game->isLevelCleared(1));
    // A dead Actor no longer counts, though it is still in the world.
    monster->health = 0;
    EXPECT_TRUE(game->isLevelCleared(1));
}

// The Game's small world: level 0 has a wall at x 30..32.
class BlockedSpotsTest : public GameFixture
{
};

TEST_F(BlockedSpotsTest, PlayersAndMovableEntitiesLeaveSpotsTheyCannotStandOn)
{
    settings.levelGridWidth = 32;
    // All four start at x 31, and the three on level 0 stand inside its wall. The pillar stays
    // because it is not movable, elsewhere because its level is not the one asked for.
    Player* player = connectPlayer("Ann", 0, 31.0f, 10.0f);
    TestEntity* crate = spawn(0, 31.0f, 20.0f);
    TestEntity* pillar = spawn(0, 31.0f, 40.0f);
    pillar->movable = false;
    TestEntity* elsewhere = spawn(1, 31.0f, 20.0f);
    game->moveEntitiesOffBlockedSpots(0);
    for (const Entity* moved : {static_cast<const Entity*>(player), static_cast<const Entity*>(crate)})
    {
        EXPECT_TRUE(moved->position.x < 30.0f || moved->position.x > 32.0f) << moved->position.x;
        EXPECT_EQ(moved->position.zone, 0);
    }
    EXPECT_EQ(pillar->position.x, 31.0f);
    EXPECT_EQ(elsewhere->position.x, 31.0f);
    game->moveEntitiesOffBlockedSpots(3); // a level without a map: nothing
}
}
