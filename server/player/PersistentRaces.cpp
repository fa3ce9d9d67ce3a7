// Race memory of the persistent world: relations remembered between races, appearances,
// eliminations, win points, unrest and unlock points, and the covenant picks a new sector's win
// bonuses and starting strengths draw from them.
#include "server/player/PersistentWorld.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>

namespace
{
// Without settings the count is 0, so getRace and findRace refuse every index.
int32_t definitionCount()
{
    return g_gameSettings ? g_gameSettings->covenantDefinitions().size() : 0;
}

// The -1 for a missing covenant or definition can be passed straight to getRace or findRace, which
// answer null for it.
int32_t raceOf(const Covenant* covenant)
{
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    return definition ? definition->getIndex() : -1;
}

// What the counting of appearances, eliminations and wins needs: the expansion and a sector whose
// seed was drawn (a fixed-seed sector teaches the races nothing).
bool counts()
{
    return persistentWorldActive() && g_world && g_world->isSeedRandom();
}

// Without a random system the draw is 0: pickByWeight then takes the first positive weight, and
// randomEffect gives the minimum effect.
float nextFloat()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

bool counted(const Covenant* covenant)
{
    return covenant && !covenant->eliminated;
}

bool isAncient(const Covenant* covenant)
{
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    return definition && definition->Ancient;
}

// The entry whose running sum first exceeds a draw over the total; -1 for a zero total or none.
int32_t pickByWeight(const std::vector<float>& weights)
{
    float total = 0.0f;
    for (const float weight : weights)
        total += weight;
    // An empty list also ends here, since its total is 0.
    if (total == 0.0f)
        return -1;
    // With weights 2, 0 and 6 the total is 8. A random value of 0.25 gives a draw of 2; the sums
    // run 2, 2, 8, and the first one above 2 belongs to index 2. The strict comparison keeps a
    // zero weight from being picked, as it does not move the sum.
    const float draw = nextFloat() * total;
    float sum = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i)
    {
        sum += weights[i];
        if (sum > draw)
            return static_cast<int32_t>(i);
    }
    // Reached when no running sum exceeds the draw; the callers treat it as no choice.
    return -1;
}
}

// ---------------------------------------------------------------------------------------------
// Records

PersistentRace* PersistentWorld::getRace(int32_t definitionIndex, bool create)
{
    if (definitionIndex < 0 || definitionIndex >= definitionCount())
        return nullptr;
    if (definitionIndex >= static_cast<int32_t>(races.size()))
    {
        if (!create)
            return nullptr;
        // Grows to the full number of definitions at once, not just to this index. Growing can
        // move the records, so a pointer from an earlier getRace must not be kept across a call
        // that may grow the list. New records start with zero counts and undecided.
        races.resize(static_cast<size_t>(definitionCount()));
    }
    return &races[static_cast<size_t>(definitionIndex)];
}

const PersistentRace* PersistentWorld::findRace(int32_t definitionIndex) const
{
    // The last test covers a list that has not grown yet: a race without a record gives null, and
    // reading never creates one.
    if (definitionIndex < 0 || definitionIndex >= definitionCount() || definitionIndex >= static_cast<int32_t>(races.size()))
        return nullptr;
    return &races[static_cast<size_t>(definitionIndex)];
}

float PersistentWorld::randomEffect() const
{
    if (!g_gameSettings)
        return 0.0f;
    const GameSettings& s = *g_gameSettings;
    // With a minimum of 0.5, a maximum of 1.5 and a random value of 0.25 the effect is 0.75. Every
    // call draws anew, so asking twice for the same relation can give two values.
    return s.persistentMinEffect + (s.persistentMaxEffect - s.persistentMinEffect) * nextFloat();
}

// ---------------------------------------------------------------------------------------------
// Relations

void PersistentWorld::recordRelationChange(int32_t covenantIndex, int32_t otherIndex, float change)
{
    if (!persistentWorldActive() || !g_game || !g_gameSettings)
        return;
    const int32_t other = raceOf(g_game->getCovenant(otherIndex));
    // The record belongs to the race of covenantIndex and holds its feelings towards the race of
    // otherIndex; the opposite direction is a separate record that this call leaves alone.
    PersistentRace* race = getRace(raceOf(g_game->getCovenant(covenantIndex)), true);
    if (!race || other < 0 || other >= definitionCount())
        return;
    // The table is sized on the first change, with 0 for races not met yet, and again if the
    // number of definitions differs.
    if (race->relations.size() != static_cast<size_t>(definitionCount()))
        race->relations.resize(static_cast<size_t>(definitionCount()), 0.0f);
    const GameSettings& s = *g_gameSettings;
    float& relation = race->relations[static_cast<size_t>(other)];
    // With a mult of 0.1 a change of 50 adds 5; at 18 with a maximum of 20 the memory stops at 20.
    // The limits also keep the weights made from stored relations in chooseKeepAliveCovenant and
    // pickPair bounded.
    relation = std::clamp(relation + s.persistentRelationMult * change, s.persistentRelationMinChange,
                          s.persistentRelationMaxChange);
}

float PersistentWorld::getRaceRelation(int32_t a, int32_t b) const
{
    if (!persistentWorldActive())
        return 0.0f;
    // The second argument is the race that remembers and the first the one remembered. Swapping
    // them reads the other direction, which may hold a different value.
    const PersistentRace* race = findRace(b);
    if (!race || a < 0 || a >= static_cast<int32_t>(race->relations.size()))
        return 0.0f;
    return race->relations[static_cast<size_t>(a)] * randomEffect();
}

float PersistentWorld::getCovenantRelation(int32_t i, int32_t j) const
{
    if (!g_game)
        return 0.0f;
    // The indices are passed in reverse so that the result is what the race of covenant i
    // remembers of the race of covenant j.
    return getRaceRelation(raceOf(g_game->getCovenant(j)), raceOf(g_game->getCovenant(i)));
}

float PersistentWorld::getRaceRelationAdjustment(const CovenantDefinition& from, const CovenantDefinition& to) const
{
    return getRaceRelation(to.getIndex(), from.getIndex());
}

// ---------------------------------------------------------------------------------------------
// Counting

void PersistentWorld::onCovenantAppeared(const Covenant& covenant, bool atCreation)
{
    const CovenantDefinition* definition = covenant.getDefinition();
    PersistentRace* race = counts() && definition ? getRace(definition->getIndex(), true) : nullptr;
    if (!race)
        return;
    ++race->appearances;
    // The points may be negative or positive, so an appearance can itself lock or unlock the race,
    // inside addUnlockPoints.
    race->addUnlockPoints(covenant, atCreation ? definition->PersistentCovenantAppearanceUnlockPoints
                                               : definition->PersistentCovenantReleasedUnlockPoints);
}

void PersistentWorld::onCovenantEliminated(const Covenant& covenant)
{
    const CovenantDefinition* definition = covenant.getDefinition();
    PersistentRace* race = counts() && definition ? getRace(definition->getIndex(), true) : nullptr;
    if (!race)
        return;
    ++race->eliminations;
    race->addUnlockPoints(covenant, definition->PersistentCovenantEliminatedUnlockPoints);
    // Once the rewards were given, the amount onSectorWon adds is taken off too. It is a second
    // call rather than one sum, so each change is checked against the thresholds by itself.
    if (g_game && g_game->rewardsGiven)
        race->addUnlockPoints(covenant, -definition->PersistentCovenantWinUnlockPointsMult);
}

void PersistentWorld::onSectorWon(const Covenant& covenant, int32_t victoryKind)
{
    const CovenantDefinition* definition = covenant.getDefinition();
    PersistentRace* race = counts() && definition && g_gameSettings ? getRace(definition->getIndex(), true) : nullptr;
    if (!race)
        return;
    const GameSettings& s = *g_gameSettings;
    // A kind outside 38 to 42 adds no win points, but the unlock points below are added for every
    // kind.
    if (victoryKind == 38)
        race->winPoints += s.persistentCovenantWinPointsForDiplomaticWin;
    else if (victoryKind == 39)
        race->winPoints += s.persistentCovenantWinPointsForMilitaryWin;
    else if (victoryKind >= 40 && victoryKind <= 42)
        race->winPoints += s.persistentCovenantWinPointsForOtherWin;
    race->addUnlockPoints(covenant, definition->PersistentCovenantWinUnlockPointsMult);
}

void PersistentWorld::onQuestEscalated(const Quest* parent)
{
    // Asks only for the active persistent world, not for counts(), so escalations in a fixed-seed
    // sector are remembered as well.
    if (!persistentWorldActive() || !parent || !parent->definition)
        return;
    if (PersistentQuestRecord* record = findQuestRecord(parent->definition->getEntry()))
        ++record->timesEscalated;
    // The quest's own count above rises for any definition with a record; only definitions
    // weighted by unrest also charge the race of the quest's primary entity.
    if (!parent->definition->weightByPersistentUnrest)
        return;
    const Entity* primary = parent->getPrimaryEntity();
    if (PersistentRace* race = primary ? getRace(raceOf(primary->getCovenant()), true) : nullptr)
        ++race->unrest;
}

float PersistentWorld::getUnrestFactor(const Covenant& covenant) const
{
    int32_t appearances = 0;
    int32_t unrest = 0;
    const CovenantDefinition* definition = covenant.getDefinition();
    // The order matters: getCovenantRecord fills appearances before it is compared. A race that
    // has not appeared gives 0.
    if (!definition || !getCovenantRecord(*definition, appearances, unrest) || appearances == 0)
        return 0.0f;
    // The added 5 damps small counts: one appearance with three unrest gives 8 / 6, about 1.33,
    // instead of 3, and one without unrest gives 5 / 6, about 0.83.
    return static_cast<float>(unrest + 5) / static_cast<float>(appearances + 5);
}

bool PersistentWorld::getCovenantRecord(const CovenantDefinition& definition, int32_t& first, int32_t& second) const
{
    // On false both outputs keep the caller's values; on true the first is the appearances and the
    // second the unrest.
    const PersistentRace* race = persistentWorldActive() ? findRace(definition.getIndex()) : nullptr;
    if (!race)
        return false;
    first = race->appearances;
    second = race->unrest;
    return true;
}

// ---------------------------------------------------------------------------------------------
// New sectors

bool PersistentWorld::canRaceStart(const CovenantDefinition& definition) const
{
    if (!persistentWorldActive())
        return definition.CanStart;
    const PersistentRace* race = findRace(definition.getIndex());
    const bool decided = race && !race->undecided;
    // A race that may start by definition stays out only after its record was decided and locked.
    if (definition.CanStart)
        return decided ? race->unlocked : true;
    // CanStart is false by now, so such a race waits until its record is decided and unlocked.
    // With neither flag set the record is not consulted at all.
    if (definition.CanUnlockStart)
        return decided ? race->unlocked : definition.CanStart;
    return false;
}

float PersistentWorld::getStrengthRatio(const std::vector<Covenant*>& covenants, const Covenant& covenant) const
{
    if (!persistentWorldActive() || !g_gameSettings)
        return 1.0f;
    bool any = false;
    float lo = 0.0f;
    float hi = 0.0f;
    for (const Covenant* other : covenants)
    {
        const PersistentRace* race = counted(other) ? findRace(raceOf(other)) : nullptr;
        if (!race)
            continue;
        // The first record found sets both ends; starting from 0 would stretch the range when all
        // win points lie above it.
        lo = any ? std::min(lo, race->winPoints) : race->winPoints;
        hi = any ? std::max(hi, race->winPoints) : race->winPoints;
        any = true;
    }
    const PersistentRace* own = findRace(raceOf(&covenant));
    // A single race, or equal win points for all, leaves no range: the ratio stays 1 and the
    // division below cannot be by zero.
    if (!own || !any || lo >= hi)
        return 1.0f;
    // With win points from 0 to 10, an own value of 5, an effect of 1 and a power mult of 0.5, the
    // ratio is 1 + 0.5 * 5 / 10 = 1.25. The weakest race gets exactly 1.
    return 1.0f + randomEffect() * g_gameSettings->persistentCovenantMaxPowerMult * (own->winPoints - lo) / (hi - lo);
}

Covenant* PersistentWorld::chooseKeepAliveCovenant(const std::vector<Covenant*>& covenants) const
{
    if (!persistentWorldActive() || !g_gameSettings)
        return nullptr;
    const GameSettings& s = *g_gameSettings;
    const size_t n = covenants.size();
    // Both lists run parallel to covenants: w1 measures strength by win points, w2 bad memories of
    // the player race. Skipped covenants keep 0 in both and so end with weight 0.
    std::vector<float> w1(n, 0.0f);
    std::vector<float> w2(n, 0.0f);
    bool any = false;
    float lo1 = 0.0f, hi1 = 0.0f, lo2 = 0.0f, hi2 = 0.0f;
    const int32_t playerRace = g_gameSettings->covenantDefinitions().findIndexExact("RacePlayer");
    for (size_t k = 0; k < n; ++k)
    {
        const Covenant* covenant = covenants[k];
        if (!counted(covenant))
            continue;
        const CovenantDefinition* definition = covenant->getDefinition();
        const PersistentRace* race = findRace(raceOf(covenant));
        w1[k] = s.persistentCovenantMinWinPoints + (race ? race->winPoints : 0.0f);
        // Halving makes an endangered race look weaker, which raises its chance here because w1 is
        // inverted below.
        if (race && definition && race->isEndangered(*definition))
            w1[k] *= 0.5f;
        // With a maximum of 20, a remembered -10 gives about 30 and a remembered 15 about 5,
        // before the random effect scales the memory.
        w2[k] = s.persistentRelationMaxChange - getRaceRelation(playerRace, raceOf(covenant));
        // Ancient covenants get no weight, yet their zeros still enter the ranges below and pull
        // the minimum down.
        if (isAncient(covenant))
            w1[k] = w2[k] = 0.0f;
        lo1 = any ? std::min(lo1, w1[k]) : w1[k];
        hi1 = any ? std::max(hi1, w1[k]) : w1[k];
        lo2 = any ? std::min(lo2, w2[k]) : w2[k];
        hi2 = any ? std::max(hi2, w2[k]) : w2[k];
        any = true;
    }
    std::vector<float> weights(n, 0.0f);
    for (size_t k = 0; k < n; ++k)
    {
        // A race with fewer win points and worse memories of the players is the one to keep.
        const float a = w1[k] > 0.0f ? 1.0f - normaliseBetween(lo1, hi1, w1[k]) : w1[k];
        // Zeros bypass the scaling: inverted like the other w1 values, a zero would turn into the
        // largest weight and let a skipped or ancient covenant be picked.
        const float b = w2[k] > 0.0f ? normaliseBetween(lo2, hi2, w2[k]) : w2[k];
        weights[k] = a + b;
    }
    const int32_t pick = pickByWeight(weights);
    return pick < 0 ? nullptr : covenants[static_cast<size_t>(pick)];
}

Covenant* PersistentWorld::chooseDestroyCovenant(const std::vector<Covenant*>& covenants) const
{
    if (!persistentWorldActive() || !g_gameSettings)
        return nullptr;
    std::vector<float> weights(covenants.size(), 0.0f);
    for (size_t k = 0; k < covenants.size(); ++k)
    {
        const Covenant* covenant = covenants[k];
        if (!counted(covenant))
            continue;
        const CovenantDefinition* definition = covenant->getDefinition();
        const PersistentRace* race = findRace(raceOf(covenant));
        // The base amount lets a race without win points or without a record still be drawn when
        // the setting is positive. Here strength counts directly: a base of 10 and 30 win points
        // weigh 40.
        weights[k] = g_gameSettings->persistentCovenantMinWinPoints + (race ? race->winPoints : 0.0f);
        // The same halving as in chooseKeepAliveCovenant protects here: a weight of 40 falls to
        // 20. Ancient covenants are not zeroed in this choice.
        if (race && definition && race->isEndangered(*definition))
            weights[k] *= 0.5f;
    }
    const int32_t pick = pickByWeight(weights);
    return pick < 0 ? nullptr : covenants[static_cast<size_t>(pick)];
}

int32_t PersistentWorld::playerCovenantIndex(const std::vector<Covenant*>& covenants)
{
    for (size_t i = 0; i < covenants.size(); ++i)
        if (covenants[i] && covenants[i]->isPlayerCovenant())
            return static_cast<int32_t>(i);
    return g_game ? g_game->getPlayerCovenantIndex() : -1;
}

std::pair<Covenant*, Covenant*> PersistentWorld::pickPair(const std::vector<Covenant*>& covenants, bool alliance) const
{
    if (!persistentWorldActive() || !g_gameSettings)
        return {};
    const GameSettings& s = *g_gameSettings;
    const int32_t skipped = playerCovenantIndex(covenants);
    const auto n = static_cast<int32_t>(covenants.size());
    // Filled in step, so the index picked from weights also names the pair.
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::vector<float> weights;
    // Starting j after i lists each pair once and no covenant with itself: four covenants give at
    // most six pairs.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
        {
            const Covenant* a = covenants[static_cast<size_t>(i)];
            const Covenant* b = covenants[static_cast<size_t>(j)];
            if (!counted(a) || !counted(b) || i == skipped || j == skipped)
                continue;
            // Both directions are read because the two races can remember each other differently;
            // each read has its own random effect.
            const float ij = getCovenantRelation(a->covenantIndex, b->covenantIndex);
            const float ji = getCovenantRelation(b->covenantIndex, a->covenantIndex);
            // With limits of -20 and 20 and relations of 10 and -5, the alliance weight is 10 + 25
            // = 35 and the war weight 30 + 15 = 45. Low memories thus favour an alliance and high
            // ones a war.
            float weight = alliance ? (s.persistentRelationMaxChange - ij) + (s.persistentRelationMaxChange - ji)
                                    : (ij - s.persistentRelationMinChange) + (ji - s.persistentRelationMinChange);
            // The pair stays in the list with weight 0, which pickByWeight passes over.
            if (alliance && (isAncient(a) || isAncient(b)))
                weight = 0.0f;
            pairs.emplace_back(i, j);
            weights.push_back(weight);
        }
    const int32_t pick = pickByWeight(weights);
    // Reached without any eligible pair or with a zero total; the caller gets two null pointers.
    if (pick < 0)
        return {};
    const auto [i, j] = pairs[static_cast<size_t>(pick)];
    return {covenants[static_cast<size_t>(i)], covenants[static_cast<size_t>(j)]};
}

std::pair<Covenant*, Covenant*> PersistentWorld::chooseAlliancePair(const std::vector<Covenant*>& covenants) const
{
    return pickPair(covenants, true);
}

// Ancient covenants can be drawn for a war, since pickPair zeroes their weight only for alliances.
std::pair<Covenant*, Covenant*> PersistentWorld::chooseWarPair(const std::vector<Covenant*>& covenants) const
{
    return pickPair(covenants, false);
}
