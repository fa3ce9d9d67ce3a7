// Victory and defeat: each condition switched on and off, the point thresholds scaled by the world
// size's SectionMinLevelsMult (2 here), the covenant conditions on three computer covenants and the
// player's, and the answers to an ally's victory as a player's command lines.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "tests/server/objects/EntityFixture.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace testing_support;

namespace
{
// The first block is loaded by its own name, WorldSizeDouble, and then selected by its Name,
// Double. Korr serves only the rejected victory, where its 15 is the relation the surviving
// computer covenants end at.
const char* const sizeDefinition = R"(
WorldSizeDouble
{
	Type			Info
	Name			Double
	SectionMinLevelsMult	2
}
Korr
{
	Type			Covenant
	MaxWarRelation		15
}
)";

// Starts every test from the same state: three computer covenants and the player's, all at peace,
// with a local player in a running world. Conditions and points are left to the tests, since a
// condition counts only when its switch is set.
class VictoryTest : public EntityFixture
{
protected:
    VictoryTest() : savedWorld(g_world)
    {
        // The text has to be defined before the world can load the size from it, and the size
        // loaded before it can be selected by name. g_world then points at this world, so the
        // size's 2 is the one in force.
        define(sizeDefinition);
        world.loadWorldSize("WorldSizeDouble");
        world.selectWorldSizeByName("Double");
        g_world = &world;
        // Average money of the lowest level (0): (100 + 300) / 2 x 0.5 = 100.
        settings.minMoneyBase = 100.0f;
        settings.maxMoneyBase = 300.0f;
        settings.moneyChance = 0.5f;
        // Scaled by the size's 2, victory needs 10 x 2 = 20 fear, 7 x 2 = 14 legend and, with the
        // average money of 100, 3 x 2 x 100 = 600 economic points.
        settings.fearPointsNeededForWin = 10.0f;
        settings.legendPointsNeededForWin = 7.0f;
        settings.economicPointsNeededForWin = 3.0f;
        // Loss at -(2 x (50 + (0 + 1) x 10)) = -120.
        settings.economicPointsNeededForLoss = 2.0f;
        // The 2 in the loss is economicPointsNeededForLoss; the world size has no part in it, or
        // the limit would be -240.
        settings.cloneCostBase = 50.0f;
        settings.cloneCostPerLevel = 10.0f;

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
        // checkVictory asks for a local player, so without this line and the running world below
        // no victory condition could hold.
        server.findClientOfPlayer(player)->address.family = NetFamilyLocal;
        game->worldRunning = true;
        everyone(CovenantTreaty::Peace);
    }
    // world is a member and goes with the fixture, so g_world must not keep pointing at it.
    ~VictoryTest() override { g_world = savedWorld; }

    // Every pair of covenants holds the treaty, on both sides.
    void everyone(int32_t treaty)
    {
        for (Covenant* a : game->getCovenants())
            for (Covenant* b : game->getCovenants())
                if (a != b)
                    a->setTreaty(b->covenantIndex, treaty);
    }
    // Sets the treaty from both covenants, so the outcome does not depend on whose side a
    // condition reads.
    void bothSides(Covenant* a, Covenant* b, int32_t treaty)
    {
        a->setTreaty(b->covenantIndex, treaty);
        b->setTreaty(a->covenantIndex, treaty);
    }

    World world;
    World* savedWorld;
    std::vector<Covenant*> computer;
    PlayerCovenant* own = nullptr;
    Player* player = nullptr;
};

TEST_F(VictoryTest, EachConditionHoldsOnlyWhenSwitchedOnAndReached)
{
    using T = CovenantTreaty::Value;
    struct Case
    {
        const char* what;
        // Runs in the loop below, after the switches, points, treaties and eliminations are reset,
        // so a case sets only what differs from peace with everything off.
        std::function<void()> arrange;
        bool victory;
        bool defeat;
        int32_t lossKind; // 0: left as it was
    };
    const Case cases[] = {
        {"nothing switched on, every point far above", [this] {
             game->fearPoints = game->legendPoints = game->economicPoints = 1e6f;
             everyone(T::Alliance);
         }, false, false, 0},
        {"fear just short of 10 x 2", [this] {
             settings.winConditionFearPoints = true;
             game->fearPoints = 19.9f;
         }, false, false, 0},
        {"fear at 10 x 2", [this] {
             settings.winConditionFearPoints = true;
             // The threshold itself counts: 20 wins where 19.9 did not.
             game->fearPoints = 20.0f;
         }, true, false, 0},
        {"fear reached but switched off", [this] { game->fearPoints = 20.0f; }, false, false, 0},
        {"legend at 7 x 2", [this] {
             settings.winConditionLegendPoints = true;
             game->legendPoints = 14.0f;
         }, true, false, 0},
        {"legend at 7, unscaled", [this] {
             settings.winConditionLegendPoints = true;
             game->legendPoints = 7.0f;
         }, false, false, 0},
        {"economic at 3 x 2 x 100", [this] {
             settings.winConditionEconomicPoints = true;
             game->economicPoints = 600.0f;
         }, true, false, 0},
        {"economic one short", [this] {
             settings.winConditionEconomicPoints = true;
             game->economicPoints = 599.0f;
         }, false, false, 0},
        {"economic loss at exactly -120", [this] {
             settings.loseConditionEconomicPoints = true;
             game->economicPoints = -120.0f;
         }, false, true, 40},
        {"economic loss not yet at -119", [this] {
             settings.loseConditionEconomicPoints = true;
             game->economicPoints = -119.0f;
         }, false, false, 0},
        {"all allied, three computer covenants", [this] {
             settings.winConditionAllCovenantsAllied = true;
             everyone(T::Alliance);
         }, true, false, 0},
        {"all allied but one pair at peace", [this] {
             settings.winConditionAllCovenantsAllied = true;
             everyone(T::Alliance);
             // The pair at peace are two computer covenants, both allied with the player; the
             // condition wants alliances among them too.
             bothSides(computer[0], computer[2], T::Peace);
         }, false, false, 0},
        {"all allied with a single survivor is no diplomatic win", [this] {
             settings.winConditionAllCovenantsAllied = true;
             everyone(T::Alliance);
             // With one computer covenant left this condition does not hold, even though every
             // treaty is an alliance; that case belongs to winConditionAlliedWithWinningCovenant.
             computer[0]->eliminated = computer[1]->eliminated = true;
         }, false, false, 0},
        {"the single survivor allied with the player", [this] {
             settings.winConditionAlliedWithWinningCovenant = true;
             // Both switches are on, so the case shows that the alliance wins and at the same time
             // keeps the defeat away; the peace case below turns both results round.
             settings.loseConditionWinningCovenantNotAlly = true;
             computer[0]->eliminated = computer[1]->eliminated = true;
             bothSides(computer[2], own, T::Alliance);
         }, true, false, 0},
        {"two survivors allied with the player", [this] {
             settings.winConditionAlliedWithWinningCovenant = true;
             computer[0]->eliminated = true;
             // While two computer covenants remain there is no winning one yet, so an alliance
             // with both gives nothing.
             everyone(T::Alliance);
         }, false, false, 0},
        {"the single survivor at peace with the player", [this] {
             settings.winConditionAlliedWithWinningCovenant = true;
             settings.loseConditionWinningCovenantNotAlly = true;
             computer[0]->eliminated = computer[1]->eliminated = true;
         }, false, true, 39},
        {"every computer covenant at war with the player", [this] {
             settings.loseConditionAllCovenantsEnemies = true;
             for (Covenant* c : computer)
                 bothSides(c, own, T::War);
         }, false, true, 38},
        {"a raid is not war", [this] {
             settings.loseConditionAllCovenantsEnemies = true;
             for (Covenant* c : computer)
                 bothSides(c, own, T::War);
             // One covenant out of three that is short of war is enough to avert the defeat.
             computer[1]->setTreaty(own->covenantIndex, T::Raid);
         }, false, false, 0},
        {"no computer covenant left counts as all enemies", [this] {
             settings.loseConditionAllCovenantsEnemies = true;
             // With none left there is no covenant that is not an enemy, so the condition holds
             // for an empty set; a change to the check must keep that.
             for (Covenant* c : computer)
                 c->eliminated = true;
         }, false, true, 38},
        {"every computer covenant eliminated", [this] {
             settings.winConditionCovenantsEliminated = true;
             for (Covenant* c : computer)
                 c->eliminated = true;
         }, true, false, 0},
        {"one computer covenant left; the quest conditions are not asked", [this] {
             settings.winConditionCovenantsEliminated = true;
             settings.winConditionAllWorldQuestsSolved = true; // no quests: would hold alone
             // One covenant remains, so elimination is not reached; the world quest condition,
             // though also on, does not get its turn and there is no victory.
             computer[0]->eliminated = computer[1]->eliminated = true;
         }, false, false, 0},
        {"the player's covenant eliminated", [this] {
             settings.loseConditionCovenantEliminated = true;
             // This defeat does not set lossKind, which stays at the 0 from the reset.
             own->eliminated = true;
         }, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Settings and game are shared by all cases, so each switch a case can turn on is cleared
        // here. A new case that uses another switch needs it added to this list, or it leaks into
        // the cases after it.
        settings.winConditionFearPoints = settings.winConditionLegendPoints = settings.winConditionEconomicPoints =
            false;
        settings.winConditionAllCovenantsAllied = settings.winConditionAlliedWithWinningCovenant = false;
        settings.winConditionCovenantsEliminated = settings.winConditionAllWorldQuestsSolved = false;
        settings.loseConditionEconomicPoints = settings.loseConditionAllCovenantsEnemies = false;
        settings.loseConditionWinningCovenantNotAlly = settings.loseConditionCovenantEliminated = false;
        game->fearPoints = game->legendPoints = game->economicPoints = 0.0f;
        for (Covenant* covenant : game->getCovenants())
            covenant->eliminated = false;
        everyone(T::Peace);
        // Cleared so that the 40, 39 or 38 of an earlier defeat cannot pass for this case's
        // result.
        game->lossKind = 0;

        c.arrange();
        EXPECT_EQ(game->checkVictory(false), c.victory);
        EXPECT_EQ(game->checkDefeat(), c.defeat);
        EXPECT_EQ(game->lossKind, c.lossKind);
    }
}

TEST_F(VictoryTest, NoVictoryWithoutALocalPlayerOrARunningWorld)
{
    settings.winConditionFearPoints = true;
    game->fearPoints = 100.0f;
    // Shows that 100 fear wins against the 20 needed, so the refusals below can come only from the
    // one thing changed before each.
    ASSERT_TRUE(game->checkVictory(false));
    game->worldRunning = false;
    EXPECT_FALSE(game->checkVictory(false)) << "no world running";
    game->worldRunning = true;
    server.findClientOfPlayer(player)->address.family = NetFamilyInternet;
    EXPECT_FALSE(game->checkVictory(false)) << "no local player";
}

// A player that records how its sector was won (true: a full win).
class WinRecordingPlayer : public Player
{
public:
    // Does not call the base method, so a win leaves nothing but the recorded flag on this player.
    void onGameWon(bool fullWin) override { wins.push_back(fullWin); }
    std::vector<bool> wins;
};

TEST_F(VictoryTest, AnAlliedVictoryIsAcceptedByCommandOnlyWhileOffered)
{
    // A second player beside the one who answers: the win has to reach him though he sent no
    // command.
    auto* bo = spawn<WinRecordingPlayer>(0, 12.0f, 10.0f);
    ServerClient* client = server.findClientOfPlayer(player);
    server.runClientCommands(*client, player, {{1, "alliedVictoryAccept"}}, 1);
    EXPECT_FALSE(game->gameOver) << "nothing offered";

    game->allyHasWon = true;
    server.runClientCommands(*client, nullptr, {{2, "alliedVictoryAccept"}}, 2);
    EXPECT_TRUE(game->allyHasWon) << "the line needs a player";
    server.runClientCommands(*client, player, {{3, "alliedVictoryAccept"}}, 3);
    // Accepting uses up the offer and ends the game as won; the false in bo's list is what tells
    // it from a full win.
    EXPECT_FALSE(game->allyHasWon);
    EXPECT_TRUE(game->gameOver);
    EXPECT_TRUE(game->gameWon);
    EXPECT_EQ(bo->wins, (std::vector<bool>{false})) << "a partial win";
}

TEST_F(VictoryTest, ARejectedAlliedVictoryMeansWarWithEverySurvivorAtItsMaxWarRelation)
{
    settings.buildCovenantDefinitionRegistry();
    for (Covenant* covenant : computer)
    {
        covenant->setDefinitionByName("Korr");
        // 60 is above Korr's 15 and the 5 given to computer[2] is below it, so the two survivors
        // show that the relation is set to 15, not just lowered to it.
        covenant->setRelation(own->covenantIndex, 60.0f);
    }
    computer[2]->setRelation(own->covenantIndex, 5.0f);
    everyone(CovenantTreaty::Alliance);
    computer[1]->eliminated = true;
    ServerClient* client = server.findClientOfPlayer(player);
    server.runClientCommands(*client, player, {{1, "alliedVictoryReject"}}, 1);
    EXPECT_EQ(computer[0]->getTreaty(own->covenantIndex), CovenantTreaty::Alliance) << "nothing offered";

    game->allyHasWon = true;
    server.runClientCommands(*client, nullptr, {{2, "alliedVictoryReject"}}, 2);
    EXPECT_TRUE(game->allyHasWon) << "the line needs a player";
    // A refusal needs a covenant to declare war for; without one the offer stays open, and the
    // same command works once the index is back.
    player->covenantIndex = -1;
    server.runClientCommands(*client, player, {{3, "alliedVictoryReject"}}, 3);
    EXPECT_TRUE(game->allyHasWon) << "a player without a covenant cannot refuse";
    player->covenantIndex = own->covenantIndex;
    server.runClientCommands(*client, player, {{4, "alliedVictoryReject"}}, 4);
    EXPECT_FALSE(game->allyHasWon);
    EXPECT_FALSE(game->gameOver);
    // One pair is read from the computer covenant's side and the next from the player's, so war
    // has to be set in both directions.
    EXPECT_EQ(computer[0]->getTreaty(own->covenantIndex), CovenantTreaty::War);
    EXPECT_EQ(own->getTreaty(computer[2]->covenantIndex), CovenantTreaty::War);
    EXPECT_EQ(computer[0]->getRelation(own->covenantIndex), 15.0f);
    EXPECT_EQ(computer[2]->getRelation(own->covenantIndex), 15.0f) << "raised to it from below, too";
    EXPECT_EQ(computer[1]->getTreaty(own->covenantIndex), CovenantTreaty::Alliance) << "the eliminated one";
    EXPECT_EQ(computer[1]->getRelation(own->covenantIndex), 60.0f);
}
}
