// A text digest of a generated world: every level's area, grid cell, depth, map position, seed,
// monster level and types, star, display name, neighbours, borders, gate and links, and the
// world's seeds, difficulty, size and secret levels. Two worlds are the same world when their
// digests are equal; the text shows where they part. Floats are written as their bits, so a
// digest tells apart values that print alike.
#pragma once

#include "core/DatabaseEntry.h"
#include "definitions/MonsterType.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

namespace testing_support
{
inline std::string floatBits(float value)
{
    std::ostringstream out;
    out << std::hex << std::bit_cast<uint32_t>(value);
    return out.str();
}

inline std::string positionDigest(const WorldPosition& position)
{
    return std::to_string(position.zone) + "@" + floatBits(position.x) + "," + floatBits(position.y) +
           (position.wraps ? "w" : "");
}

inline std::string levelDigest(Level& level)
{
    std::ostringstream out;
    out << level.index << " " << (level.area && level.area->entry ? level.area->entry->name() : "-") << " cell "
        << level.gridColumn << "," << level.gridRow << " depth " << level.depth << " map " << floatBits(level.mapX)
        << "," << floatBits(level.mapY) << " seed " << level.seed << " monsters " << level.monsterLevel;
    for (const MonsterType* type : level.monsterTypes)
        out << " " << type->getEntry()->name();
    out << " star " << (level.star ? level.star->name() : "-") << " name '" << level.getDisplayName() << "'";
    out << " neighbours";
    for (int32_t neighbour : level.neighbors)
        out << " " << neighbour;
    out << " borders";
    for (int32_t side = 0; side < 4; ++side)
        out << " " << level.borderKinds[static_cast<size_t>(side)] << "/"
            << level.borderOpenings[static_cast<size_t>(side)];
    out << " dungeon " << level.isDungeon << " parent " << (level.parent ? level.parent->index : -1);
    if (level.hasGate)
        out << " gate " << positionDigest(level.gatePosition);
    for (const LevelLink& link : level.links)
        out << "\n  link " << link.target << " back " << link.reciprocalIndex << " down " << link.isDownLink
            << " kind " << link.kind << " at " << positionDigest(link.position);
    return out.str();
}

inline std::string worldDigest(World& world)
{
    std::ostringstream out;
    out << world.getName() << " seeds " << world.getSeed() << " " << world.getSecondSeed() << " "
        << world.getSecretSeed() << " difficulty " << world.getDifficulty() << "+" << world.getExtraMonsterLevels()
        << " size " << world.getWorldSizeName() << " monster levels " << world.getLowestMonsterLevel() << ".."
        << world.getHighestMonsterLevel() << " secret " << world.getFirstSecretLevel() << ".."
        << world.getSecretLevelsEnd() << "\n";
    for (int32_t i = 0; i < world.getLevelCount(); ++i)
        out << levelDigest(*world.getLevel(i)) << "\n";
    return out.str();
}
}
