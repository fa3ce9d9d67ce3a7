/*
 * Reads, edits, draws from and writes the text form of an area: a texture list, a connection name
 * list and an object list, followed by blocks that refer to all three by index. Because of those
 * indices the lists have to be read before the blocks, and removing a list entry means renumbering
 * every block. Loading mends indices that are out of range, so later code meets a valid index or
 * -1, while connections fall back to 0. Shaders and models are fetched by name on the first
 * acquire and dropped on the last release. Level generation asks chooseBlock for a weighted random
 * block whose four sides fit, and saving first strips unused textures and objects.
 */
#include "world/AreaResource.h"

#include "core/Database.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "core/UserVarRef.h"
#include "core/UserVarSystem.h"
#include "definitions/BackgroundElement.h"
#include "definitions/GameSettings.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace
{
// Block choice draws from its own stream, so a change in the number of draws here shifts later
// results of this stream.
constexpr int32_t resourceLayoutStream = 2;
// The load parameter of ground shaders and of the area's object models.
constexpr int32_t groundShaderParameter = 1;
constexpr int32_t objectParameter = 0;

// The special connection names, in the order of the fields they set.
constexpr const char* specialConnectionNames[] = {
    "levelEdgeClosed", "levelEdgeOpen", "levelBottleneck", "closed",     "door",
    "wall",            "bottomOpen",    "leftOpen",        "cornerOnly",
};
// Parallel to specialConnectionNames: updateSpecialConnections uses the position of a name there
// as the index here. A new special name needs its field at the same position, since the loop runs
// over the length of the name array and would otherwise read past the end of this one.
constexpr int32_t AreaResource::* specialConnectionFields[] = {
    &AreaResource::levelEdgeClosedConnection, &AreaResource::levelEdgeOpenConnection,
    &AreaResource::levelBottleneckConnection, &AreaResource::closedConnection,
    &AreaResource::doorConnection,            &AreaResource::wallConnection,
    &AreaResource::bottomOpenConnection,      &AreaResource::leftOpenConnection,
    &AreaResource::cornerOnlyConnection,
};

// Every block has the settings' size.
int32_t blockTileWidth()
{
    // Missing settings or a size that is not positive count as 0, so a block is never asked for
    // with a negative size.
    return g_gameSettings && g_gameSettings->blockTileWidth > 0 ? g_gameSettings->blockTileWidth : 0;
}

int32_t blockTileHeight()
{
    return g_gameSettings && g_gameSettings->blockTileHeight > 0 ? g_gameSettings->blockTileHeight : 0;
}

// The sign is tested before the cast, because -1 turned into size_t would be a huge number. An
// empty list has no valid index.
bool validIndex(int32_t index, size_t count)
{
    return index >= 0 && static_cast<size_t>(index) < count;
}

// How many tokens are left, counting no further than limit; the tokenizer itself is not moved.
int32_t tokensLeft(const Tokenizer& tokenizer, int32_t limit)
{
    // Works on a copy, so the caller can go on to read the same tokens as names. The limit also
    // bounds the cost: a count of 3 looks at three tokens at most, however long the file is.
    Tokenizer probe = tokenizer;
    std::string token;
    int32_t count = 0;
    while (count < limit && probe.nextToken(token, true))
        ++count;
    return count;
}

// A count of the list header: the format gives a negative count no meaning, and names beyond
// the end of the text would all be empty, so such counts are mended rather than trusted.
int32_t readCount(Tokenizer& tokenizer, const std::string& source, const char* what)
{
    // The result is used directly as a resize length in read, so it must be neither negative nor
    // larger than the text can fill. A count of 50 with 12 tokens left becomes 12, and a count of
    // -4 becomes 0; both are logged with the source name.
    int32_t count = tokenizer.getInt(true);
    if (count < 0)
    {
        logPrint(LogError, "%s: negative %s count %d\n", source.c_str(), what, count);
        return 0;
    }
    const int32_t available = tokensLeft(tokenizer, count);
    if (available < count)
    {
        logPrint(LogError, "%s: %s count %d runs past the end of the file\n", source.c_str(), what, count);
        count = available;
    }
    return count;
}

// Names are single words in the format; a name that would not read back as one word (empty, with
// blanks, quotes or comment marks) is quoted, which the tokenizer honours.
std::string nameForFile(const std::string& name)
{
    const bool plain = !name.empty() && name.find_first_of(" \t\r\n\"") == std::string::npos &&
                       name.find("//") == std::string::npos && name.find("/*") == std::string::npos;
    if (plain)
        return name;
    std::string quoted = "\"";
    for (char c : name)
    {
        // A quote inside the name gets a backslash, so that it doesn't end the quoted word early:
        // a"b is written as "a\"b".
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The longest value, -2147483648, takes 11 characters, so the buffer always suffices and the error
// code need not be looked at. The text is not null-terminated, hence the append up to result.ptr.
void appendInt(std::string& out, int32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr);
}

// "%f" of the C library, without the locale's decimal point.
void appendFixed(std::string& out, float value)
{
    // The largest float has 39 digits before the point; with sign, point and six decimals that
    // makes 47 characters, which fit. A weight of 1.5 comes out as 1.500000.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 6);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
}

// Counterpart of readCount and the name loops in read: the count first, then one name per line. An
// empty list is still written as 0, because the reader expects three lists in a fixed order.
void appendList(std::string& out, const std::vector<std::string>& names)
{
    appendInt(out, static_cast<int32_t>(names.size()));
    out += '\n';
    for (const std::string& name : names)
    {
        out += nameForFile(name);
        out += '\n';
    }
    out += '\n';
}

// The file's directory for the asset kinds: saving is for area files only.
bool isAreaFilePath(const std::string& path)
{
    static constexpr std::string_view folder = "Levels/";
    return path.size() > folder.size() && equalsNoCase(std::string_view(path).substr(0, folder.size()), folder) &&
           FileSystem::isSafeRelativePath(path);
}
}

AreaResource::AreaResource()
{
    // The manager's read buffer is parsed, not kept.
    keepsBuffer = false;
}

AreaResource::~AreaResource() = default;

// ---------------------------------------------------------------------------------------------
// Loading

std::unique_ptr<Resource> AreaResource::load(const std::string& name, const char* bytes, int32_t size, int32_t)
{
    // Damaged text still gives an area, since read mends or skips what it can't use and reports no
    // failure. A negative size is treated as an empty file.
    auto area = std::make_unique<AreaResource>();
    Tokenizer tokenizer = Tokenizer::overFile(bytes, size > 0 ? static_cast<size_t>(size) : 0);
    area->read(tokenizer, name);
    return area;
}

// An absent file gives an empty area instead of null. It has no blocks, so getBlock returns null
// and chooseBlock returns -1 for it.
std::unique_ptr<Resource> AreaResource::onMissing(const std::string&)
{
    return std::make_unique<AreaResource>();
}

void AreaResource::read(Tokenizer& tokenizer, const std::string& source)
{
    noteGroundChanged();
    // The order of the three lists is the file format, and readBlock checks tile, connection and
    // object indices against their sizes, so all of them must be filled before the first block.
    textures.resize(static_cast<size_t>(readCount(tokenizer, source, "texture")));
    for (AreaTexture& texture : textures)
        texture.name = tokenizer.readString(true);

    connectionNames.resize(static_cast<size_t>(readCount(tokenizer, source, "connection name")));
    for (std::string& name : connectionNames)
        name = tokenizer.readString(true);
    // The special indices are positions in connectionNames, so they are worked out again as soon
    // as the list is complete.
    updateSpecialConnections();

    objects.resize(static_cast<size_t>(readCount(tokenizer, source, "object")));
    for (AreaObject& object : objects)
        object.name = tokenizer.readString(true);

    // Anything between blocks is skipped, so later additions to the format stay readable.
    std::string token;
    while (tokenizer.nextToken(token, true))
    {
        if (token != "block")
            continue;
        if (getBlockCount() == maxBlocks)
        {
            logPrint(LogError, "%s: more than %d blocks; the rest are left out\n", source.c_str(), maxBlocks);
            return;
        }
        readBlock(tokenizer, source);
    }
}

// Reads one block after its "block" keyword: header, tiles, four connections, then object lines up
// to the closing brace. The order must stay that of writeBlock.
void AreaResource::readBlock(Tokenizer& tokenizer, const std::string& source)
{
    // The reference stays good while more blocks are added, because the list holds pointers and
    // growing it moves only those.
    AreaBlock& block = *addBlock();
    block.name = tokenizer.readString(true);

    // The header's numbers come from the rest of the name's line; older files stop early.
    tokenizer.readFloat(false, block.weight);
    tokenizer.readInt(false, block.openEdges);
    tokenizer.readInt(false, block.maxUse);
    for (bool* flag : {&block.alwaysHasMonsters, &block.alwaysHasChest, &block.isSpecialRoom, &block.hasHouse})
        tokenizer.readBool(*flag);

    std::string token;
    tokenizer.nextToken(token, true); // the opening brace, whatever it says

    // Bad tiles are counted and logged once per block, so one damaged block doesn't flood the log
    // with a line per tile.
    int32_t badTiles = 0;
    for (int32_t& tile : block.tiles)
    {
        // The file holds no tile count: as many numbers are read as the block has tiles, a size
        // that comes from the game settings. With another block size the numbers after the tiles,
        // or the last tiles themselves, would be taken for something else. -1 is the legal empty
        // tile.
        tile = tokenizer.getInt(true);
        if (tile != -1 && !validIndex(tile, textures.size()))
        {
            tile = -1;
            ++badTiles;
        }
    }
    if (badTiles > 0)
        logPrint(LogError, "%s: block %s has %d texture indices outside its %d textures\n", source.c_str(),
                 block.name.c_str(), badTiles, static_cast<int32_t>(textures.size()));

    for (int32_t& connection : block.connections)
    {
        connection = tokenizer.getInt(true);
        // 0 passes even when the list of names is empty, as it is also the value that bad
        // connections are set to.
        if (!validIndex(connection, connectionNames.size()) && connection != 0)
        {
            logPrint(LogError, "%s: block %s has connection %d outside its %d connection names\n",
                     source.c_str(), block.name.c_str(), connection, static_cast<int32_t>(connectionNames.size()));
            connection = 0;
        }
    }

    const int32_t width = block.width();
    const int32_t height = block.height();
    // Ends at the brace or at the end of the text, so a block cut short keeps the placements read
    // so far.
    while (tokenizer.nextToken(token, true) && token != "}")
    {
        // The token that was tested for the brace is already the column; the other three numbers
        // must stand on the same line. With a width of 8, column 3 and row 2 give placement 3 + 2
        // * 8 = 19. A line outside the block is dropped, and a second line for the same tile
        // replaces the first.
        const int32_t column = toInt(token);
        const int32_t row = tokenizer.getInt(false);
        int32_t objectIndex = tokenizer.getInt(false);
        const int32_t facing = tokenizer.getInt(false);
        if (column < 0 || column >= width || row < 0 || row >= height)
            continue;
        if (objectIndex != -1 && !validIndex(objectIndex, objects.size()))
        {
            logPrint(LogError, "%s: block %s has object %d outside its %d objects\n", source.c_str(),
                     block.name.c_str(), objectIndex, static_cast<int32_t>(objects.size()));
            objectIndex = -1;
        }
        block.placements[static_cast<size_t>(column + row * width)] = {objectIndex, facing};
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

void AreaResource::compact()
{
    // Use counts are rebuilt from the blocks each time, because setTile, setObject and removeBlock
    // don't keep them up to date.
    for (AreaTexture& texture : textures)
        texture.useCount = 0;
    for (const auto& block : blocks)
        for (int32_t tile : block->tiles)
            if (validIndex(tile, textures.size()))
                ++textures[static_cast<size_t>(tile)].useCount;
    // Runs from the back, so an erase moves only entries that were already looked at. With
    // textures 0, 1 and 2 and only 1 unused, tiles of 2 become 1 and the third texture moves into
    // that place. Empty tiles stay -1, since -1 is never greater than j.
    for (int32_t j = static_cast<int32_t>(textures.size()) - 1; j >= 0; --j)
    {
        if (textures[static_cast<size_t>(j)].useCount != 0)
            continue;
        for (const auto& block : blocks)
            for (int32_t& tile : block->tiles)
                if (tile > j)
                    --tile;
        textures.erase(textures.begin() + j);
    }

    for (AreaObject& object : objects)
        object.useCount = 0;
    for (const auto& block : blocks)
        for (const AreaObjectPlacement& placement : block->placements)
            if (validIndex(placement.objectIndex, objects.size()))
                ++objects[static_cast<size_t>(placement.objectIndex)].useCount;
    // Same scheme as for the textures. Entries change their index here, so object indices kept
    // outside the blocks are out of date afterwards.
    for (int32_t j = static_cast<int32_t>(objects.size()) - 1; j >= 0; --j)
    {
        if (objects[static_cast<size_t>(j)].useCount != 0)
            continue;
        for (const auto& block : blocks)
            for (AreaObjectPlacement& placement : block->placements)
                if (placement.objectIndex > j)
                    --placement.objectIndex;
        objects.erase(objects.begin() + j);
    }
}

std::string AreaResource::writeText()
{
    // Must come before the lists are written, since it changes both the lists and the indices in
    // the blocks. Connection names are not compacted: unused ones are written too.
    compact();
    std::vector<std::string> names;
    std::string out;
    for (const AreaTexture& texture : textures)
        names.push_back(texture.name);
    appendList(out, names);
    appendList(out, connectionNames);
    names.clear();
    for (const AreaObject& object : objects)
        names.push_back(object.name);
    appendList(out, names);
    for (const auto& block : blocks)
    {
        writeBlock(*block, out);
        out += '\n';
    }
    return out;
}

void AreaResource::writeBlock(const AreaBlock& block, std::string& out) const
{
    out += "block ";
    out += nameForFile(block.name);
    out += ' ';
    appendFixed(out, block.weight);
    // Same order as the reads in readBlock, with flags as 0 or 1. These values have to stay on the
    // line of the name, because the reader takes its numbers from that line only.
    for (int32_t value : {block.openEdges, block.maxUse, static_cast<int32_t>(block.alwaysHasMonsters),
                          static_cast<int32_t>(block.alwaysHasChest), static_cast<int32_t>(block.isSpecialRoom),
                          static_cast<int32_t>(block.hasHouse)})
    {
        out += ' ';
        appendInt(out, value);
    }
    out += "\n{\n";

    const int32_t width = block.width();
    const int32_t height = block.height();
    for (int32_t row = 0; row < height; ++row)
    {
        for (int32_t column = 0; column < width; ++column)
        {
            appendInt(out, block.tiles[static_cast<size_t>(column + row * width)]);
            out += ' ';
        }
        out += '\n';
    }

    // The connections drawn as a small picture of the block's sides.
    out += '\t';
    // readBlock fills the connections by rising index, without regard to the layout, so the order
    // top, left, right, bottom has to agree with the values of the side constants.
    appendInt(out, block.connections[AreaBlock::sideTop]);
    out += '\n';
    appendInt(out, block.connections[AreaBlock::sideLeft]);
    out += "\t\t";
    appendInt(out, block.connections[AreaBlock::sideRight]);
    out += "\n\t";
    appendInt(out, block.connections[AreaBlock::sideBottom]);
    out += '\n';

    for (int32_t row = 0; row < height; ++row)
    {
        for (int32_t column = 0; column < width; ++column)
        {
            const AreaObjectPlacement& placement = block.placements[static_cast<size_t>(column + row * width)];
            // Only occupied tiles get a line, which is why each line carries its column and row.
            // The facing of an empty placement is not kept.
            if (placement.objectIndex == -1)
                continue;
            for (int32_t value : {column, row, placement.objectIndex})
            {
                appendInt(out, value);
                out += ' ';
            }
            appendInt(out, placement.facing);
            out += '\n';
        }
    }
    out += "}\n";
}

bool AreaResource::save(const std::string& path)
{
    // The text is made before the path is checked, so the area is compacted even when the save is
    // then refused.
    const std::string text = writeText();
    bool saved = false;
    if (isAreaFilePath(path) && g_fileSystem)
    {
        // An area the expansion ships is saved where it came from.
        const int kind = g_fileSystem->expansionPresent() && g_fileSystem->fileExists(DirExpansionAssets, path)
                             ? DirExpansionAssets
                             : DirAssets;
        saved = g_fileSystem->saveFileSafelyIn(kind, path, text);
    }
    // Reached for a path outside the area folder, for a missing file system and for a failed write
    // alike; the caller sees just false.
    if (!saved)
    {
        if (g_debugSystem)
            g_debugSystem->playDebugBeep();
        logPrint(LogWarning, "%s not saved correctly\n", path.c_str());
    }
    return saved;
}

// ---------------------------------------------------------------------------------------------
// Graphics

void AreaResource::acquire()
{
    // Calls are counted and only the first one fetches anything. With two users, the first release
    // leaves a count of 1 and keeps the resources; the second brings it to 0 and frees them.
    ++acquireCount;
    if (resourcesAcquired)
        return;
    noteGroundChanged();
    for (AreaTexture& texture : textures)
    {
        // assignShader works on a plain index, so the handle gives its index up for the call and
        // takes the result back afterwards.
        int32_t shader = texture.shader.detach();
        BackgroundElement::assignShader(texture.name, shader, groundShaderParameter);
        texture.shader.adopt(shader);
    }
    if (g_resourceSystem)
        for (AreaObject& object : objects)
            g_resourceSystem->request(object.name, object.resource, objectParameter);
    // Has to follow the shader loop, because it copies each texture's shader into drawShader.
    applyGroundDetail();
    resourcesAcquired = true;
}

void AreaResource::release()
{
    --acquireCount;
    if (acquireCount >= 1 || !resourcesAcquired)
        return;
    noteGroundChanged();
    for (AreaTexture& texture : textures)
    {
        // Both handles are let go: after applyGroundDetail drawShader may hold the shader of
        // another texture. The names stay, so a later acquire can fetch everything again.
        texture.drawShader.release();
        texture.shader.release();
    }
    for (AreaObject& object : objects)
        object.resource.release();
    resourcesAcquired = false;
}

void AreaResource::applyGroundDetail()
{
    noteGroundChanged();
    // Starts again from the textures' own shaders, so a repeated call after a change of the
    // setting doesn't build on earlier replacements.
    for (AreaTexture& texture : textures)
        texture.drawShader = texture.shader;

    const UserVarRef groundDetail(g_userVarSystem ? g_userVarSystem->find("r_groundDetail") : nullptr);
    // Without the variable the level is 0, which means "Low". For an area file called Cave and
    // level 2 the entry is GroundDetailCaveHigh; a level outside 0 to 2 adds no suffix.
    const int32_t level = groundDetail.isReady() ? groundDetail.getInt() : 0;
    static constexpr const char* levelNames[] = {"Low", "Normal", "High"};
    std::string entryName = "GroundDetail" + stripExtension(stripDirectory(getName()));
    if (level >= 0 && level < 3)
        entryName += levelNames[level];

    DatabaseEntry* entry = g_database ? g_database->findEntry(entryName) : nullptr;
    if (!entry)
        return;
    std::vector<std::string> replace;
    std::vector<std::string> with;
    entry->getStringList("Replace", replace, true, false);
    entry->getStringList("With", with, true, false);
    // Names are paired by position, and surplus names in the longer list are ignored. Pairs work
    // one after another on drawShader: replacing A with B and then B with C leaves the textures of
    // A drawn with C as well.
    for (size_t k = 0; k < replace.size() && k < with.size(); ++k)
    {
        const int32_t from = findTextureByName(replace[k]);
        const int32_t to = findTextureByName(with[k]);
        if (from < 0 || to < 0)
            continue;
        // Handles are compared before any is changed: the shader of from may itself be replaced.
        const int32_t fromShader = textures[static_cast<size_t>(from)].shader.index();
        const ResourceHandle toShader = textures[static_cast<size_t>(to)].shader;
        for (AreaTexture& texture : textures)
            if (texture.drawShader.index() == fromShader)
                texture.drawShader = toShader;
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

AreaBlock* AreaResource::getBlock(int32_t index) const
{
    // The area keeps ownership; the pointer is good until the block is removed. It can be written
    // through although the method is const, which the editing methods rely on.
    return validIndex(index, blocks.size()) ? blocks[static_cast<size_t>(index)].get() : nullptr;
}

int32_t AreaResource::getBlockConnection(int32_t block, int32_t side) const
{
    const AreaBlock* found = getBlock(block);
    return found && side >= 0 && side < 4 ? found->connections[static_cast<size_t>(side)] : -1;
}

bool AreaResource::blockHasOpenEdge(int32_t block, int32_t bit) const
{
    const AreaBlock* found = getBlock(block);
    // Bit 31 is left out, as it is the sign bit. The shift binds tighter than the mask: with
    // openEdges 5, bits 0 and 2 are open and bit 1 is not.
    return found && bit >= 0 && bit < 31 && (found->openEdges >> bit & 1) != 0;
}

AreaObjectPlacement* AreaResource::placementAt(int32_t block, int32_t x, int32_t y) const
{
    AreaBlock* found = getBlock(block);
    const int32_t index = found ? found->tileIndex(x, y) : -1;
    return index < 0 ? nullptr : &found->placements[static_cast<size_t>(index)];
}

ResourceHandle AreaResource::getTileShader(int32_t block, int32_t x, int32_t y) const
{
    const AreaBlock* found = getBlock(block);
    const int32_t index = found ? found->tileIndex(x, y) : -1;
    if (index < 0)
        return ResourceHandle();
    const int32_t tile = found->tiles[static_cast<size_t>(index)];
    if (!validIndex(tile, textures.size()))
        return ResourceHandle();
    // Gives the shader after ground detail replacement, not the texture's own one.
    return textures[static_cast<size_t>(tile)].drawShader;
}

int32_t AreaResource::getObjectAt(int32_t block, int32_t x, int32_t y, ResourceHandle& handle, int32_t& facing) const
{
    const AreaObjectPlacement* placement = placementAt(block, x, y);
    // Without an object the handle is emptied but facing keeps the caller's value, so the return
    // value must be checked before facing is used.
    if (!placement || !validIndex(placement->objectIndex, objects.size()))
    {
        handle.release();
        return -1;
    }
    handle.assign(objects[static_cast<size_t>(placement->objectIndex)].resource);
    facing = placement->facing;
    return placement->objectIndex;
}

ResourceHandle AreaResource::getObjectResource(int32_t objectIndex) const
{
    return validIndex(objectIndex, objects.size()) ? objects[static_cast<size_t>(objectIndex)].resource
                                                   : ResourceHandle();
}

std::string AreaResource::getTextureName(int32_t index) const
{
    return validIndex(index, textures.size()) ? textures[static_cast<size_t>(index)].name : std::string();
}

std::string AreaResource::getObjectName(int32_t index) const
{
    return validIndex(index, objects.size()) ? objects[static_cast<size_t>(index)].name : std::string();
}

int32_t AreaResource::findTextureByName(const std::string& name) const
{
    // Case is ignored and the first match wins.
    for (size_t i = 0; i < textures.size(); ++i)
        if (equalsNoCase(textures[i].name, name))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t AreaResource::chooseBlock(const std::array<int32_t, 4>& required, std::vector<int32_t>& useCounts) const
{
    // The caller keeps useCounts for the whole level and passes it to each call; an empty list is
    // a valid start. Entries go by block index, so removing a block in between would credit the
    // counts to the wrong blocks.
    if (useCounts.size() != blocks.size())
        useCounts.resize(blocks.size(), 0);

    std::vector<int32_t> candidates;
    float sum = 0.0f;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const AreaBlock& block = *blocks[i];
        // A maxUse below 1 means no limit.
        if (block.maxUse >= 1 && useCounts[i] >= block.maxUse)
            continue;
        bool fits = true;
        for (size_t side = 0; side < 4 && fits; ++side)
            fits = connectionFits(block.connections[side], required[side]);
        if (!fits)
            continue;
        candidates.push_back(static_cast<int32_t>(i));
        sum += block.weight;
    }
    if (candidates.empty())
        return -1;

    // Weighted draw: with weights 1 and 3 the sum is 4, a draw of 0.5 gives target 2, the running
    // total 1 falls short and 4 reaches it, so the second block is taken. Without a random system
    // the target is 0 and the first candidate with a non-negative weight wins.
    const float target = (g_randomSystem ? g_randomSystem->nextFloat(resourceLayoutStream) : 0.0f) * sum;
    float total = 0.0f;
    for (int32_t candidate : candidates)
    {
        total += blocks[static_cast<size_t>(candidate)]->weight;
        if (total >= target)
        {
            ++useCounts[static_cast<size_t>(candidate)];
            return candidate;
        }
    }
    return -1;
}

// Here a is the block's own connection and b what the place requires, and the two can't be
// swapped: a required bottomOpen accepts cornerOnly, but so does a required leftOpen, while a
// required cornerOnly accepts those two and not itself.
bool AreaResource::connectionFits(int32_t a, int32_t b) const
{
    if (b == RequiredConnection::levelEdgeClosed)
        return a == levelEdgeClosedConnection || a == closedConnection;
    if (b == RequiredConnection::levelEdgeOpen)
        return a == levelEdgeOpenConnection;
    if (b == RequiredConnection::levelBottleneck)
        return a == levelBottleneckConnection;
    // A place that asks for nothing, a door or a wall takes any side except the three kept for the
    // level's edge and bottlenecks.
    if (b == RequiredConnection::none || b == doorConnection || b == wallConnection)
        return a != levelEdgeClosedConnection && a != levelEdgeOpenConnection && a != levelBottleneckConnection;
    if (b == bottomOpenConnection)
        return a == bottomOpenConnection || a == cornerOnlyConnection || a == doorConnection || a == wallConnection;
    if (b == leftOpenConnection)
        return a == leftOpenConnection || a == cornerOnlyConnection || a == doorConnection || a == wallConnection;
    if (b == cornerOnlyConnection)
        return a == bottomOpenConnection || a == leftOpenConnection;
    // For ordinary names a side fits its own kind, and doors and walls fit everywhere.
    return a == doorConnection || a == wallConnection || a == b;
}

// ---------------------------------------------------------------------------------------------
// Editing

AreaBlock* AreaResource::addBlock()
{
    noteGroundChanged();
    blocks.push_back(std::make_unique<AreaBlock>(blockTileWidth(), blockTileHeight()));
    return blocks.back().get();
}

void AreaResource::removeBlock(int32_t index)
{
    noteGroundChanged();
    // Later blocks move down by one, so block indices held elsewhere must be renewed.
    if (validIndex(index, blocks.size()))
        blocks.erase(blocks.begin() + index);
}

void AreaResource::setTile(int32_t block, int32_t x, int32_t y, const ResourceHandle& shader)
{
    AreaBlock* found = getBlock(block);
    const int32_t index = found ? found->tileIndex(x, y) : -1;
    // The texture is looked up only for a valid tile, so a miss doesn't add an unused entry to the
    // list.
    if (index >= 0)
        found->tiles[static_cast<size_t>(index)] = findOrAddTexture(shader);
    noteGroundChanged();
}

void AreaResource::setObject(int32_t block, int32_t x, int32_t y, const ResourceHandle& resource, int32_t facing)
{
    if (AreaObjectPlacement* placement = placementAt(block, x, y))
        *placement = {findOrAddObject(resource), facing};
}

void AreaResource::clearObject(int32_t block, int32_t x, int32_t y)
{
    // Only the placement is emptied; the object stays in the list until compact finds it unused.
    if (AreaObjectPlacement* placement = placementAt(block, x, y))
        placement->objectIndex = -1;
}

int32_t AreaResource::findOrAddTexture(const ResourceHandle& shader)
{
    // Compares shader indices, not names. A new entry is drawn with its own shader until
    // applyGroundDetail runs again.
    for (size_t i = 0; i < textures.size(); ++i)
        if (textures[i].shader.index() == shader.index())
            return static_cast<int32_t>(i);
    AreaTexture texture;
    texture.name = shader.getName();
    texture.shader = shader;
    texture.drawShader = shader;
    textures.push_back(std::move(texture));
    return static_cast<int32_t>(textures.size()) - 1;
}

int32_t AreaResource::findOrAddObject(const ResourceHandle& resource)
{
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].resource.index() == resource.index())
            return static_cast<int32_t>(i);
    AreaObject object;
    object.name = resource.getName();
    object.resource = resource;
    objects.push_back(std::move(object));
    return static_cast<int32_t>(objects.size()) - 1;
}

void AreaResource::addConnectionName(const std::string& name)
{
    for (const std::string& existing : connectionNames)
        if (existing == name)
            return;
    // Added at the end, so the connection indices stored in the blocks keep their meaning.
    connectionNames.push_back(name);
    updateSpecialConnections();
}

void AreaResource::removeConnectionName(const std::string& name)
{
    int32_t removed = -1;
    for (size_t i = 0; i < connectionNames.size() && removed < 0; ++i)
        if (connectionNames[i] == name)
            removed = static_cast<int32_t>(i);
    if (removed < 0)
        return;
    // Indices are mended before the name goes. Removing name 2 turns connection 2 into 0 and 3
    // into 2, and leaves 1 alone.
    for (const auto& block : blocks)
    {
        for (int32_t& connection : block->connections)
        {
            if (connection == removed)
                connection = 0;
            else if (connection > removed)
                --connection;
        }
    }
    connectionNames.erase(connectionNames.begin() + removed);
    updateSpecialConnections();
}

void AreaResource::updateSpecialConnections()
{
    // Cleared first, so a special name that is no longer in the list leaves -1 and not an old
    // index. Names are compared without case, and of duplicates the last one counts. Every change
    // of connectionNames needs this call, or connectionFits would compare against old positions.
    for (int32_t AreaResource::*field : specialConnectionFields)
        this->*field = -1;
    for (size_t i = 0; i < connectionNames.size(); ++i)
        for (size_t s = 0; s < std::size(specialConnectionNames); ++s)
            if (equalsNoCase(connectionNames[i], specialConnectionNames[s]))
                this->*specialConnectionFields[s] = static_cast<int32_t>(i);
}
