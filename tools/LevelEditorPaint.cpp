// The level editor's mouse work: the tile under the mouse, the square texture brush, placing and
// removing objects, picking with Ctrl, strokes held across frames, filling the empty tiles of the
// whole level, and what the editor shows of the tile under the mouse.
#include "tools/LevelEditor.h"

#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVar.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/ShaderSystem.h"
#include "net/ClientSystem.h"
#include "world/AreaBlock.h"
#include "world/AreaResource.h"
#include "world/Level.h"

namespace
{
constexpr int KeyLeftCtrl = 29;
constexpr int KeyRightCtrl = 157;

// A handle with a negative index refers to nothing, so it gives an empty string and is not asked
// for a name.
std::string handleName(const ResourceHandle& handle)
{
    return handle.index() >= 0 ? handle.getName() : std::string();
}
}

// A variable that is not ready counts as off, so the editor then works on a single block.
bool LevelEditor::isFullLevel() const
{
    return vars[VarFullLevel].isReady(false) && vars[VarFullLevel].getInt() != 0;
}

// Finds the ground point under a screen position, starting from view and not from the offset
// camera. Without a client system it returns the view point itself.
WorldPosition LevelEditor::pickGround(float x, float y) const
{
    WorldPosition origin;
    origin.zone = view.zone;
    origin.x = view.x;
    origin.y = view.y;
    return g_clientSystem ? g_clientSystem->screenToWorldFrom(origin, x, y) : origin;
}

bool LevelEditor::isCtrlHeld() const
{
    return g_inputSystem && (g_inputSystem->isKeyDown(KeyLeftCtrl, false) || g_inputSystem->isKeyDown(KeyRightCtrl, false));
}

bool LevelEditor::isMouseButtonHeld(int button) const
{
    return g_inputSystem && g_inputSystem->isMouseButtonDown(button, false);
}

void LevelEditor::getCursor(int& x, int& y) const
{
    x = g_inputSystem ? g_inputSystem->getMouseX() : 0;
    y = g_inputSystem ? g_inputSystem->getMouseY() : 0;
}

// Gives the tile that holds a world point, or -1, -1 when the point lies outside the level or
// block or there are no usable settings. With tiles of 100 and 10 columns, x 950 is column 9 and x
// 1000 is outside.
void LevelEditor::worldToTile(float worldX, float worldY, int32_t& tileX, int32_t& tileY) const
{
    const GameSettings* s = g_gameSettings;
    tileX = -1;
    tileY = -1;
    if (!s || s->tileSize <= 0.0f)
        return;
    const bool full = isFullLevel();
    const int32_t width = full ? s->levelTileWidth : s->blockTileWidth;
    const int32_t height = full ? s->levelTileHeight : s->blockTileHeight;
    // The limits are tested on the float values, before the conversion, because converting a float
    // too large for the integer type is undefined. The negated form of the test also turns away a
    // value that is not a number.
    const float fx = worldX / s->tileSize;
    const float fy = worldY / s->tileSize;
    // Truncation toward zero: a point just left of the origin still counts as column 0.
    if (!(fx > -1.0f && fx < static_cast<float>(width) && fy > -1.0f && fy < static_cast<float>(height)))
        return;
    tileX = static_cast<int32_t>(fx);
    tileY = static_cast<int32_t>(fy);
}

// A coordinate of -1 stands for the cursor's own position, decided separately for x and y.
void LevelEditor::getMouseTile(int x, int y, int32_t& tileX, int32_t& tileY)
{
    int cursorX = 0;
    int cursorY = 0;
    getCursor(cursorX, cursorY);
    const WorldPosition ground = pickGround(static_cast<float>(x == -1 ? cursorX : x), static_cast<float>(y == -1 ? cursorY : y));
    worldToTile(ground.x, ground.y, tileX, tileY);
}

// Held strokes call this on each frame, so a texture is asked for again only when its name has
// changed. An empty name releases the handle, which makes applyAt refuse to paint with it.
void LevelEditor::refreshBrushTextures()
{
    const std::string main = textureVar.getString();
    if (main != textureName)
    {
        textureName = main;
        if (main.empty())
            textureHandle.release();
        else
            assignShader(main, textureHandle, 1);
    }
    const std::string alt = altTextureVar.getString();
    if (alt != altTextureName)
    {
        altTextureName = alt;
        if (alt.empty())
            altTextureHandle.release();
        else
            assignShader(alt, altTextureHandle, 1);
    }
}

const ResourceHandle& LevelEditor::refreshObject()
{
    const std::string name = vars[VarObject].getString();
    if (name != objectName)
    {
        // The name is stored before the request, so a name is requested once and not again on each
        // frame of a stroke.
        objectName = name;
        if (name.empty())
            objectHandle.release();
        else if (g_resourceSystem)
            g_resourceSystem->request(name, objectHandle);
    }
    return objectHandle;
}

// Paints, places or removes at a tile, using the handles as they are, so the refresh functions
// must run first. False means there was nothing to work with or on: no area, no brush, no object
// to place or no current block. handleButton then starts no stroke.
bool LevelEditor::applyAt(int button, int32_t tileX, int32_t tileY)
{
    AreaResource* area = getArea();
    if (!area)
        return false;
    const ResourceHandle& brush = button == 0 ? textureHandle : altTextureHandle;
    if (textureMode && brush.index() < 0)
        return false;
    // Button 1 removes objects and so needs none chosen. Button 0 does.
    if (!textureMode && objectHandle.index() < 0 && button == 0)
        return false;
    const bool full = isFullLevel();
    if (!full && !getCurrentBlock())
        return false;

    const GameSettings* s = g_gameSettings;
    const int32_t blockWide = s ? s->blockTileWidth : 0;
    const int32_t blockHigh = s ? s->blockTileHeight : 0;
    const int32_t levelWide = s ? s->levelTileWidth : 0;
    const int32_t levelHigh = s ? s->levelTileHeight : 0;
    const int32_t across = s ? s->blocksAcross : 0;
    const int32_t down = s ? s->blocksDown : 0;
    // A texture brush covers a square of 2 * radius + 1 tiles a side: radius 1 gives 9 tiles.
    // Objects go on one tile, whatever the brush size.
    const int32_t radius = textureMode ? brushRadius : 0;
    for (int32_t dx = -radius; dx <= radius; ++dx)
    {
        for (int32_t dy = -radius; dy <= radius; ++dy)
        {
            const int32_t x = tileX + dx;
            const int32_t y = tileY + dy;
            int32_t block = -1;
            int32_t localX = x;
            int32_t localY = y;
            if (full)
            {
                // Each tile is tested on its own, so a brush over the border still paints the part
                // inside. The test also keeps a block size of zero out of the divisions below.
                if (x < 0 || y < 0 || x >= levelWide || y >= levelHigh || blockWide <= 0 || blockHigh <= 0)
                    continue;
                // Cells are counted row by row. With blocks of 10 by 10 and 3 across, tile (25,
                // 12) is in cell 2 + 1 * 3 = 5, at local tile (5, 2).
                const int32_t cell = x / blockWide + (y / blockHigh) * across;
                if (cell >= across * down)
                    continue;
                // Several steps can leave block at -1, among them a missing preview and a cell
                // without a block, and such tiles are skipped below.
                block = previewLevel ? previewLevel->getCellBlock(cell) : -1;
                localX = x % blockWide;
                localY = y % blockHigh;
            }
            else
            {
                if (x < 0 || y < 0 || x >= blockWide || y >= blockHigh)
                    continue;
                block = currentBlock;
            }
            if (block == -1)
                continue;
            if (textureMode)
            {
                area->setTile(block, localX, localY, brush);
                // Takes the tile's position in what is shown, not its position within the block.
                if (previewLevel)
                    previewLevel->invalidateTileBlends(x, y);
            }
            else if (button == 1)
                area->clearObject(block, localX, localY);
            else
            {
                const bool randomTurn = vars[VarRandomRotation].getInt() != 0;
                // While button 0 is held this runs again on each frame, so with random rotation on
                // the facing is drawn anew until the button is let go.
                const int32_t facing = randomTurn && g_randomSystem ? g_randomSystem->randomDirection() : objectRotation;
                area->setObject(block, localX, localY, objectHandle, facing);
            }
        }
    }
    saved = false;
    clearPreviewLayers();
    return true;
}

// Copies the name shown for the tile under the mouse into the object or texture variable. The
// handles are not touched: the next refresh notices the new name and loads it. Picking a tile that
// shows no name empties the variable.
void LevelEditor::pick(int button)
{
    const std::string shown = vars[VarHighlightInfo].getString();
    if (!textureMode)
        vars[VarObject].setString(shown);
    else if (button == 0)
        textureVar.setString(shown);
    else
        altTextureVar.setString(shown);
}

// Takes presses and releases of buttons 0 and 1. A press applies the tool once and starts a
// stroke, which updateMouseTile carries on until a release. The result says whether the editor
// used the click.
bool LevelEditor::handleButton(int button, bool down, int x, int y)
{
    if (!active || (button != 0 && button != 1))
        return false;
    if (!down)
    {
        // The release of either button ends the stroke and gives back the mouse capture taken when
        // it began.
        if (painting)
        {
            removeMouseCapture();
            painting = false;
        }
        return true;
    }
    // Picking with Ctrl starts no stroke, so it takes no mouse capture.
    if (isCtrlHeld())
    {
        pick(button);
        return true;
    }
    if (textureMode)
        refreshBrushTextures();
    refreshObject();
    int32_t tileX = -1;
    int32_t tileY = -1;
    getMouseTile(x, y, tileX, tileY);
    if (!applyAt(button, tileX, tileY))
        return false;
    // updateMouseTile calls this function again while button 1 is held, so the capture is
    // installed just once per stroke.
    if (!painting)
    {
        installMouseCapture();
        painting = true;
    }
    return true;
}

void LevelEditor::updateMouseTile()
{
    // Installed again whenever no key capture is set, so the editor gets its keys back after
    // something else has cleared it.
    if (g_clientSystem && !g_clientSystem->keyCapture)
        installKeyCallback();

    if (painting)
    {
        if (isMouseButtonHeld(0))
        {
            // The name picked here is the one shown by the previous frame, as the highlight text
            // is cleared and worked out again further down.
            if (isCtrlHeld())
                pick(0);
            else
            {
                if (textureMode)
                    refreshBrushTextures();
                refreshObject();
                int32_t tileX = -1;
                int32_t tileY = -1;
                getMouseTile(-1, -1, tileX, tileY);
                applyAt(0, tileX, tileY);
            }
        }
        if (isMouseButtonHeld(1))
        {
            int cursorX = 0;
            int cursorY = 0;
            getCursor(cursorX, cursorY);
            handleButton(1, true, cursorX, cursorY);
        }
    }

    // The level is built when the mode variable changes, not on each frame. A change to
    // single-block mode passes through here too, where buildFullLevel returns at once.
    if (UserVar* full = vars[VarFullLevel].get(); full && full->isChanged())
    {
        buildFullLevel();
        full->clearChanged();
    }
    // Comes after the build, which can make new blocks and change which one is current.
    if (getCurrentBlock())
        syncBlockProperties();

    // Emptied before the tile is looked up, so the early return for a mouse outside the level
    // leaves no old text behind.
    vars[VarHighlightInfo].setString("");
    vars[VarTileLocation].setString("");
    int32_t tileX = -1;
    int32_t tileY = -1;
    getMouseTile(-1, -1, tileX, tileY);
    if (tileX < 0 || tileY < 0)
        return;
    const bool full = isFullLevel();
    ResourceHandle shown;
    if (textureMode)
    {
        // The preview is asked only once a full level has been built. Until then no name is shown.
        if (full && fullLevelBuilt && previewLevel)
            shown = previewLevel->getTileShader(tileX, tileY);
        else if (!full && getCurrentBlock())
            shown = getArea()->getTileShader(currentBlock, tileX, tileY);
    }
    else
    {
        int32_t facing = 0;
        if (full && fullLevelBuilt && previewLevel)
            previewLevel->getTileObject(tileX, tileY, shown, facing);
        else if (!full && getArea())
            getArea()->getObjectAt(currentBlock, tileX, tileY, shown, facing);
    }
    if (shown.index() != -1)
        vars[VarHighlightInfo].setString(handleName(shown));
    const float tileSize = g_gameSettings ? g_gameSettings->tileSize : 0.0f;
    // The low corner of the tile in world units: tile (3, 2) with tiles of 100 shows "300 200".
    vars[VarTileLocation].setString(formatString("%.0f %.0f", static_cast<double>(static_cast<float>(tileX) * tileSize),
                                                 static_cast<double>(static_cast<float>(tileY) * tileSize)));
}

// Gives the main brush texture to each tile of the full level that has none. It refreshes the
// brush first, since the name may have changed without a stroke to load it, and does nothing
// outside full-level mode.
void LevelEditor::fillEmptyTiles()
{
    refreshBrushTextures();
    AreaResource* area = getArea();
    const GameSettings* s = g_gameSettings;
    if (textureHandle.index() < 0 || !isFullLevel() || !area || !s || !previewLevel || s->blockTileWidth <= 0 ||
        s->blockTileHeight <= 0)
        return;
    for (int32_t x = 0; x < s->levelTileWidth; ++x)
    {
        for (int32_t y = 0; y < s->levelTileHeight; ++y)
        {
            // An index of -1 means the tile has no texture. Tiles that have one are left as they
            // are.
            if (previewLevel->getTileShader(x, y).index() != -1)
                continue;
            const int32_t block =
                previewLevel->getCellBlock(x / s->blockTileWidth + (y / s->blockTileHeight) * s->blocksAcross);
            // A cell the layout left empty has no block to write into.
            if (block < 0)
                continue;
            area->setTile(block, x % s->blockTileWidth, y % s->blockTileHeight, textureHandle);
        }
    }
    // Tiles across the whole level may have changed, so the cache is dropped once at the end and
    // not tile by tile as in applyAt.
    if (LevelMap* map = previewLevel->getMap())
        map->tileBlends.clear();
    saved = false;
}
