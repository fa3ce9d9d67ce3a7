// Covenant relations through the Game: a war declaration's cascade through the treaties of third
// covenants, a war that resumes after a ceasefire, a war on a raided covenant, trade-route
// cancellation, the lifestone lines, the start of the computer covenants' strategy, and the planet
// services that the covenants rely on.
#include "core/BitStream.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace
{
class RelationsTest : public GameFixture
{
protected:
    RelationsTest()
    {
        for (int i = 0; i < 3; ++i)
        {
            auto* covenant = new ActorCovenant();
            game->addCovenant(covenant);
            computer.push_back(covenant);
        }
        own = new PlayerCovenant();
        game->addCovenant(own);
        player = connectPlayer("Ada", 0, 10.0f, 10.0f);
        player->covenantIndex = own->covenantIndex;
        // The player has met everybody, so every piece of news reaches it.
        for (Covenant* covenant : computer)
            meet(covenant, own, CovenantTreaty::Peace);
    }

    static void meet(Covenant* a, Covenant* b, int32_t treaty)
    {
        a->setTreaty(b->covenantIndex, treaty);
        b->setTreaty(a->covenantIndex, treaty);
    }

    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines = linesOf(player);
        if (ServerClient* client = server.findClientOfPlayer(player))
            client->commands.clear();
        return lines;
    }

    static bool mentions(const std::vector<std::string>& lines, const std::string& key)
    {
        for (const std::string& line : lines)
            if (line.find(key) != std::string::npos)
                return true;
        return false;
    }

    std::vector<Covenant*> computer;
    PlayerCovenant* own = nullptr;
    Player* player = nullptr;
};

TEST_F(RelationsTest, ThirdCovenantsHonourTheirTreatiesWhenWarIsDeclared)
{
    using T = CovenantTreaty::Value;
    struct Case
    {
        T cWithDefender; // C's treaty with B
        T cWithAttacker; // C's treaty with A
        T cWithAttackerAfter;
        T cWithDefenderAfter;
    };
    const Case cases[] = {
        // The defender's allies join, even when bound to the attacker by a lesser pact.
        {T::Alliance, T::NonAggressionPact, T::War, T::Alliance},
        {T::Alliance, T::MutualProtectionPact, T::War, T::Alliance},
        {T::Alliance, T::Alliance, T::Alliance, T::Alliance},
        // Protection partners of the defender stay out when they protect the attacker too.
        {T::MutualProtectionPact, T::NonAggressionPact, T::War, T::MutualProtectionPact},
        {T::MutualProtectionPact, T::MutualProtectionPact, T::MutualProtectionPact, T::MutualProtectionPact},
        // ... though an alliance with the attacker then draws it in on the attacker's side.
        {T::MutualProtectionPact, T::Alliance, T::Alliance, T::War},
        // The attacker's partners join only through an alliance.
        {T::Peace, T::Alliance, T::Alliance, T::War},
        {T::Peace, T::MutualProtectionPact, T::MutualProtectionPact, T::Peace},
        {T::NonAggressionPact, T::Alliance, T::Alliance, T::War},
        {T::Peace, T::Peace, T::Peace, T::Peace},
    };
    for (const Case& c : cases)
    {
        Covenant* a = computer[0];
        Covenant* b = computer[1];
        Covenant* third = computer[2];
        meet(a, b, T::Peace);
        meet(third, b, c.cWithDefender);
        meet(third, a, c.cWithAttacker);
        takeLines();

        game->setCovenantRelation(a->covenantIndex, b->covenantIndex, T::War, false, nullptr);

        const std::string what = std::to_string(c.cWithDefender) + "/" + std::to_string(c.cWithAttacker);
        EXPECT_EQ(a->getTreaty(b->covenantIndex), T::War) << what;
        EXPECT_EQ(b->getTreaty(a->covenantIndex), T::War) << what;
        EXPECT_EQ(third->getTreaty(a->covenantIndex), c.cWithAttackerAfter) << what;
        EXPECT_EQ(a->getTreaty(third->covenantIndex), c.cWithAttackerAfter) << what << ": both sides agree";
        EXPECT_EQ(third->getTreaty(b->covenantIndex), c.cWithDefenderAfter) << what;
        const bool joined = c.cWithAttackerAfter == T::War || c.cWithDefenderAfter == T::War;
        const std::vector<std::string> lines = takeLines();
        EXPECT_TRUE(mentions(lines, "XDeclaresWarOnY")) << what;
        EXPECT_EQ(mentions(lines, "DeclareWarHonorTreaty"), joined) << what;
    }
}

TEST_F(RelationsTest, WarAfterACeasefireHasNoFurtherConsequences)
{
    Covenant* a = computer[0];
    Covenant* b = computer[1];
    Covenant* ally = computer[2];
    meet(a, b, CovenantTreaty::Ceasefire);
    meet(ally, b, CovenantTreaty::Alliance);
    meet(ally, a, CovenantTreaty::Peace);
    a->setTradeRoute(b->covenantIndex, TradeRoute::Small);
    b->setTradeRoute(a->covenantIndex, TradeRoute::Small);
    game->winBonusWar = {a->getDefinitionEntry(), b->getDefinitionEntry()};
    takeLines();

    game->setCovenantRelation(a->covenantIndex, b->covenantIndex, CovenantTreaty::War, false, nullptr);

    EXPECT_EQ(a->getTreaty(b->covenantIndex), CovenantTreaty::War);
    EXPECT_EQ(ally->getTreaty(a->covenantIndex), CovenantTreaty::Peace) << "no ally joins";
    EXPECT_EQ(a->getTradeRoute(b->covenantIndex), TradeRoute::Small) << "the route is not cancelled";
    EXPECT_FALSE(game->warBonusEarned);
    const std::vector<std::string> lines = takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("XAndYHaveEndedCeasefire"), std::string::npos) << lines[0];
}

TEST_F(RelationsTest, WarOnARaidedCovenantStaysARaidAndSaysNothing)
{
    Covenant* raider = computer[0];
    Covenant* target = computer[1];
    Covenant* ally = computer[2];
    meet(raider, target, CovenantTreaty::Peace);
    meet(ally, target, CovenantTreaty::Alliance);
    raider->raidTarget = target->covenantIndex;
    takeLines();

    game->setCovenantRelation(raider->covenantIndex, target->covenantIndex, CovenantTreaty::War, false, nullptr);

    EXPECT_EQ(raider->getTreaty(target->covenantIndex), CovenantTreaty::Raid);
    EXPECT_EQ(target->getTreaty(raider->covenantIndex), CovenantTreaty::Raid);
    EXPECT_EQ(ally->getTreaty(raider->covenantIndex), CovenantTreaty::War) << "the war's consequences still apply";
    EXPECT_FALSE(mentions(takeLines(), "XDeclaresWarOnY"));

    // Setting what both sides already hold does nothing at all.
    game->setCovenantRelation(raider->covenantIndex, target->covenantIndex, CovenantTreaty::Raid, false, nullptr);
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(RelationsTest, TradeRoutesChangeOnBothSidesAndCancellationNamesTheOldSize)
{
    Covenant* a = computer[0];
    Covenant* b = computer[1];
    // Only b still records the route.
    b->setTradeRoute(a->covenantIndex, TradeRoute::Medium);
    takeLines();
    game->setTradeRoute(a, b, TradeRoute::None, false);
    EXPECT_EQ(b->getTradeRoute(a->covenantIndex), TradeRoute::None);
    std::vector<std::string> lines = takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("XCancelledYTradeRouteWithZ"), std::string::npos);
    EXPECT_NE(lines[0].find("TradeRouteMedium"), std::string::npos) << lines[0];

    game->setTradeRoute(a, b, TradeRoute::Large, false);
    EXPECT_EQ(a->getTradeRoute(b->covenantIndex), TradeRoute::Large);
    EXPECT_TRUE(mentions(takeLines(), "XAndYStartZTradeRoute"));
    game->setTradeRoute(a, b, TradeRoute::Large, false);
    EXPECT_TRUE(takeLines().empty()) << "the same size again says nothing";
}

TEST_F(RelationsTest, LifestoneLinesFollowTheFraction)
{
    const struct
    {
        float fraction;
        const char* key; // nullptr: nothing said
    } cases[] = {{0.1f, "CovenantsLifestoneInDanger"},
                 {0.25f, "CovenantsLifestoneIsThreatened"},
                 {0.49f, "CovenantsLifestoneIsThreatened"},
                 {0.5f, nullptr}};
    for (const auto& c : cases)
    {
        takeLines();
        game->announceLifestoneDanger(computer[0]->covenantIndex, c.fraction);
        const std::vector<std::string> lines = takeLines();
        if (c.key)
            EXPECT_TRUE(mentions(lines, c.key)) << c.fraction;
        else
            EXPECT_TRUE(lines.empty()) << c.fraction;
    }
}

// A planet whose owner the tests set.
class TestPlanet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

TEST_F(RelationsTest, PlanetsAreFoundInASquareAndTheirOwnersMarkTheLevel)
{
    auto* planet = spawn<TestPlanet>(1, 20.0f, 20.0f);
    EXPECT_EQ(game->findPlanetAt(at(1, 20.0f + 49.0f, 20.0f + 49.0f)), planet) << "49 units on both axes";
    EXPECT_EQ(game->findPlanetAt(at(1, 20.0f + 51.0f, 20.0f)), nullptr) << "51 units on one axis";
    EXPECT_EQ(game->findPlanetAt(at(2, 20.0f, 20.0f)), nullptr) << "another level";
    // A neighbour within the square: each position finds its own planet, whichever came first.
    auto* neighbour = spawn<TestPlanet>(1, 50.0f, 20.0f);
    EXPECT_EQ(game->findPlanetAt(at(1, 50.0f, 20.0f)), neighbour) << "a colony ship sent to the neighbour";
    EXPECT_EQ(game->findPlanetAt(at(1, 21.0f, 20.0f)), planet);
    game->deleteEntity(neighbour, true);

    Covenant* first = computer[0];
    Covenant* second = computer[1];
    auto* follower = spawn<TestEntity>(1, 22.0f, 20.0f);
    Sentient::addFollower(-1, follower, planet);
    planet->flags |= EntityFlags::GalaxyObject;
    EXPECT_TRUE(game->colonizePlanet(planet, first, false));
    EXPECT_EQ(planet->flags & EntityFlags::GalaxyObject, 0u);
    EXPECT_EQ(game->getPlanetOwnerMask(1), 1u << first->covenantIndex);
    EXPECT_FALSE(game->colonizePlanet(planet, second, false)) << "an owned planet is not colonised";
    EXPECT_EQ(planet->covenantIndex, first->covenantIndex);

    game->transferPlanet(planet, second);
    EXPECT_EQ(planet->covenantIndex, second->covenantIndex);
    EXPECT_EQ(follower->covenantIndex, second->covenantIndex) << "followers change sides with the planet";
    EXPECT_EQ(game->getPlanetOwnerMask(1), 1u << second->covenantIndex) << "the old owner's bit goes";
}

TEST_F(RelationsTest, RandomChoiceByDistanceGivesACovenantWithoutPlanetsNoWeight)
{
    // Only the third covenant has a planet: it is the only one that can be drawn.
    auto* planet = spawn<TestPlanet>(2, 20.0f, 20.0f);
    planet->setCovenantIndex(computer[2]->covenantIndex);
    const WorldPosition from = at(0, 10.0f, 10.0f);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(game->pickRandomCovenant(false, nullptr, false, false, false, true, &from, false, false, false,
                                           false),
                  computer[2]);

    // With a reference whose relation to every covenant is 100, hostility weighs nothing.
    for (Covenant* other : computer)
        computer[0]->setRelation(other->covenantIndex, 100.0f);
    EXPECT_EQ(game->pickRandomCovenant(false, computer[0], false, false, false, false, nullptr, false, false, true,
                                       false),
              nullptr);
}
}

// The computer covenants' strategy waits for the player's side: it begins when that side first
// meets a covenant (as every game played in peace does), not when two computer covenants meet;
// a loaded world whose player's side had met covenants has it running again once that side is back.
TEST_F(RelationsTest, TheCovenantsStrategyBeginsWhenThePlayersSideFirstMeetsACovenant)
{
    auto* stranger = new ActorCovenant();
    game->addCovenant(stranger);
    ASSERT_FALSE(game->gameStarted);
    game->makeFirstContact(computer[0], stranger);
    EXPECT_FALSE(game->gameStarted) << "two computer covenants met";
    game->makeFirstContact(stranger, own);
    EXPECT_TRUE(game->gameStarted);

    // The player's side's record as a world save keeps it: the side's treaties by covenant index.
    const auto loadSide = [this](const std::vector<int32_t>& treaties) {
        BitStream saved;
        saved.writeBool(true);
        for (int32_t counter : {0, 1, -1, 100})
            saved.writeInt(32, counter);
        saved.writeInt(32, static_cast<int32_t>(treaties.size()));
        for (int32_t treaty : treaties)
            saved.writeInt(32, treaty);
        saved.writeInt(32, 0);
        saved.writeInt(32, 100);
        saved.rewind();
        game->gameStarted = false;
        EXPECT_TRUE(game->readPlayerCovenantBlock(saved));
        game->addCovenant(new PlayerCovenant());
        return game->gameStarted;
    };
    const int32_t unknown = CovenantTreaty::Unknown;
    EXPECT_FALSE(loadSide({unknown, unknown, unknown})) << "a side that had met nobody";
    EXPECT_TRUE(loadSide({unknown, CovenantTreaty::Peace, unknown})) << "a side that had met one covenant";
}
