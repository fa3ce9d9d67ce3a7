// The covenant fleets' small world: the monsters' fixture with a planet type and a planet monster
// type (food 1 + 3 a thousand people), the test's own covenants and other entries after them, and
// the covenant registry built. Main thread only.
#pragma once

#include "server/covenants/ActorCovenant.h"
#include "tests/server/creatures/ActorFixture.h"

#include <string>

namespace testing_support
{
inline const char* const fleetPlanetDefinitions = R"(
PlanetTypeTerran
{
	Type			PlanetType
	MaxPopulationMult	2
	BaseFoodProduced	1
	FoodProducedPerPop	3
	MinLevel		1
}
)";

class FleetFixture : public ActorFixture
{
protected:
    explicit FleetFixture(const std::string& extraDefinitions)
        : ActorFixture(std::string(fleetPlanetDefinitions) + planetMonsterDefinitions + extraDefinitions)
    {
        // The monster types were read before the planet types existed: the planet takes its own.
        settings.buildPlanetTypeRegistry();
        const_cast<MonsterType*>(type("MonsterWorldTerran"))->planetType = settings.findPlanetType("PlanetTypeTerran");
        settings.buildCovenantDefinitionRegistry();
    }

    // A planet of the covenant (none: unowned) at a place of level 2.
    Actor* planetOf(const Covenant* owner, float x, float y)
    {
        Actor* made = monster("MonsterWorldTerran", 1, x, y);
        if (owner)
            made->setCovenantIndex(owner->covenantIndex);
        return made;
    }
};
}
