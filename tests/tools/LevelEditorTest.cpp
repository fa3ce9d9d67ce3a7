// The level editor driven by command lines as its menus run them, over a world fixture whose
// levels are 64 x 64 tiles in 8 x 8-tile blocks of 2-unit tiles. The mouse is a world point: the
// test editor picks the ground at the screen point's own coordinates.
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "tests/world/WorldFixture.h"
#include "tools/LevelEditor.h"
#include "world/AreaBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{
using testing_support::WorldFixture;

// The log sink is a plain function without an object, so it finds the running test's lines through
// this pointer. While it is null, lines are dropped.
std::vector<std::string>* capturedLines = nullptr;

void captureLine(int, const char* text)
{
    if (capturedLines)
        capturedLines->push_back(text);
}

// Answers the editor's questions about the mouse and keyboard from plain fields: a test sets a
// field, then calls update() or handleButton() as a frame or a click would.
class TestEditor : public LevelEditor
{
public:
    using LevelEditor::textureMode;

    bool ctrl = false;
    bool held[2] = {false, false};
    int cursorX = 0;
    int cursorY = 0;

protected:
    WorldPosition pickGround(float x, float y) const override
    {
        WorldPosition at;
        at.x = x;
        at.y = y;
        return at;
    }
    bool isCtrlHeld() const override { return ctrl; }
    // The range check keeps a button other than 0 and 1 from reading past the end of held.
    bool isMouseButtonHeld(int button) const override { return button >= 0 && button < 2 && held[button]; }
    void getCursor(int& x, int& y) const override
    {
        x = cursorX;
        y = cursorY;
    }
};

// Each test gets its own command system and an editor that is switched on with an empty area. The
// global command system is swapped for the test's life and put back afterwards.
class LevelEditorTest : public WorldFixture
{
protected:
    // Saved in the initialiser list, before the body replaces the global pointer.
    LevelEditorTest() : previousCommands(g_commandSystem)
    {
        // Comes before registerCommands, so that the editor's commands are found by menu() and
        // typed(), which run their lines on this command system.
        g_commandSystem = &commands;
        setGeometry(64, 64, 8, 8);
        editor.registerCommands();
        // Without the UI's menu no area is made at set-up; the menu's "New" does it.
        menu("EditorNew 0");
        menu("editor 1");
        // Hooked up after the set-up lines, so logLines starts without what they logged. The
        // pointer is set before the sink that reads it.
        capturedLines = &logLines;
        setLogSink(&captureLine);
    }
    ~LevelEditorTest() override
    {
        // The sink goes first, then the pointer. Both happen before logLines is destroyed, so no
        // later log line can reach a dead vector.
        setLogSink(nullptr);
        capturedLines = nullptr;
        g_commandSystem = previousCommands;
    }

    // A line run by a menu or key binding, and one typed into the console.
    void menu(const std::string& line) { commands.executeLocal(line, true); }
    void typed(const std::string& line) { commands.executeLocal(line, false); }
    std::string var(const char* name) { return vars.findOrCreate(name, "", false)->getString(); }
    void setVar(const char* name, const std::string& value) { vars.findOrCreate(name, "", true)->setString(value); }
    // A press and release of a button over the middle of a tile (x, y from the bottom).
    void clickTile(int button, int x, int y)
    {
        // Half a tile is added so that the point lies inside the tile and not on its border: with
        // 2-unit tiles, tile 3 gives 3 x 2 + 1 = 7.
        const float middle = settings.tileSize * 0.5f;
        const int sx = static_cast<int>(static_cast<float>(x) * settings.tileSize + middle);
        const int sy = static_cast<int>(static_cast<float>(y) * settings.tileSize + middle);
        editor.handleButton(button, true, sx, sy);
        editor.handleButton(button, false, sx, sy);
    }
    int paintedTiles(const AreaBlock& block) const
    {
        // A negative entry is a tile without a texture; zero is a valid texture index and counts
        // as painted.
        int count = 0;
        for (int32_t tile : block.tiles)
            count += tile >= 0 ? 1 : 0;
        return count;
    }

    // Declared before the editor, so it is destroyed after it.
    CommandSystem commands;
    TestEditor editor;
    std::vector<std::string> logLines;

private:
    CommandSystem* previousCommands;
};

TEST_F(LevelEditorTest, InternalCommandsRunFromMenusButNotFromTheConsole)
{
    menu("EditorNewBlock");
    ASSERT_EQ(editor.getArea()->getBlockCount(), 1);
    // Adding a block is already an unsaved change, before anything is painted. The "EditorNew 0"
    // below clears that state together with the blocks.
    EXPECT_FALSE(editor.isSaved());
    typed("EditorNew 0");
    EXPECT_EQ(editor.getArea()->getBlockCount(), 1) << "typed in the console, an internal command is ignored";
    menu("EditorNew 0");
    EXPECT_EQ(editor.getArea()->getBlockCount(), 0);
    EXPECT_TRUE(editor.isSaved());
    EXPECT_EQ(var("EditorTopConnection"), "");

    // The ordinary commands run from the console too.
    typed("editorExit");
    EXPECT_FALSE(editor.isActive());
    typed("editor 1");
    EXPECT_TRUE(editor.isActive());
}

TEST_F(LevelEditorTest, ObjectTurnsWrapAndTheBrushSizeReadsLeadingDigits)
{
    // There are eight directions, 0 to 7, and the editor starts at 4. Four turns down reach 0, the
    // fifth wraps to 7, and one turn up wraps back to 0.
    EXPECT_EQ(editor.getObjectRotation(), 4);
    for (int i = 0; i < 4; ++i)
        menu("EditorObjectsRotateCCW");
    EXPECT_EQ(editor.getObjectRotation(), 0);
    menu("EditorObjectsRotateCCW");
    EXPECT_EQ(editor.getObjectRotation(), 7);
    menu("EditorObjectsRotateCW");
    EXPECT_EQ(editor.getObjectRotation(), 0);

    // Text without leading digits gives 0, and a negative number is taken as it stands.
    const std::pair<const char*, int> sizes[] = {{"EditorBrushSize 2", 2}, {"EditorBrushSize 3x", 3},
                                                 {"EditorBrushSize wide", 0}, {"EditorBrushSize -1", -1}};
    for (const auto& [line, radius] : sizes)
    {
        menu(line);
        EXPECT_EQ(editor.getBrushRadius(), radius) << line;
    }
}

TEST_F(LevelEditorTest, NewBlocksShowTheirPropertiesAndTheSwitchAsksBeforeLosingChanges)
{
    menu("EditorNewBlock");
    for (const char* name : {"EditorTopConnection", "EditorLeftConnection", "EditorRightConnection", "EditorBottomConnection"})
        EXPECT_EQ(var(name), "open") << name;
    EXPECT_EQ(var("EditorBlockOpenEdges"), "1111");
    EXPECT_EQ(var("EditorBlockWeight"), "1.0");
    EXPECT_EQ(var("EditorBlockName"), "unnamed");

    // Throws the unsaved block away, so the "editor 0" that follows has nothing to ask about.
    menu("EditorNew 0");
    menu("editor 0");
    EXPECT_FALSE(editor.isActive()) << "nothing unsaved: off without a prompt";
    menu("editor 1");
    menu("EditorNewBlock");
    editor.textureMode = true;
    setVar("EditorTexture", "Levels/Textures/iceFloor.tga");
    clickTile(0, 3, 3);
    EXPECT_FALSE(editor.isSaved());
    menu("editor 0");
    EXPECT_TRUE(editor.isActive()) << "unsaved: the exit prompt opens and the editor stays on";
    menu("editorExit");
    EXPECT_FALSE(editor.isActive());
    // Leaving an editor that is already off changes nothing.
    menu("editorExit");
    EXPECT_FALSE(editor.isActive());
}

TEST_F(LevelEditorTest, TheBrushPaintsASquareClippedAtTheBlockAndTheMouseTileIsShown)
{
    menu("EditorNewBlock");
    editor.textureMode = true;
    menu("EditorBrushSize 2");
    // handleButton tells whether the editor used the press. EditorTexture is not set yet, so there
    // is nothing to paint with.
    EXPECT_FALSE(editor.handleButton(0, true, 3, 13)) << "no brush texture: not consumed";
    setVar("EditorTexture", "Levels/Textures/iceFloor.tga");
    clickTile(0, 1, 6);
    const AreaBlock& block = *editor.getCurrentBlock();
    // Columns -1..3 clipped to 0..3, rows 4..8 clipped to 4..7: 4 x 4 tiles.
    EXPECT_EQ(paintedTiles(block), 16);
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y)
        {
            const bool inside = x <= 3 && y >= 4;
            // Stored top row first: tile (x, y) from the bottom is entry x + (7 - y) x 8.
            EXPECT_EQ(block.tiles[static_cast<size_t>(x + (7 - y) * 8)] >= 0, inside) << x << "," << y;
        }
    EXPECT_FALSE(editor.isPainting()) << "the release ended the stroke";

    // A held button paints where the cursor goes, frame by frame.
    menu("EditorBrushSize 0");
    setVar("EditorTexture", "Levels/Textures/iceRock.tga");
    // Points 13 and 15 fall in columns 6 and 7 of the bottom row, outside the square painted
    // above. With brush size 0 each adds one tile, hence 16 + 2 = 18 below.
    editor.handleButton(0, true, 13, 1);
    EXPECT_TRUE(editor.isPainting());
    editor.held[0] = true;
    editor.cursorX = 15;
    editor.cursorY = 1;
    editor.update();
    editor.held[0] = false;
    editor.handleButton(0, false, 15, 1);
    EXPECT_EQ(paintedTiles(block), 18);

    // Point (7, 11) lies in tile (3, 5), whose lower-left corner is (6, 10) in world units. That
    // corner is what EditorTileLocation shows, not the tile's column and row. The tile is inside
    // the first square, so its texture is iceFloor, kept under the .sdr name although the .tga
    // name was set.
    editor.cursorX = 7;
    editor.cursorY = 11;
    editor.update();
    EXPECT_EQ(var("EditorTileLocation"), "6 10");
    EXPECT_EQ(var("EditorHighlightInfo"), "Levels/Textures/iceFloor.sdr");
    // Ctrl picks the texture under the mouse.
    editor.ctrl = true;
    // With Ctrl held, the press copies the texture's name into the second button's variable.
    editor.handleButton(1, true, 7, 11);
    editor.ctrl = false;
    EXPECT_EQ(var("EditorTextureAlt"), "Levels/Textures/iceFloor.sdr");

    // Column -20 is outside the block, so both texts are cleared instead of keeping the last
    // tile's values.
    editor.cursorX = -40;
    editor.update();
    EXPECT_EQ(var("EditorTileLocation"), "");
    EXPECT_EQ(var("EditorHighlightInfo"), "");
}

TEST_F(LevelEditorTest, WorldPointsTruncateTowardZeroIntoTiles)
{
    struct Case
    {
        float x, y;
        int32_t tileX, tileY;
    };
    // The coordinate is divided by the tile size and the fraction cut off: 15.9 / 2 = 7.95 gives
    // 7, while 16 / 2 = 8 is past the last tile. A point outside in one direction gives -1 for
    // both.
    const Case cases[] = {
        {-1.0f, 3.0f, 0, 1},   // -0.5 x TileSize still counts as column 0
        {-2.0f, 3.0f, -1, -1}, // a whole tile to the left is outside
        {15.9f, 0.0f, 7, 0},
        {16.0f, 0.0f, -1, -1},
        {3.0f, 16.5f, -1, -1},
    };
    for (const Case& c : cases)
    {
        // Started at 0, so that an expected -1 shows worldToTile really wrote its answer.
        int32_t x = 0;
        int32_t y = 0;
        editor.worldToTile(c.x, c.y, x, y);
        EXPECT_EQ(x, c.tileX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.tileY) << c.x << "," << c.y;
    }
}

TEST_F(LevelEditorTest, ObjectsArePlacedTurnedAndRemovedOnOneTile)
{
    menu("EditorNewBlock");
    // A large brush is set on purpose: one click below must still place a single object.
    menu("EditorBrushSize 3");
    EXPECT_FALSE(editor.handleButton(0, true, 3, 3)) << "no object: the left button is not consumed";
    setVar("EditorObject", "Models/Objects/crate.mdl");
    // One turn from the starting direction 4 gives 5, the facing stored with the object.
    menu("EditorObjectsRotateCW");
    clickTile(0, 2, 2);
    const AreaBlock& block = *editor.getCurrentBlock();
    const AreaObjectPlacement& placed = block.placements[static_cast<size_t>(block.tileIndex(2, 2))];
    EXPECT_EQ(placed.objectIndex, 0);
    EXPECT_EQ(placed.facing, 5);
    int objects = 0;
    for (const AreaObjectPlacement& p : block.placements)
        objects += p.objectIndex >= 0 ? 1 : 0;
    EXPECT_EQ(objects, 1) << "objects ignore the brush size";
    // The second button removes the object, and it needs no object chosen to do so. An objectIndex
    // of -1 marks a tile without one.
    setVar("EditorObject", "");
    clickTile(1, 2, 2);
    EXPECT_EQ(block.placements[static_cast<size_t>(block.tileIndex(2, 2))].objectIndex, -1);
}

TEST_F(LevelEditorTest, BlocksAreDuplicatedRotatedSteppedAndDeleted)
{
    menu("EditorNewBlock");
    AreaBlock& first = *editor.getCurrentBlock();
    editor.textureMode = true;
    setVar("EditorTexture", "Levels/Textures/iceFloor.tga");
    // Marks the two left tiles of the top row, entries 0 and 1 of the stored tiles, and one tile
    // elsewhere, so that the pattern looks different after each quarter turn.
    clickTile(0, 0, 7);
    clickTile(0, 1, 7);
    setVar("EditorTexture", "Levels/Textures/iceRock.tga");
    clickTile(0, 5, 2);
    editor.textureMode = false;
    setVar("EditorObject", "Models/Objects/crate.mdl");
    clickTile(0, 6, 0);
    menu("EditorObjectsRotateCW"); // 5
    clickTile(0, 3, 4);
    menu("EditorCreateNewConnection"); // an empty name is added once, as any other
    setVar("EditorConnectionName", "door");
    menu("EditorCreateNewConnection");
    setVar("EditorLeftConnection", "levelEdgeClosed");
    setVar("EditorBottomConnection", "door");
    editor.update();
    // The sides are in the order top, left, right, bottom. A new area knows four names, 0 to 3
    // ("levelEdgeClosed" is 1); the empty name became 4 and "door" 5.
    EXPECT_EQ(first.connections, (std::array<int32_t, 4>{0, 1, 0, 5}));

    // A copy, since first refers to the block itself and changes with each turn.
    const AreaBlock before = first;
    // A quarter turn: the left edge goes to the top, and the top-left tile to the top-right.
    menu("EditorRotateBlock");
    // The top takes the old left (1), the left the old bottom (5), the right the old top (0) and
    // the bottom the old right (0).
    EXPECT_EQ(first.connections, (std::array<int32_t, 4>{1, 5, 0, 0}));
    EXPECT_EQ(var("EditorTopConnection"), "levelEdgeClosed");
    EXPECT_EQ(first.tiles[7], before.tiles[0]);
    // With the turn above this makes four quarter turns, which must give back the same tiles and
    // connections.
    for (int i = 0; i < 3; ++i)
        menu("EditorRotateBlock");
    EXPECT_EQ(first.tiles, before.tiles);
    EXPECT_EQ(first.connections, before.connections);
    std::vector<int32_t> facingsBefore;
    std::vector<int32_t> facingsAfter;
    for (const AreaObjectPlacement& p : before.placements)
        if (p.objectIndex >= 0)
            facingsBefore.push_back(p.facing);
    for (const AreaObjectPlacement& p : first.placements)
        if (p.objectIndex >= 0)
            facingsAfter.push_back(p.facing);
    // Sorted, because this compares which directions occur and not which tile holds which object.
    std::sort(facingsBefore.begin(), facingsBefore.end());
    std::sort(facingsAfter.begin(), facingsAfter.end());
    EXPECT_EQ(facingsAfter, facingsBefore) << "every object is kept and turned back to its direction";

    // The copy becomes the current block and its name gets "-dup" added, so copying the copy adds
    // it again. The blocks are now 0, 1 and 2.
    menu("EditorDuplicateBlock");
    EXPECT_EQ(var("EditorBlockName"), "unnamed-dup");
    menu("EditorDuplicateBlock");
    EXPECT_EQ(editor.getCurrentBlock()->name, "unnamed-dup-dup");
    // first is still read after two blocks were added, so this relies on a block keeping its
    // address while the area grows.
    EXPECT_EQ(editor.getCurrentBlock()->tiles, first.tiles);
    EXPECT_EQ(editor.getCurrentBlockIndex(), 2);

    // Stepping counts from this variable and not from the current block, which is 2 here: one back
    // from 0 wraps to 2, and one on from 2 wraps to 0.
    setVar("EditorBlockIndex", "0");
    menu("EditorPrevBlock");
    EXPECT_EQ(editor.getCurrentBlockIndex(), 2);
    menu("EditorNextBlock");
    EXPECT_EQ(editor.getCurrentBlockIndex(), 0);
    EXPECT_EQ(var("EditorBlockName"), "unnamed");
    setVar("EditorBlockIndex", "7");
    menu("EditorChangeBlock");
    EXPECT_EQ(editor.getCurrentBlockIndex(), 0) << "an index out of range keeps the block";

    // Deleting leaves no block current, even though two remain, and the property variables return
    // to what they show without a block.
    menu("EditorDeleteBlock");
    EXPECT_EQ(editor.getCurrentBlockIndex(), -1);
    EXPECT_EQ(editor.getArea()->getBlockCount(), 2);
    EXPECT_EQ(var("EditorTopConnection"), "");
    EXPECT_EQ(var("EditorBlockName"), "unnamed");
}

TEST_F(LevelEditorTest, TypedPropertiesReachTheBlockAndConnectionNamesRenumberEdges)
{
    menu("EditorNewBlock");
    editor.update();
    menu("EditorSave"); // no file name: the save-as menu is asked for, nothing changes
    EXPECT_FALSE(editor.isSaved());
    menu("EditorNew 0");
    menu("EditorNewBlock");
    editor.update();
    // Setting the variable alone does not touch the block; the next update() carries it over and
    // marks the area unsaved.
    setVar("EditorBlockWeight", "2.5");
    editor.update();
    EXPECT_FLOAT_EQ(editor.getCurrentBlock()->weight, 2.5f);
    EXPECT_FALSE(editor.isSaved());

    struct Edges
    {
        const char* text;
        int32_t bits;
    };
    // Character n of the text sets bit n: "1010" is 1 + 4 = 5 and "0001" is 8. A text that is not
    // four characters long is ignored, so "10" leaves the default 15 and "11111" leaves the 8 of
    // the case before. The order of the cases matters for this.
    const Edges edges[] = {{"10", 15}, {"1010", 5}, {"0001", 8}, {"11111", 8}};
    for (const Edges& e : edges)
    {
        setVar("EditorBlockOpenEdges", e.text);
        editor.update();
        EXPECT_EQ(editor.getCurrentBlock()->openEdges, e.bits) << e.text;
    }
    setVar("EditorBlockHasHouse", "1");
    setVar("EditorBlockMaxUse", "3");
    editor.update();
    EXPECT_TRUE(editor.getCurrentBlock()->hasHouse);
    EXPECT_EQ(editor.getCurrentBlock()->maxUse, 3);

    setVar("EditorTopConnection", "levelEdgeClosed");   // 1
    setVar("EditorRightConnection", "levelBottleneck"); // 2
    setVar("EditorBottomConnection", "levelEdgeOpen");  // 3
    editor.update();
    EXPECT_EQ(editor.getCurrentBlock()->connections, (std::array<int32_t, 4>{1, 0, 2, 3}));
    setVar("EditorConnectionToDelete", "levelEdgeClosed");
    menu("EditorDeleteConnection");
    // Name 1 is gone: the top edge that used it falls back to 0 ("open"), and the higher numbers
    // move down by one, 2 to 1 and 3 to 2, so that they still mean the same names.
    EXPECT_EQ(editor.getCurrentBlock()->connections, (std::array<int32_t, 4>{0, 0, 1, 2}));
    EXPECT_EQ(editor.getArea()->getConnectionNames(), (std::vector<std::string>{"open", "levelBottleneck", "levelEdgeOpen"}));
}

TEST_F(LevelEditorTest, AnAreaSavedAndLoadedAgainReadsBackByteExact)
{
    menu("EditorNewBlock");
    editor.textureMode = true;
    setVar("EditorTexture", "Levels/Textures/iceFloor.tga");
    menu("EditorBrushSize 1");
    clickTile(0, 4, 4);
    editor.textureMode = false;
    setVar("EditorObject", "Models/Objects/crate.mdl");
    clickTile(0, 1, 1);
    setVar("EditorBlockWeight", "2.5");
    editor.update();

    // The name would climb out of the Levels folder. The save must be refused with the name in the
    // log, the area must stay unsaved, and no file may appear one or two folders up.
    setVar("EditorAreaFileName", "../x.ara");
    menu("EditorSave");
    EXPECT_FALSE(editor.isSaved());
    EXPECT_FALSE(root.exists("Game/x.ara"));
    EXPECT_FALSE(root.exists("Game/Assets/x.ara"));
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("../x.ara"), std::string::npos);

    // Refused are a step up even behind a leading slash, a backslash, another extension, an empty
    // name and a lone slash.
    const char* refused[] = {"/abs/../x.ara", "sub\\x.ara", "x.txt", "", "/"};
    for (const char* name : refused)
    {
        std::string path;
        EXPECT_FALSE(LevelEditor::makeAreaPath(name, path)) << name;
    }
    std::string path;
    EXPECT_TRUE(LevelEditor::makeAreaPath("/Caves/deep.ara", path));
    EXPECT_EQ(path, "Levels/Caves/deep.ara") << "the picker's one leading slash is dropped";
    EXPECT_FALSE(LevelEditor::makeAreaPath("//etc/x.ara", path)) << "any other absolute path is refused";

    setVar("EditorAreaFileName", "test.ara");
    menu("EditorSave");
    EXPECT_TRUE(editor.isSaved());
    const std::string written = root.read("Game/Assets/Levels/test.ara");
    ASSERT_FALSE(written.empty());

    // The loader thread is the test's: the file is read before the editor takes it.
    ResourceHandle preload;
    g_resourceSystem->request("Levels/test.ara", preload);
    loadAll();
    menu("EditorLoadArea");
    EXPECT_TRUE(editor.isSaved());
    // Loading selects no block, even when the area holds one.
    EXPECT_EQ(editor.getCurrentBlockIndex(), -1);
    ASSERT_EQ(editor.getArea()->getBlockCount(), 1);
    // A second name makes the editor write the loaded area anew, so the comparison covers writing,
    // reading and writing again.
    setVar("EditorAreaFileName", "test2.ara");
    menu("EditorSave");
    EXPECT_EQ(root.read("Game/Assets/Levels/test2.ara"), written);
}

TEST_F(LevelEditorTest, TheWholeLevelGetsOneBlockPerCellWithSeamNamesAndClosedOuterEdges)
{
    // Takes effect at the next update(). The area is still empty, so blocks are made for all 64 /
    // 8 x 64 / 8 = 64 cells.
    setVar("EditorFullLevel", "1");
    editor.update();
    AreaResource& area = *editor.getArea();
    ASSERT_EQ(area.getBlockCount(), 64);
    // Collects the connection names of all blocks with that name, so a name used twice would give
    // eight entries and fail the comparison.
    auto edgeNames = [&](const std::string& name) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < area.getBlockCount(); ++i)
            if (area.getBlock(i)->name == name)
                for (int32_t edge : area.getBlock(i)->connections)
                    names.push_back(area.getConnectionNames()[static_cast<size_t>(edge)]);
        return names;
    };
    // Top, left, right, bottom.
    EXPECT_EQ(edgeNames("1-8"), (std::vector<std::string>{"levelEdgeClosed", "levelEdgeClosed", "1", "7"}));
    // Names are column-row, with rows counted from the bottom. A seam carries the number of the
    // lower column or row beside it: block 3-2 has seam 2 on its left, 3 on its right, 2 above and
    // 1 below.
    EXPECT_EQ(edgeNames("3-2"), (std::vector<std::string>{"2", "2", "3", "1"}));
    EXPECT_EQ(edgeNames("8-1"), (std::vector<std::string>{"1", "7", "levelEdgeClosed", "levelEdgeClosed"}));
    EXPECT_EQ(area.getBlock(0)->name, "1-1");
    EXPECT_EQ(area.getBlock(8)->name, "1-2") << "row by row";
    EXPECT_EQ(editor.getCurrentBlockIndex(), 63);

    // Every cell of the laid-out level holds a block; a painted tile shows where its block lies.
    editor.textureMode = true;
    setVar("EditorTexture", "Levels/Textures/iceFloor.tga");
    clickTile(0, 17, 9);
    Level& level = *editor.getPreviewLevel();
    // Tile (17, 9) lies in cell column 17 / 8 = 2 and row 9 / 8 = 1, which is cell 10, at tile (1,
    // 1) inside its block. Stored top row first, that tile is entry 1 + 6 x 8 = 49.
    const int32_t cell = 2 + 1 * 8;
    // Must hold before the next line, which uses the value as a block index.
    ASSERT_GE(level.getCellBlock(cell), 0);
    EXPECT_GE(area.getBlock(level.getCellBlock(cell))->tiles[static_cast<size_t>(1 + (7 - 1) * 8)], 0);

    // Fill leaves the painted tile alone and fills the rest of the level.
    setVar("EditorTexture", "Levels/Textures/iceRock.tga");
    menu("EditorFill");
    // Read again after the fill, since the tile's texture index is what the fill must not have
    // changed.
    const int32_t painted = area.getBlock(level.getCellBlock(cell))->tiles[static_cast<size_t>(1 + (7 - 1) * 8)];
    EXPECT_EQ(area.getTextureName(painted), "Levels/Textures/iceFloor.sdr");
    int empty = 0;
    for (int32_t i = 0; i < area.getBlockCount(); ++i)
        for (int32_t tile : area.getBlock(i)->tiles)
            empty += tile < 0 ? 1 : 0;
    EXPECT_EQ(empty, 0);

    // Turning the whole level on again for an area with blocks only lays them out.
    setVar("EditorFullLevel", "0");
    editor.update();
    setVar("EditorFullLevel", "1");
    editor.update();
    EXPECT_EQ(area.getBlockCount(), 64);
}

TEST_F(LevelEditorTest, ALevelWiderThanHighStillNamesEverySeam)
{
    // Gives 4 columns and 2 rows of cells. The seam left of column 4 is number 3, more than there
    // are rows, so names made for the rows alone would not be enough.
    setGeometry(32, 16, 8, 8);
    setVar("EditorFullLevel", "1");
    editor.update();
    AreaResource& area = *editor.getArea();
    ASSERT_EQ(area.getBlockCount(), 8);
    const AreaBlock& right = *area.getBlock(3); // "4-1"
    EXPECT_EQ(right.name, "4-1");
    EXPECT_EQ(area.getConnectionNames()[static_cast<size_t>(right.connections[AreaBlock::sideLeft])], "3");
}

TEST_F(LevelEditorTest, TheViewKeysMoveByATileInsideTheLevel)
{
    const WorldPosition3D home = editor.getView();
    // Half the width of one block, 8 tiles x 2 units / 2 = 8, plus a fixed offset: the view starts
    // at (13, 68).
    EXPECT_FLOAT_EQ(home.x, 8.0f * 2.0f * 0.5f + 5.0f);
    EXPECT_FLOAT_EQ(home.y, 8.0f * 2.0f * 0.5f + 60.0f);
    EXPECT_TRUE(editor.handleKey(LevelEditor::KeyRight, true));
    EXPECT_FLOAT_EQ(editor.getView().x, home.x + 2.0f);
    EXPECT_TRUE(editor.handleKey(LevelEditor::KeyRight, false)) << "releases are taken too";
    EXPECT_TRUE(editor.handleKey(LevelEditor::KeyEnd, true));
    // 64 tiles of 2 units: the End key goes to the level's far edge in x, and in y as well, as the
    // next check shows.
    EXPECT_FLOAT_EQ(editor.getView().x, 128.0f);
    EXPECT_TRUE(editor.handleKey(LevelEditor::KeyUp, true));
    EXPECT_FLOAT_EQ(editor.getView().y, 128.0f) << "a move past the top is refused but taken";
    EXPECT_TRUE(editor.handleKey(LevelEditor::KeyHome, true));
    EXPECT_FLOAT_EQ(editor.getView().x, home.x);
    // A key that does not move the view is left for others, and so is a view key once the editor
    // is off.
    EXPECT_FALSE(editor.handleKey(30, true));
    menu("editorExit");
    EXPECT_FALSE(editor.handleKey(LevelEditor::KeyLeft, true));
}
}
