// A computer covenant's spy operations: once per think and known covenant it may try an influence
// rumour, a positive or negative rumour, propaganda, espionage or sabotage; it picks how well the
// operation is planned, checks that it can pay and lets the Game resolve it.
#include "server/covenants/ActorCovenant.h"

#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"

#include <cmath>

namespace
{
// The values are the indices that wantsSpyOperation and startSpyOperation take and check against
// SpyOperationCount, so the order starts at 0 and stays without gaps.
enum SpyOperation : int32_t
{
    InfluenceRumor,
    PositiveRumor,
    NegativeRumor,
    Propaganda,
    Espionage,
    Sabotage,
};

// The chance line of an operation at a relation.
float spyChance(const CovenantDefinition& d, int32_t operation, float relation)
{
    // The default case stands for Sabotage here, while in spyCostPerLevel it stands for the
    // rumours. A new operation needs its own case in both switches.
    switch (operation)
    {
    case InfluenceRumor:
        return d.influenceRumorChance(relation);
    case PositiveRumor:
        return d.positiveRumorChance(relation);
    case NegativeRumor:
        return d.negativeRumorChance(relation);
    case Propaganda:
        return d.propagandaChance(relation);
    case Espionage:
        return d.espionageChance(relation);
    default:
        return d.sabotageChance(relation);
    }
}

// An operation's cost per target level at a planning; the three rumours share the rumour costs.
float spyCostPerLevel(const GameSettings& settings, int32_t operation, int32_t planning)
{
    // The planning value is used directly as the index into the cost tables, so the tables must
    // follow the order of RumorPlanning.
    const size_t at = static_cast<size_t>(planning);
    switch (operation)
    {
    case Propaganda:
        return settings.propagandaCostPerLevel[at];
    case Espionage:
        return settings.espionageCostPerLevel[at];
    case Sabotage:
        return settings.sabotageCostPerLevel[at];
    default:
        return settings.rumorCostPerLevel[at];
    }
}

// Without a random system the draw is 0, so any chance above 0 succeeds and the first planning
// with a weight above 0 is picked.
float spiesDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}
}

bool ActorCovenant::wantsSpyOperation(int32_t operation, Covenant* other)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !other || operation < 0 || operation >= SpyOperationCount)
        return false;
    // Without contact the relation reads 0.
    const float relation = existingRelation(other->covenantIndex) ? relationToward(other->covenantIndex) : 0.0f;
    // The result is a percentage. A chance of 8 with a factor of 1.5 gives 12, which beats a draw
    // of 0.10 (10) but not one of 0.50 (50). The comparison is strict, so a chance of 0 never
    // succeeds.
    const float c = spyChance(*d, operation, relation) * getFactor(CovenantMultiplier::SpyTryChance);
    return c > spiesDraw() * 100.0f;
}

void ActorCovenant::startSpyOperation(int32_t operation, Covenant* target)
{
    const CovenantDefinition* d = getDefinition();
    const GameSettings* settings = g_gameSettings;
    if (!d || !target || !settings || !g_game || operation < 0 || operation >= SpyOperationCount)
        return;
    // The three chances are weights and need not add up to 100. With 50, 30 and 20 the draw is
    // scaled to 100, and a result of 60 is past 50 but below 80, so the operation is Planned.
    const float quick = d->RumorChanceQuick;
    const float planned = d->RumorChancePlanned;
    const float r = spiesDraw() * (quick + planned + d->RumorChanceCrafted);
    const int32_t planning = r < quick ? RumorPlanning::Quick : (r < quick + planned ? RumorPlanning::Planned : RumorPlanning::WellCrafted);
    // At 12 per level against a level 10 target x is 120, and a price multiplier of 1.25 makes the
    // cost 150. The multiplier itself depends on x, so dearer operations can be scaled
    // differently.
    const float x = spyCostPerLevel(*settings, operation, planning) * static_cast<float>(target->getLevel());
    const int32_t cost = static_cast<int32_t>(std::ceil(x * settings->priceIncreaseMultiplier(x)));
    if (cost > stats.get(CovenantStat::Money))
        return;
    // Counted once the price is affordable, so a rumour that finds no subject or planet below
    // still counts.
    ++activity.spyOperations;
    switch (operation)
    {
    case InfluenceRumor:
        g_game->influenceRumor(this, target, planning);
        break;
    case PositiveRumor:
    case NegativeRumor:
    {
        // These rumours involve a second covenant besides the target: the planet comes from the
        // subject, and the target is passed on by its index. If both are the same covenant the
        // operation ends here.
        Covenant* subject =
            g_game->pickRandomCovenant(true, this, false, false, false, false, nullptr, false, false, false, false);
        if (!subject || subject == target)
            return;
        if (Actor* planet = subject->getRandomPlanet(nullptr))
            g_game->resolveRumor(planet, this, nullptr, planning, operation == PositiveRumor, target->covenantIndex, true);
        break;
    }
    case Propaganda:
        g_game->resolvePropaganda(this, nullptr, target->getRandomPlanet(nullptr), planning, true);
        break;
    case Espionage:
        g_game->resolveEspionage(this, nullptr, target->getRandomPlanet(nullptr), planning, true);
        break;
    default:
        g_game->resolveSabotage(this, nullptr, target->getRandomPlanet(nullptr), planning, true);
        break;
    }
}
