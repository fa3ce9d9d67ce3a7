/*
 * Sizes the two parallel grids of a block, turns its open-edge bits into text and back, and maps
 * level coordinates to stored indices.
 */
#include "world/AreaBlock.h"

#include <cstddef>

AreaBlock::AreaBlock(int32_t width, int32_t height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0)
{
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    tiles.assign(count, -1);
    placements.assign(count, AreaObjectPlacement{});
}

std::string AreaBlock::formatOpenEdges() const
{
    std::string text(4, '0');
    for (int32_t side = 0; side < 4; ++side)
        if (hasOpenEdge(side))
            text[static_cast<size_t>(side)] = '1';
    return text;
}

void AreaBlock::parseOpenEdges(const std::string& text)
{
    if (text.size() != 4)
        return;
    int32_t bits = 0;
    for (int32_t side = 0; side < 4; ++side)
        if (text[static_cast<size_t>(side)] == '1')
            bits |= 1 << side;
    openEdges = bits;
}

int32_t AreaBlock::tileIndex(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return -1;
    // Stored rows start at the top, so y is flipped: in a 4 x 3 grid, x 1, y 0 gives 1 + 2 * 4 =
    // 9.
    return x + (height_ - 1 - y) * width_;
}
