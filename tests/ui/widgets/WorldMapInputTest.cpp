// Clicks on the shown map: what each button does by the player's action (choosing a teleport
// destination or not), the view (galaxy or sector) and the kind of the hovered icon: the line
// queued for the server, the message shown, the level offset and the way points; drags of the
// left button; the wheel's zoom; and a hidden map that lets every event pass.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "tests/ui/framework/UIFixture.h"
#include "ui/widgets/WorldMap.h"
#include "world/Level.h"
#include "world/World.h"

#include <memory>

#include <string>
#include <vector>

using ui_testing::UIFixture;

namespace
{
struct RecordingGraphicsText
{
    std::string text;
    float x;
};

class ChoosingPlayer : public PlayerClient
{
public:
    WorldPosition getPosition() const override { return {2, 10.0f, 10.0f, true}; }
};

class JumpGame : public GameClient
{
public:
    void addMessageLine(const std::string& text, bool) override { messages.push_back(text); }
    bool canJumpToLevel(int32_t) const override { return reachable; }
    std::vector<std::string> messages;
    bool reachable = true;
};

class ViewClient : public ClientSystem
{
public:
    WorldPosition getViewPosition() const override { return {2, 10.0f, 10.0f, true}; }
};

class WorldMapInputTest : public UIFixture
{
protected:
    WorldMapInputTest() : previousClient(g_clientSystem), previousGame(g_gameClient)
    {
        const std::string text = "UISystem\n{\n\tType Info\n\tWayPointColor Cyan\n\tWayPointColor Red\n"
                                 "\tWayPointColor Green\n\tWayPointColor Yellow\n}\n";
        EXPECT_TRUE(database.loadSubDatabaseText("ui.gdb", text, -1, DatabaseEntryType::None, -1));
        g_database = &database;
        ui->loadSettings();
        g_database = nullptr;
        client.localPlayer = &player;
        g_clientSystem = &client;
        game.gameRunning = true;
        g_gameClient = &game;
        map.registerCommands();
        g_userVarSystem->setString("drawWorldMap", "1");
    }
    ~WorldMapInputTest() override
    {
        g_clientSystem = previousClient;
        g_gameClient = previousGame;
    }

    void hover(int32_t kind, int32_t index)
    {
        MapBlip blip;
        blip.kind = kind;
        blip.index = index;
        blip.position = {2, 50.0f, 60.0f, true};
        map.icons = {blip};
        map.hoveredIcon = 0;
    }

    Database database;
    WorldMap map;
    ChoosingPlayer player;
    ViewClient client;
    JumpGame game;

private:
    ClientSystem* previousClient;
    GameClient* previousGame;
};

TEST_F(WorldMapInputTest, ClicksActByActionViewAndHoveredKind)
{
    const struct
    {
        const char* what;
        int32_t action;
        bool galaxy;
        bool reachable;
        int32_t kind; // -1: nothing hovered
        int32_t index;
        const char* queued;  // "" for nothing
        const char* message; // "" for none
        int32_t offset;
        const char* shown;
    } cases[] = {
        {"town gate", 14, false, true, MapBlipTownGate, 3, "gateTown 3", "", 0, "0"},
        {"bound gate", 14, true, true, MapBlipGate, 5, "gate 5", "", 0, "0"},
        {"covenant", 14, true, true, MapBlipCovenant, 1, "gateToCovenant 1", "", 0, "0"},
        {"unreachable", 14, true, false, MapBlipTownGate, 3, "", "$$CantJumpToThatLocation$$", 0, "1"},
        {"no index", 14, true, true, MapBlipTownGate, -1, "", "", 0, "1"},
        {"other kind", 14, true, true, MapBlipEntity, 4, "", "", 0, "1"},
        {"nothing hovered", 14, true, true, -1, 0, "", "", 0, "1"},
        {"galaxy level", 0, true, true, MapBlipGate, 5, "", "", 3, "1"},
        {"galaxy other", 0, true, true, MapBlipTownGate, 5, "", "", 0, "1"},
        {"star lane", 0, false, true, MapBlipStarLane, 0, "", "", -2, "1"},
        {"wormhole", 0, false, true, MapBlipWormhole, 4, "", "", 2, "1"},
        {"unexplored link", 0, false, true, MapBlipStarLane, -1, "", "", 0, "1"},
    };
    for (const auto& c : cases)
    {
        client.serverCommands.clear();
        game.messages.clear();
        g_userVarSystem->setString("drawWorldMap", "1");
        player.actionCode = c.action;
        map.galaxy = c.galaxy;
        map.levelOffset = 0;
        game.reachable = c.reachable;
        if (c.kind == -1)
        {
            map.icons.clear();
            map.hoveredIcon = -1;
        }
        else
            hover(c.kind, c.index);
        EXPECT_TRUE(map.handleButton(1, true, 100, 100)) << c.what;
        const std::vector<std::string> queued =
            *c.queued ? std::vector<std::string>{c.queued} : std::vector<std::string>{};
        EXPECT_EQ(std::vector<std::string>(client.serverCommands.begin(), client.serverCommands.end()), queued)
            << c.what;
        const std::vector<std::string> messages =
            *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(game.messages, messages) << c.what;
        EXPECT_EQ(map.levelOffset, c.offset) << c.what;
        EXPECT_EQ(g_userVarSystem->getString("drawWorldMap"), c.shown) << c.what;
    }
}

TEST_F(WorldMapInputTest, WayPointsArePlacedUpToTheColourCountAndRemovedByTheirIcon)
{
    map.icons.clear();
    map.hoveredIcon = -1;
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(map.handleButton(1, true, 300 + i, 200));
    EXPECT_TRUE(game.messages.empty());
    ASSERT_EQ(player.wayPoints.size(), 4u);
    EXPECT_EQ(player.wayPoints[3].position.zone, 2);
    EXPECT_EQ(player.wayPoints[3].colorSlot, 3);
    map.handleButton(1, true, 320, 240);
    EXPECT_EQ(game.messages, std::vector<std::string>{"$$MaxWayPoints$$"});
    EXPECT_EQ(player.wayPoints.size(), 4u);

    // A click on a way point's icon frees its record, which the next way point takes.
    hover(MapBlipWayPoint, -1);
    map.icons[0].position = player.wayPoints[1].position;
    map.handleButton(1, true, 0, 0);
    EXPECT_EQ(player.wayPoints[1].position.zone, -1);
    map.icons.clear();
    map.hoveredIcon = -1;
    map.handleButton(1, true, 310, 200);
    EXPECT_EQ(player.wayPoints[1].position.zone, 2);
    EXPECT_EQ(player.wayPoints.size(), 4u);
}

TEST_F(WorldMapInputTest, TheLeftButtonDragsAndAHiddenMapLetsEventsPass)
{
    EXPECT_TRUE(map.handleButton(0, true, 100, 100));
    EXPECT_TRUE(client.buttonCapture != nullptr);
    map.handleButton(0, true, 143, 143);
    EXPECT_EQ(map.sectorOffsetH, -20);
    EXPECT_EQ(map.sectorOffsetV, 20);
    map.handleButton(0, false, 143, 143);
    EXPECT_TRUE(client.buttonCapture == nullptr);
    // Releases of other buttons do nothing.
    EXPECT_TRUE(map.handleButton(1, false, 0, 0));
    EXPECT_TRUE(map.handleScroll(1));
    EXPECT_FLOAT_EQ(map.sectorZoom, 0.7f);

    g_userVarSystem->setString("drawWorldMap", "0");
    EXPECT_FALSE(map.handleButton(0, true, 0, 0));
    EXPECT_FALSE(map.handleButton(1, true, 0, 0));
    EXPECT_FALSE(map.handleScroll(-1));
    EXPECT_FLOAT_EQ(map.sectorZoom, 0.7f);
}

// The sector frame over two explored levels side by side in the grid: their names are drawn
// centred on their squares, one square (256 map units, 320 pixels at zoom 0.8) apart, and only
// while wm_showZoneNames is set.
TEST_F(WorldMapInputTest, LevelNamesAreDrawnOnTheirSquares)
{
    World world;
    World* previousWorld = g_world;
    g_world = &world;
    for (int32_t i = 0; i < 3; ++i)
    {
        auto level = std::make_unique<Level>();
        level->gridColumn = i;
        level->gridRow = 0;
        level->name = "System " + std::to_string(i);
        world.appendLevel(std::move(level));
    }
    map.getExploredLevel(0, true);
    map.getExploredLevel(1, true);
    graphics->clearRecord();
    map.draw();
    std::vector<RecordingGraphicsText> names;
    for (const auto& text : graphics->texts)
        names.push_back({text.text, text.x});
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text, "System 0");
    EXPECT_EQ(names[1].text, "System 1");
    EXPECT_NEAR(names[1].x - names[0].x, 320.0f, 0.01f);

    g_userVarSystem->setString("wm_showZoneNames", "0");
    graphics->clearRecord();
    map.draw();
    EXPECT_TRUE(graphics->texts.empty());
    EXPECT_FALSE(map.getIcons().empty());
    g_world = previousWorld;
}
}
