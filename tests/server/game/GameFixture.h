// A small world for the Game's tests: four levels of 64 x 64 units, levels 0 and 1 side by side
// (1 east of 0), level 2 alone, level 3 without a map; level 0 has a north-south wall of solid,
// sight-blocking cells at x 30..32. The fixture installs the systems the Game talks to (settings,
// events, commands, random numbers, the server's clients) and sets up and shuts down the game
// rules around each test. Main thread only.
#pragma once

#include "core/CommandSystem.h"
#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_support
{
class SmallWorld : public WorldServices
{
public:
    int32_t getNeighborLevel(int32_t level, int32_t direction) const override
    {
        if (level == 0 && direction == static_cast<int32_t>(NeighborDirection::East))
            return 1;
        if (level == 1 && direction == static_cast<int32_t>(NeighborDirection::West))
            return 0;
        return -1;
    }
    bool usesStarLanes() const override { return true; }
    int32_t getLevelCount() const override { return 4; }
    int32_t jumpDistance(int32_t from, int32_t to) const override { return from > to ? from - to : to - from; }
    bool isLevelLoaded(int32_t level) const override { return level >= 0 && level <= 2; }
    bool isSolidAt(const WorldPosition& p) const override { return inWall(p, 0.0f); }
    bool isSolidWithin(const WorldPosition& p, float radius) const override { return inWall(p, radius); }
    bool blocksSightAt(const WorldPosition& p) const override { return inWall(p, 0.0f); }
    void removeWatcher(int32_t id) override { removedWatchers.push_back(id); }
    void setWatcherLevel(int32_t id, int32_t level) override { watcherLevels[id] = level; }
    void addLevelCallbacks(LevelCallback built, LevelCallback released) override
    {
        builtCallback = built;
        releasedCallback = released;
    }

    static bool inWall(const WorldPosition& p, float radius)
    {
        return p.zone == 0 && p.x + radius >= 30.0f && p.x - radius <= 32.0f;
    }

    std::vector<int32_t> removedWatchers;
    std::map<int32_t, int32_t> watcherLevels; // watcher id -> the level setWatcherLevel moved it to
    LevelCallback builtCallback = nullptr;
    LevelCallback releasedCallback = nullptr;
};

// A creature whose answers the test sets.
class TestEntity : public Sentient
{
public:
    bool isAlly(const Entity* other) const override { return allies.count(other) != 0; }
    bool isEnemy(const Entity* other) const override { return enemies.count(other) != 0; }
    bool canAttack(const EntityBase* target) const override { return attackable.count(target) != 0; }
    bool isTargetable() const override { return targetable; }
    bool isUntargetable() const override { return untargetable; }
    bool isPet() const override { return pet; }
    int32_t getKind() const override { return kind; }
    void onAddedToGame(int32_t argument) override { addedWith = argument; }
    void onTrigger(Entity* triggerer, const std::string& name) override { triggers.push_back({triggerer, name}); }
    // A handler tests bind to event types: records the type and the entity the payload names.
    void recordEvent(Event& event)
    {
        heard.push_back(event.typeName);
        about.push_back(event.entities.empty() ? nullptr : event.readEntity());
    }

    std::set<const Entity*> allies;
    std::set<const Entity*> enemies;
    std::set<const EntityBase*> attackable;
    bool targetable = false;
    bool untargetable = false;
    bool pet = false;
    int32_t kind = NetObjectKind::Entity;
    int32_t addedWith = -1;
    std::vector<std::pair<Entity*, std::string>> triggers;
    std::vector<std::string> heard;
    std::vector<SafeClass*> about;
};

// Faction attitudes the test sets, from one creature to another; neutral otherwise.
class TestFactions : public FactionSystem
{
public:
    int32_t getAttitude(const Sentient* from, const Entity* to) const override
    {
        const auto found = attitudes.find({from, to});
        return found == attitudes.end() ? Attitude::Neutral : found->second;
    }
    std::map<std::pair<const Sentient*, const Entity*>, int32_t> attitudes;
};

class GameFixture : public ::testing::Test
{
protected:
    GameFixture()
        : savedSettings(g_gameSettings), savedWorld(g_worldServices), savedEvents(g_eventSystem),
          savedCommands(g_commandSystem), savedRandom(g_randomSystem), savedServer(g_serverSystem),
          savedZone(zoneGeometry), random(7)
    {
        settings.tileSize = 2.0f;
        settings.tileWidth = 2.0f;
        settings.tileHeight = 2.0f;
        settings.gridSize = 1.0f;
        settings.useCollision = true;
        settings.loseTime = 30.0f;
        settings.maxCovenantPowerQuestRewardMult = 3.0f;
        g_gameSettings = &settings;
        g_worldServices = &world;
        g_eventSystem = &events;
        g_commandSystem = &commands;
        g_randomSystem = &random;
        g_serverSystem = &server;
        setZoneGeometry(64.0f, 64.0f, true);
        clearListenerTypes();
        Game::setUpGameRules();
        registerAllListenerEvents();
        registerAllListenerHandlers();
        game = g_game;
    }
    ~GameFixture() override
    {
        Game::shutDownGameRules();
        clearListenerTypes();
        zoneGeometry = savedZone;
        g_serverSystem = savedServer;
        g_randomSystem = savedRandom;
        g_commandSystem = savedCommands;
        g_eventSystem = savedEvents;
        g_worldServices = savedWorld;
        g_gameSettings = savedSettings;
    }

    static WorldPosition at(int32_t zone, float x, float y)
    {
        WorldPosition p;
        p.zone = zone;
        p.x = x;
        p.y = y;
        return p;
    }

    // A new entity of the kind at a place (also its destination), added to the game.
    template <class T = TestEntity>
    T* spawn(int32_t zone, float x, float y, float radius = 0.0f)
    {
        T* entity = new T();
        entity->position = at(zone, x, y);
        entity->destination = entity->position;
        entity->radius = radius;
        EXPECT_GE(game->addEntity(entity, 0, false), 0);
        return entity;
    }

    // A player with a connected client named after it.
    Player* connectPlayer(const std::string& name, int32_t zone, float x, float y)
    {
        Player* player = spawn<Player>(zone, x, y);
        player->maxHealth = 10;
        player->health = 10;
        auto* client = new ServerClient();
        client->name = name;
        client->player = player;
        server.addClient(client);
        return player;
    }

    std::vector<std::string> linesOf(const Player* player) const
    {
        std::vector<std::string> lines;
        if (const ServerClient* client = server.findClientOfPlayer(player))
            for (const QueuedCommand& command : client->commands)
                lines.push_back(command.line);
        return lines;
    }

    GameSettings* savedSettings;
    WorldServices* savedWorld;
    EventSystem* savedEvents;
    CommandSystem* savedCommands;
    RandomSystem* savedRandom;
    ServerSystem* savedServer;
    ZoneGeometry savedZone;

    GameSettings settings;
    SmallWorld world;
    EventSystem events;
    CommandSystem commands;
    RandomSystem random;
    ServerSystem server;
    Game* game = nullptr;
};
}
