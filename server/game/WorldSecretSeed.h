// The seed of a world's secret levels. The world save keeps only the first two seeds, so the
// third follows from them: a world made again from its save gets the same secret levels, and the
// entities and players saved on them come back to the same places.
#pragma once

#include "core/RandomSystem.h"

#include <cstdint>

// One raw step of stream 0 started from the two seeds; stream 0 is left as it was.
inline uint32_t secretSeedOfWorld(RandomSystem& random, uint32_t seed, uint32_t secondSeed)
{
    const uint32_t kept = random.getState(0);
    random.setState(0, seed ^ (secondSeed * 2654435761u));
    const uint32_t secretSeed = random.nextState(0);
    random.setState(0, kept);
    return secretSeed;
}
