// A planet's life as an actor: its periodic production of food, minerals, technology and money,
// the food its people eat, how they grow or starve, the most it can hold, and how its population
// and its health follow each other; its starting population when a covenant takes it. Beside it
// the happiness and money of NPC actors, with the floating texts the players near them see.
#include "server/creatures/Actor.h"

#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/PlanetType.h"
#include "model/MoneyText.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Works out what a planet yields, eats and can hold, and advances it one production period at a
// time. updatePlanetProduction is the driver: when its timer has run out it books the yields on
// the planet and its covenant, then growPopulation turns the food balance into growth or loss,
// then the covenant gets its turn to think. Population is stored as whole persons in a stat but
// calculated in thousands, and setPopulation is where it is capped and planet health derived from
// it. The NPC functions at the end change a stat first and then tell players of it.
constexpr float PersonsPerUnit = 1000.0f;
// Below this population (in thousands) the last planet of a covenant stops losing people.
constexpr float LastPlanetFloor = 0.25f;
// Each period's length is varied by this fraction, so planets started together drift apart instead
// of all producing on the same tick.
constexpr float ProductionTimeVariation = 0.05f;

// 1 + m for a non-negative m, else 1 / (1 - m).
float signedFactor(float m)
{
    // Stays positive for any m, so a large malus shrinks a value but never turns it negative: 0.5
    // gives 1.5, -0.5 gives 1 / 1.5 = 0.67, and -1 gives 0.5.
    return m >= 0.0f ? 1.0f + m : 1.0f / (1.0f - m);
}

int32_t roundRandomly(float value)
{
    // Without a random system the value goes to the nearest whole number, halves away from zero.
    return g_randomSystem ? g_randomSystem->roundRandomly(value) : static_cast<int32_t>(std::lround(value));
}

// The covenant's racial bonus of a planet type from one of its lists parallel to
// "PlanetBonusPlanetType"; 0 when the type is not listed.
float racialBonus(const Covenant* covenant, const PlanetType* type, const std::vector<float> CovenantDefinition::*list)
{
    // A null covenant is allowed here because getMaxPopulationFor also asks on behalf of nobody.
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    if (!definition || !type)
        return 0.0f;
    const auto& types = definition->PlanetBonusPlanetType;
    const auto& values = definition->*list;
    // The loop stops at the shorter list, so a type without a matching value counts as unlisted.
    // The first match wins if a type is listed twice.
    for (size_t i = 0; i < types.size() && i < values.size(); ++i)
        if (types[i] == type)
            return values[i];
    return 0.0f;
}

// The planet type of its monster type; none for anything that is no planet.
const PlanetType* typeOf(const Actor& planet)
{
    return planet.monsterType ? planet.monsterType->planetType : nullptr;
}

// The settings' behind-bonus of the covenant when its definition gives them and it does not lead.
// The planet's own production bonuses of that kind, then those of its station once the station
// gives bonuses.
float applyProductionBonuses(const Actor& planet, int32_t stat, float value)
{
    // The station works on the value the planet's own bonuses have already changed, so the order
    // matters as soon as flat and relative bonuses mix.
    value = planet.applyDynamicStat(stat, nullptr, 0, value);
    if (const Actor* starbase = planet.getStarbase(); starbase && starbase->appliesBonuses())
        value = starbase->applyDynamicStat(stat, nullptr, 0, value);
    return value;
}

// The factor is neutral (1) for the leading covenant and the given bonus for every other. The
// covenant is dereferenced unchecked, so callers must have dealt with an unowned planet first.
float behindBonus(const Covenant* covenant, float bonus)
{
    const CovenantDefinition* definition = covenant->getDefinition();
    if (!definition || !definition->CovenantBehindBonuses || !g_game)
        return 1.0f;
    return g_game->getLeadingCovenant(false) == covenant ? 1.0f : bonus;
}

// One row of the three level-driven productions.
struct ProductionRow
{
    // Member pointers let produceByLevel serve three resources with one formula. Food has no row
    // because it takes a racial bonus per person and knows neither level growth nor corruption.
    float (PlanetType::*perPop)() const;
    float (PlanetType::*base)() const;
    float (PlanetType::*perLevel)() const;
    int32_t dynamicStat;
    int32_t factor;
    float GameSettings::*behind;
};
constexpr ProductionRow mineralsRow{&PlanetType::getMineralsProducedPerPop, &PlanetType::getBaseMineralsProduced,
                                    &PlanetType::getMineralsMultPerLevel, DynamicCharacterStat::MineralsProduction,
                                    CovenantMultiplier::MineralsProduced, &GameSettings::covenantBehindBonusMinerals};
constexpr ProductionRow technologyRow{&PlanetType::getTechnologyProducedPerPop, &PlanetType::getBaseTechnologyProduced,
                                      &PlanetType::getTechnologyMultPerLevel, DynamicCharacterStat::TechnologyProduction,
                                      CovenantMultiplier::TechnologyProduced,
                                      &GameSettings::covenantBehindBonusTechnology};
constexpr ProductionRow moneyRow{&PlanetType::getMoneyProducedPerPop, &PlanetType::getBaseMoneyProduced,
                                 &PlanetType::getMoneyMultPerLevel, DynamicCharacterStat::MoneyProduction,
                                 CovenantMultiplier::MoneyProduced, &GameSettings::covenantBehindBonusMoney};
}

// ---------------------------------------------------------------------------------------------
// Production

float Actor::getFoodProduction(float population) const
{
    // Population is in thousands here and in the sibling productions. With 2 food per unit, a
    // racial bonus of 0.5, a base of 3 and a population of 4, the start value is 2.5 * 4 + 3 = 13,
    // before bonuses and covenant factors.
    const PlanetType* planetType = typeOf(*this);
    if (!planetType)
        return 0.0f;
    const Covenant* covenant = getCovenant();
    const float bonus = covenant ? racialBonus(covenant, planetType, &CovenantDefinition::PlanetBonusFoodProduced) : 0.0f;
    float value = (planetType->getFoodProducedPerPop() + bonus) * population + planetType->getBaseFoodProduced();
    value = applyProductionBonuses(*this, DynamicCharacterStat::FoodProduction, value);
    if (!covenant)
        return value;
    value *= covenant->getFactor(CovenantMultiplier::FoodProduced);
    return value * behindBonus(covenant, g_gameSettings ? g_gameSettings->covenantBehindBonusFood : 1.0f);
}

namespace
{
// Minerals, technology or money: per person and base, grown per level of the producer, then the
// planet's and its station's bonuses, the covenant's factor, its corruption and its behind-bonus.
float produceByLevel(const Actor& planet, const ProductionRow& row, float population, bool byLevel)
{
    const PlanetType* type = typeOf(planet);
    if (!type)
        return 0.0f;
    const Covenant* covenant = planet.getCovenant();
    // An owned planet produces at its covenant's level; its own level stat counts only while
    // nobody owns it.
    const int32_t producerLevel = covenant ? covenant->level : planet.getStat(CharacterStat::Level);
    // The base is added before the level factor, so it grows with level too. At level 6 and 0.1
    // per level the sum is multiplied by 1.5, at -0.1 per level by 0.67, and at level 1 it is
    // unchanged.
    float value = (type->*row.perPop)() * population + (type->*row.base)();
    if (byLevel)
        value *= signedFactor(static_cast<float>(producerLevel - 1) * (type->*row.perLevel)());
    value = applyProductionBonuses(planet, row.dynamicStat, value);
    if (!covenant)
        return value;
    // Corruption and the behind-bonus belong to the owner, which is why an unowned planet has
    // already returned with its plain value.
    value *= covenant->getFactor(row.factor) * covenant->corruptionFactor;
    return value * behindBonus(covenant, g_gameSettings ? g_gameSettings->*row.behind : 1.0f);
}
}

float Actor::getMineralsProduction(float population, bool byLevel) const
{
    return produceByLevel(*this, mineralsRow, population, byLevel);
}

float Actor::getTechnologyProduction(float population, bool byLevel) const
{
    return produceByLevel(*this, technologyRow, population, byLevel);
}

float Actor::getMoneyProduction(float population, bool byLevel) const
{
    return produceByLevel(*this, moneyRow, population, byLevel);
}

float Actor::getFoodNeeded(float population) const
{
    // The result is 0 without settings or with no population, so code dividing by it has to test
    // it first, as growPopulation does.
    const Covenant* covenant = getCovenant();
    const float eaten = g_gameSettings ? g_gameSettings->foodEatenPerPopulation : 0.0f;
    return eaten * population * (covenant ? covenant->getFactor(CovenantMultiplier::FoodNeeded) : 1.0f);
}

// The covenant asked about need not be the owner, so a possible taker can be measured against a
// planet before it has it.
float Actor::getMaxPopulationFor(const Covenant* covenant) const
{
    const PlanetType* planetType = typeOf(*this);
    if (!planetType)
        return 0.0f;
    const float bonus = racialBonus(covenant, planetType, &CovenantDefinition::PlanetBonusMaxPopulationMult);
    float value = (planetType->getMaxPopulationMult() + bonus) * static_cast<float>(monsterType->planetSize);
    if (!covenant)
        return value;
    value *= covenant->getFactor(CovenantMultiplier::MaxPopulation);
    // The minimum level bars only covenants that do not hold the planet. With a minimum of 5, a
    // level 3 covenant gets 0 for a foreign planet but the full value for one it already owns.
    if (covenant->level < planetType->getMinLevel() && getCovenant() != covenant)
        return 0.0f;
    return value;
}

// ---------------------------------------------------------------------------------------------
// The step

void Actor::updatePlanetProduction()
{
    Covenant* covenant = getCovenant();
    if (!covenant || !isPlanet() || !g_gameSettings)
        return;
    // The timer is set to a whole new period, so any time by which the last one ran over is
    // dropped, not carried forward.
    const auto restart = [this]() {
        const float time = g_gameSettings->planetResourcesTime;
        productionTimer.active = true;
        productionTimer.duration =
            g_randomSystem ? g_randomSystem->varyByFraction(time, ProductionTimeVariation) : time;
        productionTimer.remaining = productionTimer.duration;
    };
    // The first call only arms the timer. A planet therefore waits one full period before it
    // yields anything.
    if (!productionTimer.active)
    {
        restart();
        return;
    }
    // Nothing here counts the time down; this function only reads what is left.
    if (productionTimer.remaining > 0.0f)
        return;
    restart();
    const auto pop = [this]() { return getPopulationThousands(); };
    // Production and consumption are booked as one net change, rounded once. With 10 in store, 5
    // produced and 20 needed the balance is -5, and growPopulation reads such a negative balance
    // as hunger.
    setStat(CharacterStat::Food,
            getStat(CharacterStat::Food) + roundRandomly(getFoodProduction(pop()) - getFoodNeeded(pop())));
    setStat(CharacterStat::Minerals, getStat(CharacterStat::Minerals) + roundRandomly(getMineralsProduction(pop(), true)));
    covenant->stats.addClamped(CovenantStat::Technology, roundRandomly(getTechnologyProduction(pop(), true)), -1);
    // A computer covenant keeps its planets' money in its own purse, which pays for its ships;
    // handed to its leader, it would be lost while the covenant has no member and unseen by its
    // launches once it has one. A player's covenant pays it to the player as before.
    const int32_t money = roundRandomly(getMoneyProduction(pop(), true));
    if (covenant->isPlayerCovenant())
        covenant->gainMoney(money, -1);
    else
        covenant->stats.addClamped(CovenantStat::Money, money, -1);
    // Growth comes after all four productions, so they share the same population and the food
    // decision sees this period's harvest. The covenant thinks last, on the finished result.
    growPopulation();
    covenant->thinkForPlanet(this);
}

void Actor::growPopulation()
{
    const GameSettings* s = g_gameSettings;
    if (!s)
        return;
    const Covenant* covenant = getCovenant();
    const float pop = getPopulationThousands();
    float food = static_cast<float>(getStat(CharacterStat::Food));
    const float need = getFoodNeeded(pop);
    const float most = getMaxPopulationFor(covenant);
    // Growth starts from the overpopulation rate only when the planet holds more than it can
    // carry. A planet exactly at its maximum starts from 0 and keeps its food in store.
    float growth = most < pop ? s->overPopulatedPopulationGrowth : 0.0f;
    if (food < 0.0f)
    {
        // The shortage is measured as a share of the need, so a need of 0 must not reach the
        // division.
        if (need > 0.0f)
        {
            setStat(CharacterStat::Food, 0);
            // The missing share is weighted, then bounded from below. With food -5, need 20 and a
            // multiplier of -0.4 the growth is 0.25 * -0.4 = -0.1; a minimum of -0.05 would limit
            // the loss to 5 percent. The debt was set to 0 just before, so it is not punished
            // again next period.
            growth = std::max(growth + (-food / need) * s->missingFoodPopulationGrowthMult, s->minMissingFoodPopulationGrowth);
        }
    }
    else if (most > pop)
    {
        // While there is room, stored food buys extra growth in proportion to how many times it
        // covers the need.
        float extra = s->extraFoodPopulationGrowthMult * (need > 0.0f ? food / need : 0.0f);
        float used = food;
        if (extra > s->maxExtraPopulationGrowth)
        {
            // Only the food that the capped growth costs is taken. With food 100, need 20 and a
            // multiplier of 0.01 the extra is 0.05; a cap of 0.02 uses 100 * 0.02 / 0.05 = 40 and
            // leaves 60. Below the cap the whole store is spent.
            used = std::ceil(food * s->maxExtraPopulationGrowth / extra);
            extra = s->maxExtraPopulationGrowth;
        }
        setStat(CharacterStat::Food, getStat(CharacterStat::Food) - static_cast<int32_t>(used));
        growth = (s->basePopulationGrowth + extra + growth) *
                 (covenant ? covenant->getFactor(CovenantMultiplier::PopulationGrowth) : 1.0f);
    }
    // Dynamic bonuses act on losses as well as on gains, since both branches end here.
    growth = applyDynamicStat(DynamicCharacterStat::PopulationGrowth, nullptr, 0, growth);
    lastGrowthRate = growth;
    float next = pop + pop * growth;
    // A last planet falling from 0.3 to 0.2 stops at 0.25, while one already at 0.2 keeps its 0.2
    // and is not lifted to the floor. A genocide effect removes this protection.
    if (next < LastPlanetFloor && covenant && covenant->countPlanets() == 1 && !hasGenocideEffect())
        next = pop < LastPlanetFloor ? pop : LastPlanetFloor;
    setPopulation(next, true);
}

// ---------------------------------------------------------------------------------------------
// Population and health

void Actor::setPopulation(float population, bool updateHealth)
{
    // The inner maximum keeps the upper bound from falling below 0, because std::clamp is
    // undefined when its bounds are reversed. The limit is that of the current owner.
    population = std::clamp(population, 0.0f, std::max(0.0f, getMaxPopulationFor(getCovenant())));
    setStat(CharacterStat::Population, roundRandomly(population * PersonsPerUnit));
    // Health is computed from the stored, rounded population and not from the argument, so the two
    // agree exactly.
    if (updateHealth)
        health = getPlanetHealthForPopulation(getPopulationThousands());
}

float Actor::getPopulationThousands() const
{
    return static_cast<float>(getStat(CharacterStat::Population)) / PersonsPerUnit;
}

float Actor::planetHealthPerThousand() const
{
    const GameSettings* s = g_gameSettings;
    if (!s)
        return 0.0f;
    const int32_t zone = position.zone;
    // An invalid zone counts as level 1, which makes the level part of the formula 1.
    const int32_t zoneLevel =
        g_worldServices && zone >= 0 && zone < g_worldServices->getLevelCount() ? g_worldServices->getLevelMonsterLevel(zone) : 1;
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    const float difficultyMult = difficulty >= 0 && difficulty < WorldDifficultyLevel::Count
                                     ? s->difficultyPlanetHealthMult[static_cast<size_t>(difficulty)]
                                     : 1.0f;
    // For zone level 11, 0.1 per level, a base of 50 and a difficulty factor of 2 this gives (10 *
    // 0.1 + 1) * 50 * 2 = 200 health per thousand people.
    return (static_cast<float>(zoneLevel - 1) * s->planetHealthMultPerLevel + 1.0f) * s->planetHealthMult * difficultyMult;
}

int32_t Actor::getPlanetHealthForPopulation(float population) const
{
    // Rounding up keeps a tiny population alive: at 200 health per thousand, a single person
    // (0.001) gives 0.2 and so 1 health.
    return static_cast<int32_t>(std::ceil(planetHealthPerThousand() * population));
}

float Actor::getPopulationForPlanetHealth(int32_t planetHealth) const
{
    // This is the inverse of getPlanetHealthForPopulation apart from its rounding up, so a round
    // trip can return slightly more people than went in.
    const float k = planetHealthPerThousand();
    return k > 0.0f ? static_cast<float>(planetHealth) / k : 0.0f;
}

void Actor::setCovenantIndex(int32_t index)
{
    // Setting the same covenant again must not wipe a fight in progress; only a real change drops
    // opponents and attackers.
    if (index == covenantIndex)
        return;
    Sentient::setCovenantIndex(index);
    clearOpponents();
    clearAttackers();
}

void Actor::onCovenantChanged(Covenant* covenant, bool isHomePlanet)
{
    if (!covenant || !isPlanet())
        return;
    const GameSettings* s = g_gameSettings;
    const float start = s ? (isHomePlanet ? s->homePlanetStartingPopulation : s->planetStartingPopulation) : 0.0f;
    // setPopulation caps by the covenant the planet currently reports, so the new owner has to be
    // in place before this call. A factor of 1.5 on a start of 2 gives 3 thousand people if the
    // planet can hold them.
    setPopulation(covenant->getFactor(CovenantMultiplier::InitialPopulation) * start, true);
    updateStats(false);
    clearOpponents();
    clearAttackers();
}

// ---------------------------------------------------------------------------------------------
// An NPC's happiness and money

void Actor::changeHappiness(float amount)
{
    if (!isNpc())
        return;
    const GameSettings* s = g_gameSettings;
    if (s)
        amount *= amount > 0.0f ? s->positiveHappinessMult : s->negativeHappinessMult;
    // Rounding comes before the test, so a change that rounds to 0 alters nothing and shows no
    // floating text.
    const int32_t d = roundRandomly(amount);
    if (d == 0)
        return;
    setHappiness(getStat(CharacterStat::Happiness) + d);
    // The plus sign is written out for a gain, while a loss brings its own minus from the number.
    if (g_game && s)
        g_game->sendToPlayersInRange(d > 0 ? formatString("dmg %d ^c002+%d$$Hap$$", entityNumber, d)
                                           : formatString("dmg %d ^c001%d$$UHap$$", entityNumber, d),
                                     position, s->onScreenDistance, nullptr);
}

void Actor::setHappiness(int32_t value)
{
    if (!isNpc())
        return;
    // The old value must be read before the stat is overwritten, or no crossing could be detected.
    const int32_t old = getStat(CharacterStat::Happiness);
    setStat(CharacterStat::Happiness, value);
    const GameSettings* s = g_gameSettings;
    if (!s)
        return;
    const int32_t threshold = s->localHeroMinHappiness;
    // Only crossing the threshold counts. With a threshold of 80, going from 75 to 82 grants the
    // effect and announces it, 82 to 90 does nothing, and 82 to 79 ends it.
    const bool rose = old < threshold && value >= threshold;
    const bool fell = old >= threshold && value < threshold;
    if (!rose && !fell)
        return;
    if (rose)
        addStatusEffectByName("StatusEffectLocalHero", this, 1, 0);
    else
        endStatusEffectByName("StatusEffectLocalHero");
    if (g_game)
        g_game->sendMessage(MessageType::Announcement,
                            makeLocKey(rose ? "NpcLocalHero" : "NpcNotLocalHero", "%s",
                                       escapePeerText(g_game->getDisplayName(this, false, false)).c_str()),
                            1, 0, -1, -1);
}

void Actor::changeMoney(int32_t amount)
{
    Sentient::changeMoney(amount);
    if (amount == 0 || !g_game || !g_gameSettings)
        return;
    // The amount is formatted without its sign because the format strings below supply the plus or
    // minus.
    const std::string text = formatMoney(amount > 0 ? amount : -amount, false);
    g_game->sendToPlayersInRange(formatString(amount > 0 ? "dmg %d ^c002+%s" : "dmg %d ^c001-%s", entityNumber, text.c_str()),
                                 position, g_gameSettings->onScreenDistance, nullptr);
}

void Actor::receiveMoneyForLevel(float fraction)
{
    // Going through changeMoney gives nearby players the floating text as well.
    if (g_gameSettings)
        changeMoney(roundRandomly(g_gameSettings->averageMoneyForLevel(getStat(CharacterStat::Level)) * fraction));
}

const Actor* Actor::getStarbase() const
{
    std::vector<Sentient*> followers;
    getFollowers(followers);
    // The first station among the followers is taken and any others are ignored. The pointer is
    // borrowed, and null means the planet has no station.
    for (const Sentient* follower : followers)
        if (follower->isStarbase())
            return dynamic_cast<const Actor*>(follower);
    return nullptr;
}
