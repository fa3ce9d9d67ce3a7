// The world map's memory: exploration values by distance and sight, the unexplored template, the
// smoothed explored amount, the saved map's bytes and its checks against damaged files, the
// commands that move the shown level and the zoom, the clearMap command that keeps explored gates,
// and stored objects of moving entities. A small world of 64 x 64-tile levels of 40-unit tiles.
#include "client/game/GameClient.h"
#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/CommandRecord.h"
#include "core/LocalizationText.h"
#include "core/CommandSystem.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "tests/support/QuietPlatform.h"
#include "tests/world/PlayFixture.h"
#include "tools/EditorServices.h"
#include "ui/widgets/WorldMap.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using testing_support::ExitingPlatform;
using testing_support::PlayFixture;

namespace
{
// Database text that the fixture's constructor hands to start(); the tests look its entries up by
// name. The entries differ in the one setting a test needs: ObjectBeacon is notable and 12 wide,
// GateTeleport has a level offset, ObjectHiddenDrifter is kept off the map and ObjectMarkedDrifter
// has a priority. ObjectDrifter and GateJump carry none of these and serve as the plain cases.
const char* const mapEntries = R"(
WorldMapPlay
{
	Type	Info
	WorldSize	SizePlay
	GalaxyWidth	800
}
ObjectBeacon
{
	Type	Info
	BlipTextureSize	12
	StoreInWorldMap	1
}
ObjectDrifter
{
	Type	Info
}
GateJump
{
	Type	Info
}
GateTeleport
{
	Type	Info
	TeleportLevelOffset	1
}
ObjectHiddenDrifter
{
	Type	Info
	HideFromWorldMap	1
}
ObjectMarkedDrifter
{
	Type	Info
	MapPriority	1
}
)";

// A client entity as the mirror would hold it, with what the maps ask of it.
class MapEntity : public EntityClient
{
public:
    bool isPlanet() const override { return planet; }
    // Writes the colour even when it returns false, so a caller has to go by the result and not by
    // whether the output changed.
    bool getMapColor(Vector3& out) const override
    {
        out = color;
        return hasColor;
    }
    bool isAlwaysOnMap() const override { return alwaysOnMap; }
    RenderedEntity* getOwnerEntity() override { return owner; }
    bool planet = false;
    bool hasColor = true;
    Vector3 color{0.25f, 0.5f, 0.75f};
    bool alwaysOnMap = false;
    RenderedEntity* owner = nullptr;
};

// The client game's entity table and the cells the player sees.
class EntityGame : public GameClient
{
public:
    // Gives null for a number not in the table, which is how the map learns that this client has
    // no mirror of an entity. The table holds plain pointers and owns nothing, so a test must keep
    // its entities alive for as long as the map may ask for them.
    EntityClient* getEntityClient(int32_t number) const override
    {
        const auto found = entities.find(number);
        return found == entities.end() ? nullptr : found->second;
    }
    // Sight is a simple cut along x: y and the level play no part. With the default limit of 1e9
    // the tests' positions are all visible; a test lowers the limit to put an entity out of sight.
    bool isCellVisible(const WorldPosition& position) const override { return position.x < sightLimit; }
    bool hasQuestInLevel(int32_t level) const override { return level == questLevel; }
    std::map<int32_t, EntityClient*> entities;
    // -1 matches no level of the world, so no link target is marked with a quest until a test sets
    // this.
    int32_t questLevel = -1;
    float sightLimit = 1e9f;
};

// A player whose position is a plain field, so a test moves the view by assigning to it.
// WorldMapViewClient reads the same field for the view position, which keeps the player and the
// view together.
class ViewPlayer : public PlayerClient
{
public:
    WorldPosition getPosition() const override { return position; }
    WorldPosition position;
};

// Stands in for the client system while a test runs: the view sits on the player, and the player
// belongs to covenant 2, the index that the treaties in the friendly planet test refer to.
class WorldMapViewClient : public ClientSystem
{
public:
    WorldPosition getViewPosition() const override { return player.position; }
    int32_t getPlayerCovenantIndex() const override { return 2; }
    bool isMultiplayerSession() const override { return session; }
    ViewPlayer player;
    bool session = false;
};

// Sets up three built levels numbered 0 to 2, a 64-pixel map and the client and game globals, and
// offers helpers that read and write the explored amount in a level image's alpha byte.
class WorldMapTest : public PlayFixture
{
protected:
    // The old globals are saved in the initialiser list, before the body replaces them, so the
    // destructor can put them back.
    WorldMapTest() : previousClient(g_clientSystem), previousGame(g_gameClient)
    {
        start(mapEntries, "WorldMapPlay");
        GameSettings& s = gameSettings();
        // These sizes have to agree: 64 tiles of 40 units make a level 2560 units wide and high.
        // The distances and tile numbers in the tests are worked out from them.
        s.tileWidth = 40.0f;
        s.levelTileWidth = 64;
        s.levelTileHeight = 64;
        s.levelWidth = 2560.0f;
        s.levelHeight = 2560.0f;
        s.outOfLevelDistance = 0.0f;
        // The two greys differ so that the template test can tell a tile inside the level (100)
        // from one outside it (30).
        s.unexploredMapColor = 100;
        s.outOfLevelMapColor = 30;
        setZoneGeometry(s.levelWidth, s.levelHeight, true);
        // Levels get the numbers 0, 1 and 2, so 3 is the first index beyond the world; the damaged
        // file test relies on that.
        for (int32_t i = 0; i < 3; ++i)
            buildMap(addLevel());
        // Must match the row length of 64 that alphaAt and setAlpha use, or they would address
        // other tiles than the map does.
        map.setMapSide(64);
        client.localPlayer = &client.player;
        g_clientSystem = &client;
        game.gameRunning = true;
        g_gameClient = &game;
    }
    // The client and the game are members and are destroyed after this body, so the globals are
    // restored here, before they could point at dead objects.
    ~WorldMapTest() override
    {
        g_clientSystem = previousClient;
        g_gameClient = previousGame;
    }

    // A pixel has four bytes and the last is the explored amount. Rows are 64 pixels long, so
    // column 5, row 6 is pixel 389 and its alpha is byte 1559. The image is asked for without
    // creating it, so the level needs a record first.
    uint8_t alphaAt(int32_t level, int32_t column, int32_t row)
    {
        return map.getLevelImage(level, false)[(column + row * 64) * 4 + 3];
    }
    // Asks for the image with creation on, so it also works for a level that has no record yet.
    // The stored objects test uses this to make level 1's record.
    void setAlpha(int32_t level, int32_t column, int32_t row, uint8_t alpha)
    {
        map.getLevelImage(level, true)[(column + row * 64) * 4 + 3] = alpha;
    }
    // Half a tile is added so that the point lies well inside its tile: column 10 gives x = 420,
    // between the edges 400 and 440. Distances between two centres are then whole multiples of 40
    // along a row or column.
    static WorldPosition tileCentre(int32_t level, int32_t column, int32_t row)
    {
        return place(level, column * 40.0f + 20.0f, row * 40.0f + 20.0f);
    }

    WorldMap map;
    WorldMapViewClient client;
    EntityGame game;

private:
    ClientSystem* previousClient;
    GameClient* previousGame;
};

// Between 240 and 400 units the value falls in a straight line and is cut down to a whole number:
// at 280 it is 255 x 120 / 160 = 191.25, so 191, and at 399 it is 1.59, so 1. A tile out of sight
// gets 0 even at distance 0.
TEST_F(WorldMapTest, ExplorationValueFallsFromFullAt240ToNothingAt400)
{
    const struct
    {
        float distance;
        bool visible;
        int32_t value;
    } cases[] = {
        {0.0f, true, 255}, {239.0f, true, 255}, {240.0f, true, 255}, {280.0f, true, 191}, {320.0f, true, 127},
        {360.0f, true, 63}, {399.0f, true, 1}, {400.0f, true, 0}, {0.0f, false, 0}, {280.0f, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldMap::explorationValue(c.distance, c.visible), c.value) << c.distance << " " << c.visible;
}

TEST_F(WorldMapTest, ExploringAroundTheViewRaisesTilesByDistanceAndNeverLowersThem)
{
    map.getExploredLevel(1, true);
    setAlpha(1, 30, 37, 200); // 280 units north: offered 191
    // Distances run from the centre of tile (30, 30), so each column further along the row adds 40
    // units: column 36 is 240 away and column 39 is 360 away.
    map.exploreAround(tileCentre(1, 30, 30));
    EXPECT_EQ(alphaAt(1, 30, 30), 255);
    EXPECT_EQ(alphaAt(1, 36, 30), 255); // 240
    EXPECT_EQ(alphaAt(1, 37, 30), 191); // 280
    EXPECT_EQ(alphaAt(1, 39, 30), 63);  // 360
    EXPECT_EQ(alphaAt(1, 40, 30), 0);   // 400
    // The tile already held more than the 191 on offer, and exploring keeps the larger of the two.
    // Without that rule, walking away from a place would fade what was seen there.
    EXPECT_EQ(alphaAt(1, 30, 37), 200);
    // The colour of a tile without a map texture is black.
    const uint8_t* pixel = map.getLevelImage(1, false) + (30 + 30 * 64) * 4;
    EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0);
}

TEST_F(WorldMapTest, TheFrameExploresOnlyWhenTheViewChangesTileAndNeverUnderFlag75)
{
    client.player.position = tileCentre(0, 10, 10);
    client.player.playerFlags.set(75);
    map.exploreStep();
    // Under the flag the step does not even create a record for the level.
    EXPECT_EQ(map.getExploredLevel(0, false), nullptr);
    client.player.playerFlags.reset(75);
    // The player has not moved since the refused step, yet the tile is explored now. The refused
    // step must therefore not count as having visited the tile, or the area would stay dark until
    // the player left it.
    map.exploreStep();
    ASSERT_EQ(alphaAt(0, 10, 10), 255);
    // Standing in the same tile explores nothing again.
    setAlpha(0, 10, 10, 0);
    // 420 + 5 = 425 is still between 400 and 440, so the view remains in column 10 and the cleared
    // alpha shows whether the step did any work.
    client.player.position.x += 5.0f;
    map.exploreStep();
    EXPECT_EQ(alphaAt(0, 10, 10), 0);
    // The new tile is 40 units from the old one, well within the 240 that give full value, so
    // exploring from column 11 restores the alpha cleared in column 10.
    client.player.position = tileCentre(0, 11, 10);
    map.exploreStep();
    EXPECT_EQ(alphaAt(0, 10, 10), 255);
    // Without a running game nothing happens.
    game.gameRunning = false;
    // Tile (30, 30) is more than 1000 units from the earlier views, so they cannot have explored
    // it; a value above 0 could come only from this step.
    client.player.position = tileCentre(0, 30, 30);
    map.exploreStep();
    EXPECT_EQ(alphaAt(0, 30, 30), 0);
}

TEST_F(WorldMapTest, NewLevelsStartFromTheUnexploredTemplate)
{
    // Records are kept by level index, so asking for level 2 makes the list three long. Levels 0
    // and 1 then have a place in it but are still not known, as the checks below show.
    map.getExploredLevel(2, true);
    const uint8_t* image = map.getLevelImage(2, false);
    const uint8_t* corner = image;
    const uint8_t* centre = image + (32 + 32 * 64) * 4;
    EXPECT_EQ(corner[0], 30);
    // A tile outside the level starts at 254, nearly opaque but still distinct from the 255 of a
    // fully explored tile. Tiles inside the level start at 0.
    EXPECT_EQ(corner[3], 254);
    EXPECT_EQ(centre[0], 100);
    EXPECT_EQ(centre[3], 0);
    EXPECT_TRUE(map.isLevelKnown(2));
    EXPECT_FALSE(map.isLevelKnown(0));
    // A negative level is a permitted question and is answered with false.
    EXPECT_FALSE(map.isLevelKnown(-1));
    EXPECT_EQ(map.exploredLevelCount(), 3);
}

TEST_F(WorldMapTest, SmoothedExploredWeighsTheTileWithItsBestCorner)
{
    map.getExploredLevel(0, true);
    setAlpha(0, 20, 20, 255);
    // The tile itself weighs 3 and the three neighbours at its best corner weigh 1 each. With only
    // the tile explored that is (3 + 0) / 6 = 0.5.
    EXPECT_FLOAT_EQ(map.smoothedExplored(20, 20, 0), 0.5f);
    // One corner triple explored: (3 + 3) / 6.
    setAlpha(0, 19, 20, 255);
    setAlpha(0, 19, 21, 255);
    setAlpha(0, 20, 21, 255);
    EXPECT_FLOAT_EQ(map.smoothedExplored(20, 20, 0), 1.0f);
    // A world position inside the tile gives the same smoothed amount as the tile's own column and
    // row.
    EXPECT_FLOAT_EQ(map.exploredAtPosition(tileCentre(0, 20, 20)), 1.0f);
    EXPECT_FLOAT_EQ(map.exploredFraction(5, 0, 0, true), 0.0f);
}

TEST_F(WorldMapTest, ASavedMapHasItsSizeAndReadsBackToTheSameBytes)
{
    Level& third = *world.getLevel(2);
    // Gives level 2 a link back to level 0, so that the gate recorded below has a link to belong
    // to.
    link(*world.getLevel(0), third, 100.0f, 100.0f, 500.0f, 600.0f);
    // Ties the map to the current world before anything is explored. The call clears a map that
    // belongs to other seeds, so a first call after exploring could throw the work away.
    map.checkWorldIdentity();
    map.getExploredLevel(0, true);
    ExploredLevel& record = *map.getExploredLevel(2, true);
    setAlpha(2, 5, 6, 255);
    record.jumpGatePosition = place(2, 10.0f, 20.0f);
    // The destination 0 picks the link from level 2 to level 0, and the position is kept as that
    // link's gate. It differs from the link's own end so that the value read back must come from
    // the record.
    map.recordGate(2, place(2, 510.0f, 610.0f), nullptr, 0);
    map.storeObject(record, place(2, 700.0f, 800.0f), "Beacon", g_database->findEntry("ObjectBeacon"), 17);
    ASSERT_EQ(record.linkGateCount(), 1);

    BitStream written;
    // Only known levels are written. Level 1 has a place in the list because level 2 was created,
    // but takes no bytes, hence the factor 2 in the sum below.
    map.writeTo(written);
    // 16 header + 2 x (8 + 64 x 64 x 4 + 12 + 4 + 4) + 12 (gate) + 12 + 7 + 13 (object) + 4.
    ASSERT_EQ(written.size(), 32888);

    WorldMap other;
    // The side is not stored in the file, so the reading map must have the same side as the
    // writing one, or it would take the wrong number of pixel bytes per level.
    other.setMapSide(64);
    BitStream read;
    read.assignBytes(written.data(), static_cast<size_t>(written.size()));
    ASSERT_TRUE(other.readFrom(read, "chars/test.map"));
    EXPECT_TRUE(other.isLevelKnown(0));
    EXPECT_FALSE(other.isLevelKnown(1));
    const ExploredLevel& back = *other.getExploredLevel(2, false);
    // A pointer cannot be saved, so the reader has to find the entry in the database again. The
    // blip size of 12 checked next is the one that entry gives.
    EXPECT_EQ(back.storedObjects[0].entry, g_database->findEntry("ObjectBeacon"));
    EXPECT_FLOAT_EQ(back.storedObjects[0].blipSize, 12.0f);
    EXPECT_EQ(back.getLinkGatePosition(0).x, 510.0f);
    // Writing the map again and comparing all bytes also covers fields that are not checked
    // singly, such as pixels, object names and the order of the parts.
    BitStream again;
    other.writeTo(again);
    ASSERT_EQ(again.size(), written.size());
    EXPECT_EQ(std::memcmp(again.data(), written.data(), static_cast<size_t>(written.size())), 0);

    // The same world keeps the map; other seeds clear it.
    other.checkWorldIdentity();
    EXPECT_TRUE(other.isLevelKnown(2));
    // Changing the second seed alone is enough to make this another world.
    world.setSecondSeed(world.getSecondSeed() + 1);
    other.checkWorldIdentity();
    EXPECT_FALSE(other.isLevelKnown(2));
}

// A file of the given version with the identity and then the given words.
BitStream mapFile(int32_t version, std::initializer_list<int32_t> words = {}, bool end = true)
{
    BitStream stream;
    stream.writeInt(32, version);
    stream.writeInt(32, 7);
    stream.writeUInt(32, 11);
    // Files from version 148 on have a second seed, so their header is 16 bytes long; older ones
    // have 12.
    if (version >= 148)
        stream.writeUInt(32, 13);
    for (int32_t word : words)
        stream.writeInt(32, word);
    // Each level in the file is preceded by a true, and a false ends the list. Without it the
    // caller can append levels of its own.
    if (end)
        stream.writeBool(false);
    // Writing leaves the position at the end, so it goes back to the start for the reader.
    stream.rewind();
    return stream;
}

TEST_F(WorldMapTest, OlderFilesHaveNoSecondSeed)
{
    BitStream old = mapFile(147);
    EXPECT_TRUE(map.readFrom(old, "chars/old.map"));
    BitStream written;
    map.writeTo(written);
    written.rewind();
    // The writer uses its own version, 150, whatever version was read. The seed that a version 147
    // file lacks comes out as 0.
    EXPECT_EQ(written.readInt(32), 150);
    EXPECT_EQ(written.readInt(32), 7);
    EXPECT_EQ(written.readUInt(32), 11u);
    EXPECT_EQ(written.readUInt(32), 0u);
}

TEST_F(WorldMapTest, DamagedFilesAreRefusedAndLeaveTheMapCleared)
{
    const std::vector<int32_t> pixels(64 * 64, 0);
    // Builds a file with one level in the writer's order: index, pixels, jump gate position, link
    // gates, stored objects. Only the counts and the ending vary, so each case is damaged in a
    // known place. A negative link count skips the loop and leaves just the bad number.
    const auto level = [&](int32_t index, int32_t links, int32_t objects, bool complete) {
        BitStream stream = mapFile(150, {}, false);
        // mapFile returns its stream rewound; without this move the level would overwrite the
        // header.
        stream.setPosition(stream.size(), 0);
        stream.writeBool(true);
        stream.writeInt(32, index);
        for (int32_t p : pixels)
            stream.writeInt(32, p);
        // The jump gate's position as level, x and y; level -1 stands for no recorded gate.
        stream.writeInt(32, -1);
        stream.writeFloat(0.0f);
        stream.writeFloat(0.0f);
        stream.writeInt(32, links);
        for (int32_t i = 0; i < links; ++i)
        {
            stream.writeInt(32, 0);
            stream.writeFloat(1.0f);
            stream.writeFloat(1.0f);
        }
        // Just the count is written, with no objects after it, so a count above 0 promises data
        // that the file does not hold.
        stream.writeInt(32, objects);
        if (complete)
            stream.writeBool(false);
        stream.rewind();
        return stream;
    };
    // Gives level 0 one link, which makes one link gate in the file acceptable and two too many.
    world.getLevel(0)->addLink(place(0, 1.0f, 1.0f), 1, -1, false, 2);
    const struct
    {
        const char* what;
        int32_t index, links, objects;
        bool complete, good;
    } cases[] = {
        {"sound", 0, 1, 0, true, true},
        {"level beyond the world", 3, 0, 0, true, false},
        {"negative level", -1, 0, 0, true, false},
        {"more link gates than links", 0, 2, 0, true, false},
        {"negative count", 0, -1, 0, true, false},
        {"too many stored objects", 0, 0, 4097, true, false},
        {"objects promised, file ends", 0, 0, 3, false, false},
        {"no terminating false", 0, 0, 0, false, false},
    };
    for (const auto& c : cases)
    {
        // Each case must be judged by its own message, not by one left from the case before.
        log.clear();
        // Level 1 is made known before each read and must be gone afterwards, in the good case
        // too: reading replaces the map and does not add to it.
        map.getExploredLevel(1, true);
        BitStream stream = level(c.index, c.links, c.objects, c.complete);
        EXPECT_EQ(map.readFrom(stream, "chars/bad.map"), c.good) << c.what;
        // In several cases the damage comes after level 0's pixels have been read, so a refusal
        // also has to drop the levels already taken in.
        EXPECT_EQ(map.isLevelKnown(0), c.good) << c.what;
        EXPECT_FALSE(map.isLevelKnown(1)) << c.what;
        EXPECT_EQ(log.contains("Map file chars/bad.map is damaged: not read"), !c.good) << c.what;
    }
}

TEST_F(WorldMapTest, ANewerFileEndsTheProgram)
{
    // One above the version 150 that the writer produces.
    BitStream newer = mapFile(151);
    // The block runs in a child process, so the platform set there does not affect this process
    // and needs no restoring. The child must end with code 1, and its error output must begin with
    // the message.
    EXPECT_EXIT(
        {
            ExitingPlatform exiting;
            g_platform = &exiting;
            map.readFrom(newer, "chars/new.map");
        },
        testing::ExitedWithCode(1), "^Save game is either corrupt or from a newer version than the game: chars/new\\.map");
}

TEST_F(WorldMapTest, ShownLevelAndZoomStayInTheirBounds)
{
    client.player.position = place(2, 0.0f, 0.0f);
    // View level 2 with offset -2 already shows level 0. Another step up would ask for level -1,
    // so the offset stays.
    map.levelOffset = -2;
    map.showMapAbove();
    EXPECT_EQ(map.levelOffset, -2);
    client.player.position = place(0, 0.0f, 0.0f);
    map.levelOffset = 0;
    map.showMapAbove();
    EXPECT_EQ(map.levelOffset, 0);

    for (int32_t i = 0; i < 6; ++i)
        map.zoomIn();
    EXPECT_FLOAT_EQ(map.sectorZoom, 0.5f);
    // The start is close enough to the limit that a full step would pass it, which shows that the
    // result is held at 1 rather than the step being taken whole. Zooming in lowers the number,
    // and zooming out raises it.
    map.sectorZoom = 0.95f;
    map.zoomOut();
    EXPECT_FLOAT_EQ(map.sectorZoom, 1.0f);
    // With the galaxy view on, the same two commands change galaxyZoom instead, which has its own
    // range of 0.5 to 3.
    map.galaxy = true;
    map.galaxyZoom = 2.95f;
    map.zoomOut();
    EXPECT_FLOAT_EQ(map.galaxyZoom, 3.0f);
    map.galaxyZoom = 0.55f;
    map.zoomIn();
    EXPECT_FLOAT_EQ(map.galaxyZoom, 0.5f);

    // Three records at view level 1: the offset never passes 1.
    map.getExploredLevel(2, true);
    client.player.position = place(1, 0.0f, 0.0f);
    map.levelOffset = 0;
    map.showMapBelow();
    // The second call has nowhere to go: view level 1 plus offset 1 is level 2, the last of the
    // three records.
    map.showMapBelow();
    EXPECT_EQ(map.levelOffset, 1);
    EXPECT_EQ(map.getShownLevel(), 2);
    // While the level editor shows its own level there is no view level.
    struct ActiveEditor : LevelEditorServices
    {
        bool isActive() const override { return true; }
    } editor;
    // The editor object is local to this test, so the saved pointer must be put back before the
    // test ends.
    LevelEditorServices* savedEditor = g_levelEditorServices;
    g_levelEditorServices = &editor;
    EXPECT_EQ(map.getViewLevel(), -1);
    g_levelEditorServices = savedEditor;
}

TEST_F(WorldMapTest, RegistrationMakesTheVariablesAndTheCommands)
{
    UserVarSystem vars;
    vars.setSetUp(true);
    CommandSystem commands;
    // The three globals are swapped for local objects and restored at the end, so that
    // registration fills these systems and not shared ones.
    UserVarSystem* savedVars = g_userVarSystem;
    CommandSystem* savedCommands = g_commandSystem;
    g_userVarSystem = &vars;
    g_commandSystem = &commands;
    WorldMap* savedMap = g_worldMap;
    // The commands are given no map and act on the global one, so it has to be this map for the
    // checks below to see their effect.
    g_worldMap = &map;
    map.registerCommands();
    EXPECT_EQ(vars.findOrCreate("drawWorldMap", "", false)->getString(), "0");
    EXPECT_EQ(vars.findOrCreate("wm_showZoneNames", "", false)->getString(), "1");
    EXPECT_EQ(vars.findOrCreate("wm_showStoredNames", "", false)->getString(), "1");
    const struct
    {
        const char* name;
        const char* help;
    } expected[] = {
        {"clearMap", "Clears the current map"},
        {"showMapAbove", "Shows the map above the current show level"},
        {"showMapBelow", "Shows the map below the current show level"},
        {"showGalaxyMap", "Shows the galaxy map"},
        {"hideGalaxyMap", "Hides the galaxy map"},
        {"ZoomInMap", "Zooms the map in"},
        {"ZoomOutMap", "Zooms the map out"},
    };
    for (const auto& command : expected)
    {
        const CommandRecord* record = commands.findCommand(command.name);
        ASSERT_NE(record, nullptr) << command.name;
        EXPECT_EQ(record->help, command.help);
    }
    EXPECT_FALSE(map.isShown());
    commands.executeLocal("showGalaxyMap", false);
    EXPECT_TRUE(map.isGalaxyView());
    commands.executeLocal("ZoomOutMap", false);
    // One step of the zoom is 0.1, here from 1.0 in the galaxy view that the previous command
    // turned on.
    EXPECT_FLOAT_EQ(map.galaxyZoom, 1.1f);
    commands.executeLocal("hideGalaxyMap", false);
    EXPECT_FALSE(map.isGalaxyView());
    // Whether the map is shown follows this variable, so changing it is enough and no command is
    // needed.
    vars.findOrCreate("drawWorldMap", "", false)->setString("1");
    EXPECT_TRUE(map.isShown());
    // A server cannot run them on the client: its lines name unknown commands.
    for (const char* line : {"clearMap", "showGalaxyMap", "ZoomInMap"})
        EXPECT_FALSE(commands.executeFromServer(line)) << line;
    // showGalaxyMap was among the refused lines, so the view must still be off.
    EXPECT_FALSE(map.isGalaxyView());
    g_worldMap = savedMap;
    g_commandSystem = savedCommands;
    g_userVarSystem = savedVars;
}

TEST_F(WorldMapTest, ClearMapForgetsTheShownLevelButKeepsItsExploredGates)
{
    link(*world.getLevel(0), *world.getLevel(1), 420.0f, 420.0f, 100.0f, 100.0f);
    map.checkWorldIdentity();
    client.player.position = tileCentre(0, 10, 10);
    map.exploreAround(client.player.position);
    // Column 15 is 200 units from the view and so fully explored. It has no gate, which makes it
    // the tile that clearing has to empty.
    ASSERT_EQ(alphaAt(0, 15, 10), 255);
    map.clearShownLevel();
    EXPECT_EQ(alphaAt(0, 10, 10), 255); // the gate's tile (420 / 40)
    EXPECT_EQ(alphaAt(0, 11, 10), 0);
    EXPECT_EQ(alphaAt(0, 15, 10), 0);
}

TEST_F(WorldMapTest, AMovingStoredEntityKeepsOneRecord)
{
    ExploredLevel& record = *map.getExploredLevel(0, true);
    DatabaseEntry* beacon = g_database->findEntry("ObjectBeacon");
    // The entity number 5 identifies the record, so each later call moves the same record: x goes
    // from 100 to 100 + 10 x 4 = 140.
    for (int32_t step = 0; step < 5; ++step)
        map.storeObject(record, place(0, 100.0f + 10.0f * static_cast<float>(step), 100.0f), "Beacon", beacon, 5);
    ASSERT_EQ(record.storedObjectCount(), 1);
    EXPECT_FLOAT_EQ(record.storedObjects[0].position.x, 140.0f);
    // Two more calls at one position. The first has a new number and becomes a second record
    // although the entry is the same; the one without a database entry is not stored, so the count
    // ends at 2.
    map.storeObject(record, place(0, 100.0f, 100.0f), "Other", beacon, 6);
    map.storeObject(record, place(0, 100.0f, 100.0f), "Nameless", nullptr, 7);
    EXPECT_EQ(record.storedObjectCount(), 2);
}

// The frame's pass stores the client's StoreInWorldMap entities that stand on explored tiles, and
// planets of covenants at peace with the player's (non-aggression or better) wherever they are.
TEST_F(WorldMapTest, TheFramesPassStoresSeenEntitiesAndFriendlyPlanets)
{
    // Covenants 0 and 1 are the two sides to compare, and 2 is the player's own. The treaty is set
    // on the other covenant and names the player's index.
    for (int32_t i = 0; i < 3; ++i)
        game.covenants.push_back(std::make_unique<CovenantClient>());
    game.covenants[0]->setTreaty(2, CovenantTreaty::NonAggressionPact);
    game.covenants[1]->setTreaty(2, CovenantTreaty::War);
    const struct
    {
        const char* name;
        const char* entry;
        float x;
        bool planet;
        int32_t covenant;
        bool stored;
    } cases[] = {
        {"seen", "ObjectBeacon", 420.0f, false, -1, true},
        {"unseen", "ObjectBeacon", 1500.0f, false, -1, false},
        {"friendly planet", "ObjectBeacon", 1700.0f, true, 0, true},
        {"hostile planet", "ObjectBeacon", 1900.0f, true, 1, false},
        {"not notable", "ObjectDrifter", 420.0f, false, -1, false},
    };
    // The game's table keeps plain pointers to these entities. Holding each one in its own
    // allocation keeps those pointers valid when the vector grows.
    std::vector<std::unique_ptr<MapEntity>> entities;
    for (const auto& c : cases)
    {
        auto& entity = entities.emplace_back(std::make_unique<MapEntity>());
        entity->name = c.name;
        entity->setEntryByName(c.entry);
        entity->position = place(1, c.x, 420.0f);
        entity->planet = c.planet;
        entity->setCovenantIndex(c.covenant);
        // The size is read after the entity was added, so the numbers run from 11 to 15 in the
        // order of the cases.
        game.entities[static_cast<int32_t>(entities.size()) + 10] = entity.get();
    }
    // The tiles around (420, 420) are explored.
    for (int32_t row = 9; row <= 11; ++row)
        for (int32_t column = 9; column <= 11; ++column)
            setAlpha(1, column, row, 255);
    // A mirror naming a level the World does not have makes no record there.
    MapEntity stray;
    // In all other respects this is a friendly planet that would be stored, so its level 99 is the
    // one reason to leave it out.
    stray.setEntryByName("ObjectBeacon");
    stray.position = place(99, 420.0f, 420.0f);
    stray.planet = true;
    stray.setCovenantIndex(0);
    game.entities[30] = &stray;
    map.updateStoredObjects();
    // The second pass sees the same entities again and must update their records, not add copies.
    map.updateStoredObjects();
    std::vector<std::string> stored;
    for (const StoredMapObject& object : map.getExploredLevel(1, false)->storedObjects)
        stored.push_back(object.name);
    EXPECT_EQ(stored, (std::vector<std::string>{"seen", "friendly planet"}));
    // Storing in level 1 needs places for levels 0 and 1. A record for level 99 would have made
    // the list far longer.
    EXPECT_EQ(map.exploredLevelCount(), 2);
}

// Which of the client's entities get an icon: players of the game always, else living entities
// that are kept on the map by a state, or that have a map colour, no owner, no hiding and stand
// where the player sees (or in a level mapped from the start); party members always.
TEST_F(WorldMapTest, EntityIconsShowLivingVisibleEntitiesWithAMapColour)
{
    MapEntity owner;
    // Puts the entity at x = 1500 out of sight, while those at 100 stay visible.
    game.sightLimit = 1000.0f;
    const struct
    {
        const char* what;
        const char* entry;
        float x;
        bool hasColor;
        int32_t health;
        bool owned;
        bool alwaysOnMap;
        uint32_t flags;
        bool shown;
    } cases[] = {
        {"plain", "ObjectDrifter", 100.0f, true, 0, false, false, 0, true},
        {"no colour", "ObjectDrifter", 100.0f, false, 0, false, false, 0, false},
        {"hidden from the map", "ObjectHiddenDrifter", 100.0f, true, 0, false, false, 0, false},
        {"hidden by its state", "ObjectDrifter", 100.0f, true, 0, false, false, EntityFlags::Hidden, false},
        {"dead", "ObjectDrifter", 100.0f, true, -1, false, false, 0, false},
        {"out of sight", "ObjectDrifter", 1500.0f, true, 0, false, false, 0, false},
        {"owned", "ObjectDrifter", 100.0f, true, 0, true, false, 0, false},
        {"owned, always on the map", "ObjectDrifter", 100.0f, false, 0, true, true, 0, true},
    };
    for (const auto& c : cases)
    {
        MapEntity entity;
        entity.setEntryByName(c.entry);
        entity.position = place(0, c.x, 100.0f);
        entity.hasColor = c.hasColor;
        // An entity is dead when it has a maximum health but none left, here 0 of 10. With a
        // maximum of 0 it has no health to lose and counts as living, which is what the other
        // cases use.
        entity.maxHealth = c.health < 0 ? 10 : 0;
        entity.health = 0;
        entity.owner = c.owned ? &owner : nullptr;
        entity.alwaysOnMap = c.alwaysOnMap;
        entity.flags = c.flags;
        EXPECT_EQ(WorldMap::isEntityOnMap(entity), c.shown) << c.what;
    }

    MapEntity marked;
    marked.setEntryByName("ObjectMarkedDrifter");
    marked.name = "Drifter";
    marked.entityNumber = 42;
    marked.position = place(0, 100.0f, 100.0f);
    game.entities[42] = &marked;
    std::vector<MapBlip> icons;
    map.addEntityIcons(icons);
    ASSERT_EQ(icons.size(), 1u);
    // The icon's index is the entity's number, so the entity can be found again from its icon.
    EXPECT_EQ(icons[0].index, 42);
    EXPECT_EQ(icons[0].text, "Drifter");
    // The entry names no BlipTextureSize, so the icon gets the default of 8; ObjectBeacon's entry
    // would give 12.
    EXPECT_FLOAT_EQ(icons[0].size, 8.0f);
    EXPECT_FLOAT_EQ(icons[0].color.y, 0.5f);
    // Comes from the entry's MapPriority of 1.
    EXPECT_TRUE(icons[0].onTop);
}

TEST_F(WorldMapTest, GalaxyPositionsFollowZoomAndScroll)
{
    world.getLevel(1)->mapX = -300.0f;
    world.getLevel(1)->mapY = 200.0f;
    map.galaxyZoom = 1.5f;
    map.galaxyOffsetH = 2;
    map.galaxyOffsetV = 1;
    const Vector2 at = map.galaxyPosition(1);
    EXPECT_FLOAT_EQ(at.x, 262.0f);
    // The expected value is rounded to four decimals, so it is compared with a tolerance.
    EXPECT_NEAR(at.y, 210.6667f, 1e-3f);
    // The world has no level 7, and the answer for it is a zero position.
    EXPECT_EQ(map.galaxyPosition(7).x, 0.0f);
    EXPECT_FALSE(map.isLevelKnownInGalaxy(1));
    map.getExploredLevel(1, true);
    EXPECT_TRUE(map.isLevelKnownInGalaxy(1));
}

TEST_F(WorldMapTest, NeighbouringLevelsLieOneSquareApart)
{
    // Level 1 lies one column from level 0 in the same row, and level 2 one row from it in the
    // same column, so each neighbour tests one axis.
    world.getLevel(0)->gridColumn = 3;
    world.getLevel(0)->gridRow = 4;
    world.getLevel(1)->gridColumn = 4;
    world.getLevel(1)->gridRow = 4;
    world.getLevel(2)->gridColumn = 3;
    world.getLevel(2)->gridRow = 5;
    client.player.position = place(0, 1000.0f, 500.0f);
    const Vector2 home = map.mapPosition(0, {0.0f, 0.0f}, false);
    const Vector2 east = map.mapPosition(1, {0.0f, 0.0f}, false);
    const Vector2 north = map.mapPosition(2, {0.0f, 0.0f}, false);
    // A level of 2560 units takes 256 units on the map, so ten world units make one map unit here.
    EXPECT_FLOAT_EQ(east.x - home.x, 256.0f);
    EXPECT_FLOAT_EQ(east.y, home.y);
    EXPECT_FLOAT_EQ(north.y - home.y, 256.0f);
    // The far edge of a level meets its neighbour's corner.
    const Vector2 edge = map.mapPosition(0, {2560.0f, 0.0f}, false);
    EXPECT_FLOAT_EQ(edge.x, east.x);
    // The pointer over a map point finds the world point under it again.
    const Vector2 screen = map.mapToScreen(map.mapPosition(0, {700.0f, 900.0f}, false));
    const WorldPosition back = map.screenToWorld(screen.x, screen.y);
    EXPECT_EQ(back.zone, 0);
    EXPECT_NEAR(back.x, 700.0f, 0.1f);
    EXPECT_NEAR(back.y, 900.0f, 0.1f);
}

TEST_F(WorldMapTest, LinkGatesAreStairsStarLanesOrWormholes)
{
    // The fourth level, number 3. It is linked below with type 2, like levels 0 and 1, but a
    // dungeon at either end turns the gate into stairs: down when leading into it, up when leading
    // out.
    Level& dungeon = addLevel();
    dungeon.isDungeon = true;
    // Each call adds a link at both ends, so level 1 gets link 0 back to level 0 and link 1 on to
    // level 2, and level 2 gets link 1 to the dungeon. The last argument is the link type: 2 gives
    // a star lane and 3 a wormhole.
    link(*world.getLevel(0), *world.getLevel(1), 0.0f, 0.0f, 0.0f, 0.0f, 2);
    link(*world.getLevel(1), *world.getLevel(2), 0.0f, 0.0f, 0.0f, 0.0f, 3);
    link(*world.getLevel(2), dungeon, 0.0f, 0.0f, 0.0f, 0.0f, 2);
    const struct
    {
        int32_t level, link, kind;
    } cases[] = {
        {0, 0, MapBlipStarLane}, {1, 0, MapBlipStarLane}, {1, 1, MapBlipWormhole},
        {2, 1, MapBlipStairsDown}, {3, 0, MapBlipStairsUp},
    };
    for (const auto& c : cases)
    {
        const Level& level = *world.getLevel(c.level);
        EXPECT_EQ(WorldMap::linkGateKind(level, *level.getLink(c.link)), c.kind) << c.level << " " << c.link;
    }
    // The target's name shows once the map knows the target.
    const LevelLink& home = *world.getLevel(1)->getLink(0);
    EXPECT_EQ(map.linkGateText(home), makeLocKey("GateToHome", "%s %s", "$$GateTypeDungeon$$", "?"));
    // Creating the record makes level 2 known, so the next text can carry its name.
    map.getExploredLevel(2, true);
    const LevelLink& lane = *world.getLevel(1)->getLink(1);
    EXPECT_EQ(map.linkGateText(lane), makeLocKey("WorldMapTo", "%s %s", "$$GateTypeDungeon2$$",
                                                 world.getLevelDisplayName(2).c_str()));
    // A target with an open quest the player could take is marked.
    game.questLevel = 2;
    const std::string marked = "$$QuestTitlePlayerInQuestLevelDontHave$$" + world.getLevelDisplayName(2);
    EXPECT_EQ(map.linkGateText(lane), makeLocKey("WorldMapTo", "%s %s", "$$GateTypeDungeon2$$", marked.c_str()));
}

// What the client's gate mirrors tell the map: a jump gate stands for its level (not in the home
// level, not one that moves its traveller by a level offset); a link gate for the links to its
// destination.
TEST_F(WorldMapTest, GateMirrorsRecordWhereTheirGatesStand)
{
    link(*world.getLevel(1), *world.getLevel(2), 300.0f, 300.0f, 0.0f, 0.0f);
    WorldMapServices& services = map;
    const DatabaseEntry* jump = g_database->findEntry("GateJump");
    // Destination -1 means that the gate belongs to no link and may stand for the level's own jump
    // gate.
    services.recordGate(1, place(1, 50.0f, 60.0f), jump, -1);
    services.recordGate(2, place(2, 70.0f, 80.0f), g_database->findEntry("GateTeleport"), -1);
    services.recordGate(0, place(0, 90.0f, 90.0f), jump, -1);
    // The same entry with destination 2 is taken as the gate of the link from level 1 to level 2.
    // It must not replace the jump gate recorded at x = 50.
    services.recordGate(1, place(1, 310.0f, 320.0f), jump, 2);
    EXPECT_FLOAT_EQ(map.getJumpGatePosition(1).x, 50.0f);
    // The teleporting gate was not recorded, so the map falls back to the position that the world
    // gives for the level's gate.
    EXPECT_EQ(map.getJumpGatePosition(2).x, world.getLevelGatePosition(2).x);
    EXPECT_FALSE(map.isLevelKnown(0));
    // The seen gate at y = 320 takes precedence over the 300 that the link itself was given.
    EXPECT_FLOAT_EQ(map.getGatePosition(1, 0).y, 320.0f);
    EXPECT_FLOAT_EQ(map.getGatePosition(2, 0).x, 0.0f) << "the link's own position until its gate is seen";
}

// A level start rebuilds the explored image: a home level whose area is mapped from the start is
// explored whole, one that is not stays unknown.
TEST_F(WorldMapTest, ALevelStartExploresAHomeLevelMappedFromTheStart)
{
    map.checkWorldIdentity();
    WorldMapServices& services = map;
    services.rebuildExploredImage();
    EXPECT_FALSE(map.isLevelKnown(0));
    AreaDefinition mapped;
    mapped.autoMap = true;
    world.getLevel(0)->area = &mapped;
    services.rebuildExploredImage();
    ASSERT_TRUE(map.isLevelKnown(0));
    EXPECT_EQ(alphaAt(0, 0, 0), 255);
    // The far corners are checked because a fresh image marks tiles outside the level with 254;
    // exploring the whole level raises these to 255 as well.
    EXPECT_EQ(alphaAt(0, 63, 63), 255);
    EXPECT_FALSE(map.isLevelKnown(1));
    // The area is local and dies before the world does, so the level must let go of it here.
    world.getLevel(0)->area = nullptr;
}

TEST_F(WorldMapTest, StoredObjectsAndWayPointsBecomeIcons)
{
    // The stored object and the way points lie in level 1, so the view is placed in the same
    // level.
    client.player.position = place(1, 0.0f, 0.0f);
    ExploredLevel& record = *map.getExploredLevel(1, true);
    map.storeObject(record, place(1, 10.0f, 20.0f), "Beacon", g_database->findEntry("ObjectBeacon"), 3);
    client.player.wayPoints.push_back({place(1, 5.0f, 5.0f), "", 0, -1});
    client.player.wayPoints.push_back({place(1, 6.0f, 6.0f), "Home", 1, -1});
    // A default way point has no place set and gets no icon: three are added, but only two appear
    // in the list below.
    client.player.wayPoints.push_back({});
    map.buildIcons();
    std::vector<int32_t> kinds;
    for (const MapBlip& icon : map.getIcons())
        kinds.push_back(icon.kind);
    // The order is part of the check: the local player first, then stored objects, then way points
    // in the order the player holds them.
    EXPECT_EQ(kinds, (std::vector<int32_t>{MapBlipLocalPlayer, MapBlipStoredObject, MapBlipWayPoint, MapBlipWayPoint}));
    EXPECT_TRUE(map.getIcons()[0].onTop);
    EXPECT_EQ(map.getIcons()[1].text, "Beacon");
    EXPECT_FLOAT_EQ(map.getIcons()[1].size, 12.0f);
    EXPECT_EQ(map.getIcons()[2].text, "^c000$$WayPointName$$^c145\n$$WayPointDesc$$");
    EXPECT_EQ(map.getIcons()[3].text, "Home\n$$WayPointDesc$$");
}
}

namespace
{
// The map is LevelTileWidth a side: settings of taller levels are mapped to that many rows and
// said so in the log.
TEST_F(WorldMapTest, TallerLevelsAreMappedToTheWidthWithALogLine)
{
    gameSettings().levelTileHeight = 80;
    CommandSystem* savedCommands = g_commandSystem;
    // Registration must also cope with having no command system, and it still compares the level's
    // height and width and writes the log line.
    g_commandSystem = nullptr;
    map.registerCommands();
    g_commandSystem = savedCommands;
    EXPECT_TRUE(log.contains("LevelTileHeight 80 is above LevelTileWidth 64: the sector map shows 64 rows"));
    EXPECT_EQ(map.getMapSide(), 64);
}
}

// In a multiplayer game every player of the roster that this client does not mirror gets an icon
// where the server last placed it, whatever its slot: a player who left leaves an empty slot, and
// one who joined later keeps a slot beyond the count of players. A mirrored player is drawn as
// its entity instead.
TEST_F(WorldMapTest, EveryPlayerOfTheRosterThatIsNotMirroredGetsAnIcon)
{
    client.session = true;
    BitStream stream;
    // The session block is written and read in the same unpacked form, field by field in the order
    // of the loop below.
    stream.setBitPacked(false);
    stream.writeString("Kerr Sector");
    const struct
    {
        int32_t entity;
        const char* name;
        int32_t zone;
        float x;
    } slots[] = {{-1, "", -1, 0.0f}, {30, "Bo", 1, 300.0f}, {-1, "", -1, 0.0f}, {41, "Cy", 2, 900.0f}};
    // The count is of slots, not of players. Two players sit in slots 1 and 3 here, so a loop that
    // stopped after two would miss Cy.
    stream.writeInt(32, 4);
    for (const auto& slot : slots)
    {
        stream.writeInt(32, slot.entity);
        stream.writeString(slot.name);
        stream.writeInt(32, slot.zone);
        stream.writeFloat(slot.x);
        stream.writeFloat(100.0f);
        // Five more numbers belong to each slot. The icons do not depend on them, but the reader
        // would lose its place in the block without them.
        for (int i = 0; i < 5; ++i)
            stream.writeInt(32, 0);
    }
    stream.rewind();
    ASSERT_TRUE(client.readSessionBlock(stream));

    std::vector<MapBlip> icons;
    map.addPlayerIcons(icons);
    ASSERT_EQ(icons.size(), 2U);
    EXPECT_EQ(icons[0].text, "Bo");
    EXPECT_EQ(icons[1].text, "Cy");
    EXPECT_EQ(icons[1].position.zone, 2);
    EXPECT_FLOAT_EQ(icons[1].position.x, 900.0f);
    EXPECT_TRUE(icons[1].onTop);

    MapEntity bo;
    // Being in the game's table under number 30 is enough to count as mirrored; the entity needs
    // no name or position for that.
    game.entities[30] = &bo;
    // Emptied so that the count below covers this call alone.
    icons.clear();
    map.addPlayerIcons(icons);
    ASSERT_EQ(icons.size(), 1U);
    EXPECT_EQ(icons[0].text, "Cy");
}
