// The level editor's blocks and connections: the current block, new, duplicated, turned and
// deleted blocks, stepping through them, the block-property variables and the edge connections.
#include "tools/LevelEditor.h"

#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "graphics/model/ModelResource.h"
#include "world/AreaBlock.h"
#include "world/AreaResource.h"
#include "world/Level.h"

#include <algorithm>

namespace
{
// The connection variables by edge (top, left, right, bottom).
constexpr LevelEditor::Var edgeVars[4] = {LevelEditor::VarTopConnection, LevelEditor::VarLeftConnection,
                                          LevelEditor::VarRightConnection, LevelEditor::VarBottomConnection};

// The four flags of a block with their variables.
struct FlagRow
{
    // The variable that shows the flag as "1" or "0". On the way back any value other than 0
    // counts as set.
    LevelEditor::Var var;
    // A pointer to member, so one loop can read or write each flag on whichever block is current.
    bool AreaBlock::*flag;
};
// Both writeBlockVariables and syncBlockProperties walk this table, so a row added here is shown
// and read back without further code.
constexpr FlagRow flagRows[] = {
    {LevelEditor::VarBlockAlwaysHasMonsters, &AreaBlock::alwaysHasMonsters},
    {LevelEditor::VarBlockAlwaysHasChest, &AreaBlock::alwaysHasChest},
    {LevelEditor::VarBlockIsSpecialRoom, &AreaBlock::isSpecialRoom},
    {LevelEditor::VarBlockHasHouse, &AreaBlock::hasHouse},
};

// Falls back to 1 when the settings are missing or hold no positive value, so a footprint taken
// from it is at least one cell.
int32_t gridCellsPerTile()
{
    return g_gameSettings && g_gameSettings->gridCellsPerTile > 0 ? g_gameSettings->gridCellsPerTile : 1;
}
}

// Looks the block up by index on each call. Callers must allow for null, and must not keep the
// pointer across adding or removing a block, since the list may move.
AreaBlock* LevelEditor::getCurrentBlock()
{
    AreaResource* area = getArea();
    return area ? area->getBlock(currentBlock) : nullptr;
}

// Copies the current block into the variables. This is the counterpart of syncBlockProperties,
// which copies them back on later frames, so it has to run when another block becomes current or
// that block would take over the values of the one before. With no current block the variables
// keep their text.
void LevelEditor::writeBlockVariables()
{
    const AreaBlock* block = getCurrentBlock();
    if (!block)
        return;
    vars[VarBlockName].setString(block->name);
    vars[VarBlockWeight].setString(formatString("%.1f", static_cast<double>(block->weight)));
    vars[VarBlockMaxUse].setString(formatString("%d", block->maxUse));
    vars[VarBlockOpenEdges].setString(block->formatOpenEdges());
    for (const FlagRow& row : flagRows)
        vars[row.var].setString(formatString("%d", block->*row.flag ? 1 : 0));
}

void LevelEditor::newBlock()
{
    AreaResource* area = getArea();
    if (!area)
        return;
    // The block is added at the end of the list, which is why its index is the count less one. The
    // index must be set before the two calls that follow, as both work on the current block.
    AreaBlock* block = area->addBlock();
    block->name = "unnamed";
    currentBlock = area->getBlockCount() - 1;
    writeBlockVariables();
    showBlockConnections();
    clearPreviewLayers();
    saved = false;
}

void LevelEditor::duplicateBlock()
{
    AreaResource* area = getArea();
    const AreaBlock* source = getCurrentBlock();
    if (!area || !source)
        return;
    const AreaBlock original = *source; // addBlock may move the list
    AreaBlock* copy = area->addBlock();
    *copy = original;
    copy->name = original.name + "-dup";
    // Only the name differs from the source, so the other property variables already fit the copy
    // and are left alone.
    vars[VarBlockName].setString(copy->name);
    currentBlock = area->getBlockCount() - 1;
    showBlockConnections();
    clearPreviewLayers();
    saved = false;
}

// Turns the edges, the tiles and the objects of the current block by the same quarter turn. Four
// calls bring the edges back to where they began.
void LevelEditor::rotateBlock()
{
    AreaBlock* block = getCurrentBlock();
    if (!block)
        return;
    // A full copy is needed because each step below reads old values from places that have been or
    // will be overwritten.
    const AreaBlock old = *block;
    // A quarter turn clockwise: the left edge comes to the top.
    block->connections[AreaBlock::sideTop] = old.connections[AreaBlock::sideLeft];
    block->connections[AreaBlock::sideLeft] = old.connections[AreaBlock::sideBottom];
    block->connections[AreaBlock::sideBottom] = old.connections[AreaBlock::sideRight];
    block->connections[AreaBlock::sideRight] = old.connections[AreaBlock::sideTop];
    showBlockConnections();

    // Stored order, row 0 at the top: new (r, c) = old (N - 1 - c, r). Blocks that are not square
    // turn within the square both sides share.
    const int32_t width = block->width();
    // With n = 3 the new top-left tile is old (2, 0), the bottom-left one, and the new top-right
    // tile is old (0, 0). Row offsets still use the full width, since that is how the tiles are
    // stored, and tiles outside the square keep their place.
    const int32_t n = std::min(width, block->height());
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            block->tiles[static_cast<size_t>(r * width + c)] = old.tiles[static_cast<size_t>((n - 1 - c) * width + r)];
    // The tiles were written straight into the block and not through the area's setTile, so the
    // change of ground is reported here.
    AreaResource::noteGroundChanged();
    rotateObjectsOf(*block, old);

    clearPreviewLayers();
    // The turn can change any tile of the block, so the whole cache of blends is dropped and not
    // just single entries.
    if (previewLevel && previewLevel->getMap())
        previewLevel->getMap()->tileBlends.clear();
    saved = false;
}

// Moves objects by the same turn as the tiles but from the other end: it walks the old places and
// works out where each object goes. Old (r, c) goes to column n - 1 - r and, before any shift for
// its size, row c. With n = 4 an object at row 1, column 0 goes to row 0, column 2.
void LevelEditor::rotateObjectsOf(AreaBlock& block, const AreaBlock& old)
{
    AreaResource* area = getArea();
    const int32_t width = block.width();
    const int32_t n = std::min(width, block.height());
    // Emptied first, because a place whose object moves away would otherwise still hold it.
    std::fill(block.placements.begin(), block.placements.end(), AreaObjectPlacement{});
    for (int32_t r = 0; r < n; ++r)
    {
        for (int32_t c = 0; c < n; ++c)
        {
            const AreaObjectPlacement& placement = old.placements[static_cast<size_t>(r * width + c)];
            // A negative index marks a place without an object.
            if (placement.objectIndex < 0)
                continue;
            const int32_t d = placement.facing;
            // Two steps of eight make the quarter turn. The second modulo brings a negative
            // remainder back into 0 to 7: facing 7 becomes 1, and -3 becomes 7.
            const int32_t turned = ((d + 2) % 8 + 8) % 8;
            // The footprint of the object's model; a model that is not loaded (or has none)
            // counts as one tile of grid cells, and the object is kept.
            int32_t a = 0;
            int32_t b = 0;
            const ResourceHandle model = area ? area->getObjectResource(placement.objectIndex) : ResourceHandle();
            bool failed = false;
            // The model is looked at only once its loading has ended without failure. Otherwise a
            // and b stay 0 and take the one-tile size below.
            if (model.index() >= 0 && g_resourceSystem && g_resourceSystem->isSettled(model.index(), failed) && !failed)
            {
                if (const auto* resource = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(model)))
                {
                    // The footprint is taken for the new facing, not the old one. At 2 and 6 the
                    // model lies crosswise, so its width and height change places.
                    const bool across = turned != 2 && turned != 6;
                    a = across ? resource->collisionWidth : resource->collisionHeight;
                    b = across ? resource->collisionHeight : resource->collisionWidth;
                }
            }
            if (a <= 0)
                a = gridCellsPerTile();
            if (b <= 0)
                b = gridCellsPerTile();
            const int32_t column = n - 1 - r;
            int32_t row = c;
            if ((a > 1 || b > 1) && d % 2 == 0)
                row = c + b - 1;
            // A shifted row beyond the block stays on the block's last row.
            row = std::clamp(row, 0, n - 1);
            block.placements[static_cast<size_t>(row * width + column)] = {placement.objectIndex, turned};
        }
    }
}

// Makes the block named by the index variable current, with an index that is not ready counting as
// 0. An index outside the list leaves the current block as it is. The variables are rewritten in
// both cases, so they agree with whichever block is current.
void LevelEditor::changeBlock()
{
    AreaResource* area = getArea();
    const int32_t index = vars[VarBlockIndex].isReady(false) ? vars[VarBlockIndex].getInt() : 0;
    if (area && index >= 0 && index < area->getBlockCount() && area->getBlock(index))
    {
        currentBlock = index;
        showBlockConnections();
        clearPreviewLayers();
    }
    writeBlockVariables();
}

void LevelEditor::stepBlock(int32_t step)
{
    AreaResource* area = getArea();
    if (!area || area->getBlockCount() < 1)
        return;
    const int32_t count = area->getBlockCount();
    // The step starts from the index variable, not from currentBlock, and the result goes back
    // through that variable for changeBlock to read. With 5 blocks, one step on from 4 gives 0 and
    // one back from 0 gives 4. A longer step past an end also lands on the first or last block and
    // does not count on from there.
    int32_t index = (vars[VarBlockIndex].isReady(false) ? vars[VarBlockIndex].getInt() : 0) + step;
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    vars[VarBlockIndex].setString(formatString("%d", index));
    changeBlock();
}

void LevelEditor::deleteBlock()
{
    AreaResource* area = getArea();
    if (!area || !getCurrentBlock())
        return;
    area->removeBlock(currentBlock);
    // After the removal the old index could name a different block, and syncBlockProperties would
    // then write the deleted block's properties into it. With -1 no block is current until one is
    // chosen or made.
    currentBlock = -1;
    clearBlockConnections();
    clearPreviewLayers();
    saved = false;
}

// ---------------------------------------------------------------------------------------------
// Properties and connections

void LevelEditor::showBlockConnections()
{
    if (!getCurrentBlock())
    {
        clearBlockConnections();
        return;
    }
    // The edge number serves both as index into edgeVars and as index into the block's
    // connections, so the two must keep the same order.
    for (int32_t edge = 0; edge < 4; ++edge)
        vars[edgeVars[edge]].setString(getEdgeName(edge));
}

void LevelEditor::clearBlockConnections()
{
    for (Var edgeVar : edgeVars)
        vars[edgeVar].setString("");
}

// Translates the position stored on an edge into its name. A position outside the list gives an
// empty string, as does having no current block.
std::string LevelEditor::getEdgeName(int32_t edge)
{
    const AreaBlock* block = getCurrentBlock();
    if (!block || edge < 0 || edge > 3)
        return std::string();
    // getArea needs no test here, because a current block can only come from an existing area.
    const std::vector<std::string>& names = getArea()->getConnectionNames();
    const int32_t position = block->connections[static_cast<size_t>(edge)];
    return position >= 0 && position < static_cast<int32_t>(names.size()) ? names[static_cast<size_t>(position)]
                                                                          : std::string();
}

// The reverse of getEdgeName: finds the name and stores its position. A name that is not in the
// list leaves the edge unchanged.
void LevelEditor::setEdgeByName(int32_t edge, const std::string& name)
{
    AreaBlock* block = getCurrentBlock();
    if (!block || edge < 0 || edge > 3)
        return;
    const std::vector<std::string>& names = getArea()->getConnectionNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end())
        block->connections[static_cast<size_t>(edge)] = static_cast<int32_t>(found - names.begin());
}

// Takes edits made in the variables over into the current block. updateMouseTile calls this on
// each frame, so each value is compared first and saved is cleared just for a difference. Clearing
// it without the comparison would mark an untouched area as changed.
void LevelEditor::syncBlockProperties()
{
    AreaBlock* block = getCurrentBlock();
    if (!block)
        return;
    const std::string name = vars[VarBlockName].getString();
    if (name != block->name)
    {
        block->name = name;
        saved = false;
    }
    const float weight = vars[VarBlockWeight].isReady(false) ? vars[VarBlockWeight].getFloat() : 0.0f;
    if (weight != block->weight)
    {
        block->weight = weight;
        saved = false;
    }
    const int32_t maxUse = vars[VarBlockMaxUse].getInt();
    if (maxUse != block->maxUse)
    {
        block->maxUse = maxUse;
        saved = false;
    }
    for (const FlagRow& row : flagRows)
    {
        const bool value = vars[row.var].getInt() != 0;
        if (value != block->*row.flag)
        {
            block->*row.flag = value;
            saved = false;
        }
    }
    const std::string openEdges = vars[VarBlockOpenEdges].getString();
    // Compared in text form, so the block's edges are parsed again only when the text differs from
    // what the block itself would print.
    if (openEdges != block->formatOpenEdges())
    {
        block->parseOpenEdges(openEdges);
        saved = false;
    }
    for (int32_t edge = 0; edge < 4; ++edge)
    {
        const std::string text = vars[edgeVars[edge]].getString();
        if (text != getEdgeName(edge))
        {
            setEdgeByName(edge, text);
            saved = false;
        }
    }
}

// Adds the typed name to the area. The menu is refreshed afterwards so that it is built from the
// longer list.
void LevelEditor::createConnection()
{
    AreaResource* area = getArea();
    if (!area)
        return;
    area->addConnectionName(vars[VarConnectionName].getString());
    refreshEditorMenu();
    saved = false;
}

void LevelEditor::deleteConnection()
{
    AreaResource* area = getArea();
    if (!area)
        return;
    // Blocks refer to connections by position in this list, so a removal matters to them as well.
    // It therefore goes through the area, which holds both the names and the blocks.
    area->removeConnectionName(vars[VarConnectionToDelete].getString());
    refreshEditorMenu();
    saved = false;
}
