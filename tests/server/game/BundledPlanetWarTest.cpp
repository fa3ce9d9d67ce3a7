// The bundled sector at war: a covenant's ship at war with a planet's owner may strike that planet
// and takes it for its enemy, while a planet nobody owns and a star stay out of every fight.
#include "model/CovenantBase.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The first actor the test asks for, in the Game's order; null when there is none.
template <typename Test>
Actor* firstActorWhere(Test test)
{
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (auto* actor = dynamic_cast<Actor*>(g_game->getEntity(number)); actor && test(*actor))
            return actor;
    return nullptr;
}
}

// Off while the bundled planets cannot be attacked: with them open to attack, the home system's
// wild pirates destroyed the captain's home planet within half a minute of a new charted game.
TEST(BundledPlanetWarTest, DISABLED_AShipAtWarStrikesTheEnemysPlanetsButNeverAFreePlanetOrAStar)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    testing_support::startBundledAdventure(20261214u);

    // A computer covenant's ship and a planet of another covenant, the two at war.
    Actor* ship = firstActorWhere([](const Actor& actor)
                                  { return actor.shipMission != 0 && actor.getCovenant() != nullptr; });
    ASSERT_NE(ship, nullptr);
    Actor* planet = firstActorWhere([ship](const Actor& actor)
                                    { return actor.isPlanet() && actor.getCovenant() && actor.covenantIndex != ship->covenantIndex; });
    ASSERT_NE(planet, nullptr);
    Actor* freePlanet = firstActorWhere([](const Actor& actor) { return actor.isPlanet() && !actor.getCovenant(); });
    ASSERT_NE(freePlanet, nullptr);
    Actor* star = firstActorWhere([](const Actor& actor) { return actor.isStar(); });
    ASSERT_NE(star, nullptr);

    ship->getCovenant()->setTreaty(planet->covenantIndex, CovenantTreaty::War);
    planet->getCovenant()->setTreaty(ship->covenantIndex, CovenantTreaty::War);
    EXPECT_TRUE(ship->canAttack(planet)) << planet->getEntryName();
    ship->addOpponent(planet);
    EXPECT_NE(ship->findOpponent(planet), nullptr) << "the enemy's planet is the ship's enemy";

    EXPECT_FALSE(ship->canAttack(freePlanet)) << freePlanet->getEntryName();
    EXPECT_FALSE(ship->canAttack(star)) << star->getEntryName();

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
