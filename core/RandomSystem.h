// The program's independent pseudo-random streams. Every random decision draws from one of seven
// streams by number, so that a generation repeats when its stream is seeded again: 0 ordinary
// play, 1 world and level generation, 2 level and area layout, 3 draws repeated from an object's
// own seed (and the packet scrambler), 4 names, 5 attachments, 6 items. Made once at start-up,
// reached through g_randomSystem; main thread only, no lock.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdint>
#include <vector>

class RandomSystem
{
public:
    static constexpr int32_t streamCount = 7;

    // Each state starts from the given calendar time in seconds and is then stepped six times
    // (three draws), so systems made in the same second start equal until seeded.
    RandomSystem();
    explicit RandomSystem(uint32_t startTime);

    // States are open to callers: seed a stream by storing a state, save and restore one to
    // repeat a sequence. A stream number outside 0..6 is logged and stream 0 is used.
    uint32_t getState(int32_t stream) const;
    void setState(int32_t stream, uint32_t state);

    // Raw steps of the generator.
    uint32_t nextState(int32_t stream);
    // A seed for another generator; with nonZero a new state of 0 becomes (and is stored as) 1.
    uint32_t nextSeed(int32_t stream, bool nonZero);

    // A float in [0, 1] from two steps; 1.0 itself comes out for the 64 largest values.
    float nextFloat(int32_t stream = 0);

    // 0..n-1 (a draw of exactly 1.0 maps to n-1).
    int32_t randomInt(int32_t n, int32_t stream = 0);
    // min..max inclusive.
    int32_t randomIntRange(int32_t min, int32_t max, int32_t stream = 0);
    float randomFloat(float max, int32_t stream = 0);
    float randomFloatRange(float min, float max, int32_t stream = 0);
    // True when p > 0 and p exceeds a draw; p <= 0 makes no draw.
    bool chance(float p, int32_t stream = 0);

    // Stream 0 helpers.
    // floor(x) plus 1 with the probability of x's fraction (mirrored for negative x).
    int32_t roundRandomly(float x);
    // value moved by up to value x fraction either way.
    float varyByFraction(float value, float fraction);
    int32_t varyIntByFraction(int32_t value, float fraction);
    // list becomes min(n, count) distinct indices of 0..count-1; n < 1 leaves it untouched.
    void pickDistinct(int32_t count, int32_t n, std::vector<int32_t>& list);
    // An index with probability proportional to its weight; -1 when no weight is positive.
    int32_t pickWeighted(const std::vector<float>& weights);
    // From start, one more for every draw not below p, up to limit.
    int32_t rollGeometric(int32_t start, int32_t limit, float p);
    // A compass direction 0..7 (0 N, 1 NE ... 7 NW).
    int32_t randomDirection();
    // Each coordinate in [-half, half].
    Vector2 randomOffset2(float half);

    // Directions: each coordinate 2 x draw - 1, then normalised (a zero vector stays zero).
    Vector2 randomUnitVector2(int32_t stream = 0);
    Vector3 randomUnitVector3(int32_t stream = 0);
    // A point of the triangle a, b, c, drawn from stream 1 (world generation).
    Vector2 randomPointInTriangle(const Vector2& a, const Vector2& b, const Vector2& c);

private:
    uint32_t& stateOf(int32_t stream);

    uint32_t states[streamCount]; // generator state of each stream
};

// The program's random system; null before start-up has made it.
extern RandomSystem* g_randomSystem;
