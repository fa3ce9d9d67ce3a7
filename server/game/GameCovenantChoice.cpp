// A covenant drawn at random among the surviving ones, filtered and weighted by what the caller
// cares about (power, weakness, hostility, distance, a shared war, earlier worlds), and the
// Game's small covenant statistics.
#include "server/game/Game.h"

#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/PersistentWorld.h"
#include "world/WorldServices.h"

// Filters the covenants into candidates, gives each a weight and draws one in proportion to it.
// Returns null when no candidate passes or when no weight is above 0, so callers must allow for
// that. onlyMet, notAtWarOrRaid, byHostility and bySharedWar have no effect without a reference.
Covenant* Game::pickRandomCovenant(bool allowPlayers, Covenant* reference, bool byPower, bool onlyMet,
                                   bool notAtWarOrRaid, bool byDistance, const WorldPosition* fromPosition,
                                   bool bySharedWar, bool byWeakness, bool byHostility, bool byRecord)
{
    std::vector<Covenant*> candidates;
    for (Covenant* covenant : covenants)
    {
        if (!covenant || covenant->eliminated || covenant == reference)
            continue;
        if (!allowPlayers && covenant->isPlayerCovenant())
            continue;
        if (reference)
        {
            const int32_t treaty = reference->getTreaty(covenant->covenantIndex);
            if (onlyMet && treaty == CovenantTreaty::Unknown)
                continue;
            if (notAtWarOrRaid && (treaty == CovenantTreaty::War || treaty == CovenantTreaty::Raid))
                continue;
        }
        candidates.push_back(covenant);
    }
    if (candidates.empty())
        return nullptr;
    // Weakness wins over power when a caller asks for both; this also keeps power from scaling the
    // record weights below.
    if (byWeakness)
        byPower = false;

    // Weakness is measured as the total minus a covenant's own power. With powers 10, 30 and 60
    // the total is 100 and the weights are 90, 70 and 40.
    float totalPower = 0.0f;
    if (byWeakness)
        for (const Covenant* covenant : covenants)
            if (covenant && !covenant->eliminated && !covenant->isPlayerCovenant())
                totalPower += static_cast<float>(covenant->getPower());
    // Without the expansion byRecord is ignored and the choice falls through to the other
    // criteria.
    const bool records = byRecord && g_platform && g_platform->expansionPresent();

    std::vector<float> weights;
    weights.reserve(candidates.size());
    float sum = 0.0f;
    // Only the first matching criterion sets the weight, in the order record, distance, power,
    // weakness, hostility; with none of them each candidate weighs 1.
    for (Covenant* candidate : candidates)
    {
        float weight = 1.0f;
        if (records)
        {
            int32_t first = 0;
            int32_t second = 0;
            const CovenantDefinition* definition = candidate->getDefinition();
            // Stays 0, which rules the candidate out, unless a record with a nonzero first count
            // exists. Adding 5 to both counts softens small numbers: 2 over 1 gives 7/6, not 2.
            weight = 0.0f;
            if (definition && g_persistentWorld && g_persistentWorld->getCovenantRecord(*definition, first, second) &&
                first != 0)
                weight = static_cast<float>(second + 5) / static_cast<float>(first + 5);
            if (byPower)
                weight *= static_cast<float>(candidate->getPower());
        }
        else if (byDistance)
        {
            // A covenant without a planet is nowhere to go to.
            const Actor* planet = candidate->getFirstPlanet();
            if (!planet)
                weight = 0.0f;
            else
            {
                const int32_t from = fromPosition ? fromPosition->zone : -1;
                const int32_t jumps =
                    g_worldServices ? g_worldServices->jumpDistance(from, planet->position.zone) : 0;
                // The nearer, the likelier: 0 jumps weigh 2000, 1 jump 1000, 4 jumps 250. The
                // separate case also avoids dividing by zero.
                weight = jumps < 1 ? 2000.0f : 1000.0f / static_cast<float>(jumps);
            }
        }
        else if (byPower)
            weight = static_cast<float>(candidate->getPower());
        else if (byWeakness)
            weight = totalPower - static_cast<float>(candidate->getPower());
        else if (byHostility && reference)
            weight = 100.0f - reference->getRelation(candidate->covenantIndex);
        // Applied on top of whichever weight was chosen, so a candidate at 0 stays at 0.
        if (bySharedWar && reference && reference->isSharedWarLeader(candidate))
            if (const CovenantDefinition* definition = reference->getDefinition())
                weight *= definition->SharedDesiredWarCovenantWeightMult;
        weights.push_back(weight);
        sum += weight;
    }

    const float target = (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f) * sum;
    float running = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // With weights 2000 and 500 and a draw of 0.9 the target is 2250: the first sum, 2000,
        // falls short and the second, 2500, passes it. The strict comparison keeps a weight of 0
        // from being picked even when the target is 0.
        running += weights[i];
        if (running > target)
            return candidates[i];
    }
    return nullptr;
}

const CovenantDefinition* Game::pickMissingCovenantDefinition() const
{
    if (!g_gameSettings)
        return nullptr;
    const int32_t worldDifficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    std::vector<const CovenantDefinition*> missing;
    for (const auto& record : g_gameSettings->covenantDefinitions().records())
    {
        const CovenantDefinition* definition = record.get();
        if (!definition || definition->MinDifficultyLevel > worldDifficulty || definition->Rebels)
            continue;
        // An eliminated covenant does not count as present, so its definition can be drawn again.
        bool present = false;
        for (const Covenant* covenant : covenants)
            if (covenant && !covenant->eliminated && covenant->getDefinitionEntry() == definition->getEntry())
                present = true;
        if (!present)
            missing.push_back(definition);
    }
    if (missing.empty() || !g_randomSystem)
        return nullptr;
    return missing[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(missing.size()), 0))];
}

// Player covenants count too; with no survivors the result is 0. The integer division drops the
// fraction: 7 and 8 average to 7.
int32_t Game::averageCovenantStat(int32_t stat) const
{
    int64_t sum = 0;
    int32_t count = 0;
    for (const Covenant* covenant : covenants)
    {
        if (!covenant || covenant->eliminated)
            continue;
        // Absolute influence comes from getInfluence; other stats are read from the stats table.
        sum += stat == CovenantStat::AbsoluteInfluence ? covenant->getInfluence() : covenant->stats.get(stat);
        ++count;
    }
    return count == 0 ? 0 : static_cast<int32_t>(sum / count);
}
