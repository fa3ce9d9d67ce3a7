// The level editor's whole areas and its screen: new, opened, loaded and saved area files, the
// full-level preview and the block grid made for an empty area, the view keys, and the drawing of
// the block or level with its objects, the tile under the mouse and the collision and sight grids.
#include "tools/LevelEditor.h"

#include "core/ColorSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GLApi.h"
#include "graphics/render/GLStateCache.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/TextureResource.h"
#include "ui/framework/UISystem.h"
#include "world/AreaBlock.h"
#include "world/AreaResource.h"
#include "world/Level.h"

#include <algorithm>

namespace
{
// The names every area made by the editor starts with, at positions 0 to 3.
constexpr const char* firstConnectionNames[] = {"open", "levelEdgeClosed", "levelBottleneck", "levelEdgeOpen"};

// Reads a switch by name. A missing variable system, an unknown name and the value 0 all count as
// off, so a caller needs no check of its own.
bool graphicsVarOn(const char* name)
{
    const UserVar* variable = g_userVarSystem ? g_userVarSystem->find(name) : nullptr;
    return variable && variable->getInt() != 0;
}

// Position of the first match in the area's name list, which is the form a block edge stores. A
// name that is absent gives 0, the same answer as the first name in the list, so callers add the
// name before they look it up.
int32_t connectionPosition(const AreaResource& area, const std::string& name)
{
    const std::vector<std::string>& names = area.getConnectionNames();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 0 : static_cast<int32_t>(found - names.begin());
}
}

// The area has one of two owners: ownArea for one made here, or the resource system for one loaded
// from a file, and areaFromFile decides which is asked. The result can be null in either case, so
// callers test it, and they fetch it again instead of keeping the pointer.
AreaResource* LevelEditor::getArea()
{
    if (!areaFromFile)
        return ownArea.get();
    if (areaHandle.index() < 0 || !g_resourceSystem)
        return nullptr;
    return dynamic_cast<AreaResource*>(g_resourceSystem->getResource(areaHandle));
}

// ---------------------------------------------------------------------------------------------
// Area files

void LevelEditor::releaseArea()
{
    // Order matters here: getArea chooses by areaFromFile and reads areaHandle, so the area's
    // release, which pairs with the acquire in loadArea, has to come before the handle and the
    // flag are reset.
    if (areaFromFile)
    {
        if (AreaResource* area = getArea())
            area->release();
        areaHandle.release();
        areaFromFile = false;
    }
    ownArea.reset();
    // The preview must not keep pointing at the area that went.
    if (previewLevel)
        previewLevel->showAreaBlock(nullptr, -1);
}

void LevelEditor::newArea()
{
    // This has to come before the new area is made, because releaseArea also resets ownArea.
    releaseArea();
    ownArea = std::make_unique<AreaResource>();
    areaFromFile = false;
    // With an empty file name the first save opens the save-as menu instead of writing over the
    // file edited before.
    vars[VarAreaFileName].setString("");
    currentBlock = -1;
    clearBlockConnections();
    clearPreviewLayers();
    refreshEditorMenu();
    for (const char* name : firstConnectionNames)
        ownArea->addConnectionName(name);
    // In full-level mode this fills the empty area with blocks through newBlock, which marks the
    // area unsaved. That is why saved is set after it and not before.
    if (active)
        buildFullLevel();
    saved = true;
}

// Turns a name into a path below Levels and writes path only on success. "/caves/one.ara" becomes
// "Levels/caves/one.ara". Just one leading slash is dropped, so "//one.ara" still starts with a
// slash and is refused, as are a backslash and a name without the extension.
bool LevelEditor::makeAreaPath(const std::string& name, std::string& path)
{
    std::string relative = name;
    // The file picker writes a sub-folder's path with one leading "/".
    if (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    static constexpr std::string_view extension = ".ara";
    // The size test comes first so that the start position given to substr cannot wrap below zero.
    // Being a strict comparison, it also refuses a bare ".ara".
    const bool named = relative.size() > extension.size() &&
                       equalsNoCase(std::string_view(relative).substr(relative.size() - extension.size()), extension);
    if (!named || relative.find('\\') != std::string::npos || relative.front() == '/' ||
        !FileSystem::isSafeRelativePath(relative))
        return false;
    path = "Levels/" + relative;
    return true;
}

// Checks the file name variable for both loading and saving, and logs a refused name, so the
// callers just stop.
bool LevelEditor::getAreaPath(std::string& path)
{
    const std::string name = vars[VarAreaFileName].getString();
    if (makeAreaPath(name, path))
        return true;
    logPrint(LogWarning, "Area file name \"%s\" refused: it must be a relative .ara name below Levels\n", name.c_str());
    return false;
}

void LevelEditor::loadArea()
{
    std::string path;
    // The name is checked before anything is released, so a refused name leaves the current area
    // and its block selection as they were.
    if (!getAreaPath(path) || !g_resourceSystem)
        return;
    releaseArea();
    currentBlock = -1;
    clearBlockConnections();
    clearPreviewLayers();
    g_resourceSystem->request(path, areaHandle);
    // The flag must be set before getArea is called, or getArea would look in ownArea, which
    // releaseArea has just emptied.
    areaFromFile = true;
    if (AreaResource* area = getArea())
        area->acquire();
    buildFullLevel();
    refreshEditorMenu();
    // Cached tile blends belong to the area shown before. Dropping them keeps its ground from
    // being drawn over the loaded one.
    if (previewLevel && previewLevel->getMap())
        previewLevel->getMap()->tileBlends.clear();
    // Set last, since buildFullLevel can add blocks to an area that has none and so clear the
    // flag.
    saved = true;
}

void LevelEditor::saveArea()
{
    // With no name yet the menu takes over, and saved keeps its value because nothing was written.
    if (vars[VarAreaFileName].getString().empty())
    {
        if (g_uiSystem)
            g_uiSystem->pushMenuByName("EditorSaveAs");
        return;
    }
    AreaResource* area = getArea();
    std::string path;
    if (!area || !getAreaPath(path))
    {
        saved = false;
        return;
    }
    // The result of the write becomes the flag, so a failed save leaves the area marked as
    // unsaved.
    saved = area->save(path);
}

// ---------------------------------------------------------------------------------------------
// The full level

void LevelEditor::buildFullLevel()
{
    // Outside full-level mode this does nothing, so callers may call it after any change of area
    // without checking the mode.
    AreaResource* area = getArea();
    if (!isFullLevel() || !area || !previewLevel)
        return;
    // An area without blocks gets its grid first, so that showArea already has blocks to lay out.
    if (area->getBlockCount() == 0)
        generateFullLevelBlocks();
    previewLevel->showArea(area);
    fullLevelBuilt = true;
}

// Makes one block for each cell of the level and joins neighbours by numbered seams. With 3 across
// and 2 down the seams are "1" and "2". Block "2-1" gets seam 1 on its left, seam 2 on its right,
// seam 1 on top and a closed bottom. The right edge of column c and the left edge of column c + 1
// both use seam c + 1, so they match. Row 0 is the bottom row.
void LevelEditor::generateFullLevelBlocks()
{
    AreaResource* area = getArea();
    const GameSettings* s = g_gameSettings;
    if (!area || !s || area->getBlockCount() != 0)
        return;
    const int32_t across = s->blocksAcross;
    const int32_t down = s->blocksDown;
    // Seam n lies between block rows (or columns) n - 1 and n; a level wider than it is high
    // needs seams up to its columns too.
    for (int32_t n = 1; n < std::max(across, down); ++n)
        area->addConnectionName(formatString("%d", n));
    // The name must be in the list before its position is asked for, as a missing name would give
    // position 0. If it stands there more than once, the first one counts.
    area->addConnectionName("levelEdgeClosed");
    const int32_t closed = connectionPosition(*area, "levelEdgeClosed");
    auto seam = [&](int32_t n) { return connectionPosition(*area, formatString("%d", n)); };
    for (int32_t r = 0; r < down; ++r)
    {
        for (int32_t c = 0; c < across; ++c)
        {
            // newBlock makes the added block the current one. The pointer is fetched anew on each
            // pass because adding a block may move the list.
            newBlock();
            AreaBlock* block = getCurrentBlock();
            if (!block)
                return;
            block->name = formatString("%d-%d", c + 1, r + 1);
            // The variable has to follow the name. syncBlockProperties copies variables back into
            // the current block, so the "unnamed" left by newBlock would otherwise replace the
            // name of the last block made.
            vars[VarBlockName].setString(block->name);
            block->connections[AreaBlock::sideTop] = r == down - 1 ? closed : seam(r + 1);
            block->connections[AreaBlock::sideLeft] = c == 0 ? closed : seam(c);
            block->connections[AreaBlock::sideRight] = c == across - 1 ? closed : seam(c + 1);
            block->connections[AreaBlock::sideBottom] = r == 0 ? closed : seam(r);
        }
    }
    // newBlock showed the edges before they were set. Without showing them again, the next
    // syncBlockProperties would write the old edge names back into the last block.
    showBlockConnections();
}

// ---------------------------------------------------------------------------------------------
// View and keys

void LevelEditor::resetView()
{
    view = homeView;
    updateCamera();
}

// The camera is derived from view plus the graphics offset, so this must run after each change of
// view. Without a graphics system the offset is zero and the camera sits at the view point.
void LevelEditor::updateCamera()
{
    const Vector3 offset = g_graphicsSystem ? g_graphicsSystem->getCameraOffset() : Vector3{};
    camera = view;
    camera.x += offset.x;
    camera.y += offset.y;
    camera.z += offset.z;
    camera.wrapToZone();
}

// Returns whether the editor took the key. While it is active, a key release counts as taken
// whatever the key is, but a press counts only for the keys listed below.
bool LevelEditor::handleKey(int key, bool down)
{
    if (!active)
        return false;
    if (!down)
        return true;
    const GameSettings* s = g_gameSettings;
    const float tileSize = s ? s->tileSize : 0.0f;
    const float levelWidth = s ? static_cast<float>(s->levelTileWidth) * tileSize : 0.0f;
    const float levelHeight = s ? static_cast<float>(s->levelTileHeight) * tileSize : 0.0f;
    WorldPosition3D moved = view;
    switch (key)
    {
    case KeyHome:
        resetView();
        return true;
    case KeyEnd:
        // Goes to the far corner of the level, whose edges are the tile counts times the tile
        // size.
        view = WorldPosition3D{-1, levelWidth, levelHeight, 0.0f, view.wraps};
        updateCamera();
        return true;
    case KeyUp:
        moved.y += tileSize;
        break;
    case KeyDown:
        moved.y -= tileSize;
        break;
    case KeyLeft:
        moved.x -= tileSize;
        break;
    case KeyRight:
        moved.x += tileSize;
        break;
    default:
        return false;
    }
    // A step that would leave the level is dropped, not shortened. With tiles of 100 and a level
    // 1000 wide, a view at x 950 stays at 950 when moved right. The limits themselves are allowed.
    // The key counts as taken either way.
    if (moved.x >= 0.0f && moved.x <= levelWidth && moved.y >= 0.0f && moved.y <= levelHeight)
    {
        view = moved;
        updateCamera();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The frame

void LevelEditor::update()
{
    if (!active)
        return;
    // Mouse work goes first, so strokes and property edits made in this frame are already in the
    // picture drawn below. It also runs when there is no graphics system.
    updateMouseTile();
    if (g_graphicsSystem)
        drawFrame();
}

void LevelEditor::drawFrame()
{
    GraphicsSystem& graphics = *g_graphicsSystem;
    graphics.setModelView(camera, view, graphics.getZoom(), true);
    g_gl.ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The blue is for this one clear. The clear colour goes back to black so that later clears
    // elsewhere do not inherit it.
    g_gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    graphics.beginSurfaceFrame();

    AreaResource* area = getArea();
    const bool full = isFullLevel();
    const GameSettings* s = g_gameSettings;
    // This test stands after the clear, so an editor with no area or no block to show leaves a
    // plain blue screen and not the last picture.
    if (!area || (!full && !getCurrentBlock()) || !s || !previewLevel)
        return;
    // In single-block mode the preview is pointed at the current block on each frame, because the
    // blends and both grids below are read from the preview.
    if (!full)
        previewLevel->showAreaBlock(area, currentBlock);
    const int32_t width = full ? s->levelTileWidth : s->blockTileWidth;
    const int32_t height = full ? s->levelTileHeight : s->blockTileHeight;
    const float size = s->tileSize;
    const bool blended = graphicsVarOn("blendedTiles");
    int32_t mouseX = -1;
    int32_t mouseY = -1;
    // Gives -1, -1 when the cursor is off the level or block, which matches no tile, so no outline
    // is drawn.
    getMouseTile(-1, -1, mouseX, mouseY);
    for (int32_t y = height - 1; y >= 0; --y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const Vector3 minimum{static_cast<float>(x) * size, static_cast<float>(y) * size, 0.0f};
            const Vector3 maximum{static_cast<float>(x + 1) * size, static_cast<float>(y + 1) * size, 0.0f};
            const TileBlend* blend = blended ? previewLevel->getTileBlend(x, y) : nullptr;
            if (blend && blend->shader.isSet())
                graphics.addBlendedTile(minimum, maximum, blend, false);
            else
            {
                ResourceHandle shader;
                // With blending on, shader stays unset, so a tile that has no blend to draw gets
                // the empty-tile texture. With blending off, the texture comes from the level or
                // the block, depending on the mode.
                if (!blended)
                    shader = full ? previewLevel->getTileShader(x, y) : area->getTileShader(currentBlock, x, y);
                graphics.addTiles(minimum, maximum, false, true, {1.0f, 1.0f, 1.0f}, 1.0f,
                                  shader.isSet() ? shader : emptyTileTexture);
            }
            ResourceHandle model;
            int32_t facing = 0;
            if (full)
                previewLevel->getTileObject(x, y, model, facing);
            else
                area->getObjectAt(currentBlock, x, y, model, facing);
            if (model.isSet())
            {
                ModelDrawRequest request;
                request.model = &model;
                // Objects stand at the centre of their tile: with tiles of 100, column 3 gives x
                // 350.
                request.position = WorldPosition3D{-1, minimum.x + size * 0.5f, minimum.y + size * 0.5f, 0.0f, false};
                // Facings 0 to 7 are turned into an angle. A larger value is drawn with no turn.
                request.rotation = Matrix3::fromYaw(facing > 7 ? 0.0f : directionToAngle(facing));
                request.scale = 1.0f;
                graphics.addModel(request, false);
            }
            if (x == mouseX && y == mouseY)
                graphics.addTiles(minimum, maximum, false, true, {1.0f, 1.0f, 1.0f}, 1.0f, outlineTexture);
        }
    }
    // Draws what was queued above. The grids draw directly, so they come after it.
    graphics.drawSurfaceList(true);
    if (graphicsVarOn("showCollisionGrid"))
        drawGridOverlay(true);
    if (graphicsVarOn("showSightCollisionGrid"))
        drawGridOverlay(false);
}

// Draws a small coloured square for each grid cell: solid cells when collision is true,
// sight-blocking cells when it is false. The grid width must be above zero because the view
// position is divided by it.
void LevelEditor::drawGridOverlay(bool collision)
{
    const GameSettings* s = g_gameSettings;
    if (!g_graphicsSystem || !s || !previewLevel || s->gridWidth <= 0.0f)
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    graphics.resetStateFor2D();
    graphics.loadViewMatrix();
    const TextureResource* white = graphics.getShaderTexture(graphics.getBuiltInShader(BuiltInShader::White));
    graphics.bindTexture(white ? white->glName : -1);
    GLStateCache& state = graphics.stateCache();
    // Each square has one colour, set by Color3f, and just its positions come from an array, so
    // the colour and texture coordinate arrays are switched off.
    state.setColorArray(false);
    state.setTexCoordArray(false);
    state.setVertexArray(true);

    const float grid = s->gridWidth;
    const int32_t cellsPerTile = std::max(s->gridCellsPerTile, 1);
    int32_t firstColumn = 0;
    int32_t lastColumn = cellsPerTile * s->blockTileWidth;
    int32_t firstRow = 0;
    int32_t lastRow = cellsPerTile * s->blockTileHeight;
    if (isFullLevel())
    {
        // A whole level is limited to a window of one block's size on each side of the view. With
        // 4 cells per tile and blocks 8 tiles wide that is 32 columns each way: centre column 100
        // gives 68 to 132, and centre column 10 gives 0 to 42.
        const int32_t centreColumn = static_cast<int32_t>(view.x / grid);
        const int32_t centreRow = static_cast<int32_t>(view.y / grid);
        const int32_t halfColumns = cellsPerTile * s->blockTileWidth;
        const int32_t halfRows = cellsPerTile * s->blockTileHeight;
        // Kept at zero or above, since std::clamp needs its upper limit to be no lower than its
        // lower one.
        const int32_t lastCellColumn = std::max(s->levelGridWidth - 1, 0);
        const int32_t lastCellRow = std::max(s->levelGridHeight - 1, 0);
        firstColumn = std::clamp(centreColumn - halfColumns, 0, lastCellColumn);
        lastColumn = std::clamp(centreColumn + halfColumns, 0, lastCellColumn);
        firstRow = std::clamp(centreRow - halfRows, 0, lastCellRow);
        lastRow = std::clamp(centreRow + halfRows, 0, lastCellRow);
    }
    const Color free = ColorSystem::getColor(0);
    const Color blocked = ColorSystem::getColor(1);
    for (int32_t i = firstRow; i < lastRow; ++i)
    {
        for (int32_t j = firstColumn; j < lastColumn; ++j)
        {
            const bool mark = collision ? previewLevel->isSolidAtCell(j, i) : previewLevel->blocksSightAtCell(j, i);
            const float x = static_cast<float>(j) * grid;
            const float y = static_cast<float>(i) * grid;
            // Two triangles forming a square 4 units wide around the cell's low corner, raised 2
            // units so that it does not lie in the plane of the ground tiles.
            const float square[] = {x - 2.0f, y - 2.0f, 2.0f, x + 2.0f, y - 2.0f, 2.0f, x + 2.0f, y + 2.0f, 2.0f,
                                    x - 2.0f, y - 2.0f, 2.0f, x + 2.0f, y + 2.0f, 2.0f, x - 2.0f, y + 2.0f, 2.0f};
            const Color& color = mark ? blocked : free;
            g_gl.Color3f(color.r, color.g, color.b);
            g_gl.VertexPointer(3, GL_FLOAT, 0, square);
            g_gl.DrawArrays(GL_TRIANGLES, 0, 6);
        }
    }
    state.setDepthTest(true);
}
