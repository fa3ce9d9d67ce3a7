// The bundled game on the server's tick: a player's use of an undiscovered planet scans it and
// discovers it; the town's NPCs, left to themselves for ten game minutes beside a player, take up
// the bundled pastimes, and a townsperson with an ordinary purse may pickpocket; none of it logs a
// warning or an error. Each bundled personality weighs pastimes of its own.
#include "core/DatabaseEntry.h"
#include "core/RandomSystem.h"
#include "definitions/Activity.h"
#include "definitions/GameSettings.h"
#include "definitions/Personality.h"
#include "server/behaviors/BehaviorActivity.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr float Step = 0.1f;

Actor* undiscoveredPlanet()
{
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (auto* planet = dynamic_cast<Actor*>(g_game->getEntity(number));
            planet && planet->isPlanet() && (planet->flags & EntityFlags::GalaxyObject))
            return planet;
    return nullptr;
}
}

// The program started and a new world made as the front end makes one (its town filled), from a
// fixed random state; every warning or error line the test met fails it.
class BundledActivityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(started = app.start());
        testing_support::startBundledAdventure(20261213u);
    }
    void TearDown() override
    {
        if (!started)
            return;
        g_game->reset();
        app.quit();
        for (const std::string& line : app.problemLines())
            ADD_FAILURE() << line;
    }

    testing_support::AppHarness app;
    bool started = false;
};

TEST_F(BundledActivityTest, APlanetIsScannedAndTheTownTakesUpItsPastimes)
{
    // A player at the start.
    auto* player = new Player();
    player->setPosition(g_game->getStartPosition());
    player->setDestination(player->position);
    player->maxHealth = player->health = 1000;
    ASSERT_GE(g_game->addEntity(player, 0, false), 0);
    EXPECT_NE(g_game->getTownNpcOfType(NpcType::Gambler), nullptr) << "the townsfolk's bets need a games keeper";

    // A click that uses the planet: the scan runs on the Game's delayed events.
    Actor* planet = undiscoveredPlanet();
    ASSERT_NE(planet, nullptr);
    player->setPosition(planet->position);
    player->setAction(PlayerAction::UseEntity, static_cast<uint32_t>(planet->entityNumber));
    for (int32_t step = 0; step < 600 && (planet->flags & EntityFlags::GalaxyObject); ++step)
        g_game->update(Step);
    EXPECT_EQ(planet->flags & EntityFlags::GalaxyObject, 0u) << "discovered within a minute";
    player->setAction(0, 0);

    // The town: the player stands among its people for ten game minutes.
    const Actor* first = nullptr;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount() && !first; ++slot)
        first = g_game->getTownNpc(slot);
    ASSERT_NE(first, nullptr);
    player->setPosition(first->position);
    std::map<std::string, int> started;
    std::map<const Actor*, const Activity*> running;
    for (int32_t step = 0; step < static_cast<int32_t>(600.0f / Step); ++step)
    {
        g_game->update(Step);
        for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        {
            const Actor* npc = g_game->getTownNpc(slot);
            const auto* pastime = npc ? dynamic_cast<const BehaviorActivity*>(npc->currentBehavior) : nullptr;
            const Activity* now = pastime && !pastime->finished ? pastime->activity : nullptr;
            if (now && running[npc] != now)
                ++started[now->getEntryName()];
            if (npc)
                running[npc] = now;
        }
    }
    int total = 0;
    for (const auto& [name, count] : started)
    {
        std::printf("%s %d\n", name.c_str(), count);
        total += count;
    }
    EXPECT_GT(total, 0) << "the town took up some pastime";
}

// The bundled pastimes fit the bundled town's purses: a townsperson whose purse is no fuller than a
// new one's may take up pickpocketing, and a pickpocket's attempts on a neighbour either take money
// (the evidence quest follows) or are the bundled theft crime.
TEST_F(BundledActivityTest, TheTownsOrdinaryPursesMayTurnToPickpocketing)
{
    const Activity* pickpocket = g_gameSettings->activities().findExact("ActivityPickpocket");
    ASSERT_NE(pickpocket, nullptr);
    ASSERT_TRUE(pickpocket->Steal);
    ASSERT_GE(g_gameSettings->crimes().findIndexByEntry(pickpocket->Crime), 0) << "a failed theft is a known crime";

    std::vector<Actor*> folk;
    int32_t mayTry = 0;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        if (Actor* npc = g_game->getTownNpc(slot); npc && npc->getNpcType() == NpcType::Normal)
        {
            folk.push_back(npc);
            const int32_t level = npc->getStat(CharacterStat::Level);
            const int32_t money = npc->getStat(CharacterStat::Money);
            // A new purse is 5 to 15 times the average money of the level: one at the middle qualifies.
            const auto usual = static_cast<int32_t>(10.0f * g_gameSettings->averageMoneyForLevel(level));
            EXPECT_TRUE(pickpocket->acceptsMoney(level, usual)) << "level " << level << " purse " << usual;
            mayTry += pickpocket->acceptsMoney(level, money) ? 1 : 0;
        }
    ASSERT_GE(folk.size(), 2u);
    EXPECT_GT(mayTry, 0) << "none of " << folk.size() << " townsfolk may pickpocket with the purse it has";

    // Twenty attempts of the first on the second from a fixed random state: some succeed, some fail.
    Actor* thief = folk[0];
    Actor* victim = folk[1];
    victim->setStat(CharacterStat::Money, 1000);
    BehaviorActivity behaviour;
    behaviour.owner = thief;
    behaviour.activity = pickpocket;
    behaviour.target = victim;
    g_randomSystem->setState(0, 7u);
    const auto evidence = [] {
        int32_t count = 0;
        for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
            if (const Quest* quest = g_game->getQuest(id);
                quest && quest->getDefinitionEntry() && quest->getDefinitionEntry()->name() == "QuestEvidenceTheft")
                ++count;
        return count;
    };
    int32_t stolen = 0;
    int32_t caught = 0;
    for (int32_t attempt = 0; attempt < 20; ++attempt)
    {
        const int32_t before = victim->getStat(CharacterStat::Money);
        behaviour.perform();
        if (victim->getStat(CharacterStat::Money) < before)
        {
            // The first theft leaves its evidence quest (one at a time is open).
            ++stolen;
            EXPECT_EQ(evidence(), 1) << "after theft " << stolen;
        }
        else
            ++caught;
    }
    EXPECT_GT(stolen, 0);
    EXPECT_GT(caught, 0);
    behaviour.owner = nullptr;
}

// A townsman and a townswoman of the bundled town who have come to like each other as two
// neighbourly visits between them build it: his courtship picks her, and its performance beside her
// weds them. Pirates raid the home system within its first game hour, so a town whose regard grew
// by three or more visits a pair courted nobody before its folk were gone.
TEST_F(BundledActivityTest, TwoTownsfolkFondOfEachOtherWed)
{
    const Activity* courtship = g_gameSettings->activities().findExact("ActivityCourtship");
    ASSERT_NE(courtship, nullptr);
    ASSERT_TRUE(courtship->Marriage);

    Actor* man = nullptr;
    Actor* woman = nullptr;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        if (Actor* npc = g_game->getTownNpc(slot); npc && npc->getNpcType() == NpcType::Normal && !npc->getSpouse())
        {
            Actor*& first = npc->isMale() ? man : woman;
            first = first ? first : npc;
        }
    ASSERT_NE(man, nullptr);
    ASSERT_NE(woman, nullptr) << "the bundled town has no unmarried townswoman";
    const Activity* visit = g_gameSettings->activities().findExact("ActivityVisit");
    ASSERT_NE(visit, nullptr);
    // Each visit raises the visitor's regard of its host and the host's of the visitor.
    const float his = g_gameSettings->defaultNpcReputation + 2.0f * visit->ReputationChange;
    const float hers = g_gameSettings->defaultNpcReputation + 2.0f * visit->ReputationChangeTarget;
    ASSERT_GE(his, g_gameSettings->minReputationForMarriage) << "two visits make him a suitor";
    ASSERT_GE(hers, g_gameSettings->minReputationForMarriage) << "two visits make her willing";
    man->findReputationRecord(woman, true)->value = his;
    woman->findReputationRecord(man, true)->value = hers;

    BehaviorActivity behaviour;
    behaviour.owner = man;
    behaviour.activity = courtship;
    EXPECT_EQ(behaviour.pickTarget(), woman) << "his courtship picks her";
    behaviour.target = woman;
    man->setPosition(woman->position); // where his walk ends
    behaviour.perform();
    behaviour.owner = nullptr;
    EXPECT_EQ(man->getSpouse(), woman);
    EXPECT_EQ(woman->getSpouse(), man);
}

// With the home system built around a joined player, the townsfolk walk to their pastimes and back
// to their posts, and take up the next: the ordinary ones start two or more each in ten game minutes
// (a pastime is thought of every half minute or so; one whose walk home never arrives thinks of none).
// A pastime without a walk is performed in the tick that starts it and, unless it goes on, ends
// there too: it shows as the townsperson's current behaviour, finished, until the next tick.
TEST_F(BundledActivityTest, TheTownsfolkComeBackFromAPastimeAndTakeUpTheNext)
{
    Player* player = testing_support::joinBundledPlayer();
    ASSERT_NE(player, nullptr);
    int ordinary = 0;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        if (const Actor* npc = g_game->getTownNpc(slot); npc && npc->getNpcType() == NpcType::Normal)
            ++ordinary;
    ASSERT_GT(ordinary, 0);

    constexpr float HalfSecond = 0.5f;
    int started = 0;
    std::map<const Actor*, const BehaviorBase*> before;
    for (int32_t step = 0; step < static_cast<int32_t>(600.0f / HalfSecond); ++step)
    {
        g_game->update(HalfSecond);
        testing_support::buildLevelsOnceRead();
        for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        {
            const Actor* npc = g_game->getTownNpc(slot);
            if (!npc || npc->getNpcType() != NpcType::Normal)
                continue;
            const BehaviorBase* now = npc->currentBehavior;
            const BehaviorBase* last = before[npc];
            const auto* pastime = dynamic_cast<const BehaviorActivity*>(now);
            started += pastime && pastime->activity && now != last ? 1 : 0;
            before[npc] = now;
        }
    }
    ASSERT_TRUE(g_world->isLevelLoaded(0)) << "the townsfolk walked on the built home system";
    EXPECT_GE(started, 2 * ordinary) << ordinary << " ordinary townsfolk";
}

// A suitor weds where it stands, by its own house (its partner is always within arrival reach in
// the bundled town), and its bride moves into a townsfolk's house of that block: the bundled
// townsfolk's houses stand two to a block, so at most one townsperson lives alone in its block, and
// one that stands a few units off its post, where its paths end, is still in its house's block.
TEST_F(BundledActivityTest, TheTownsfolksHousesStandTwoToABlock)
{
    std::vector<int32_t> houses;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        if (g_game->getTownNpcSlotType(slot) == NpcType::Normal)
            houses.push_back(slot);
    ASSERT_GE(houses.size(), 2u);
    int32_t alone = 0;
    for (const int32_t slot : houses)
    {
        const WorldPosition post = g_world->getNpcPosition(slot);
        const int32_t block = g_world->blockCellOfPosition(post);
        ASSERT_GE(block, 0) << "slot " << slot;
        for (const float dx : {-3.0f, 3.0f})
            for (const float dy : {-3.0f, 3.0f})
                EXPECT_EQ(g_world->blockCellOfPosition(WorldPosition{post.zone, post.x + dx, post.y + dy, true}), block)
                    << "slot " << slot << " stands at a block's edge";
        bool shared = false;
        for (const int32_t other : houses)
            shared = shared || (other != slot && g_world->blockCellOfPosition(g_world->getNpcPosition(other)) == block);
        alone += shared ? 0 : 1;
    }
    EXPECT_LE(alone, 1) << "of " << houses.size() << " townsfolk's houses";
}

// Each bundled personality weighs its own pastimes: a personality names one member of a family of
// pastimes and weighs that family alone, so the weights of the choice differ between pastimes and
// do not cancel out. Factors by hand: a multiplier x gives 1 + x, or 1 / (1 - x) below 0.
TEST(BundledPersonalityTest, EachPersonalityWeighsItsOwnPastimes)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);
    struct Case
    {
        const char* personality;
        const char* activity;
        float factor;
    };
    const Case cases[] = {
        {"PersonalityCheerful", "ActivityCourtship", 2.0f},  {"PersonalityCheerful", "ActivityVisit", 2.0f},
        {"PersonalityCheerful", "ActivityBrawl", 1.0f / 3.0f}, {"PersonalityCheerful", "ActivityGamble", 1.0f},
        {"PersonalityGrim", "ActivityBrawl", 2.0f},          {"PersonalityGrim", "ActivityGossip", 0.5f},
        {"PersonalityGreedy", "ActivityGamble", 2.5f},       {"PersonalityGreedy", "ActivityPickpocket", 2.0f},
        {"PersonalityGreedy", "ActivityOddJob", 1.0f},       {"PersonalityHonest", "ActivityOddJob", 2.0f},
        {"PersonalityHonest", "ActivityPickpocket", 0.25f},  {"PersonalityHonest", "ActivityDivorce", 1.0f},
    };
    for (const Case& c : cases)
    {
        const Personality* personality = g_gameSettings->findPersonality(c.personality);
        const Activity* activity = g_gameSettings->activities().findExact(c.activity);
        ASSERT_NE(personality, nullptr) << c.personality;
        ASSERT_NE(activity, nullptr) << c.activity;
        float chance = 1.0f;
        personality->applyActivityChanceMult(activity->getEntry(), chance);
        EXPECT_FLOAT_EQ(chance, c.factor) << c.personality << " " << c.activity;
    }
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
