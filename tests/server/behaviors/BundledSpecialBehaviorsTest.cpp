// The bundled creatures' special behaviours in a started game: a hive warrior fighting a player
// summons mites, a hive mite left in peace eats a void beast's wreck, and a void beast that the
// player comes too close to phases away; none of it logs a warning or an error.
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/BehaviorCorpse.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
Actor* spawnNear(const Player& player, const char* typeName, float dx, float dy, int32_t level)
{
    WorldPosition place = player.position;
    place.x += dx;
    place.y += dy;
    return g_spawnSystem->spawnMonster(g_gameSettings->findMonsterType(typeName), place, level, MonsterRarity::Normal,
                                       MonsterRarity::Normal);
}

int32_t countFollowersOfType(const Sentient& leader, const char* typeName)
{
    std::vector<Sentient*> followers;
    leader.getFollowers(followers);
    int32_t count = 0;
    for (const Sentient* follower : followers)
        if (const auto* actor = dynamic_cast<const Actor*>(follower);
            actor && actor->monsterType && actor->monsterType->getEntry()->name() == typeName)
            ++count;
    return count;
}
}

TEST(BundledSpecialBehaviorsTest, ASummonerAnEaterAndATeleporterActNearAPlayer)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    Player* player = testing_support::playerAtTheFirstPlanet(1000);
    ASSERT_NE(player, nullptr);

    // Within the player's part of a star system (128 units across): the beast within its phasing
    // range of the player, the mite and its meal a little apart from the fight.
    Actor* warrior = spawnNear(*player, "MonsterHiveWarrior", 8.0f, 0.0f, 6);
    Actor* mite = spawnNear(*player, "MonsterHiveMite", 20.0f, 10.0f, 2);
    Actor* wreck = spawnNear(*player, "MonsterVoidLarva", 22.0f, 10.0f, 2);
    Actor* beast = spawnNear(*player, "MonsterVoidStalker", 0.0f, 5.0f, 4);
    ASSERT_TRUE(warrior && mite && wreck && beast);
    mite->factionIndex = -1; // left in peace: only the wreck is of interest
    wreck->health = 0; // its next update runs its death
    warrior->addHate(player, 10.0f, HateKind::Damage);
    beast->addHate(player, 10.0f, HateKind::Damage);
    const WorldPosition beastStart = beast->position;

    // The server's own ticks, a twentieth of a second each: frames alone run faster than its clock.
    for (int32_t tick = 0; tick < 400; ++tick)
        g_game->update(0.05f);
    EXPECT_GE(countFollowersOfType(*warrior, "MonsterHiveMite"), 1) << "the warrior summoned mites";
    EXPECT_GT(positionDistance(beast->position, beastStart), 100.0f) << "the beast phased away";
    const auto* eater = [&]() -> const BehaviorEatCorpse* {
        for (const auto& behavior : mite->behaviors)
            if (const auto* found = dynamic_cast<const BehaviorEatCorpse*>(behavior.get()))
                return found;
        return nullptr;
    }();
    ASSERT_NE(eater, nullptr);
    EXPECT_EQ(eater->getCorpsesEaten(), 1) << "the mite ate the wreck";

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
