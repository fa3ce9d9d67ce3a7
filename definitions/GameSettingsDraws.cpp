// The settings' random draws: quests, events and variants by their weights, personalities,
// starting values of NPCs, item durability, trap difficulty, covert-action outcomes, the texts of
// game start and end, hazards, karma quests and a few value ranges. Every draw is one float of
// random stream 0, taken in the order written here, so that a seeded stream repeats the results.
#include "definitions/GameSettingsDraws.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"

#include <algorithm>
#include <climits>

namespace
{
// One draw of stream 0, u in [0, 1].
float draw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// The place g of a uniform pick among n > 0 elements for a draw u; a draw that lands on n (the
// float rounding of u x n, or u = 1) takes the last one.
int32_t uniformIndex(float u, int32_t n)
{
    const int32_t g = truncateToInt(u * static_cast<float>(n));
    return g >= n ? n - 1 : g;
}

// Uniform integer in [lo, hi]; an empty range gives lo without a draw. Bounds come from
// tunables, so the width is taken in 64 bits and the result kept within 32.
int32_t uniformInt(int64_t lo, int64_t hi)
{
    const int64_t n = hi - lo + 1;
    if (n <= 0)
        return static_cast<int32_t>(std::clamp<int64_t>(lo, INT32_MIN, INT32_MAX));
    const float scaled = draw() * static_cast<float>(n);
    int64_t g = scaled >= static_cast<float>(INT64_MAX) ? n : static_cast<int64_t>(scaled);
    if (g >= n)
        g = n - 1;
    return static_cast<int32_t>(std::clamp<int64_t>(lo + g, INT32_MIN, INT32_MAX));
}

float uniformFloat(float lo, float hi)
{
    return lo + draw() * (hi - lo);
}

std::string uniformText(const std::vector<std::string>& list)
{
    if (list.empty())
        return "";
    return list[static_cast<size_t>(uniformIndex(draw(), static_cast<int32_t>(list.size())))];
}

// Walks weights in order with a running sum: the first index whose sum exceeds r, -1 for none.
// weightOf(i) gives the weight of element i of count.
template <typename WeightOf>
int32_t walkWeights(float r, int32_t count, WeightOf weightOf)
{
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        sum += weightOf(i);
        if (r < sum)
            return i;
    }
    return -1;
}

// The quest or event pick: the caller's extra entries, then every definition by its weight.
DatabaseEntry* pickWeightedQuest(const DefinitionRegistry<QuestDefinition>& quests, float QuestDefinition::*weight,
                                 float total, const std::vector<DatabaseEntry*>& extraEntries,
                                 const std::vector<float>& extraWeights, float extraTotal)
{
    float r = draw() * (total + extraTotal);
    if (r < extraTotal)
    {
        const int32_t count = static_cast<int32_t>(std::min(extraEntries.size(), extraWeights.size()));
        const int32_t i = walkWeights(r, count, [&](int32_t k) { return extraWeights[static_cast<size_t>(k)]; });
        return i >= 0 ? extraEntries[static_cast<size_t>(i)] : nullptr;
    }
    r -= extraTotal;
    const int32_t i = walkWeights(r, quests.size(), [&](int32_t k) { return quests.get(k)->*weight; });
    return i >= 0 ? quests.get(i)->getEntry() : nullptr;
}

// A weighted pick of a name from a pair of lists; "" when none. One draw even for empty lists.
std::string pickWeightedName(const std::vector<std::string>& names, const std::vector<float>& chances)
{
    const int32_t count = static_cast<int32_t>(std::min(names.size(), chances.size()));
    float total = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        total += chances[static_cast<size_t>(i)];
    const float r = draw() * total;
    const int32_t i = walkWeights(r, count, [&](int32_t k) { return chances[static_cast<size_t>(k)]; });
    return i >= 0 ? names[static_cast<size_t>(i)] : "";
}

// Personality picks give up after this many incompatible candidates.
constexpr int PersonalityAttempts = 10;
}

int32_t pickWeightedIndex5(const float weights[5])
{
    float total = 0.0f;
    for (int i = 0; i < 5; ++i)
        total += weights[i];
    const float r = draw() * total;
    const int32_t i = walkWeights(r, 5, [&](int32_t k) { return weights[k]; });
    return i >= 0 ? i : 0;
}

DatabaseEntry* GameSettings::pickRandomQuestEntry(const std::vector<DatabaseEntry*>& extraEntries,
                                                  const std::vector<float>& extraWeights, float extraTotal) const
{
    return pickWeightedQuest(questDefinitionRegistry, &QuestDefinition::randomQuestChance, randomQuestChanceTotal,
                             extraEntries, extraWeights, extraTotal);
}

DatabaseEntry* GameSettings::pickRandomEventEntry(const std::vector<DatabaseEntry*>& extraEntries,
                                                  const std::vector<float>& extraWeights, float extraTotal) const
{
    return pickWeightedQuest(questDefinitionRegistry, &QuestDefinition::randomEventChance, randomEventChanceTotal,
                             extraEntries, extraWeights, extraTotal);
}

DatabaseEntry* GameSettings::pickQuestVariant(const DatabaseEntry* quest, int32_t level) const
{
    const QuestDefinition* own = findQuestDefinitionByEntry(quest);
    if (!own)
        return nullptr;
    std::vector<const QuestDefinition*> candidates;
    float total = 0.0f;
    for (const auto& definition : questDefinitionRegistry.records())
    {
        const DatabaseEntry* entry = definition->getEntry();
        if (definition.get() == own || !entry || entry->base() != quest || !(definition->variantChance > 0.0f) ||
            definition->minLevel > level)
            continue;
        candidates.push_back(definition.get());
        total += definition->variantChance;
    }
    const float r = draw() * total;
    const int32_t i = walkWeights(r, static_cast<int32_t>(candidates.size()),
                                  [&](int32_t k) { return candidates[static_cast<size_t>(k)]->variantChance; });
    return i >= 0 ? candidates[static_cast<size_t>(i)]->getEntry() : nullptr;
}

Personality* GameSettings::pickPersonality(const std::vector<const Personality*>& others) const
{
    if (personalityRegistry.empty())
        return nullptr;
    for (int attempt = 0; attempt < PersonalityAttempts; ++attempt)
    {
        const float r = draw() * personalitySpawnChanceTotal;
        const int32_t i = walkWeights(r, personalityRegistry.size(),
                                      [&](int32_t k) { return personalityRegistry.get(k)->getSpawnChance(); });
        if (i < 0)
            return nullptr;
        Personality* candidate = personalityRegistry.get(i);
        const bool rejected = std::any_of(others.begin(), others.end(), [&](const Personality* other) {
            return other && (candidate->isIncompatibleWith(other) || other->isIncompatibleWith(candidate));
        });
        if (!rejected)
            return candidate;
    }
    return nullptr;
}

int32_t GameSettings::rollMoneyForLevel(int32_t level) const
{
    float money = minMoneyBase + draw() * (maxMoneyBase - minMoneyBase);
    if (level > 1)
    {
        const float levelsAbove = static_cast<float>(level - 1);
        const float lo = levelsAbove * minMoneyPerLevel;
        const float hi = levelsAbove * maxMoneyPerLevel;
        money = money + (lo + draw() * (hi - lo));
    }
    return roundToInt(money);
}

float GameSettings::rollNpcStartingMoney(int32_t level) const
{
    const float average = averageMoneyForLevel(level);
    float base = average;
    if (npcStartingMoneyDebtChance > 0.0f && draw() < npcStartingMoneyDebtChance)
        base = -average;
    return uniformFloat(npcStartingMoneyMinMult * base, npcStartingMoneyMaxMult * base);
}

int32_t GameSettings::rollHappinessStart() const
{
    return uniformInt(happinessStartMin, happinessStartMax);
}

float GameSettings::rollSpouseReputation() const
{
    return uniformFloat(reputationStartSpouseMin, reputationStartSpouseMax);
}

int32_t GameSettings::rollInitialDurability(int32_t maxDurability) const
{
    const float maximum = static_cast<float>(maxDurability);
    return uniformInt(roundToInt(initDurabilityMin * maximum), roundToInt(initDurabilityMax * maximum));
}

int32_t GameSettings::randomizeDifficulty(int32_t difficulty) const
{
    if (perceptionChanceChange <= 0.0f)
        return difficulty;
    // The difficulty points over which the perception chance moves by one half.
    const float half = 0.5f / perceptionChanceChange;
    const int64_t spread = floorToInt(half + 0.5f);
    return uniformInt(difficulty - spread, difficulty + spread);
}

int32_t GameSettings::pickRumorFailureType() const
{
    return pickWeightedIndex5(rumorFailureChance.data());
}

int32_t GameSettings::pickPropagandaFailureType() const
{
    return pickWeightedIndex5(propagandaFailureChance.data());
}

std::string GameSettings::randomStartGameText() const
{
    return uniformText(startGameText);
}

std::string GameSettings::randomWonGameText() const
{
    return uniformText(wonGameText);
}

std::string GameSettings::randomLostGameText() const
{
    return uniformText(lostGameText);
}

std::string GameSettings::randomLowHealthStatusEffect() const
{
    return uniformText(lowHealthStatusEffectName);
}

std::string GameSettings::pickEarthquakeHazard(int32_t level) const
{
    // The three lists are not held to one length: only places all three have take part.
    const size_t count = std::min({earthquakeWeaknessHazardName.size(), earthquakeWeaknessHazardLevel.size(),
                                   earthquakeWeaknessHazardChance.size()});
    std::vector<size_t> matching;
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
        if (earthquakeWeaknessHazardLevel[i] == level)
        {
            matching.push_back(i);
            total += earthquakeWeaknessHazardChance[i];
        }
    const float r = draw() * total;
    const int32_t i = walkWeights(r, static_cast<int32_t>(matching.size()), [&](int32_t k) {
        return earthquakeWeaknessHazardChance[matching[static_cast<size_t>(k)]];
    });
    return i >= 0 ? earthquakeWeaknessHazardName[matching[static_cast<size_t>(i)]] : "";
}

std::string GameSettings::pickKarmaNegativeQuest() const
{
    return pickWeightedName(karmaNegativeQuestName, karmaNegativeQuestChance);
}

std::string GameSettings::pickKarmaPositiveQuest() const
{
    return pickWeightedName(karmaPositiveQuestName, karmaPositiveQuestChance);
}

float GameSettings::rollPowerLoadReduction() const
{
    return uniformFloat(reducePowerLoadMinReduceMult, reducePowerLoadMaxReduceMult);
}

float GameSettings::rollDurabilityIncrease() const
{
    return uniformFloat(increaseDurabilityMinIncreaseMult, increaseDurabilityMaxIncreaseMult);
}

float GameSettings::rollDurabilityDamage() const
{
    return uniformFloat(increaseDurabilityMinDamageMult, increaseDurabilityMaxDamageMult);
}

float GameSettings::rollBoarderDamage(int32_t level) const
{
    return uniformFloat(boardingBoarderMinDamagePerLevel, boardingBoarderMaxDamagePerLevel) *
           static_cast<float>(level);
}

float GameSettings::rollBoardingFailDamage() const
{
    return uniformFloat(boardingFailMinDamagePercent, boardingFailMaxDamagePercent);
}
