// A covenant's influence, kept as four amounts by where it came from (adventure, competition,
// world, transferred); the total that the strategy and the victory rules compare is their sum.
// Each covenant owns one tally by value; main thread only.
#pragma once

#include <array>
#include <cstdint>

class BitStream;

class InfluenceTally
{
public:
    // The sources, in the order of the CovenantStat values InfluenceAdventure..InfluenceTransferred.
    enum Source : int32_t
    {
        Adventure = 0,
        Competition = 1,
        World = 2,
        Transferred = 3,
        SourceCount = 4
    };

    // Reads the four amounts in source order, each a 32-bit integer; write puts them the same way.
    // On a short stream the stream is marked failed and the tally keeps its amounts.
    bool read(BitStream& stream);
    void write(BitStream& stream) const;

    // Adds to one source without letting the sum, or the source itself, pass the limit; the
    // first form takes the limit from the settings' "MaxInfluence". A source outside 0..3 is
    // ignored.
    void addCapped(int32_t source, int32_t amount);
    void addCapped(int32_t source, int32_t amount, int32_t limit);

    // floor(points x factor) to the adventure (combat experience) or world (secret, quest and
    // exploration experience) source, under the limit.
    void addAdventure(float points, float factor);
    void addWorld(float points, float factor);
    // The destroyer's share of a destroyed covenant's earned influence (its transferred amount
    // does not count), scaled by "InfluenceMultDestroyedCovenant", added to the competition
    // source; returns the share before the limit.
    int32_t addFromDestroyedCovenant(const InfluenceTally& destroyed, float factor);
    int32_t addFromDestroyedCovenant(const InfluenceTally& destroyed, float factor, float destroyedMult,
                                     int32_t limit);

    int32_t amount(int32_t source) const;
    int64_t total() const;

private:
    std::array<int32_t, SourceCount> amounts{}; // by source
};
