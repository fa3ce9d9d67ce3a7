// What the sector map asks of the client game: whether a jump to a level can be made and its
// price from the covenants present, the hint that names who opens a level's jump gate, whether an
// allied covenant is there, and the map texture of an entity standing on a tile.
#include "client/objects/CovenantClient.h"
#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "model/KnownGateTable.h"
#include "tests/client/game/ClientGameFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace client_game_testing;

class GameClientMapTest : public ClientGameFixture
{
protected:
    GameClientMapTest()
    {
        g_gameSettings = &settings;
        settings.jumpGatePriceBase = 100.0f;
        settings.jumpGatePricePerLevel = 0.0f;
        settings.jumpGatePriceMultHate = 3.0f;
        settings.jumpGatePriceMultNeutral = 1.0f;
        settings.jumpGatePriceMultLove = 0.5f;
        settings.relationForJumpGateEmptySystem = 0.0f;
        settings.intervalForPriceIncrease = 0.0f;
        settings.tileWidth = 2.0f;
        settings.tileSize = 2.0f;
        settings.gridSize = 0.5f;
        for (int32_t i = 0; i < 5; ++i)
        {
            auto covenant = std::make_unique<CovenantClient>();
            covenant->covenantIndex = i;
            covenant->name = "C" + std::to_string(i);
            game.covenants.push_back(std::move(covenant));
        }
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
        client.playerCovenant->covenantIndex = 4;
        // Covenant 0 loves the player's covenant, 1 is neutral; both have met it. 2 has not.
        game.covenants[0]->setTreaty(4, CovenantTreaty::Peace);
        game.covenants[0]->setRelation(4, 100.0f);
        game.covenants[1]->setTreaty(4, CovenantTreaty::Alliance);
        game.covenants[1]->setRelation(4, 50.0f);
        // Level 1: covenants 0 and 1; level 2: nobody; level 3: the unmet covenant 2.
        game.levelCovenantMasks = {0, 0b011, 0, 0b100};
        player.knownGates[0] = std::make_unique<KnownGateTable>();
    }
    ~GameClientMapTest() override
    {
        client.playerCovenant.reset();
        g_gameSettings = savedSettings;
    }

    void activate(int32_t level) { player.knownGates[0]->setActivated(level, 0, true); }
    std::string name(int32_t index)
    {
        std::string text;
        return game.getCovenantName(text, index);
    }

    GameSettings* savedSettings = g_gameSettings;
    GameSettings settings;
};

TEST_F(GameClientMapTest, AJumpNeedsTheActivatedGateAndACovenantThereOrTheBinding)
{
    for (int32_t level : {1, 2, 3})
        activate(level);
    player.boundLevel = 3;
    const struct
    {
        int32_t level;
        bool reachable;
        int32_t price;
    } cases[] = {
        {1, true, 75},    // 100 x 0.5 / 2 + 100 x 1 / 2
        {2, false, 300},  // an empty system at relation 0: 100 x 3
        {3, true, 0},     // the bound gate's level is free
        {0, false, 300},  // never activated
        {4, false, 0},    // beyond the masks
        {-1, false, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(game.isLevelShownOnMap(c.level), c.reachable) << c.level;
        EXPECT_EQ(game.jumpPrice(c.level), c.price) << c.level;
    }
    client.localPlayer = nullptr;
    EXPECT_FALSE(game.isLevelShownOnMap(1));
    EXPECT_EQ(game.jumpPrice(1), 0);
}

TEST_F(GameClientMapTest, TheActivationHintNamesTheMetCovenantsUntilTheGateIsActivated)
{
    std::string text = "Vega";
    game.appendJumpGateActivationHint(1, text);
    EXPECT_EQ(text, "Vega\n\n" + makeLocKey("JumpGateActivationHint", "%s", name(0).c_str()) + "\n" +
                        makeLocKey("JumpGateActivationHint", "%s", name(1).c_str()));
    for (int32_t level : {2, 3, 9})
    {
        std::string none = "Vega";
        game.appendJumpGateActivationHint(level, none);
        EXPECT_EQ(none, "Vega") << level;
    }
    activate(1);
    std::string activated;
    game.appendJumpGateActivationHint(1, activated);
    EXPECT_EQ(activated, "");
}

// The last of the 32 covenants a game may hold is priced, hinted and counted as an ally like any
// other.
TEST_F(GameClientMapTest, TheThirtySecondCovenantCountsLikeAnyOther)
{
    while (game.getCovenantCount() < 32)
        game.getCovenantClient(true, game.getCovenantCount());
    game.covenants[31]->name = "C31";
    game.covenants[31]->setTreaty(4, CovenantTreaty::Alliance);
    game.covenants[31]->setRelation(4, 100.0f);
    game.levelCovenantMasks = {static_cast<int32_t>(1u << 31)};
    activate(0);
    EXPECT_TRUE(game.isLevelShownOnMap(0));
    EXPECT_EQ(game.jumpPrice(0), 50) << "100 x 0.5 for a loving covenant alone";
    EXPECT_TRUE(game.hasAlliedPresence(0));
    player.knownGates[0]->setActivated(0, 0, false);
    std::string text;
    game.appendJumpGateActivationHint(0, text);
    EXPECT_EQ(text, "\n\n" + makeLocKey("JumpGateActivationHint", "%s", name(31).c_str()));
}

TEST_F(GameClientMapTest, AlliedPresenceNeedsAPactOrAnAlliance)
{
    EXPECT_TRUE(game.hasAlliedPresence(1));
    game.covenants[1]->setTreaty(4, CovenantTreaty::MutualProtectionPact);
    EXPECT_TRUE(game.hasAlliedPresence(1));
    game.covenants[1]->setTreaty(4, CovenantTreaty::NonAggressionPact);
    EXPECT_FALSE(game.hasAlliedPresence(1));
    EXPECT_FALSE(game.hasAlliedPresence(2));
    EXPECT_FALSE(game.hasAlliedPresence(7));
}

TEST_F(GameClientMapTest, AnEntityWithAMapShaderColoursTheTileItStandsOn)
{
    const auto shaded = [&](int32_t number, float x, float y, bool always, bool whenSolid, bool solid, int32_t shader) {
        EntityClient* entity = addEntity(number);
        entity->position = {1, x, y, true};
        entity->alwaysUseMapShader = always;
        entity->useMapShaderWhenSolid = whenSolid;
        entity->solid = solid;
        entity->mapShader.adopt(shader);
    };
    // Tile (10, 20) is probed at (20.5, 40.5).
    shaded(20, 22.0f, 42.0f, true, false, false, 31);  // 2.1 away
    shaded(21, 60.5f, 40.5f, false, true, false, 32);  // only when solid, and it is not
    shaded(22, 64.5f, 40.5f, false, true, true, 33);
    shaded(23, 80.5f, 40.5f, false, false, true, 34);  // never uses its shader
    const struct
    {
        int32_t level, column, row, shader;
    } cases[] = {
        {1, 10, 20, 31},  // 2.1 away
        {1, 12, 20, 31},  // 2.9 away
        {1, 13, 20, -1},  // 4.7 away
        {1, 30, 20, -1},  // the one standing there is not solid; 22 is exactly 4 away
        {1, 32, 20, 33},
        {1, 40, 20, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game.getEntityMapTextureAt(c.level, c.column, c.row).index(), c.shader)
            << c.level << " " << c.column << " " << c.row;
}
}
