// The server's event lines in one process: the server's combat damages a monster the player
// attacks, times an action of the player, confirms a skill use, starts an item timer and warps the
// player; the client reads the one ServerData that carries them and its mirrors follow. The texts
// rise by DamageEventSpeed per second and go after DamageEventMaxTime.
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "net/ClientSystem.h"
#include "net/server/ServerSystem.h"
#include "platform/win/WinNetworkSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "tests/client/game/ClientGameFixture.h"
#include "tests/net/client/ServerDataLink.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
const char* const scenarioDefinitions = R"(
Drone
{
	Type			MonsterType
}
)";

class ServerEventsScenarioReader : public ClientSystem
{
public:
    using ClientSystem::inGame;
    using ClientSystem::readServerData;
};

// Overlay texts as the entity draws them: text, top edge and colour.
class OverlayRecorder : public RendererServices
{
public:
    void drawOverlayText(const std::string& text, int32_t, float, float y, int32_t color, float alpha) override
    {
        drawn.push_back({text, y, color, alpha});
    }
    Vector2 measureOverlayText(const std::string&, int32_t) const override { return {20.0f, 10.0f}; }
    struct Drawn
    {
        std::string text;
        float y;
        int32_t color;
        float alpha;
    };
    std::vector<Drawn> drawn;
};

class ServerEventsScenarioTest : public player_testing::PlayerFixture
{
protected:
    ServerEventsScenarioTest()
        : PlayerFixture(scenarioDefinitions), savedClient(g_clientSystem), savedGameClient(g_gameClient),
          savedNetwork(g_networkSystem), savedRenderer(g_rendererServices)
    {
        g_networkSystem = &network;
        settings.entitySendDistX = 60.0f;
        settings.entitySendDistY = 60.0f;
        settings.damageEventSpeed = 20.0f;
        settings.damageEventMaxTime = 2.0f;
        settings.damageEventFadeTime = 0.5f;
        settings.onScreenDistance = 100.0f;
        g_clientSystem = &client;
        g_gameClient = &gameClient;
        g_rendererServices = &overlay;
        GameClient::registerCommandSet();
        client.inGame = true;
        client.localPlayer = &localPlayer;
    }
    ~ServerEventsScenarioTest() override
    {
        client.localPlayer = nullptr;
        g_clientSystem = savedClient;
        g_gameClient = savedGameClient;
        g_networkSystem = savedNetwork;
        g_rendererServices = savedRenderer;
    }

    ClientSystem* savedClient;
    GameClient* savedGameClient;
    NetworkSystem* savedNetwork;
    RendererServices* savedRenderer;
    WinNetworkSystem network;
    GameClient gameClient;
    client_game_testing::TestPlayer localPlayer;
    ServerEventsScenarioReader client;
    OverlayRecorder overlay;
};

TEST_F(ServerEventsScenarioTest, ThePlayersFightReachesItsMirrors)
{
    game->addCovenant(new Covenant());
    player_testing::TestPlayer* hero = player(0, 10.0f, 10.0f);
    Actor* monster = place<Actor>("Drone", 0, 12.0f, 11.0f);
    monster->covenantIndex = 0;
    monster->maxHealth = 90;
    monster->health = 90;
    ServerClient* record = testing_support::addPlayingClient(server, hero, true);
    ASSERT_TRUE(testing_support::handOverBaselines(*game, gameClient));
    localPlayer.entityNumber = hero->entityNumber;
    testing_support::deliverServerData(server, *record, *hero, client);
    EntityClient* monsterMirror = gameClient.getEntityClient(monster->entityNumber);
    EntityClient* heroMirror = gameClient.getEntityClient(hero->entityNumber);
    ASSERT_NE(monsterMirror, nullptr);
    ASSERT_NE(heroMirror, nullptr);
    localPlayer.target = monsterMirror;

    // The server's side: two hits of the player's attack, a timed action, an item timer, a warp.
    ASSERT_NE(g_combatSystem, nullptr);
    g_combatSystem->reportDamage(monster, 25, hero, CombatSystem::SpecialHits(), false, true, nullptr);
    g_combatSystem->reportDamage(monster, 7, hero, CombatSystem::SpecialHits(), false, true, nullptr);
    hero->announceTimer(3.0f, TimedAction::OpeningChest);
    record->queueCommand("itemTimer 4 45.0");
    record->queueCommand("itemTimer 12 5.0");
    record->queueCommand("warp 2 100.0 200.0");
    testing_support::deliverServerData(server, *record, *hero, client);

    // One floating text per "dmg" line, damage-kind, White over a monster.
    ASSERT_EQ(monsterMirror->floatingTexts.size(), 2u);
    EXPECT_EQ(monsterMirror->floatingTexts[0].text, "25");
    EXPECT_EQ(monsterMirror->floatingTexts[1].text, "7");
    for (const FloatingText& text : monsterMirror->floatingTexts)
    {
        EXPECT_EQ(text.kind, CombatTextKind::Damage);
        EXPECT_EQ(monsterMirror->combatTextColor(text.kind), 0) << "White";
    }
    // The player's bar in its power row for 3 s.
    EXPECT_FLOAT_EQ(heroMirror->progressDuration, 3.0f);
    EXPECT_EQ(heroMirror->progressKind, TimedAction::OpeningChest);
    // The Drink timer; the index past the timers changed nothing.
    EXPECT_TRUE(localPlayer.itemTimers[4].active);
    EXPECT_FLOAT_EQ(localPlayer.itemTimers[4].remaining, 45.0f);
    int32_t running = 0;
    for (const auto& timer : localPlayer.itemTimers)
        running += timer.active ? 1 : 0;
    EXPECT_EQ(running, 1);
    // The warp: at once, and confirmed once.
    EXPECT_EQ(localPlayer.position.zone, 2);
    EXPECT_FLOAT_EQ(localPlayer.position.x, 100.0f);
    EXPECT_FLOAT_EQ(localPlayer.position.y, 200.0f);
    int32_t confirmations = 0;
    for (const QueuedCommand& queued : client.getCommandQueue())
        confirmations += queued.line == "warpConfirm 2 100.0 200.0" ? 1 : 0;
    EXPECT_EQ(confirmations, 1);

    // The texts rise by 20 per second (the second is pushed above the first) and go after 2 s;
    // the view is back over the monster.
    localPlayer.position = {0, 12.0f, 11.0f};
    const float anchor = client.projectPosition(WorldPosition3D{0, 12.0f, 11.0f, 0.0f, true}).y -
                         (monsterMirror->modelScreenHeight + 32.0f);
    ASSERT_LT(anchor, 470.0f) << "on screen";
    gameClient.update(0.5f, 0.5f);
    monsterMirror->drawFloatingTexts();
    ASSERT_EQ(overlay.drawn.size(), 2u);
    EXPECT_FLOAT_EQ(overlay.drawn[0].y, anchor - 10.0f);        // 20 x 0.5 s
    EXPECT_FLOAT_EQ(overlay.drawn[1].y, anchor - 10.0f - 8.0f); // above the first: its height less 2
    EXPECT_FLOAT_EQ(overlay.drawn[0].alpha, 1.0f);
    gameClient.update(1.25f, 1.25f);
    overlay.drawn.clear();
    monsterMirror->drawFloatingTexts();
    ASSERT_EQ(overlay.drawn.size(), 2u);
    EXPECT_FLOAT_EQ(overlay.drawn[0].alpha, 0.5f) << "half way through the last half second";
    gameClient.update(0.25f, 0.25f);
    EXPECT_TRUE(monsterMirror->floatingTexts.empty());
}
}
