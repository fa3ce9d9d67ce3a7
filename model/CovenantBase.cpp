// The covenant base: relation records made on demand, the war and pact tests, the relation cap
// that each treaty step allows, power, taxes and trade income, and the definition's texts and
// flags.
#include "model/CovenantBase.h"

#include "core/NumericUtil.h"

#include <algorithm>
#include <limits>

namespace
{
// The unsigned cast turns a negative index into a huge number (-1 becomes 4294967295), so one
// comparison rejects both negatives and values from 32 up.
bool isValidIndex(int32_t covenantIndex)
{
    return static_cast<uint32_t>(covenantIndex) < static_cast<uint32_t>(CovenantBase::MaxCovenants);
}

// The stats that make up a covenant's power, in the order of the weights' CovenantPower names.
constexpr int32_t PowerStats[CovenantPower::Count] = {CovenantStat::House, CovenantStat::AbsoluteInfluence,
                                                      CovenantStat::People, CovenantStat::Items,
                                                      CovenantStat::LifeStone};
}

CovenantBase::CovenantBase()
{
    stats.set(CovenantStat::MaxNPCs, 4);
    stats.set(CovenantStat::MaxLifeStone, 100);
}

CovenantBase::~CovenantBase() = default;

void CovenantBase::setDefinitionByName(std::string_view definitionName)
{
    // Without settings or a match the index becomes -1, the same value as before any definition
    // was set.
    definitionIndex = g_gameSettings ? g_gameSettings->findCovenantDefinitionIndex(definitionName) : -1;
}

// ---- relation records ----

bool CovenantBase::ensureRelation(int32_t covenantIndex)
{
    if (!isValidIndex(covenantIndex))
        return false;
    // Touching index 5 on an empty list makes records 0 to 5, so a record's existence does not
    // mean contact; the Unknown treaty tells that. Growing may move the list, which invalidates
    // earlier record pointers and references.
    if (relations.size() <= static_cast<size_t>(covenantIndex))
        relations.resize(static_cast<size_t>(covenantIndex) + 1);
    return true;
}

// The pointer holds only until the list grows again, so use it at once and don't keep it.
CovenantRelation* CovenantBase::relationAt(int32_t covenantIndex)
{
    return ensureRelation(covenantIndex) ? &relations[static_cast<size_t>(covenantIndex)] : nullptr;
}

// Tests against the current list size, not MaxCovenants: a valid index that nobody has touched yet
// also gives null.
const CovenantRelation* CovenantBase::existingRelation(int32_t covenantIndex) const
{
    return covenantIndex >= 0 && static_cast<size_t>(covenantIndex) < relations.size()
               ? &relations[static_cast<size_t>(covenantIndex)]
               : nullptr;
}

float CovenantBase::getRelation(int32_t covenantIndex)
{
    const CovenantRelation* record = relationAt(covenantIndex);
    return record ? record->relation : 0.0f;
}

void CovenantBase::setRelation(int32_t covenantIndex, float value)
{
    // Only the 0..100 range applies here; the cap of getMaxRelation is enforced by changeRelation
    // alone.
    if (CovenantRelation* record = relationAt(covenantIndex))
        record->relation = std::clamp(value, 0.0f, 100.0f);
}

int32_t CovenantBase::getTreaty(int32_t covenantIndex)
{
    const CovenantRelation* record = relationAt(covenantIndex);
    // Peace is the answer for an invalid index only; a valid index seen for the first time gets a
    // fresh record and answers Unknown.
    return record ? record->treaty : static_cast<int32_t>(CovenantTreaty::Peace);
}

void CovenantBase::setTreaty(int32_t covenantIndex, int32_t treaty)
{
    setTreatyAt(covenantIndex, treaty, TimeSpan(), false);
}

void CovenantBase::setTreatyAt(int32_t covenantIndex, int32_t treaty, const TimeSpan& start, bool silent)
{
    CovenantRelation* record = relationAt(covenantIndex);
    // Setting the treaty already in force does nothing at all: the old start time stays, even if
    // another one is passed, and nothing is counted or announced.
    if (!record || record->treaty == treaty)
        return;
    record->treaty = treaty;
    // Counted for silent changes too, since answers worked out from treaties go stale either way.
    ++treatyChangeCount;
    record->treatySince = start;
    // Called last, so an override sees the new treaty and its start. The record pointer must not
    // be used after it, because an override may grow the list.
    if (!silent)
        onTreatyChanged(covenantIndex);
}

TimeSpan CovenantBase::getTreatyStart(int32_t covenantIndex)
{
    const CovenantRelation* record = relationAt(covenantIndex);
    return record ? record->treatySince : TimeSpan();
}

int32_t CovenantBase::getTradeRoute(int32_t covenantIndex)
{
    const CovenantRelation* record = relationAt(covenantIndex);
    return record ? record->tradeRoute : static_cast<int32_t>(TradeRoute::None);
}

void CovenantBase::setTradeRoute(int32_t covenantIndex, int32_t route)
{
    setTradeRouteAt(covenantIndex, route, TimeSpan());
}

void CovenantBase::setTradeRouteAt(int32_t covenantIndex, int32_t route, const TimeSpan& start)
{
    CovenantRelation* record = relationAt(covenantIndex);
    // As with treaties, setting the same route again keeps its first start time and announces
    // nothing.
    if (!record || record->tradeRoute == route)
        return;
    record->tradeRoute = route;
    record->tradeRouteSince = start;
    onTradeRouteChanged(covenantIndex);
}

TimeSpan CovenantBase::getTradeRouteStart(int32_t covenantIndex)
{
    const CovenantRelation* record = relationAt(covenantIndex);
    return record ? record->tradeRouteSince : TimeSpan();
}

bool CovenantBase::knowsCovenant(int32_t covenantIndex) const
{
    // Looks without creating, so asking about contact adds no records. Even this covenant's own
    // index counts as known only once its record exists.
    const CovenantRelation* record = existingRelation(covenantIndex);
    if (!record)
        return false;
    return covenantIndex == this->covenantIndex || record->treaty != CovenantTreaty::Unknown;
}

// ---- war and pacts ----

bool CovenantBase::isAtWar(int32_t covenantIndex, bool includeCeasefire)
{
    // These tests come before getTreaty, which would otherwise create a record. The parameter
    // hides the member of the same name, hence this->.
    if (!isValidIndex(covenantIndex) || eliminated || covenantIndex == this->covenantIndex)
        return false;
    const int32_t treaty = getTreaty(covenantIndex);
    return isWarTreaty(treaty) || (includeCeasefire && treaty == CovenantTreaty::Ceasefire);
}

bool CovenantBase::isAtWarWithAnyone() const
{
    // Reads only the records already held; a covenant without any is at war with nobody.
    return std::any_of(relations.begin(), relations.end(),
                       [](const CovenantRelation& record) { return isWarTreaty(record.treaty); });
}

bool CovenantBase::hasPact(int32_t covenantIndex)
{
    return isValidIndex(covenantIndex) && !eliminated && isPactTreaty(getTreaty(covenantIndex));
}

bool CovenantBase::hasProtectionPact(int32_t covenantIndex)
{
    if (!isValidIndex(covenantIndex) || eliminated)
        return false;
    const int32_t treaty = getTreaty(covenantIndex);
    return treaty == CovenantTreaty::MutualProtectionPact || treaty == CovenantTreaty::Alliance;
}

bool CovenantBase::hasAgreement(int32_t covenantIndex)
{
    if (!isValidIndex(covenantIndex) || eliminated)
        return false;
    // The trade route matters only when there is no pact: a covenant at Peace with an open route
    // still has an agreement.
    return isPactTreaty(getTreaty(covenantIndex)) || getTradeRoute(covenantIndex) != TradeRoute::None;
}

// ---- the relation cap ----

// The relation may climb only a fixed margin above what the next treaty step asks. At war the
// margin sits on the hardest peace threshold whatever the game's difficulty: peace must be earned
// the same way everywhere.
float CovenantBase::getMaxRelation(CovenantBase* other)
{
    if (!other)
        return 0.0f;
    const CovenantDefinition* own = getDefinition();
    const CovenantDefinition* theirs = other->getDefinition();
    // With either definition missing there are no thresholds to work from, so only the general
    // limit of 100 applies.
    if (!own || !theirs)
        return 100.0f;
    const float margin = own->MaxRelationAboveMinNeeded;
    const int32_t otherIndex = other->covenantIndex;
    const CovenantRelation* record = existingRelation(otherIndex);
    // War is tested before the ancient rule, so an ancient covenant at war with a non-ancient one
    // gets the war cap. Raid counts as war here, and the lookup creates no record.
    if (record && !eliminated && other != this && isWarTreaty(record->treaty))
        return margin + own->RelationForPeaceTreaty[CovenantDifficultyLevel::VeryHard];
    if (own->Ancient && !theirs->Ancient)
        return g_gameSettings ? g_gameSettings->ancientMaxRelation : 0.0f;
    // Each case uses the threshold of the step after the current treaty. With a non-aggression
    // pact, a protection threshold of 70 and a margin of 5, the cap is 75. An alliance has no next
    // step, so it gets the full 100.
    switch (getTreaty(otherIndex))
    {
    case CovenantTreaty::NonAggressionPact:
        return margin + own->RelationForMutualProtectionPact;
    case CovenantTreaty::MutualProtectionPact:
        return margin + own->RelationForAlliance;
    case CovenantTreaty::Alliance:
        return 100.0f;
    // Covers Peace, Ceasefire and Unknown, among others, so a record made just now by getTreaty
    // also lands here.
    default:
        return margin + own->RelationForNonAggresionPact;
    }
}

void CovenantBase::changeRelation(CovenantBase* other, float delta)
{
    // Creating the record first makes the direct indexing below valid.
    if (!other || !ensureRelation(other->covenantIndex))
        return;
    const float cap = getMaxRelation(other);
    const float current = relations[static_cast<size_t>(other->covenantIndex)].relation;
    float value = current + delta;
    // The cap limits gains only. With a cap of 60, 55 plus 10 stops at 60, while a relation
    // already at 70 stays at 70 instead of being pulled down. A loss ignores the cap: 70 minus 15
    // gives 55.
    if (delta > 0.0f && value > cap)
        value = current > cap ? current : cap;
    // Still needed after the cap, since a threshold plus its margin can exceed 100 and a loss can
    // pass below 0.
    relations[static_cast<size_t>(other->covenantIndex)].relation = std::clamp(value, 0.0f, 100.0f);
}

bool CovenantBase::allowsTreaty(int32_t treaty) const
{
    const CovenantDefinition* definition = getDefinition();
    if (!definition)
        return false;
    // Treaties other than the three pacts keep this 0 and so pass the test at the end.
    float threshold = 0.0f;
    if (treaty == CovenantTreaty::NonAggressionPact)
        threshold = definition->RelationForNonAggresionPact;
    else if (treaty == CovenantTreaty::MutualProtectionPact)
        threshold = definition->RelationForMutualProtectionPact;
    else if (treaty == CovenantTreaty::Alliance)
        threshold = definition->RelationForAlliance;
    // Relations are held to 100, so a threshold above that can never be met: a definition rules
    // out a pact by setting, say, 101.
    return threshold <= 100.0f;
}

// ---- economy and strength ----

int32_t CovenantBase::getPower() const
{
    if (!g_gameSettings)
        return 0;
    float sum = 0.0f;
    // PowerStats and covenantPowerMult are matched by position, so a change of order in one needs
    // the same change in the other.
    for (int32_t part = 0; part < CovenantPower::Count; ++part)
        sum += static_cast<float>(stats.get(PowerStats[part])) *
               g_gameSettings->covenantPowerMult[static_cast<size_t>(part)];
    // Adding a half before rounding down gives the nearest whole number, with halves going up:
    // 12.5 becomes 13 and 12.4 becomes 12.
    return floorToInt(sum + 0.5f);
}

int32_t CovenantBase::getTaxes() const
{
    // getInfluence is virtual and gives 0 in this class, so the tax amount depends on the derived
    // class.
    return g_gameSettings ? std::max(0, g_gameSettings->taxesForAmount(getInfluence())) : 0;
}

int32_t CovenantBase::getTradeRouteIncomeWith(int32_t covenantIndex) const
{
    // Uses the lookup that creates nothing, which lets this query stay const.
    const CovenantRelation* record = existingRelation(covenantIndex);
    if (!record || record->tradeRoute == TradeRoute::None)
        return 0;
    const TimeSpan start = record->tradeRouteSince;
    return getTradeRouteIncome(getTaxes(), covenantIndex, record->tradeRoute, &start);
}

int32_t CovenantBase::getTradeIncome() const
{
    if (!g_gameSettings || !g_gameSettings->useTaxes)
        return 0;
    const int32_t taxes = getTaxes();
    // Summed in 64 bits, because the incomes of up to 32 routes could together overflow 32 bits.
    int64_t income = 0;
    for (size_t index = 0; index < relations.size(); ++index)
    {
        const CovenantRelation& record = relations[index];
        if (record.tradeRoute == TradeRoute::None)
            continue;
        // The callee gets its own copy of the start: what it does with it stays there.
        const TimeSpan start = record.tradeRouteSince;
        // The position in the list is the other covenant's index. The base version of this virtual
        // call gives 0, so routes earn something only where a derived class overrides it.
        income += getTradeRouteIncome(taxes, static_cast<int32_t>(index), record.tradeRoute, &start);
    }
    // The sum is still 64-bit while the taxes are added and the guard costs taken off; only the
    // final result is brought into the int32_t range.
    return clampToInt(income + taxes - stats.get(CovenantStat::GuardCosts));
}

// ---- the definition's texts and flags ----

std::string CovenantBase::getDefinitionShortName() const
{
    // Has no fallback, unlike getShortName: a definition without a short name gives an empty
    // string here.
    const CovenantDefinition* definition = getDefinition();
    return definition ? definition->ShortName : std::string();
}

std::string CovenantBase::getDescription() const
{
    const CovenantDefinition* definition = getDefinition();
    return definition ? definition->Desc : std::string();
}

std::string CovenantBase::getMusic() const
{
    const CovenantDefinition* definition = getDefinition();
    return definition ? definition->Music : std::string();
}

std::string CovenantBase::getMoodName(int32_t covenantIndex)
{
    const CovenantDefinition* definition = getDefinition();
    // getRelation may create the record, which is why this query is not const. Without a
    // definition it is not called and no record appears.
    return definition ? definition->moodName(getRelation(covenantIndex)) : std::string();
}

// Each use defines one const getter that returns a definition field, or none when there are no
// settings or no matching definition. A new getter needs a line below and its declaration in the
// class.
#define TE_COVENANT_DEFINITION_VALUE(type, operation, field, none)                                            \
    type CovenantBase::operation() const                                                                       \
    {                                                                                                          \
        const CovenantDefinition* definition = getDefinition();                                                \
        return definition ? definition->field : none;                                                          \
    }
TE_COVENANT_DEFINITION_VALUE(bool, canGamble, CanGamble, false)
TE_COVENANT_DEFINITION_VALUE(bool, canReducePowerLoad, CanReducePowerLoad, false)
TE_COVENANT_DEFINITION_VALUE(bool, canEnhanceItem, CanEnhanceItem, false)
TE_COVENANT_DEFINITION_VALUE(bool, canIncreaseDurability, CanIncreaseDurability, false)
TE_COVENANT_DEFINITION_VALUE(bool, canCustomOrder, CanCustomOrder, false)
TE_COVENANT_DEFINITION_VALUE(bool, canOrderNewItem, CanOrderNewItem, false)
TE_COVENANT_DEFINITION_VALUE(bool, canOrderNewGoodsItem, CanOrderNewGoodsItem, false)
TE_COVENANT_DEFINITION_VALUE(bool, canOrderNewCrew, CanOrderNewCrew, false)
TE_COVENANT_DEFINITION_VALUE(bool, canOrderBomb, CanOrderBomb, false)
TE_COVENANT_DEFINITION_VALUE(bool, canHireSpy, CanHireSpy, false)
TE_COVENANT_DEFINITION_VALUE(bool, canRetrain, CanRetrain, false)
TE_COVENANT_DEFINITION_VALUE(bool, hasUndeadInfection, UndeadInfection, false)
TE_COVENANT_DEFINITION_VALUE(float, getRepairCostMult, RepairCostMult, 0.0f)
TE_COVENANT_DEFINITION_VALUE(bool, isAncient, Ancient, false)
TE_COVENANT_DEFINITION_VALUE(bool, hasBehindBonuses, CovenantBehindBonuses, false)
#undef TE_COVENANT_DEFINITION_VALUE
