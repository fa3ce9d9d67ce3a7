// The questions the strategy layer asks about a covenant and its surroundings: what a planet is
// worth to it, who raids it or is at war with it, which of its pacts a war would draw in, how it
// regards an entity, how its members answer an attack on one of them, and the random relation
// changes of rumours and shared wars.
#include "server/covenants/Covenant.h"

#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "server/covenants/FactionSystem.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <functional>

namespace
{
// Members of a covenant's alert are hurt within this distance of its home.
constexpr float AlertRange = 200.0f;
// A treaty younger than this does not yet turn the members against an attacker.
constexpr float TreatySettleSeconds = 10.0f;
// The jump count of a planet that cannot be reached.
constexpr int32_t UnreachableJumps = 100;
// The relation-change cause of everything without a cause of its own.
constexpr int32_t GeneralCause = 9;

// 1 + m for a non-negative m, else 1 / (1 - m).
float signedFactor(float m)
{
    // Keeps the factor positive for any m and makes equal steps up and down cancel: 0.5 gives 1.5,
    // and -0.5 gives 1 / 1.5, about 0.67.
    return m >= 0.0f ? 1.0f + m : 1.0f / (1.0f - m);
}

float drawBetween(float low, float high)
{
    // Without a random system the draw is 0 and the result is low.
    const float r = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    return low + r * (high - low);
}

// The surviving covenant at the index, other than the excluded ones.
const Covenant* survivor(int32_t index, int32_t except)
{
    // Null stands for the excluded index, an absent covenant and an eliminated one, so callers
    // need a single test.
    const Covenant* other = g_game && index != except ? g_game->getCovenant(index) : nullptr;
    return other && !other->eliminated ? other : nullptr;
}
}

int32_t Covenant::treatyWith(int32_t covenantIndex) const
{
    // Without a relation record the answer is Unknown, which the tests for a given treaty below do
    // not match.
    const CovenantRelation* record = existingRelation(covenantIndex);
    return record ? record->treaty : static_cast<int32_t>(CovenantTreaty::Unknown);
}

// ---------------------------------------------------------------------------------------------
// Planets

float Covenant::ratePlanet(const Entity* entity, bool useMaxPopulation, const Entity* from, bool countKnowers) const
{
    // Worth is a base from this covenant's level and the zone's level, scaled by a score summed
    // from population, production, distance, knowledge and past destruction. Anything that is not
    // a planet, or has no population, is worth 0.
    const auto* planet = dynamic_cast<const Actor*>(entity);
    const GameSettings* s = g_gameSettings;
    if (!planet || !planet->isPlanet() || !s)
        return 0.0f;
    float levelValue = s->planetKnowledgeValueBase;
    // The per-level part starts at level 2: level 1 gets the plain base, level 5 gets the base
    // plus four steps.
    if (level > 1)
        levelValue += static_cast<float>(level - 1) * s->planetKnowledgeValuePerLevel;
    const int32_t zone = planet->position.zone;
    const int32_t zoneLevel = g_worldServices && zone >= 0 ? g_worldServices->getLevelMonsterLevel(zone) : 1;
    const float diff = s->levelDifferenceMultiplier(level, zoneLevel, true);
    // The current population is counted in thousands, so a stat of 2500 becomes 2.5.
    const float pop = useMaxPopulation ? planet->getMaxPopulationFor(this)
                                       : static_cast<float>(planet->getStat(CharacterStat::Population)) / 1000.0f;
    // Written as a negated comparison so that a NaN population is refused as well as zero and
    // negative ones.
    if (!(pop > 0.0f))
        return 0.0f;
    const float base = levelValue * diff;
    float score = pop * s->planetKnowledgeValuePopulationMult;
    score += s->planetKnowledgeValueFoodMult * planet->getFoodProduction(1.0f);
    score += s->planetKnowledgeValueMineralMult * planet->getMineralsProduction(1.0f, false);
    score += s->planetKnowledgeValueTechnologyMult * planet->getTechnologyProduction(1.0f, false);
    score += s->planetKnowledgeValueMoneyMult * planet->getMoneyProduction(1.0f, false);
    if (from)
    {
        int32_t jumps = g_worldServices ? g_worldServices->jumpDistance(from->position.zone, zone) : UnreachableJumps;
        // A negative jump count means no route, and would turn the distance term around if it were
        // used as it is.
        if (jumps < 0)
            jumps = UnreachableJumps;
        score += s->planetKnowledgeValueDistanceMult * static_cast<float>(jumps);
    }
    if (countKnowers && g_game)
        for (const Covenant* other : g_game->getCovenants())
            if (other && other != this && !other->eliminated && other->knowsPlanet(planet))
                score += s->planetKnowledgeValueOtherCovenantKnowsMult;
    score += static_cast<float>(planet->timesDestroyed) * s->planetKnowledgeValueDestroyedMult;
    // A negative score divides instead of multiplying, so worth shrinks toward 0 without changing
    // sign. A score of 3 gives base * 4, a score of 0 gives base, and a score of -3 gives base /
    // 4.
    return score >= 0.0f ? base * (score + 1.0f) : base / (1.0f - score);
}

// Sets corruptionFactor from two parts that multiply: how far this covenant's power exceeds the
// average, and how many planets it holds beyond the first.
void Covenant::updateCorruption()
{
    const GameSettings* s = g_gameSettings;
    if (!s || !g_game)
        return;
    int32_t n = 0;
    float total = 0.0f;
    // Player covenants enter the average only if the settings treat them as full covenants. This
    // covenant counts in its own average when it passes the same test.
    for (const Covenant* other : g_game->getCovenants())
        if (other && !other->eliminated && (!other->isPlayerCovenant() || s->playerCovenantAFullCovenant))
        {
            ++n;
            total += static_cast<float>(other->getPower());
        }
    float factor = 1.0f;
    // Needs two covenants and some power, which also keeps the divisions from meeting zero. With a
    // power of 300 and three covenants totalling 600, the average is 200 and r is 1.5; a
    // corruptionMult of 1 gives m = -0.5 and a factor of about 0.67.
    if (n >= 2 && total > 0.0f)
    {
        const float r = static_cast<float>(getPower()) / (total / static_cast<float>(n));
        if (r > 1.0f)
            factor = signedFactor(s->corruptionMult * (1.0f - r));
    }
    // The first planet is free. Four planets with a multiplier of -0.1 give m = -0.3 and a further
    // factor of 1 / 1.3, about 0.77.
    if (const int32_t p = countPlanets(); p > 1)
        factor *= signedFactor(static_cast<float>(p - 1) * s->corruptionMultPerPlanet);
    corruptionFactor = factor;
}

bool Covenant::ownsPlanetKnownTo(const Covenant* other) const
{
    if (!other)
        return false;
    std::vector<Actor*> planets;
    collectPlanets(planets);
    return std::any_of(planets.begin(), planets.end(), [other](const Actor* planet) { return other->knowsPlanet(planet); });
}

// ---------------------------------------------------------------------------------------------
// Raids, wars and pacts

bool Covenant::isRaiding() const
{
    // A raid target alone is not enough, as the treaty with it may be something else; both have to
    // agree.
    return raidTarget != -1 && treatyWith(raidTarget) == CovenantTreaty::Raid;
}

// Asks for both the other covenant's raid target and this covenant's Raid treaty with it, whereas
// countRaiders goes by the target alone. The two can therefore differ for the same covenant.
bool Covenant::isBeingRaided(int32_t except) const
{
    for (int32_t i = 0; g_game && i < g_game->getCovenantCount(); ++i)
        if (const Covenant* other = g_game->getCovenant(i);
            other && i != except && other != this && other->raidTarget == covenantIndex &&
            treatyWith(i) == CovenantTreaty::Raid)
            return true;
    return false;
}

int32_t Covenant::countRaiders(int32_t except) const
{
    int32_t count = 0;
    for (int32_t i = 0; g_game && i < g_game->getCovenantCount(); ++i)
        if (const Covenant* other = g_game->getCovenant(i);
            other && i != except && other != this && other->raidTarget == covenantIndex)
            ++count;
    return count;
}

// Counts surviving covenants at war with this one, and with withRaids also those under a Raid
// treaty. The treaty is read from this covenant's own records.
int32_t Covenant::countEnemies(int32_t except, bool withRaids) const
{
    int32_t count = 0;
    for (int32_t i = 0; g_game && i < g_game->getCovenantCount(); ++i)
    {
        const int32_t treaty = treatyWith(i);
        if (survivor(i, except) && i != covenantIndex &&
            (treaty == CovenantTreaty::War || (withRaids && treaty == CovenantTreaty::Raid)))
            ++count;
    }
    return count;
}

// Counts the surviving partners under the given pact that could be drawn in against other.
// Partners allied with other are left out: with pacts to 2, 3 and 4, and 3 allied to other, the
// count is 2.
int32_t Covenant::countPartnersAgainst(const Covenant* other, int32_t pact) const
{
    if (!other)
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; g_game && i < g_game->getCovenantCount(); ++i)
        if (survivor(i, other->covenantIndex) && i != covenantIndex && treatyWith(i) == pact &&
            other->treatyWith(i) != CovenantTreaty::Alliance)
            ++count;
    return count;
}

int32_t Covenant::countPactsAgainst(const Covenant* other) const
{
    return countPartnersAgainst(other, CovenantTreaty::MutualProtectionPact);
}

int32_t Covenant::countAlliesAgainst(const Covenant* other) const
{
    return countPartnersAgainst(other, CovenantTreaty::Alliance);
}

// Partnership is wider here than in countPartnersAgainst: a non-aggression pact or a mere trade
// route is enough. The war itself is read from the other covenant's records, not from the
// partner's.
bool Covenant::hasPartnerAtWarWith(const Covenant* other) const
{
    if (!other || eliminated || other->eliminated)
        return false;
    for (int32_t i = 0; i < MaxCovenants; ++i)
    {
        if (i == covenantIndex || i == other->covenantIndex)
            continue;
        const int32_t treaty = treatyWith(i);
        const CovenantRelation* record = existingRelation(i);
        const bool partner = treaty == CovenantTreaty::NonAggressionPact ||
                             treaty == CovenantTreaty::MutualProtectionPact || treaty == CovenantTreaty::Alliance ||
                             (record && record->tradeRoute != TradeRoute::None);
        if (partner && isWarTreaty(other->treatyWith(i)))
            return true;
    }
    return false;
}

// Gathers the indexes of all non-player covenants under a war treaty, then draws one evenly. Null
// means there is no such enemy, or that this covenant is eliminated.
Covenant* Covenant::pickRandomWarEnemy() const
{
    if (eliminated || !g_game)
        return nullptr;
    std::vector<int32_t> enemies;
    for (int32_t i = 0; i < g_game->getCovenantCount(); ++i)
        if (const Covenant* other = g_game->getCovenant(i);
            other && !other->isPlayerCovenant() && i != covenantIndex && isWarTreaty(treatyWith(i)))
            enemies.push_back(i);
    if (enemies.empty())
        return nullptr;
    const float r = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    const auto count = static_cast<int32_t>(enemies.size());
    // With three enemies a draw of 0.5 gives 1.5, cut to index 1. The cap keeps a draw of 1.0, or
    // one rounded up to 3, on the last entry.
    const int32_t k = std::min(static_cast<int32_t>(r * static_cast<float>(count)), count - 1);
    return g_game->getCovenant(enemies[static_cast<size_t>(k)]);
}

// ---------------------------------------------------------------------------------------------
// Entities and members

int32_t Covenant::getAttitudeToward(const Entity* entity) const
{
    if (!entity)
        return Attitude::Neutral;
    const int32_t other = entity->getCovenantIndex();
    // Tested before the treaty, so this covenant's own entities get Love without a relation
    // lookup.
    if (other == covenantIndex)
        return Attitude::Love;
    return isWarTreaty(treatyWith(other)) ? Attitude::Hate : Attitude::Neutral;
}

bool Covenant::isOnAlert() const
{
    return g_game && TimeSpan::isGreater(alertUntil, g_game->clock);
}

// Visits the members that have an actor, then the guards. The visitor runs inside these loops, so
// it must not add or remove members.
void Covenant::forEachMemberAndGuard(const std::function<void(Actor&)>& visit) const
{
    for (const std::unique_ptr<Recruit>& member : members)
        if (Actor* actor = member ? member->actor.getAs<Actor>() : nullptr)
            visit(*actor);
    for (const SafePointer& guard : guards)
        if (Actor* actor = guard.getAs<Actor>())
            visit(*actor);
}

void Covenant::makeMembersEnemiesOf(Entity* attacker) const
{
    forEachMemberAndGuard([attacker](Actor& actor) { actor.addOpponent(attacker); });
}

void Covenant::addHateToMembers(Entity* attacker, int32_t damage) const
{
    forEachMemberAndGuard(
        [attacker, damage](Actor& actor) { actor.addHate(attacker, static_cast<float>(damage), HateKind::Damage); });
}

// Three separate reactions: members may turn on the attacker, the home may go on alert, and a hit
// on the lifestone may destroy the covenant. The victim's own membership is not checked here, so
// the caller must pass an entity of this covenant.
void Covenant::onMemberAttacked(Entity* victim, Entity* attacker, int32_t damage, bool noAlert)
{
    if (!victim || !attacker || victim == attacker)
        return;
    // Player covenants skip this step, so their members are not turned on an attacker
    // automatically.
    if (const Covenant* theirs = attacker->getCovenant(); theirs && !isPlayerCovenant() && g_game)
    {
        const int32_t treaty = treatyWith(theirs->covenantIndex);
        const CovenantRelation* record = existingRelation(theirs->covenantIndex);
        // Without a relation record held is 0, which fails the test below, so the members are not
        // set on the attacker by this step.
        const float held = record ? record->treatySince.difference(g_game->clock).totalSeconds() : 0.0f;
        if (!isWarTreaty(treaty) && held > TreatySettleSeconds)
            makeMembersEnemiesOf(attacker);
    }
    // The zone is compared first because a distance between positions in different zones says
    // nothing about nearness to the home.
    if (!noAlert && victim->position.zone == lifestonePosition.zone &&
        WorldPosition::difference(lifestonePosition, victim->position).length() < AlertRange)
        raiseAlert();
    if (victim == lifestone.get())
    {
        // A health between 0 and 1 already counts as destroyed, and a lifestone with no maximum
        // health cannot be destroyed this way. The two ones ask onDestroyed to kill the members
        // and to announce the fall.
        if (victim->getMaxHealth() > 0 && victim->getHealth() < 1)
            onDestroyed(0, 1, 1);
        else
            addHateToMembers(attacker, damage);
    }
}

// ---------------------------------------------------------------------------------------------
// Relation changes

float Covenant::drawPositiveRumorChange() const
{
    const CovenantDefinition* d = getDefinition();
    // Without a definition the change is 0, an amount that adjustRelation ignores.
    return d ? drawBetween(d->RelationChangeMinPositiveRumor, d->RelationChangeMaxPositiveRumor) : 0.0f;
}

float Covenant::drawNegativeRumorChange() const
{
    const CovenantDefinition* d = getDefinition();
    return d ? drawBetween(d->RelationChangeMinNegativeRumor, d->RelationChangeMaxNegativeRumor) : 0.0f;
}

float Covenant::drawEndedSharedWarChange() const
{
    const CovenantDefinition* d = getDefinition();
    return d ? drawBetween(d->RelationChangeMinEndedSharedWar, d->RelationChangeMaxEndedSharedWar) : 0.0f;
}

// Zero is dropped here, so changeRelationBy sees only real changes, with a flag that is true for a
// gain and false for a loss.
void Covenant::adjustRelation(Covenant* other, float amount)
{
    if (amount != 0.0f && other)
        changeRelationBy(other->covenantIndex, amount, amount > 0.0f, nullptr, GeneralCause);
}
