#include "core/Database.h"
#include "core/EnumTable.h"
#include "core/PlatformSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/StatSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using testing_support::GameFixture;
using testing_support::TestEntity;

using GameObjectTest = GameFixture;

// A listener that writes down each kill it hears of. The test makes no call to register it:
// constructing a GameSystem is enough for notifyKill to reach it.
class KillRecorder : public GameSystem
{
public:
    void onKill(Entity* killer, Entity* victim, bool flag) override
    {
        // Both lists grow together, so the same index in kills and flags belongs to one call.
        kills.push_back({killer, victim});
        flags.push_back(flag);
    }
    std::vector<std::pair<Entity*, Entity*>> kills;
    std::vector<bool> flags;
};

// Covenants whose power is their House stat (the test weighs House 1 and the rest 0).
class PoweredCovenant : public ActorCovenant
{
public:
    explicit PoweredCovenant(int32_t power) { stats.set(CovenantStat::House, power); }
};

// The same fixed power on a PlayerCovenant, needed because getLeadingCovenant can be told to leave
// player covenants out.
class PoweredPlayerCovenant : public PlayerCovenant
{
public:
    explicit PoweredPlayerCovenant(int32_t power) { stats.set(CovenantStat::House, power); }
};

TEST_F(GameObjectTest, SetUpMakesTheRulesCompanionsAndListenerTypesAndShutdownRemovesThem)
{
    ASSERT_NE(g_combatSystem, nullptr);
    ASSERT_NE(g_factionSystem, nullptr);
    ASSERT_NE(g_statSystem, nullptr);
    ASSERT_NE(g_killListeners, nullptr);
    // Compared as a list, so the order counts too: the faction system hears of a kill before the
    // stat system. The combat system is not among the listeners. This has to be checked before the
    // recorder below exists.
    EXPECT_EQ(*g_killListeners, (std::vector<GameSystem*>{g_factionSystem, g_statSystem}));
    std::vector<std::string> chain;
    // Writes each type as "class<parent", with nothing after the sign for a root. The list shows
    // that Player descends from Sentient and not from Actor.
    for (const auto& type : listenerTypes())
        chain.push_back(type->className + "<" + (type->parent ? type->parent->className : ""));
    EXPECT_EQ(chain, (std::vector<std::string>{"Listener<", "Entity<Listener", "Sentient<Entity", "Actor<Sentient",
                                               "Player<Sentient", "Trap<Listener"}));

    KillRecorder recorder;
    TestEntity killer;
    TestEntity victim;
    game->notifyKill(&killer, &victim);
    EXPECT_EQ(recorder.kills, (std::vector<std::pair<Entity*, Entity*>>{{&killer, &victim}}));
    // The flag was not passed to notifyKill, and the listener receives it as false.
    EXPECT_EQ(recorder.flags, (std::vector<bool>{false}));

    // The recorder is a local of this test and outlives the shutdown, so its destructor runs when
    // g_killListeners is already null.
    Game::shutDownGameRules();
    EXPECT_EQ(g_game, nullptr);
    EXPECT_EQ(g_combatSystem, nullptr);
    EXPECT_EQ(g_factionSystem, nullptr);
    EXPECT_EQ(g_statSystem, nullptr);
    EXPECT_EQ(g_killListeners, nullptr);
}

TEST_F(GameObjectTest, ResetLeavesNoWorldButKeepsTheRunningTaxPeriod)
{
    connectPlayer("Ada", 0, 1.0f, 1.0f);
    TestEntity* crate = spawn(1, 5.0f, 5.0f);
    game->addCovenant(new PoweredCovenant(1));
    // A pending event aimed at the crate: reset has to drop it along with the entity it refers to.
    game->postDelayedEvent(events.createEvent(Entity::deleteEvent()), crate, 2.0f);
    game->clock = TimeSpan(2, 3, 4, 5.0f);
    game->day = 12;
    game->hours = 7.5;
    game->worldRunning = true;
    game->gameOver = true;
    game->victoryHoldTime = 2.0f;
    game->lossCountdown = 1.0f;
    game->priceFactors = {2.0f, 3.0f, 4.0f};
    // The one piece of state set up here that must survive; everything else is given a value that
    // differs from what reset should leave.
    game->timers[GameTimer::Tax].active = true;
    game->timers[GameTimer::Tax].remaining = 9.0f;

    game->reset();
    EXPECT_EQ(game->countEntities(), 0);
    EXPECT_EQ(game->getPlayerSlotCount(), 0);
    EXPECT_EQ(game->getCovenants().size(), 0u);
    EXPECT_EQ(game->countDelayedEvents(), 0);
    EXPECT_EQ(game->clock.days + game->clock.hours + game->clock.minutes, 0);
    EXPECT_EQ(game->clock.seconds, 0.0f);
    EXPECT_EQ(game->day, 0);
    EXPECT_EQ(game->hours, 0.0);
    EXPECT_FALSE(game->worldRunning);
    EXPECT_FALSE(game->gameOver);
    EXPECT_EQ(game->victoryHoldTime, 0.0f);
    // Reset winds this back to its full length rather than to 0, unlike the victory hold time
    // above.
    EXPECT_EQ(game->lossCountdown, 30.0f) << "LoseTime";
    EXPECT_EQ(game->priceFactors, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(game->timers[GameTimer::Tax].active);
    std::vector<int32_t> filed;
    // Level 1 is where the crate stood, so this shows that the level's own list was emptied as
    // well as the entity table.
    game->collectLevelEntities(1, filed);
    EXPECT_TRUE(filed.empty());
}

TEST_F(GameObjectTest, TheWorldsLevelHooksKeepTheBuiltLevelList)
{
    ASSERT_EQ(world.builtCallback, &Game::onLevelBuilt) << "handed over when the Game was made";
    ASSERT_EQ(world.releasedCallback, &Game::onLevelReleased);
    // Without a running world the call is ignored, and it does not count towards the builds made
    // below either.
    world.builtCallback(2);
    EXPECT_FALSE(game->isLevelBuilt(2)) << "no world runs";

    game->worldRunning = true;
    // Builds are counted per level: 1, 2, then back to 1 after a release, so the level still
    // counts as built until the second release brings it to 0.
    world.builtCallback(2);
    world.builtCallback(2);
    world.releasedCallback(2);
    EXPECT_TRUE(game->isLevelBuilt(2)) << "built twice, released once";
    world.releasedCallback(2);
    EXPECT_FALSE(game->isLevelBuilt(2));
    // Releasing a level that was never built leaves it simply not built.
    world.releasedCallback(5);
    EXPECT_FALSE(game->isLevelBuilt(5));
}

TEST_F(GameObjectTest, TheLeadersStrengthIsMeasuredAgainstEachCovenant)
{
    settings.covenantPowerMult[CovenantPower::House] = 1.0f;
    auto* weak = new PoweredCovenant(20);
    auto* fallen = new PoweredCovenant(500);
    // With 500 it would lead by far if eliminated covenants were counted.
    fallen->eliminated = true;
    auto* player = new PoweredPlayerCovenant(50);
    auto* none = new PoweredCovenant(0);
    auto* tiny = new PoweredCovenant(5);
    // The order of adding gives the indexes: weak 0, fallen 1, player 2, none 3, tiny 4. The 9 and
    // -1 used below are therefore outside the list.
    for (Covenant* covenant : std::vector<Covenant*>{weak, fallen, player, none, tiny})
        game->addCovenant(covenant);

    float power = 0.0f;
    EXPECT_EQ(game->getLeadingCovenant(true, &power), player);
    EXPECT_EQ(power, 50.0f);
    EXPECT_EQ(game->getLeadingCovenant(false, nullptr), weak) << "player covenants left out, the eliminated too";
    // The leader's 50 divided by the covenant's own 20. For tiny it would be 50 / 5 = 10, which
    // the cap cuts to 3, and for none the divisor would be 0, so the answer is a neutral 1.
    EXPECT_FLOAT_EQ(game->getLeaderStrengthRatio(weak->covenantIndex), 2.5f);
    EXPECT_EQ(game->getLeaderStrengthRatio(tiny->covenantIndex), 3.0f) << "10 capped by the setting";
    EXPECT_EQ(game->getLeaderStrengthRatio(player->covenantIndex), 1.0f) << "the leader itself";
    EXPECT_EQ(game->getLeaderStrengthRatio(none->covenantIndex), 1.0f) << "no power of its own";
    EXPECT_EQ(game->getLeaderStrengthRatio(9), 1.0f);
    EXPECT_EQ(game->getLeaderStrengthRatio(-1), 1.0f);
    // Filled beforehand, so that an unknown index is seen to give an empty name and not whatever
    // the string held.
    std::string text = "old";
    EXPECT_EQ(game->getCovenantName(text, 9), "");
}

TEST_F(GameObjectTest, PlayersAndTheirCovenants)
{
    auto* own = new PlayerCovenant();
    game->addCovenant(new ActorCovenant());
    game->addCovenant(own);
    Player* first = connectPlayer("Ada", 0, 1.0f, 1.0f);
    Player* second = connectPlayer("Bo", 0, 2.0f, 1.0f);
    Player* third = connectPlayer("Cy", 0, 3.0f, 1.0f);
    // The game has a player covenant in its list, but no player belongs to it yet, and membership
    // is what counts.
    EXPECT_EQ(game->getPlayerCovenant(), nullptr);
    EXPECT_EQ(game->getPlayerCovenantIndex(), -1);
    second->covenantIndex = own->covenantIndex;
    // Only Bo, the second player, has joined: getFirstPlayerCovenant still finds nothing while
    // getPlayerCovenant does.
    EXPECT_EQ(game->getFirstPlayerCovenant(), nullptr);
    EXPECT_EQ(game->getPlayerCovenant(), own);
    EXPECT_EQ(game->getPlayerCovenantIndex(), 1);
    EXPECT_TRUE(game->isPlayerCovenant(own));
    EXPECT_FALSE(game->isPlayerCovenant(game->getCovenant(0)));
    EXPECT_EQ(game->getCovenant(2), nullptr);

    // Removing Bo leaves slot 1 empty and does not move Cy down, so the random draw has to skip a
    // gap.
    game->removePlayer(second);
    EXPECT_EQ(game->getPlayer(1), nullptr);
    // The draw is uniform over the occupied slots: replay the game's stream.
    RandomSystem replay = random;
    const int32_t pick = replay.randomInt(2, 0);
    EXPECT_EQ(game->getRandomPlayer(), pick == 0 ? first : third);
    EXPECT_EQ(random.getState(0), replay.getState(0));

    EXPECT_EQ(game->getLocalPlayer(), nullptr);
    server.findClientOfPlayer(third)->address.family = NetFamilyLocal;
    EXPECT_EQ(game->getLocalPlayer(), third);
}

TEST_F(GameObjectTest, CovenantsAreFoundByTheirDefinitionsName)
{
    PlatformSystem* platform = g_platform;
    g_platform = nullptr;
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("covenants.gdb", "Drakk { Type Covenant }\nKeel { Type Object }\n", -1,
                                             DatabaseEntryType::None, -1));
    Database* previous = g_database;
    // The registry is built from g_database, so the swap has to come before
    // buildCovenantDefinitionRegistry.
    g_database = &database;
    settings.buildCovenantDefinitionRegistry();
    auto* fallen = new ActorCovenant();
    fallen->setDefinitionByName("Drakk");
    fallen->eliminated = true;
    auto* living = new ActorCovenant();
    living->setDefinitionByName("Drakk");
    // The eliminated one is added first, so a search that took the first match would return it.
    game->addCovenant(fallen);
    game->addCovenant(living);
    EXPECT_EQ(game->findCovenantByName("Drakk"), living);
    EXPECT_EQ(game->findCovenantByName("Keel"), nullptr) << "not a covenant entry";
    EXPECT_EQ(game->findCovenantByName("Nobody"), nullptr);
    // Drops the covenants while the database their definitions came from still exists; it is a
    // local and goes at the end of the test.
    game->reset();
    g_database = previous;
    g_platform = platform;
}

TEST_F(GameObjectTest, TheGameFillsTheProjectileAndModifiedChanceEnumerations)
{
    const EnumTable& projectiles = projectileTypeTable();
    EXPECT_EQ(projectiles.count(), 7);
    EXPECT_EQ(projectiles.valueName(2), "Beam");
    EXPECT_EQ(projectiles.findValue("movingring"), 6);
    const EnumTable& chances = modifiedChanceTypeTable();
    EXPECT_EQ(chances.count(), 35);
    EXPECT_EQ(chances.valueName(19), "RespawnTime");
    EXPECT_EQ(chances.valueName(27), "NpcMoney");
    EXPECT_EQ(chances.valueName(34), "LeadershipQuests");
    // Must exist before the failing lookup, so that it catches the message. An unknown name gives
    // 0, and the log entry naming the enumeration is what tells that this was a failure.
    CapturedLog log;
    EXPECT_EQ(chances.findValue("Sunshine"), 0);
    EXPECT_TRUE(log.contains("ModifiedChanceType")) << log.text();
}
} // namespace
