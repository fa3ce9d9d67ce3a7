/*
 * Steps a linear congruential generator for each stream and turns its states into floats, whole
 * numbers, picks and directions. nextState and nextSeed hand out raw states; the other helpers
 * scale, compare or fold what nextFloat returns, and so use up two steps for each float. Because a
 * float can come out as exactly 1.0, truncating helpers such as randomInt pull the top value back
 * into range. The number and order of draws are part of the result: a seeded stream repeats only
 * while they stay the same.
 */
#include "core/RandomSystem.h"

#include "core/Log.h"
#include "core/NumericUtil.h"

#include <cmath>
#include <ctime>
#include <numeric>

RandomSystem* g_randomSystem = nullptr;

namespace
{
constexpr uint32_t multiplier = 724605u;
constexpr uint32_t increment = 1977310u;
constexpr float twoToMinus31 = 4.656612873077392578125e-10f; // exactly 2^-31

uint32_t randomSystemStep(uint32_t state)
{
    // The odd multiplier makes the step one-to-one: two different states never lead to the same
    // next one.
    return state * multiplier + increment; // modulo 2^32 by unsigned arithmetic
}
}

RandomSystem::RandomSystem()
    : RandomSystem(static_cast<uint32_t>(std::time(nullptr)))
{
}

RandomSystem::RandomSystem(uint32_t startTime)
{
    for (int32_t stream = 0; stream < streamCount; ++stream)
    {
        // Every stream gets the same start, so the streams give equal sequences until they are
        // seeded apart. The state must be stored before the draws, which read it.
        states[stream] = startTime;
        for (int draw = 0; draw < 3; ++draw)
            nextFloat(stream);
    }
}

uint32_t& RandomSystem::stateOf(int32_t stream)
{
    if (stream < 0 || stream >= streamCount)
    {
        logPrint(LogError, "Random stream %d out of range\n", stream);
        // Falling back keeps the reference inside the array, but the call then reads or advances
        // stream 0, which can shift its later draws.
        stream = 0;
    }
    return states[stream];
}

uint32_t RandomSystem::getState(int32_t stream) const
{
    // The cast only lets a const method share the range check of stateOf; the state is copied out,
    // not changed.
    return const_cast<RandomSystem*>(this)->stateOf(stream);
}

void RandomSystem::setState(int32_t stream, uint32_t state)
{
    stateOf(stream) = state;
}

uint32_t RandomSystem::nextState(int32_t stream)
{
    uint32_t& state = stateOf(stream);
    state = randomSystemStep(state);
    return state;
}

uint32_t RandomSystem::nextSeed(int32_t stream, bool nonZero)
{
    uint32_t& state = stateOf(stream);
    state = randomSystemStep(state);
    // The 1 is written through the reference, so the seed handed out and the stored state stay
    // equal.
    if (nonZero && state == 0)
        state = 1;
    return state;
}

float RandomSystem::nextFloat(int32_t stream)
{
    uint32_t& state = stateOf(stream);
    const uint32_t first = randomSystemStep(state);
    const uint32_t second = randomSystemStep(first);
    state = second;
    // The low bits of a generator modulo 2^32 repeat in short cycles, so only the upper 16 bits of
    // each step are used: those of the first become the low half, those of the second the high
    // half. Clearing the top bit leaves 0 to 2^31 - 1. For example 0x12345678 and 0x9ABCDEF0 give
    // 0x1ABC1234.
    const uint32_t value = ((first >> 16) | (second & 0xFFFF0000u)) & 0x7FFFFFFFu;
    // The conversion rounds to the nearest float; scaling by a power of two is exact.
    return static_cast<float>(value) * twoToMinus31;
}

int32_t RandomSystem::randomInt(int32_t n, int32_t stream)
{
    const float product = nextFloat(stream) * static_cast<float>(n);
    const int32_t result = static_cast<int32_t>(product);
    // With n 6 a draw of 0.5 gives 3, and a draw of 1.0 gives 6, which becomes 5. n must be at
    // least 1, as 0 would return -1.
    return result == n ? n - 1 : result;
}

int32_t RandomSystem::randomIntRange(int32_t min, int32_t max, int32_t stream)
{
    // Widened to 64 bits before subtracting, since the full int32_t range has 2^32 values. For -2
    // to 2 the range is 5, and a draw of 0.5 gives offset 2, so the result is 0.
    const int64_t range = static_cast<int64_t>(max) - min + 1;
    const float product = nextFloat(stream) * static_cast<float>(range);
    const int64_t offset = static_cast<int64_t>(product);
    return offset == range ? max : static_cast<int32_t>(min + offset);
}

float RandomSystem::randomFloat(float max, int32_t stream)
{
    return nextFloat(stream) * max;
}

float RandomSystem::randomFloatRange(float min, float max, int32_t stream)
{
    const float span = max - min;
    const float offset = nextFloat(stream) * span;
    return min + offset;
}

bool RandomSystem::chance(float p, int32_t stream)
{
    // Written as a negation so that a NaN is turned away too.
    if (!(p > 0.0f))
        return false;
    return p > nextFloat(stream);
}

int32_t RandomSystem::roundRandomly(float x)
{
    if (x >= 0.0f)
    {
        const float fraction = x - std::trunc(x);
        const int32_t whole = floorToInt(x);
        return fraction > nextFloat(0) ? whole + 1 : whole;
    }
    // For -2.25 the fraction is 0.25 and whole is -2, so about a quarter of the draws give -3 and
    // the rest -2.
    const float fraction = -x - std::trunc(-x);
    const int32_t whole = ceilToInt(x);
    return fraction > nextFloat(0) ? whole - 1 : whole;
}

float RandomSystem::varyByFraction(float value, float fraction)
{
    const float a = value * fraction;
    const float twoA = 2.0f * a;
    const float spread = nextFloat(0) * twoA;
    const float offset = -a + spread;
    return value + offset;
}

int32_t RandomSystem::varyIntByFraction(int32_t value, float fraction)
{
    const float a = static_cast<float>(value) * fraction;
    const float twoA = 2.0f * a;
    const float spread = nextFloat(0) * twoA;
    const float offset = -a + spread;
    // Adding 0.5 before the floor rounds the offset to the nearest whole number. Value 10 with
    // fraction 0.25 and a draw of 0.9 gives an offset of about 2, so 12.
    return value + floorToInt(offset + 0.5f);
}

void RandomSystem::pickDistinct(int32_t count, int32_t n, std::vector<int32_t>& list)
{
    if (n > count)
        n = count;
    if (n < 1)
        return;
    std::vector<int32_t> work(static_cast<std::size_t>(count));
    std::iota(work.begin(), work.end(), 0);
    list.assign(static_cast<std::size_t>(n), 0);
    int32_t remaining = count;
    for (int32_t k = 0; k < n; ++k)
    {
        const float product = nextFloat(0) * static_cast<float>(remaining);
        int32_t j = static_cast<int32_t>(product);
        if (j >= remaining)
            j = remaining - 1;
        list[static_cast<std::size_t>(k)] = work[static_cast<std::size_t>(j)];
        // The picked index moves behind the shrinking front part and cannot come up again. With
        // count 5 and two draws of 0.5, the first takes 2 and swaps it with 4; the second has four
        // left, lands on slot 2 again and takes 4.
        std::swap(work[static_cast<std::size_t>(j)], work[static_cast<std::size_t>(remaining - 1)]);
        --remaining;
    }
}

int32_t RandomSystem::pickWeighted(const std::vector<float>& weights)
{
    float total = 0.0f;
    for (float weight : weights)
        total += weight;
    const float target = nextFloat(0) * total;
    float running = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        running += weights[i];
        // Weights 1 and 3 with a draw of 0.5 make the target 2, and the sum passes it at index 1.
        // The test is strict, so among weights that are not negative a 0 is never picked.
        if (running > target)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t RandomSystem::rollGeometric(int32_t start, int32_t limit, float p)
{
    if (start >= limit)
        return limit;
    int32_t count = start;
    // The limit is tested first, so reaching it costs no further draw.
    while (count < limit && !(nextFloat(0) < p))
        ++count;
    return count;
}

int32_t RandomSystem::randomDirection()
{
    const int32_t direction = static_cast<int32_t>(nextFloat(0) * 8.0f);
    return direction == 8 ? 7 : direction;
}

Vector2 RandomSystem::randomOffset2(float half)
{
    Vector2 offset;
    offset.x = -half + (nextFloat(0) * 2.0f) * half;
    offset.y = -half + (nextFloat(0) * 2.0f) * half;
    return offset;
}

Vector2 RandomSystem::randomUnitVector2(int32_t stream)
{
    Vector2 direction;
    // One statement per coordinate fixes the order of the draws, which a seeded stream needs to
    // repeat its directions.
    direction.x = 2.0f * nextFloat(stream) - 1.0f;
    direction.y = 2.0f * nextFloat(stream) - 1.0f;
    direction.normalize();
    return direction;
}

Vector3 RandomSystem::randomUnitVector3(int32_t stream)
{
    Vector3 direction;
    direction.x = 2.0f * nextFloat(stream) - 1.0f;
    direction.y = 2.0f * nextFloat(stream) - 1.0f;
    direction.z = 2.0f * nextFloat(stream) - 1.0f;
    direction.normalize();
    return direction;
}

Vector2 RandomSystem::randomPointInTriangle(const Vector2& a, const Vector2& b, const Vector2& c)
{
    float u = nextFloat(1);
    float v = nextFloat(1);
    // Folding the far half of the parallelogram back keeps the point inside the triangle.
    if (u + v >= 1.0f)
    {
        // For example u 0.8 and v 0.7 become 0.2 and 0.3.
        u = 1.0f - u;
        v = 1.0f - v;
    }
    return a + (b - a) * u + (c - a) * v;
}
