/*
 * Keeps a covenant's influence by source and holds both the sum and the changed source under a
 * limit. Each gain, whether from adventure, world or a destroyed covenant, is rounded to a whole
 * number and ends in the addCapped form with an explicit limit. The shorter forms fetch limit and
 * multiplier from the global settings. The total is summed anew on request, so it cannot drift
 * from the amounts.
 */
#include "definitions/InfluenceTally.h"

#include "core/BitStream.h"
#include "core/NumericUtil.h"
#include "definitions/GameSettings.h"

namespace
{
// Without settings the limit is 0, so a gain added to an empty tally has no effect.
int32_t settingsMaxInfluence()
{
    return g_gameSettings ? g_gameSettings->maxInfluence : 0;
}

float settingsDestroyedCovenantMult()
{
    return g_gameSettings ? g_gameSettings->influenceMultDestroyedCovenant : 0.0f;
}

bool validSource(int32_t source)
{
    return source >= 0 && source < InfluenceTally::SourceCount;
}
}

bool InfluenceTally::read(BitStream& stream)
{
    // Read into a local copy first, so that one failure test after all four reads is enough and a
    // partial set never reaches the tally.
    std::array<int32_t, SourceCount> values{};
    for (int32_t& value : values)
        value = stream.readInt(32);
    if (stream.hasFailed())
        return false;
    amounts = values;
    return true;
}

void InfluenceTally::write(BitStream& stream) const
{
    for (int32_t value : amounts)
        stream.writeInt(32, value);
}

void InfluenceTally::addCapped(int32_t source, int32_t amount)
{
    addCapped(source, amount, settingsMaxInfluence());
}

void InfluenceTally::addCapped(int32_t source, int32_t amount, int32_t limit)
{
    if (!validSource(source))
        return;
    // 64-bit throughout: four amounts near the 32-bit limit must not wrap while being summed.
    int64_t added = amount;
    const int64_t sum = total();
    // With limit 100, a sum of 90 and a gain of 25, only 10 is added. With a sum of 120 and a gain
    // of 5, the source loses 20.
    if (sum + added > limit)
        added = limit - sum; // may turn negative when the tally is already over the limit
    const int64_t result = amounts[source] + added;
    // Still needed after the sum check, as another source may be negative. With amounts -50 and 90
    // and limit 100, adding 60 to the second gives a sum of exactly 100 but a source of 150, which
    // is cut to 100.
    if (result > limit)
        amounts[source] = limit;
    else
        amounts[source] = static_cast<int32_t>(result < INT32_MIN ? INT32_MIN : result);
}

void InfluenceTally::addAdventure(float points, float factor)
{
    const float product = points * factor;
    // Rounds down, so 2.5 points at factor 1.5 make 3.75 and add 3, while a negative product moves
    // away from zero.
    addCapped(Adventure, floorToInt(product));
}

void InfluenceTally::addWorld(float points, float factor)
{
    const float product = points * factor;
    addCapped(World, floorToInt(product));
}

int32_t InfluenceTally::addFromDestroyedCovenant(const InfluenceTally& destroyed, float factor)
{
    return addFromDestroyedCovenant(destroyed, factor, settingsDestroyedCovenantMult(), settingsMaxInfluence());
}

int32_t InfluenceTally::addFromDestroyedCovenant(const InfluenceTally& destroyed, float factor,
                                                 float destroyedMult, int32_t limit)
{
    // The cast on the first operand makes the whole sum 64-bit.
    const int64_t earned = static_cast<int64_t>(destroyed.amounts[Adventure]) + destroyed.amounts[Competition] +
                           destroyed.amounts[World];
    const float scaled = static_cast<float>(earned) * factor;
    const float share = scaled * destroyedMult;
    // Rounds up, so a small positive share still counts: 10 earned at factor 0.5 and multiplier
    // 0.25 is 1.25 and gives 2. That 2 is returned even when the limit lets less through.
    const int32_t result = ceilToInt(share);
    addCapped(Competition, result, limit);
    return result;
}

int32_t InfluenceTally::amount(int32_t source) const
{
    return validSource(source) ? amounts[source] : 0;
}

int64_t InfluenceTally::total() const
{
    int64_t sum = 0;
    for (int32_t value : amounts)
        sum += value;
    return sum;
}
