// What the definitions read of the current world: its difficulty and its monster start level,
// which shift every monster type's level range. The world implements it and installs itself in
// g_worldDifficultySource while it exists; with none installed monsters keep their data levels.
// Main thread only.
#pragma once

#include <cstdint>

class WorldDifficultySource
{
public:
    virtual ~WorldDifficultySource() = default;

    // The world's WorldDifficultyLevel, 0 (Normal) to 7 (Ultimate4).
    virtual int32_t worldDifficultyLevel() const = 0;
    // The level offset of the world's monsters, chosen with the world.
    virtual int32_t monsterStartLevel() const = 0;
};

// The running world's difficulty, or null when no world exists.
inline WorldDifficultySource* g_worldDifficultySource = nullptr;
