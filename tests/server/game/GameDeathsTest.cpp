// Deaths: fear from planets the player's side destroys, a player's death announced and losing an
// only-hope game, and a delivery nobody takes.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace
{
// An Actor that differs only in what isPlanet answers, which is enough for its death to be judged
// as a planet's.
class Planet : public Actor
{
public:
    bool isPlanet() const override { return true; }
};

class DeathsTest : public GameFixture
{
protected:
    DeathsTest()
    {
        // Two different amounts let the total tell which rule applied: 1 for the colony, then 10
        // more for the home planet.
        settings.fearChangeHomePlanetDestroyed = 10.0f;
        settings.fearChangePlanetDestroyed = 1.0f;
        race = new ActorCovenant();
        game->addCovenant(race);
        own = new PlayerCovenant();
        game->addCovenant(own);
        // The angle brackets in the name also enclose the arguments of a message, so the name
        // tests the escaping.
        player = connectPlayer("Ada <x>", 1, 10.0f, 10.0f);
        player->covenantIndex = own->covenantIndex;
        // home must be spawned before colony: the covenant's first planet is the one that counts
        // as its home.
        home = planetOf(race);
        colony = planetOf(race);
    }
    Planet* planetOf(Covenant* covenant)
    {
        auto* planet = spawn<Planet>(1, 20.0f, 20.0f);
        planet->covenantIndex = covenant->covenantIndex;
        return planet;
    }
    ActorCovenant* race = nullptr;
    PlayerCovenant* own = nullptr;
    Player* player = nullptr;
    Planet* home = nullptr;
    Planet* colony = nullptr;
};

TEST_F(DeathsTest, DestroyedPlanetsAddFearOnlyWhenThePlayersSideDidIt)
{
    auto* monster = spawn<Actor>(1, 5.0f, 5.0f);
    game->onEntityKilled(colony, monster);
    EXPECT_EQ(game->fearPoints, 0.0f) << "a monster's kill";
    game->onEntityKilled(colony, player);
    EXPECT_EQ(game->fearPoints, 1.0f);
    game->onEntityKilled(home, player);
    EXPECT_EQ(game->fearPoints, 11.0f) << "the covenant's first planet";
    // A null victim is accepted and adds nothing.
    game->onEntityKilled(nullptr, player);
    EXPECT_EQ(game->fearPoints, 11.0f);
}

TEST_F(DeathsTest, APlayersDeathIsAnnouncedWithItsNameEscapedAndLosesAnOnlyHopeGame)
{
    game->onPlayerKilled(player, nullptr);
    ASSERT_FALSE(linesOf(player).empty());
    const std::string line = linesOf(player).back();
    // A position of 0 means the line starts with this text.
    EXPECT_EQ(line.find("msg 3 \"$$PlayerXHasDied~<"), 0u) << line;
    EXPECT_EQ(line.find("Ada <x>"), std::string::npos) << "the raw name never reaches the line";
    // Without flag 78 the same death leaves the covenant standing.
    EXPECT_FALSE(own->eliminated);

    player->setFlag(78, true);
    // Silencing the announcement for the second death shows that losing the game does not depend
    // on the message going out.
    settings.sendOnlyChatMessages = true;
    const size_t before = linesOf(player).size();
    game->onPlayerKilled(player, nullptr);
    EXPECT_EQ(linesOf(player).size(), before) << "only chat goes out";
    EXPECT_TRUE(own->eliminated);
    EXPECT_EQ(own->getLifestoneHealth(), 0);
}

TEST_F(DeathsTest, ADeliveryNoQuestTakesIsRefusedToThatPlayerAlone)
{
    // Bo stands on the same level close by, so a message sent to everyone near would reach Bo as
    // well.
    Player* other = connectPlayer("Bo", 1, 12.0f, 12.0f);
    auto* npc = spawn<Actor>(1, 11.0f, 11.0f);
    npc->name = "Hal";
    // The refusal still goes out with this set, unlike the announcement of a death in the test
    // above.
    settings.sendOnlyChatMessages = true;
    game->deliverPackage(player, npc);
    // The whole list is compared, so exactly one line may arrive.
    EXPECT_EQ(linesOf(player), (std::vector<std::string>{"msg 4 \"$$DontHavePackageForX~<Hal@@>~$$\" 1 0 -1 -1"}));
    EXPECT_TRUE(linesOf(other).empty());
}
}
