// The bundled game started with the expansion data, and a persistent world registry of the test's
// own (the program's registry is left alone) with its quest records built. Helpers make items of
// a rarity and hardcore players that die. Main thread only.
#pragma once

#include "core/BitStream.h"
#include "core/Database.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/player/PersistentWorld.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace persistent_testing
{
inline std::vector<uint8_t> bytesOf(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

inline std::string textOf(const BitStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
}

// A registry whose stored records a test may reach.
class OpenWorld : public PersistentWorld
{
public:
    using PersistentWorld::characters;
    using PersistentWorld::quests;
    using PersistentWorld::races;
    using PersistentWorld::worldName;
};

class PersistentWorldFixture : public ::testing::Test
{
protected:
    PersistentWorldFixture()
    {
        app.addExpansion();
        started = app.start() && g_game && g_database;
        if (!started)
            return;
        // The opening screen's game is an adventure; a new game of the player's is not.
        g_game->reset();
        AdventureParams params;
        params.loadedCharacter = true;
        g_game->startAdventure(params);
        world.clear();
    }
    void SetUp() override { ASSERT_TRUE(started); }

    // A bundled item; its rarity is its definition's (the fusion reactor, ion thruster and shield
    // generator are Normal, the envoy's compass and the starforge cannon Unique, the star compass
    // an Artifact, the void walker's hull of a Set). The caller places it.
    static Item* item(const char* entryName)
    {
        auto* made = new Item();
        made->setEntry(g_database->findEntry(entryName));
        return made;
    }

    // A hardcore player at the first planet of a new world, named, with the items in its first equipment places.
    static Player* hardcorePlayer(const std::string& name, const std::vector<Item*>& items)
    {
        Player* player = testing_support::playerAtTheFirstPlanet(100);
        if (!player)
            return nullptr;
        player->name = name;
        player->setFlag(PlayerFlag::Hardcore, true);
        for (size_t i = 0; i < items.size(); ++i)
            player->getItems().placeItem(static_cast<int32_t>(i), InventoryGroupIndex::Equipment, items[i], 0, true);
        return player;
    }

    testing_support::AppHarness app;
    bool started = false;
    OpenWorld world;
};
}
