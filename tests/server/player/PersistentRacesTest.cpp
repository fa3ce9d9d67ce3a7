// Race memory of the persistent world: extinction and emergence by unlock points, which races
// start, what a sector teaches them, the starting strength from win points, the covenant picks and
// the random effect on remembered relations.
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "tests/server/player/PersistentWorldFixture.h"
#include "world/World.h"

#include <memory>

using namespace persistent_testing;

namespace
{
// Gives each test a connected player, whose queued lines show what the persistent world announces,
// and covenants made by hand that stay out of the Game. The tests feed these covenants to the
// world and then read its race records, which are kept by covenant definition, so two covenants of
// one definition share a record.
class PersistentRacesTest : public PersistentWorldFixture
{
protected:
    // A failed assertion in here keeps the test body from running, so the tests use listener and
    // client without checking them.
    void SetUp() override
    {
        PersistentWorldFixture::SetUp();
        listener = testing_support::playerAtTheFirstPlanet(100);
        ASSERT_NE(listener, nullptr);
        // Announcements reach a player through its client. Once this one is added, the lines sent
        // to the listener gather in its command queue, where countLines looks for them.
        client = new ServerClient();
        client->player = listener;
        g_serverSystem->addClient(client);
        ASSERT_TRUE(g_world->isSeedRandom()) << "the bundled world draws its seed";
    }

    // A computer covenant of the named definition, outside the Game.
    ActorCovenant* covenant(const char* definitionName)
    {
        // A name without a definition still yields a covenant, one that has no definition; the
        // strength test relies on that. The tests that read getDefinition() need a known name.
        const int32_t index = g_gameSettings->findCovenantDefinitionIndex(definitionName);
        auto made = std::make_unique<ActorCovenant>();
        made->setDefinitionIndex(index);
        // Taken before the push, so the covenants of a test are numbered 0, 1, 2 in the order they
        // are made.
        made->covenantIndex = static_cast<int32_t>(made_.size());
        made_.push_back(std::move(made));
        return made_.back().get();
    }
    CovenantDefinition& definition(const char* name)
    {
        // This is the settings' own object, not a copy: a flag changed through it changes the
        // rules for the whole program. The name has to exist.
        return *g_gameSettings->getCovenantDefinition(g_gameSettings->findCovenantDefinitionIndex(name));
    }
    // The "msg" lines the listening player was sent that name the key.
    int countLines(const std::string& key) const
    {
        int count = 0;
        // A line counts once however often it holds the key. The queue is not emptied between
        // calls, so a count covers everything since SetUp.
        for (const QueuedCommand& command : client->commands)
            count += command.line.find(key) != std::string::npos;
        return count;
    }

    Player* listener = nullptr;
    ServerClient* client = nullptr;
    // Owns the covenants. Each is a separate allocation, so the pointers a test holds stay good
    // when the vector grows.
    std::vector<std::unique_ptr<ActorCovenant>> made_;
};
}

TEST_F(PersistentRacesTest, AStartingRaceDiesOutOnceAndComesBackOnlyWhenItMayUnlock)
{
    CovenantDefinition& tolv = definition("CovenantTolv");
    ASSERT_TRUE(tolv.CanStart);
    // The sums below are worked out against these two bundled thresholds. If the data changes, the
    // test stops here rather than at a puzzling later step.
    ASSERT_EQ(tolv.PersistentCovenantUnlockPointsToLock, -5.0f);
    ASSERT_EQ(tolv.PersistentCovenantUnlockPointsToUnlock, 5.0f);
    tolv.CanUnlockStart = false;
    ActorCovenant* c = covenant("CovenantTolv");
    // With true a missing record is created. It begins undecided, and the first points it receives
    // decide it.
    PersistentRace* race = world.getRace(tolv.getIndex(), true);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(world.canRaceStart(tolv)) << "undecided: from CanStart";

    race->addUnlockPoints(*c, -3.0f);
    EXPECT_FALSE(race->undecided);
    EXPECT_TRUE(world.canRaceStart(tolv));
    EXPECT_FALSE(race->isEndangered(tolv)) << "-3 is above three quarters of -5";
    // The sum is -4, below three quarters of the threshold (-3.75) but not yet at -5: endangered,
    // and still able to start.
    race->addUnlockPoints(*c, -1.0f);
    EXPECT_TRUE(race->isEndangered(tolv));
    EXPECT_TRUE(world.canRaceStart(tolv));
    race->addUnlockPoints(*c, -1.0f);
    EXPECT_FALSE(world.canRaceStart(tolv)) << "at the threshold the race is extinct";
    race->addUnlockPoints(*c, -1.0f);
    EXPECT_EQ(countLines("CovenantXExtinct"), 1) << "announced once";
    // -6 + 20 = 14, far past the 5 needed to unlock, so only the missing flag holds the race back.
    race->addUnlockPoints(*c, 20.0f);
    EXPECT_FALSE(world.canRaceStart(tolv)) << "without CanUnlockStart it stays extinct";

    tolv.CanUnlockStart = true;
    // The points were already enough; this small addition makes the record weigh its threshold
    // again now that the flag is set.
    race->addUnlockPoints(*c, 0.5f);
    EXPECT_TRUE(world.canRaceStart(tolv));
    EXPECT_EQ(countLines("CovenantXEmerged"), 1);

    // A race that never starts by itself starts once unlocked; without a decided record it does not.
    CovenantDefinition& korrath = definition("CovenantKorrath");
    ASSERT_FALSE(korrath.CanStart);
    EXPECT_FALSE(world.canRaceStart(korrath));
    korrath.CanUnlockStart = true;
    EXPECT_FALSE(world.canRaceStart(korrath));
    world.getRace(korrath.getIndex(), true)->addUnlockPoints(*covenant("CovenantKorrath"), 5.0f);
    EXPECT_TRUE(world.canRaceStart(korrath));
    // For a race without CanStart the flag still matters after unlocking: taking it away closes
    // the race again, though its points remain.
    korrath.CanUnlockStart = false;
    EXPECT_FALSE(world.canRaceStart(korrath));
}

TEST_F(PersistentRacesTest, ASectorCountsAppearancesEliminationsAndWins)
{
    // Three different values, so that a win credited to the wrong setting shows in the sum.
    g_gameSettings->persistentCovenantWinPointsForMilitaryWin = 3.0f;
    g_gameSettings->persistentCovenantWinPointsForDiplomaticWin = 2.0f;
    g_gameSettings->persistentCovenantWinPointsForOtherWin = 1.0f;
    ActorCovenant* c = covenant("CovenantVashari");
    const int32_t index = c->getDefinition()->getIndex();
    EXPECT_EQ(world.getRace(index, false), nullptr) << "no record until one is needed";
    world.onCovenantAppeared(*c, true);  // +1
    world.onCovenantAppeared(*c, false); // +2
    g_game->rewardsGiven = false;
    world.onCovenantEliminated(*c); // -2
    g_game->rewardsGiven = true;
    world.onCovenantEliminated(*c); // -2, then -2 for the victory already awarded
    g_game->rewardsGiven = false;
    const struct
    {
        // Kind 38 earns the diplomatic points, 39 the military ones, 40 and 42 the points for
        // other wins. Kind 37 earns none, yet still brings its unlock points. Together they make 2
        // + 3 + 1 + 1 + 0 = 7 win points.
        int32_t kind;
        float winPoints;
    } wins[] = {{38, 2.0f}, {39, 3.0f}, {40, 1.0f}, {42, 1.0f}, {37, 0.0f}};
    float expectedWin = 0.0f;
    for (const auto& win : wins)
    {
        world.onSectorWon(*c, win.kind); // each +2 unlock points
        expectedWin += win.winPoints;
    }
    const PersistentRace& race = *world.getRace(index, false);
    EXPECT_EQ(race.appearances, 2);
    EXPECT_EQ(race.eliminations, 2);
    EXPECT_FLOAT_EQ(race.winPoints, expectedWin);
    EXPECT_FLOAT_EQ(race.unlockPoints, 1.0f + 2.0f - 2.0f - 4.0f + 5 * 2.0f);
    // Unrest weighs (unrest + 5) / (appearances + 5).
    world.getRace(index, false)->unrest = 9;
    EXPECT_FLOAT_EQ(world.getUnrestFactor(*c), 14.0f / 7.0f);
    // Without a record the factor is 0, not the 5 / 5 = 1 the formula would give for zero unrest
    // and zero appearances.
    EXPECT_EQ(world.getUnrestFactor(*covenant("CovenantSelune")), 0.0f);
}

TEST_F(PersistentRacesTest, StartingStrengthFollowsWinPointsAndEqualPointsLeaveEveryRaceAsItIs)
{
    // Equal bounds take the chance out of the random effect, so the ratios can be checked against
    // exact numbers.
    g_gameSettings->persistentMinEffect = 1.0f;
    g_gameSettings->persistentMaxEffect = 1.0f;
    g_gameSettings->persistentCovenantMaxPowerMult = 0.5f;
    ActorCovenant* a = covenant("CovenantVashari");
    ActorCovenant* b = covenant("CovenantSelune");
    ActorCovenant* fallen = covenant("CovenantDrask");
    const std::vector<Covenant*> list = {a, nullptr, b, fallen};
    world.getRace(a->getDefinition()->getIndex(), true)->winPoints = 4.0f;
    world.getRace(b->getDefinition()->getIndex(), true)->winPoints = 4.0f;
    world.getRace(fallen->getDefinition()->getIndex(), true)->winPoints = 40.0f;
    // Its 40 points would otherwise stretch the range: the first covenant's ratio further down
    // would be 1 + 0.5 x (10 - 4) / (40 - 4), about 1.08, instead of 1.5.
    fallen->eliminated = true;
    // Highest and lowest points are both 4, so there is no range to divide by and the ratio stays
    // 1.
    EXPECT_EQ(world.getStrengthRatio(list, *a), 1.0f);
    EXPECT_EQ(world.getStrengthRatio(list, *b), 1.0f);
    world.getRace(a->getDefinition()->getIndex(), true)->winPoints = 10.0f;
    // 1 + effect 1 x 0.5 x (10 - 4) / (10 - 4); the eliminated covenant's points do not count.
    EXPECT_FLOAT_EQ(world.getStrengthRatio(list, *a), 1.5f);
    EXPECT_FLOAT_EQ(world.getStrengthRatio(list, *b), 1.0f);
    EXPECT_EQ(world.getStrengthRatio(list, *covenant("NoSuchRace")), 1.0f) << "no definition";
}

TEST_F(PersistentRacesTest, TheKeepAlivePickSkipsAncientRacesAndTheDestroyPickDoesNot)
{
    ActorCovenant* first = covenant("CovenantAeon");
    ActorCovenant* second = covenant("CovenantAeon");
    ASSERT_TRUE(first->getDefinition()->Ancient);
    const std::vector<Covenant*> ancients = {first, second};
    for (int draw = 0; draw < 4; ++draw)
        EXPECT_EQ(world.chooseKeepAliveCovenant(ancients), nullptr);
    EXPECT_NE(world.chooseDestroyCovenant(ancients), nullptr);

    // Beside an Ancient race the other is the only one to keep alive, at every draw.
    ActorCovenant* young = covenant("CovenantMyrr");
    const std::vector<Covenant*> mixed = {first, nullptr, young};
    // The pick is random, so one draw proves little: if the Ancient race took part in an even
    // draw, a single try would still pass half the time, four in a row once in 16.
    for (int draw = 0; draw < 4; ++draw)
        EXPECT_EQ(world.chooseKeepAliveCovenant(mixed), young);
    young->eliminated = true;
    EXPECT_EQ(world.chooseKeepAliveCovenant(mixed), nullptr);
    EXPECT_EQ(world.chooseDestroyCovenant({young, nullptr}), nullptr);
}

TEST_F(PersistentRacesTest, EachRememberedRelationDrawsItsOwnRandomEffect)
{
    g_gameSettings->persistentMinEffect = 0.5f;
    g_gameSettings->persistentMaxEffect = 1.5f;
    const int32_t a = g_gameSettings->findCovenantDefinitionIndex("CovenantVashari");
    const int32_t b = g_gameSettings->findCovenantDefinitionIndex("CovenantSelune");
    PersistentRace* memory = world.getRace(b, true);
    // The relations are indexed by covenant definition, so the list needs a place for each before
    // one is written.
    memory->relations.assign(static_cast<size_t>(g_gameSettings->covenantDefinitions().size()), 0.0f);
    memory->relations[static_cast<size_t>(a)] = 8.0f;
    RandomSystem replay;
    // Copied before the first call, so that replay yields the very numbers the world is about to
    // draw from stream 0.
    replay.setState(0, g_randomSystem->getState(0));
    // Reads what the second race remembers of the first, hence the record of b at place a. The
    // effect runs from 0.5 to 1.5, so a remembered 8 comes out between 4 and 12.
    const float first = world.getRaceRelation(a, b);
    const float second = world.getRaceRelation(a, b);
    EXPECT_FLOAT_EQ(first, 8.0f * (0.5f + 1.0f * replay.nextFloat(0)));
    EXPECT_FLOAT_EQ(second, 8.0f * (0.5f + 1.0f * replay.nextFloat(0)));
    EXPECT_NE(first, second);
    EXPECT_EQ(world.getRaceRelation(b, a), 0.0f) << "a remembers nothing of b";
    EXPECT_EQ(world.getRaceRelation(a, 9999), 0.0f);
}
