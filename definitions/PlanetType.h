// A PlanetType is one kind of planet of the sector, built from a PlanetType entry: how many people
// it holds, what it produces per inhabitant and at its base, how minerals, technology and money
// grow with the planet's level, and what it degrades into. Owned by the settings object's
// registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <cstdint>
#include <string>

class PlanetType : public SimpleData
{
public:
    ~PlanetType() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    // Production of a planet of this type at a level with a population. Levels of 1 or less give
    // the unscaled amount.
    float mineralsProduced(int32_t level, float population) const;
    float technologyProduced(int32_t level, float population) const;
    float moneyProduced(int32_t level, float population) const;

    // The translation token of "PlanetSizeTypeName" carrying the size's own token (empty for a
    // size below 1) and the type's name; the translation arranges the two.
    void sizeTypeText(int32_t size, std::string& out) const;

    const std::string& getName() const { return name; }
    float getMaxPopulationMult() const { return maxPopulationMult; }
    float getBaseFoodProduced() const { return baseFoodProduced; }
    float getFoodProducedPerPop() const { return foodProducedPerPop; }
    float getBaseMineralsProduced() const { return baseMineralsProduced; }
    float getMineralsProducedPerPop() const { return mineralsProducedPerPop; }
    float getMineralsMultPerLevel() const { return mineralsMultPerLevel; }
    float getBaseTechnologyProduced() const { return baseTechnologyProduced; }
    float getTechnologyProducedPerPop() const { return technologyProducedPerPop; }
    float getTechnologyMultPerLevel() const { return technologyMultPerLevel; }
    float getBaseMoneyProduced() const { return baseMoneyProduced; }
    float getMoneyProducedPerPop() const { return moneyProducedPerPop; }
    float getMoneyMultPerLevel() const { return moneyMultPerLevel; }
    // The name of the type this one degrades into; its users resolve it.
    const std::string& getDegradePlanetType() const { return degradePlanetType; }
    int32_t getMinLevel() const { return minLevel; }

private:
    std::string name;                      // "Name": display name
    float maxPopulationMult = 0.0f;        // "MaxPopulationMult": factor of the population limit
    float baseFoodProduced = 0.0f;         // "BaseFoodProduced"
    float foodProducedPerPop = 0.0f;       // "FoodProducedPerPop"
    float baseMineralsProduced = 0.0f;     // "BaseMineralsProduced"
    float mineralsProducedPerPop = 0.0f;   // "MineralsProducedPerPop"
    float mineralsMultPerLevel = 0.0f;     // "MineralsMultPerLevel": signed growth per level above 1
    float baseTechnologyProduced = 0.0f;   // "BaseTechnologyProduced"
    float technologyProducedPerPop = 0.0f; // "TechnologyProducedPerPop"
    float technologyMultPerLevel = 0.0f;   // "TechnologyMultPerLevel"
    float baseMoneyProduced = 0.0f;        // "BaseMoneyProduced"
    float moneyProducedPerPop = 0.0f;      // "MoneyProducedPerPop"
    float moneyMultPerLevel = 0.0f;        // "MoneyMultPerLevel"
    std::string degradePlanetType;         // "DegradePlanetType": entry name of the ruined form
    int32_t minLevel = 0;                  // "MinLevel": lowest covenant level that gets people here
};
