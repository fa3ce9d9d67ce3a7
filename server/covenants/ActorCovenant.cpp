// The computer covenant's relation changes: scaled by both sides' diplomacy and booked by cause.
#include "server/covenants/ActorCovenant.h"

#include "server/game/Game.h"

void ActorCovenant::changeRelationBy(int32_t index, float amount, bool positive, Entity* /*responsible*/,
                                     int32_t cause)
{
    Covenant* other = g_game ? g_game->getCovenant(index) : nullptr;
    if (!other || other == this || (other->isPlayerCovenant() && !knowsCovenant(index)))
        return;
    const CovenantDefinition* definition = other->getDefinition();
    float sensitivity = 1.0f;
    if (definition && difficulty >= 0 && difficulty < CovenantDifficultyLevel::Count)
        sensitivity = positive ? definition->PositiveRelationMult[static_cast<size_t>(difficulty)]
                               : definition->NegativeRelationMult[static_cast<size_t>(difficulty)];
    const int32_t factor = positive ? CovenantMultiplier::DiplomacyPositive : CovenantMultiplier::DiplomacyNegative;
    const float change = amount * getFactor(factor) * other->getFactor(factor) * sensitivity;
    changeRelation(other, change);
    updateTradeAndDemandFactors(index);
    if (other->isPlayerCovenant() && cause >= 0 && cause < RelationCauseCount)
        relationCauses[static_cast<size_t>(cause)] += change;
}
