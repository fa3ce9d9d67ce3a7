// Clicks on the shown map: what each button does by the player's action (choosing a teleport
// destination or not), the view (galaxy or sector) and the kind of the hovered icon: the line
// queued for the server, the message shown, the level offset and the way points; drags of the
// left button through the map menu's scroll bars, their ranges and the recentring on the player;
// the hovered icon and its highlight; the galaxy's texts; the covenants' key; the wheel's zoom;
// and a hidden map that lets every event pass.
#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/PlayerClient.h"
#include "core/Database.h"
#include "core/LocalizationText.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/ui/framework/UIFixture.h"
#include "ui/widgets/UIScrollBar.h"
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
    WorldPosition getPosition() const override { return position; }
    int32_t getStat(int32_t stat) const override { return stat == CharacterStat::Money ? money : 0; }
    std::string getLevelInfoText(int32_t level) const override { return "[" + std::to_string(level) + "] "; }
    bool hasQuestInLevel(int32_t level, bool) const override { return level == questLevel; }
    WorldPosition position{2, 10.0f, 10.0f, true};
    int32_t questLevel = -1;
    int32_t money = 0;
};

class JumpGame : public GameClient
{
public:
    void addMessageLine(const std::string& text, bool) override { messages.push_back(text); }
    bool isLevelShownOnMap(int32_t) const override { return reachable; }
    int32_t jumpPrice(int32_t level) const override { return 500 * level; }
    std::vector<std::string> messages;
    bool reachable = true;
};

class ViewClient : public ClientSystem
{
public:
    WorldPosition getViewPosition() const override { return player ? player->getPosition() : WorldPosition{}; }
    const PlayerClient* player = nullptr;
};

// The map's menu: its four scroll bars.
const char* const mapMenu = R"(name WorldMap
size 640 480
ScrollBar
{
	internalName VerticalScrollBarLevel
	position 624 24
	size 16 400
}
ScrollBar
{
	internalName HorizontalScrollBarLevel
	vertical 0
	position 0 424
	size 624 16
}
ScrollBar
{
	internalName VerticalScrollBarArea
	position 624 24
	size 16 400
}
ScrollBar
{
	internalName HorizontalScrollBarArea
	vertical 0
	position 0 424
	size 624 16
}
)";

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
        client.player = &player;
        g_clientSystem = &client;
        addMenu(mapMenu);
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

    UIScrollBar* bar(const char* name)
    {
        return dynamic_cast<UIScrollBar*>(ui->findWidgetByPath(std::string("WorldMap::") + name));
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
        client.dropAcknowledgedCommands(INT32_MAX);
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
        std::vector<std::string> sent;
        for (const QueuedCommand& command : client.getCommandQueue())
            sent.push_back(command.line);
        EXPECT_EQ(sent, queued)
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
    // One row a pixel, from the middle of a range of 480.
    for (const char* name : {"VerticalScrollBarLevel", "HorizontalScrollBarLevel"})
    {
        bar(name)->setRange(480, 60);
        bar(name)->pixelsPerRow = 1.0f;
        bar(name)->scrollPosition = 240;
    }
    map.verticalRange = 480;
    map.horizontalRange = 480;
    EXPECT_TRUE(map.handleButton(0, true, 100, 100));
    EXPECT_TRUE(client.buttonCapture != nullptr);
    // 43 pixels right and down: -43 / 2.15 = -20 to each bar.
    map.handleButton(0, true, 143, 143);
    EXPECT_EQ(bar("HorizontalScrollBarLevel")->scrollPosition, 220);
    EXPECT_EQ(bar("VerticalScrollBarLevel")->scrollPosition, 220);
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

// Reloaded menus are new objects: the map takes the new scroll bars (the old ones are gone).
TEST_F(WorldMapInputTest, ReloadedMenusGiveTheMapTheirScrollBars)
{
    writeMenu("WorldMap.mnu", mapMenu);
    ui->loadMenus(true);
    UIScrollBar* horizontal = bar("HorizontalScrollBarLevel");
    ASSERT_NE(horizontal, nullptr);
    horizontal->setRange(480, 60);
    horizontal->pixelsPerRow = 1.0f;
    horizontal->scrollPosition = 240;
    map.horizontalRange = 480;
    map.handleButton(0, true, 100, 100);
    map.handleButton(0, true, 143, 100);
    EXPECT_EQ(horizontal->scrollPosition, 220);
    EXPECT_EQ(map.sectorOffsetH, -20);
    ui->loadMenus(true);
    EXPECT_EQ(map.horizontalRange, 0) << "the ranges start again";
    map.handleButton(0, false, 143, 100);
}

// The first sector frame sizes the bars by the known levels of the depth and sets them so that the
// player's map point lies under the camera (the middle of the screen).
TEST_F(WorldMapInputTest, TheFirstFrameSizesTheBarsAndCentresThePlayer)
{
    GameSettings settings;
    settings.levelWidth = 2560.0f;
    settings.levelHeight = 2560.0f;
    g_gameSettings = &settings;
    World world;
    g_world = &world;
    // Home (level 0) at cell (1, 1); the player's level 2 at (3, 2); level 1 elsewhere, unknown.
    const int32_t cells[3][2] = {{1, 1}, {7, 7}, {3, 2}};
    for (const auto& cell : cells)
    {
        auto level = std::make_unique<Level>();
        level->gridColumn = cell[0];
        level->gridRow = cell[1];
        world.appendLevel(std::move(level));
    }
    map.getExploredLevel(0, true);
    map.getExploredLevel(2, true);
    player.position = {2, 1280.0f, 640.0f, true};
    map.draw();
    // Columns 0..2 and rows 0..1 from home: (1 + 2 + 2) x 1536 / 16.
    EXPECT_EQ(map.verticalRange, 480);
    EXPECT_EQ(bar("HorizontalScrollBarArea")->rowCount, 480);
    EXPECT_EQ(bar("VerticalScrollBarLevel")->visibleRows, 60);
    // The unscrolled point lies 512 units east and 192 north of the view: h = 88, v = -40.
    EXPECT_EQ(bar("VerticalScrollBarLevel")->scrollPosition, 280);
    EXPECT_EQ(bar("HorizontalScrollBarLevel")->scrollPosition, 328);
    EXPECT_EQ(bar("VerticalScrollBarArea")->scrollPosition, 240);
    EXPECT_EQ(map.sectorOffsetV, -40);
    EXPECT_EQ(map.sectorOffsetH, 88);
    const Vector2 at = map.mapToScreen(map.mapPosition(2, {1280.0f, 640.0f}, false));
    EXPECT_FLOAT_EQ(at.x, 320.0f);
    EXPECT_FLOAT_EQ(at.y, 240.0f);
    EXPECT_FALSE(map.recentre);

    // Later frames leave the bars where the user put them.
    bar("VerticalScrollBarLevel")->scrollPosition = 100;
    map.draw();
    EXPECT_EQ(bar("VerticalScrollBarLevel")->scrollPosition, 100);
    g_world = nullptr;
    g_gameSettings = nullptr;
}

// The icon under the pointer: within 10 pixels it is hovered, drawn twice its size, and its text
// and rectangle are the UI's highlight; a link's text adds the level behind it.
TEST_F(WorldMapInputTest, AnIconWithinTenPixelsIsHoveredAndHighlighted)
{
    World world;
    g_world = &world;
    for (int32_t i = 0; i < 3; ++i)
    {
        auto level = std::make_unique<Level>();
        level->gridColumn = i;
        level->gridRow = 0;
        world.appendLevel(std::move(level));
    }
    world.getLevel(1)->name = "Vega";
    map.getExploredLevel(2, true);
    MapBlip blip;
    blip.kind = MapBlipStarLane;
    blip.index = 1;
    blip.size = 12.0f;
    blip.text = "Lane";
    blip.position = {2, 50.0f, 60.0f, true};
    const Vector2 at = map.mapToScreen(map.mapPosition(2, {50.0f, 60.0f}, false));

    map.icons = {blip};
    map.updateHover(at.x + 10.0f, at.y);
    EXPECT_EQ(map.hoveredIcon, -1);
    EXPECT_EQ(map.getHoveredText(), "");

    map.updateHover(at.x + 9.0f, at.y);
    ASSERT_EQ(map.hoveredIcon, 0);
    EXPECT_FLOAT_EQ(map.icons[0].size, 24.0f);
    const std::string expected = "Lane\n" + makeLocKey("WorldMapStarDesc", "%s", "Vega") +
                                 "\n\n$$AvailableQuestsIn$$ Vega:\n  $$NoQuestsAvailableInLevel$$";
    EXPECT_EQ(map.getHoveredText(), expected);
    std::string text;
    std::string second;
    Vector2 corner;
    Vector2 size;
    float alpha = 0.0f;
    int32_t flag = -1;
    EXPECT_TRUE(map.getHighlight(text, second, corner, size, alpha, flag));
    EXPECT_EQ(text, expected);
    EXPECT_FLOAT_EQ(size.x, 24.0f);
    EXPECT_FLOAT_EQ(corner.x, at.x - 12.0f);
    EXPECT_FLOAT_EQ(corner.y, at.y - 12.0f);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_EQ(flag, 0);
    g_world = nullptr;
}

// The galaxy's hovered level while a teleport destination is chosen: the jump's price (between
// colour codes when the player cannot pay it) or why the jump cannot be made; else the star's
// description.
TEST_F(WorldMapInputTest, GalaxyTextsShowTheJumpAndItsPrice)
{
    World world;
    g_world = &world;
    for (int32_t i = 0; i < 4; ++i)
        world.appendLevel(std::make_unique<Level>());
    world.getLevel(3)->name = "Deneb";
    const std::string info = "[3] Deneb";
    const std::string quests = "\n\n$$AvailableQuestsIn$$ Deneb:\n  $$NoQuestsAvailableInLevel$$";
    const struct
    {
        int32_t action;
        bool reachable;
        int32_t money;
        std::string expected;
    } cases[] = {
        {14, true, 2000, makeLocKey("JumpGateToXForY", "%s %s", info.c_str(), "1,500") + quests},
        {14, true, 1499, makeLocKey("JumpGateToXForY", "%s %s", info.c_str(), "^c0011,500^c145") + quests},
        {14, false, 2000, makeLocKey("JumpGateCantJumpToXNotActivated", "%s", info.c_str()) + quests},
        {0, true, 0, info + "\n" + makeLocKey("WorldMapStarDesc", "%s", "Deneb") + quests},
    };
    for (const auto& c : cases)
    {
        player.actionCode = c.action;
        game.reachable = c.reachable;
        player.money = c.money;
        EXPECT_EQ(map.galaxyLevelText(3), c.expected) << c.money;
    }
    g_world = nullptr;
}

// The key lists the covenants the player's has met, each a marker in its colour and its name a
// line apart; the player's own is listed only when it counts as a full covenant.
TEST_F(WorldMapInputTest, TheKeyListsTheMetCovenants)
{
    const std::string text = "UISystem\n{\n\tType Info\n\tWorldMapKeyPosition \"16 320\"\n\tWorldMapKeyLineSpace 14\n"
                             "\tWorldMapKeyMarkerSize 10\n\tWorldMapKeyTextOffset 16\n}\n";
    Database keyDatabase;
    ASSERT_TRUE(keyDatabase.loadSubDatabaseText("key.gdb", text, -1, DatabaseEntryType::None, -1));
    g_database = &keyDatabase;
    ui->loadSettings();
    g_database = nullptr;
    const char* names[] = {"Traders", "Raiders", "Hermits", "Home"};
    for (const char* name : names)
    {
        auto covenant = std::make_unique<CovenantClient>();
        covenant->covenantIndex = game.getCovenantCount();
        covenant->name = name;
        game.covenants.push_back(std::move(covenant));
    }
    CovenantBase& own = *game.covenants[3];
    own.setTreaty(0, CovenantTreaty::Peace);
    own.setTreaty(1, CovenantTreaty::War);
    game.covenants[1]->eliminated = true; // met, but gone
    // Hermits (2) never met the player's covenant.
    graphics->clearRecord();
    map.drawKey();
    ASSERT_EQ(graphics->texts.size(), 1u);
    EXPECT_NE(graphics->texts[0].text.find("Traders"), std::string::npos);
    EXPECT_FLOAT_EQ(graphics->texts[0].x, 32.0f);
    EXPECT_FLOAT_EQ(graphics->texts[0].y, 320.0f);
    ASSERT_EQ(graphics->images.size(), 1u);
    EXPECT_FLOAT_EQ(graphics->images[0].x1, 26.0f);
}

// The sector frame over two explored levels side by side in the grid: their names are drawn
// centred on their squares, one square (256 map units, 320 pixels at zoom 0.8) apart, and only
// while wm_showZoneNames is set; a level of the player's quests is named too, in green, though
// it is unexplored.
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
    player.questLevel = 2;
    graphics->clearRecord();
    map.draw();
    std::vector<RecordingGraphicsText> names;
    for (const auto& text : graphics->texts)
        names.push_back({text.text, text.x});
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].text, "System 0");
    EXPECT_EQ(names[1].text, "System 1");
    EXPECT_EQ(names[2].text, "System 2");
    EXPECT_NEAR(names[1].x - names[0].x, 320.0f, 0.01f);
    EXPECT_FLOAT_EQ(graphics->texts[0].color.y, 1.0f);
    const Color green = ColorSystem::getColor(2);
    EXPECT_FLOAT_EQ(graphics->texts[2].color.x, green.r);
    EXPECT_FLOAT_EQ(graphics->texts[2].color.y, green.g);
    EXPECT_FLOAT_EQ(graphics->texts[2].color.z, green.b);

    g_userVarSystem->setString("wm_showZoneNames", "0");
    graphics->clearRecord();
    map.draw();
    EXPECT_TRUE(graphics->texts.empty());
    EXPECT_FALSE(map.getIcons().empty());
    g_world = previousWorld;
}
}
