// An AreaBlock is one building block of an area file: a grid of BlockTileWidth x BlockTileHeight
// ground tiles with an object on some tiles, the connection of each side, the open-edge bits and
// the weight and limits of the random choice. Created and owned by its AreaResource
// (AreaResource::addBlock), which sizes the grids from the settings; read on the main thread once
// the area file is loaded, written only by the level editor.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What stands on one tile of a block.
struct AreaObjectPlacement
{
    int32_t objectIndex = -1; // into the area's objects, -1 for none
    int32_t facing = 4;       // eighths of a turn, 0 to 7
};

class AreaBlock
{
public:
    // Sides, as connections and open edges number them; the opposite of side s is 3 - s.
    static constexpr int32_t sideTop = 0;
    static constexpr int32_t sideLeft = 1;
    static constexpr int32_t sideRight = 2;
    static constexpr int32_t sideBottom = 3;

    // Grids of width x height tiles, every tile empty and every side on connection 0.
    AreaBlock(int32_t width, int32_t height);

    // The open-edge bits as four characters, character i "1" when side i is open; parsing takes
    // only a text of exactly four characters and leaves the bits alone otherwise.
    std::string formatOpenEdges() const;
    void parseOpenEdges(const std::string& text);
    bool hasOpenEdge(int32_t side) const { return side >= 0 && side < 4 && (openEdges >> side & 1) != 0; }

    // The stored index of level column x, level row y (rows counted from the block's bottom);
    // -1 outside the grid.
    int32_t tileIndex(int32_t x, int32_t y) const;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    std::vector<int32_t> tiles;                   // texture index per tile, stored rows from the top; -1 none
    std::vector<AreaObjectPlacement> placements;  // per tile, same order
    std::array<int32_t, 4> connections{0, 0, 0, 0}; // connection index per side
    std::string name;
    float weight = 1.0f;         // relative chance of being chosen
    int32_t maxUse = 0;          // placements per level; 0 or less is unlimited
    bool alwaysHasMonsters = false;
    bool alwaysHasChest = false;
    bool hasHouse = false;       // asked by the weather of a position
    bool isSpecialRoom = false;
    int32_t openEdges = 15;      // bit i: side i may be walked through

private:
    int32_t width_ = 0;  // tiles across
    int32_t height_ = 0; // tiles down
};
