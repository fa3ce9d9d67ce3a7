// The client game's lookups for the maps, the effects, the session and the menus: the lose
// screen's pause, entities sitting on an owner's tag, the random player class, living covenant
// definitions, the map texture a map-shaded entity lays over a tile, the jump-gate price and
// activation hint, and the player's class and self target.
#include "client/game/GameClient.h"

#include "client/objects/CovenantClient.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/client/game/ClientGameFixture.h"
#include "ui/widgets/MapServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace client_game_testing;

const char* const lookupEntries = R"(
RaceMenders
{
	Type			Covenant
	Name			Menders
}
RaceDrifters
{
	Type			Covenant
	Name			Drifters
}
RaceDominion
{
	Type			Covenant
	Name			"$$CovenantDominionName$$"
}
ClassPilot
{
	Type			Class
	PlayerClass		1
}
ClassHidden
{
	Type			Class
	PlayerClass		1
	Unlocks			1
}
ClassMonster
{
	Type			Class
}
ClassBase
{
	Type			Class
	BaseOnly		1
	PlayerClass		1
}
)";

class GameClientLookupsTest : public ClientGameFixture
{
protected:
    GameClientLookupsTest()
        : savedDatabase(g_database), savedSettings(g_gameSettings), savedRandom(g_randomSystem),
          savedResources(g_resourceSystem)
    {
        g_database = &database;
        EXPECT_TRUE(database.loadSubDatabaseText("lookups.gdb", lookupEntries, -1, DatabaseEntryType::None, -1));
        g_gameSettings = &settings;
        settings.buildCovenantDefinitionRegistry();
        g_randomSystem = &random;
        g_resourceSystem = &resources;
        for (int32_t i = 0; i < 3; ++i)
            game.getCovenantClient(true, i);
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
        client.playerCovenant->covenantIndex = 2;
    }
    ~GameClientLookupsTest() override
    {
        for (const std::unique_ptr<EntityClient>& entity : game.entities)
            if (entity)
                entity->mapShader.release();
        client.playerCovenant.reset();
        g_resourceSystem = savedResources;
        g_randomSystem = savedRandom;
        g_gameSettings = savedSettings;
        g_database = savedDatabase;
    }

    Database* savedDatabase;
    GameSettings* savedSettings;
    RandomSystem* savedRandom;
    ResourceSystem* savedResources;
    Database database;
    GameSettings settings;
    RandomSystem random{1234u};
    ResourceSystem resources;
};

TEST_F(GameClientLookupsTest, TheLoseScreenHoldsTheGameOnlyWhileItIsUp)
{
    struct Case
    {
        bool started, lost, shown, hold, up;
    };
    const Case cases[] = {
        {true, true, true, false, true},
        {false, true, true, false, false},
        {true, false, true, false, false},
        {true, true, false, false, false},
        {true, true, true, true, false}, // the end screen is held: the game goes on
    };
    for (const Case& c : cases)
    {
        game.levelStarted = c.started;
        game.gameLost = c.lost;
        game.loseScreenShown = c.shown;
        game.endScreenHold = c.hold;
        EXPECT_EQ(game.isLoseScreenUp(), c.up) << c.started << c.lost << c.shown << c.hold;
        EXPECT_EQ(game.isPausedByGame(), c.up);
    }
}

TEST_F(GameClientLookupsTest, AnOwnedEntityIsFoundByItsOwnerAndTag)
{
    EntityClient* owner = addEntity(20);
    EntityClient* elsewhere = addEntity(21); // the right tag on another owner
    elsewhere->attachedTo = 22;
    elsewhere->ownerTag = 3;
    EntityClient* other = addEntity(23); // the right owner on another tag
    other->attachedTo = 20;
    other->ownerTag = 1;
    EntityClient* first = addEntity(30);
    first->attachedTo = 20;
    first->ownerTag = 3;
    addEntity(31)->attachedTo = 20;
    game.entities[31]->ownerTag = 3;
    EXPECT_EQ(game.findOwnedEntity(owner, 3), first) << "the first in table order";
    EXPECT_EQ(game.findAttachedEntity(owner, 3), first) << "the effects ask the same";
    EXPECT_EQ(game.findOwnedEntity(owner, 2), nullptr);
    EXPECT_EQ(game.findOwnedEntity(owner, -1), nullptr);
    EXPECT_EQ(game.findOwnedEntity(nullptr, 3), nullptr);
}

TEST_F(GameClientLookupsTest, ARandomPlayerClassIsUnlockedAndDrawnFromStreamZero)
{
    // Without a profile only the class that needs no unlock can be drawn.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(game.pickRandomPlayerClass(), database.findEntry("ClassPilot"));
    game.profile = std::make_unique<UserProfile>();
    game.profile->unlocks.push_back("classhidden");
    RandomSystem replay = random;
    for (int32_t i = 0; i < 8; ++i)
    {
        const int32_t pick = std::min(1, static_cast<int32_t>(std::floor(replay.nextFloat(0) * 2.0f)));
        EXPECT_EQ(game.pickRandomPlayerClass(), database.findEntry(pick == 0 ? "ClassPilot" : "ClassHidden")) << i;
    }
}

TEST_F(GameClientLookupsTest, ACovenantDefinitionLivesWhileAnUneliminatedCovenantUsesIt)
{
    game.covenants[1]->setDefinitionByName("RaceMenders");
    const DatabaseEntry* menders = database.findEntry("RaceMenders");
    EXPECT_TRUE(game.isCovenantDefinitionAlive(menders));
    EXPECT_FALSE(game.isCovenantDefinitionAlive(database.findEntry("RaceDrifters")));
    EXPECT_FALSE(game.isCovenantDefinitionAlive(nullptr));
    game.covenants[1]->eliminated = true;
    EXPECT_FALSE(game.isCovenantDefinitionAlive(menders));
}

TEST_F(GameClientLookupsTest, LeadershipInvolvementNames)
{
    fillSettingsEnumerations();
    EXPECT_EQ(leadershipInvolvementName(LeadershipInvolvement::Minimal), "Minimal");
    EXPECT_EQ(leadershipInvolvementName(LeadershipInvolvement::Random), "Random");
    EXPECT_EQ(leadershipInvolvementName(LeadershipInvolvement::Count), "");
    EXPECT_EQ(leadershipInvolvementName(-1), "");
}

// A tile's point is its corner moved in by one grid cell; an entity closer than 4 units gives its
// texture (or the level's default one), an entity that is inactive and only shades when solid
// gives none, and a new world state has the shaded entities listed again.
TEST_F(GameClientLookupsTest, AMapShadedEntityColoursTheTileItCovers)
{
    settings.tileSize = 32.0f;
    settings.gridSize = 2.0f;
    EntityClient* planet = addEntity(40);
    planet->position = {0, 32.0f * 3 + 2.0f + 3.0f, 32.0f * 5 + 2.0f}; // 3 units off tile (3, 5)
    planet->alwaysUseMapShader = true;
    resources.request("Textures/planet.tga", planet->mapShader);
    EXPECT_EQ(game.getMapShaderAt(0, 3, 5).index(), planet->mapShader.index());
    EXPECT_FALSE(game.getMapShaderAt(0, 4, 5).isSet()) << "29 units away";

    EntityClient* moon = addEntity(41);
    moon->position = {0, 32.0f * 4 + 2.0f, 32.0f * 5 + 2.0f};
    moon->useMapShaderWhenSolid = true;
    resources.request("Textures/moon.tga", moon->mapShader);
    game.gameTime = TimeSpan(0, 0, 1, 0.0f);
    EXPECT_EQ(game.getMapShaderAt(0, 4, 5).index(), moon->mapShader.index()) << "listed again for the new clock";
    planet->alwaysUseMapShader = false;
    game.gameTime = TimeSpan(0, 0, 2, 0.0f);
    EXPECT_EQ(game.getMapShaderAt(0, 3, 5).index(), -1) << "inactive and only shading when solid";
}

TEST_F(GameClientLookupsTest, JumpGatePriceSharesTheRelationsOfTheCovenantsPresent)
{
    settings.jumpGatePriceBase = 100.0f;
    settings.jumpGatePriceMultHate = 3.0f;
    settings.jumpGatePriceMultNeutral = 1.0f;
    settings.jumpGatePriceMultLove = 0.5f;
    settings.relationForJumpGateEmptySystem = 50.0f;
    game.covenants[0]->setRelation(2, 0.0f);
    game.covenants[1]->setRelation(2, 100.0f);
    game.levelCovenantMasks = {0b011, 0, 0b001};
    const auto ceilPrice = [&](float relation, int32_t divisor) {
        return settings.jumpGatePrice(1, relation, divisor);
    };
    EXPECT_EQ(game.jumpPrice(0), static_cast<int32_t>(std::ceil(ceilPrice(0.0f, 2) + ceilPrice(100.0f, 2))));
    EXPECT_EQ(game.jumpPrice(1), static_cast<int32_t>(std::ceil(ceilPrice(50.0f, 1)))) << "an empty system";
    EXPECT_GT(game.jumpPrice(2), game.jumpPrice(1)) << "a hating covenant alone raises the price";
    EXPECT_EQ(game.jumpPrice(3), 0) << "beyond the masks";
    player.boundLevel = 0;
    EXPECT_EQ(game.jumpPrice(0), 0) << "the bound gate's level is free";
    client.localPlayer = nullptr;
    EXPECT_EQ(game.jumpPrice(1), 0);
    client.localPlayer = &player;
}

TEST_F(GameClientLookupsTest, AnInactiveGateNamesTheKnownCovenantsPresent)
{
    game.covenants[0]->setDefinitionByName("RaceMenders");
    game.covenants[1]->setDefinitionByName("RaceDrifters");
    game.covenants[0]->setTreaty(2, CovenantTreaty::Peace); // met; covenant 1 is not
    game.levelCovenantMasks = {0b011};
    std::string text = "Gate";
    game.appendJumpGateActivationHint(0, text);
    std::string name;
    game.getCovenantName(name, 0);
    EXPECT_EQ(text, "Gate\n\n" + makeLocKey("JumpGateActivationHint", "%s", name.c_str()));
    text.clear();
    game.appendJumpGateActivationHint(1, text);
    EXPECT_EQ(text, "") << "a level beyond the masks";
}

// A computer covenant's name is its definition's token, translated where it is shown; a name a
// peer chose is shown as it stands, its markers inert.
TEST_F(GameClientLookupsTest, ACovenantsDefinitionNameIsTranslatedAndAPeersNameShownAsItStands)
{
    game.covenants[0]->setDefinitionByName("RaceDominion");
    const std::string token = game.covenants[0]->getDefinitionName();
    ASSERT_EQ(token, "$$CovenantDominionName$$");
    game.covenants[0]->name = token;
    std::string name;
    game.getCovenantName(name, 0);
    EXPECT_NE(name.find(token), std::string::npos) << name;

    game.covenants[0]->name = "$$Sly$$";
    game.getCovenantName(name, 0);
    EXPECT_EQ(name.find("$$Sly$$"), std::string::npos) << "a peer's markers never become a token";
}

TEST_F(GameClientLookupsTest, ThePlayerIsItsOwnTargetUnlessAFriendOrAPeacefulNpcIsTargeted)
{
    struct Case
    {
        bool npc, canAttack, anotherPlayer, self;
    };
    const Case cases[] = {
        {false, true, false, true},  // an enemy
        {true, true, false, true},   // a hostile NPC
        {true, false, false, false}, // a peaceful NPC
        {false, true, true, false},  // another player's ship is a friend
    };
    EXPECT_EQ(player.getSelfTarget(), &player) << "no target";
    EntityClient* other = addEntity(50);
    player.target = other;
    for (const Case& c : cases)
    {
        other->npc = c.npc;
        other->canAttack = c.canAttack;
        client.playerEntities = c.anotherPlayer ? std::vector<int32_t>{50} : std::vector<int32_t>{};
        EXPECT_EQ(player.getSelfTarget(), c.self ? &player : nullptr) << c.npc << c.canAttack << c.anotherPlayer;
    }
}
}

namespace
{
class CountingSectorMap : public WorldMapServices
{
public:
    void rebuildExploredImage() override { ++rebuilds; }
    int rebuilds = 0;
};
}

// The sector map is asked to rebuild its explored image when a level starts (the new world's
// first level start included); whether the first level asks for it is the map's own check. At the
// new world's notice itself the World is still the old one, so nothing is rebuilt then.
TEST_F(GameClientLookupsTest, TheSectorMapIsRefreshedAtALevelStart)
{
    CountingSectorMap map;
    WorldMapServices* saved = g_worldMapServices;
    g_worldMapServices = &map;
    game.resetForNewWorld();
    EXPECT_EQ(map.rebuilds, 0);
    game.startLevel();
    EXPECT_EQ(map.rebuilds, 1);
    g_worldMapServices = saved;
}
