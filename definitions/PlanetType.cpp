/*
 * Fills a planet type from its database entry and computes what a planet yields from the stored
 * numbers. The three public production methods differ only in the fields they hand to one shared
 * formula, so a change there moves minerals, technology and money alike. Food has no method here,
 * only its stored base and per-inhabitant numbers. initFromDatabase must run first, since the
 * numeric fields start at zero and would yield zero.
 */
#include "definitions/PlanetType.h"

#include "core/StringUtil.h"
#include "definitions/KeyTable.h"

namespace
{
// v = perPop x population + base; above level 1 scaled by the signed multiplier of
// (level - 1) x multPerLevel: growth multiplies by (b + 1), shrinkage divides by (1 - b).
float production(float base, float perPop, float multPerLevel, int32_t level, float population)
{
    const float perPopPart = perPop * population;
    const float value = perPopPart + base;
    if (level <= 1)
        return value;
    // Counts the levels above the first, so level 2 applies multPerLevel once. With base 10,
    // perPop 2, population 5 and level 3 the unscaled value is 20; multPerLevel 0.5 gives b = 1,
    // factor 2 and a result of 40.
    const float b = static_cast<float>(level - 1) * multPerLevel;
    float factor;
    if (b >= 0.0f)
        factor = b + 1.0f;
    else
    {
        // b is negative here, so the divisor is above 1 and the factor shrinks the value without
        // turning its sign, however high the level: b = -1 gives a divisor of 2 and takes 20 down
        // to 10.
        const float divisor = 1.0f - b;
        factor = 1.0f / divisor;
    }
    const float result = value * factor;
    return result;
}

// A value in the parameter block of a translation token: the blank between parameters becomes the
// separator, so "%s %s" carries two parameters.
std::string locParam(const std::string& text)
{
    return text + "@@";
}
}

PlanetType::~PlanetType() = default;

void PlanetType::initFromDatabase(DatabaseEntry* newEntry)
{
    static const KeyRow<PlanetType, float> floatKeys[] = {
        {"MaxPopulationMult", &PlanetType::maxPopulationMult},
        {"BaseFoodProduced", &PlanetType::baseFoodProduced},
        {"FoodProducedPerPop", &PlanetType::foodProducedPerPop},
        {"BaseMineralsProduced", &PlanetType::baseMineralsProduced},
        {"MineralsProducedPerPop", &PlanetType::mineralsProducedPerPop},
        {"MineralsMultPerLevel", &PlanetType::mineralsMultPerLevel},
        {"BaseTechnologyProduced", &PlanetType::baseTechnologyProduced},
        {"TechnologyProducedPerPop", &PlanetType::technologyProducedPerPop},
        {"TechnologyMultPerLevel", &PlanetType::technologyMultPerLevel},
        {"BaseMoneyProduced", &PlanetType::baseMoneyProduced},
        {"MoneyProducedPerPop", &PlanetType::moneyProducedPerPop},
        {"MoneyMultPerLevel", &PlanetType::moneyMultPerLevel},
    };
    if (!newEntry)
        return;
    name = newEntry->getString("Name");
    KeyTable::readRows(*newEntry, *this, floatKeys);
    degradePlanetType = newEntry->getString("DegradePlanetType");
    minLevel = newEntry->getInt("MinLevel");
}

float PlanetType::mineralsProduced(int32_t level, float population) const
{
    return production(baseMineralsProduced, mineralsProducedPerPop, mineralsMultPerLevel, level, population);
}

float PlanetType::technologyProduced(int32_t level, float population) const
{
    return production(baseTechnologyProduced, technologyProducedPerPop, technologyMultPerLevel, level,
                      population);
}

float PlanetType::moneyProduced(int32_t level, float population) const
{
    return production(baseMoneyProduced, moneyProducedPerPop, moneyMultPerLevel, level, population);
}

void PlanetType::sizeTypeText(int32_t size, std::string& out) const
{
    // A size below 1 still fills the first parameter, with empty text, so the name keeps second
    // place: size 0 and the name Desert put "@@Desert@@" between the brackets.
    const std::string sizeText = size >= 1 ? formatString("$$PlanetSizeName%d$$", size) : std::string();
    out = "$$PlanetSizeTypeName~<" + locParam(sizeText) + locParam(name) + ">~$$";
}
