// An AreaResource is one loaded area file ("Levels/*.ara"): the ground textures, object models and
// connection names its blocks refer to by index, and the blocks from which the levels of an area
// are laid out. The resource manager's "ara" loader makes it on the loader thread (read) and
// shares it through counted handles; afterwards levels read it on the main thread, acquire its
// shaders and models while a level is shown, and the level editor edits and saves it. The records
// have no lock of their own.
#pragma once

#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "world/AreaBlock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Tokenizer;

// One ground texture of an area. Copies share the shaders, each copy holding its own reference.
struct AreaTexture
{
    std::string name;          // the texture's resource name as written in the file
    ResourceHandle shader;     // its own shader; -1 until acquired
    ResourceHandle drawShader; // the shader its tiles are drawn with (a ground-detail replacement);
                               // declared after shader, so it is released first
    int32_t useCount = 0;      // tiles using it, counted only while saving
};

// One object model of an area.
struct AreaObject
{
    std::string name;        // the model's resource name as written in the file
    ResourceHandle resource; // -1 until acquired
    int32_t useCount = 0;    // placements using it, counted only while saving
};

// Required values of a side beside the connection indices of the area.
namespace RequiredConnection
{
constexpr int32_t none = -1;            // no constraint
constexpr int32_t levelEdgeOpen = -2;   // a side on the level's open edge
constexpr int32_t levelEdgeClosed = -3; // a side on the level's closed edge
constexpr int32_t levelBottleneck = -4; // a side at the opening towards a neighbouring level
}

class AreaResource : public Resource
{
public:
    // The most blocks a file may hold: the bundled areas have about twenty, and a level lays itself
    // out in time proportional to them. Blocks beyond are left out with an error line.
    static constexpr int32_t maxBlocks = 1024;

    AreaResource();
    ~AreaResource() override;

    // The loader functions registered for "ara" by the World; a missing file stands in as an
    // empty area, so that a level of it is built without blocks.
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size,
                                          int32_t parameter);
    static std::unique_ptr<Resource> onMissing(const std::string& name);

    // Reading, writing and lifetime. read never fails: what is missing takes its default, and an
    // index outside its list, a negative count, a count beyond the text or blocks beyond maxBlocks
    // are mended with an error line naming source. save compacts the lists first, writes the whole file through the safe
    // replace (below "Levels/" only) and reports failure.
    void read(Tokenizer& tokenizer, const std::string& source = std::string());
    bool save(const std::string& path);
    // The whole file text as save writes it (compacting first).
    std::string writeText();
    void acquire();
    void release();
    void applyGroundDetail();
    bool isAcquired() const { return resourcesAcquired; }
    int32_t getAcquireCount() const { return acquireCount; }

    // Queries. Block indices are positions in blocks; x and y are level columns and rows inside
    // the block (rows from its bottom).
    AreaBlock* getBlock(int32_t index) const;
    int32_t getBlockCount() const { return static_cast<int32_t>(blocks.size()); }
    int32_t getBlockConnection(int32_t block, int32_t side) const; // -1 for no such block or side
    bool blockHasOpenEdge(int32_t block, int32_t bit) const;
    ResourceHandle getTileShader(int32_t block, int32_t x, int32_t y) const;
    int32_t getObjectAt(int32_t block, int32_t x, int32_t y, ResourceHandle& handle, int32_t& facing) const;
    ResourceHandle getObjectResource(int32_t objectIndex) const;
    std::string getTextureName(int32_t index) const;
    std::string getObjectName(int32_t index) const;
    int32_t findTextureByName(const std::string& name) const;
    // A weighted draw from random stream 2 among the blocks whose four sides fit required (top,
    // left, right, bottom) and whose use limit is not reached; counts the use. -1, without a draw,
    // when none fits.
    int32_t chooseBlock(const std::array<int32_t, 4>& required, std::vector<int32_t>& useCounts) const;
    bool connectionFits(int32_t connection, int32_t required) const;

    // Counts every change of what the areas' tiles show (a file read, shaders acquired, released
    // or detailed, an edit), so that a picture painted from level tiles knows to paint again.
    // Main thread only.
    static uint64_t groundChanges() { return groundChangeCount; }
    static void noteGroundChanged() { ++groundChangeCount; }

    // Editing, for the level editor.
    AreaBlock* addBlock();
    void removeBlock(int32_t index);
    void setTile(int32_t block, int32_t x, int32_t y, const ResourceHandle& shader);
    void setObject(int32_t block, int32_t x, int32_t y, const ResourceHandle& resource, int32_t facing);
    void clearObject(int32_t block, int32_t x, int32_t y);
    int32_t findOrAddTexture(const ResourceHandle& shader);
    int32_t findOrAddObject(const ResourceHandle& resource);
    void addConnectionName(const std::string& name);
    void removeConnectionName(const std::string& name);
    void updateSpecialConnections();

    const std::vector<AreaTexture>& getTextures() const { return textures; }
    const std::vector<AreaObject>& getObjects() const { return objects; }
    const std::vector<std::string>& getConnectionNames() const { return connectionNames; }

    // Indices in connectionNames of the names the layout rules know, -1 while absent.
    int32_t levelEdgeClosedConnection = -1; // "levelEdgeClosed"
    int32_t levelEdgeOpenConnection = -1;   // "levelEdgeOpen"
    int32_t levelBottleneckConnection = -1; // "levelBottleneck"
    int32_t closedConnection = -1;          // "closed"
    int32_t doorConnection = -1;            // "door"
    int32_t wallConnection = -1;            // "wall"
    int32_t bottomOpenConnection = -1;      // "bottomOpen"
    int32_t leftOpenConnection = -1;        // "leftOpen"
    int32_t cornerOnlyConnection = -1;      // "cornerOnly"

private:
    static inline uint64_t groundChangeCount = 0;
    void readBlock(Tokenizer& tokenizer, const std::string& source);
    void writeBlock(const AreaBlock& block, std::string& out) const;
    // Drops the textures and objects no tile or placement uses, renumbering the rest.
    void compact();
    // The placement or tile of a block at level column x, row y; null outside.
    AreaObjectPlacement* placementAt(int32_t block, int32_t x, int32_t y) const;

    bool resourcesAcquired = false;           // shaders and models held
    int32_t acquireCount = 0;                 // acquire calls not yet matched by release
    std::vector<AreaTexture> textures;        // tiles index them
    std::vector<AreaObject> objects;          // placements index them
    std::vector<std::string> connectionNames; // block sides index them
    std::vector<std::unique_ptr<AreaBlock>> blocks; // in file order
};
