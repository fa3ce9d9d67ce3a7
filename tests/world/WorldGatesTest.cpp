// The world's answers for the known-gate tables on generated worlds: which levels have gates, and
// each section's chain of gate levels climbing north through its own areas; a player's section
// table built from them.
#include "model/KnownGateTable.h"
#include "tests/world/GenerationFixture.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/Section.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Two sections of three rows of one-level areas, each area with a gate.
const char* const gateWorlds = R"(
SizeGates
{
	Type	Info
	Name	Standard
	SectionLevelDepth	3
	SectionMinLevelsMult	1
	Width	5
	Height	8
}
AreaBase
{
	Type	Area
	BaseOnly	1
	RandomLevelGenerator	Normal
	MinWidth	1
	MaxWidth	1
	MinHeight	1
	MaxHeight	1
	SpawnChance	1
	SpawnGate	1
}
AreaPort
{
	Base	AreaBase
	Name	Port
}
AreaField
{
	Base	AreaBase
	Name	Field
}
AreaQuiet
{
	Base	AreaBase
	Name	Quiet
	SpawnGate	0
}
SectionLow
{
	Type	Info
	StartArea	AreaPort
	Area	AreaField
	MinLevels	3
}
SectionHigh
{
	Type	Info
	Area	AreaField
	Area	AreaQuiet
	MinLevels	3
}
WorldGates
{
	Type	Info
	WorldSize	SizeGates
	Section	SectionLow
	Section	SectionHigh
	Shape	Disc
	ConnectNeighborLevels	1
}
)";

// The first level of an area's list that has a gate; an area shared by several rectangles has one.
const Level* firstGateOf(const AreaDefinition& area)
{
    for (const Level* level : area.levels)
        if (level->hasGate)
            return level;
    return nullptr;
}

class WorldGatesTest : public testing_support::GenerationFixture
{
protected:
    WorldGatesTest() { buildWorlds(gateWorlds); }
};

TEST_F(WorldGatesTest, GateLevelsAndSectionChainsComeFromTheLevelsAndTheirAreas)
{
    for (uint32_t seed : {1u, 2u, 3u})
    {
        ASSERT_TRUE(generate("WorldGates", seed)) << seed;
        ASSERT_EQ(world.getSectionCount(), 2);
        for (int32_t i = 0; i < world.getLevelCount(); ++i)
            EXPECT_EQ(world.levelHasGate(i), world.getLevel(i)->hasGate) << i;
        EXPECT_FALSE(world.levelHasGate(-1));
        EXPECT_FALSE(world.levelHasGate(world.getLevelCount()));
        EXPECT_EQ(world.getSectionGateLevel(2, -1), -1);
        EXPECT_EQ(world.getSectionGateLevel(-1, 0), -1);

        // The low section starts at its start area, whose one level has the gate.
        const Section& low = *world.getSections()[0];
        ASSERT_NE(low.startArea, nullptr);
        ASSERT_EQ(low.startArea->levels.size(), 1u);
        EXPECT_EQ(world.getSectionGateLevel(0, -1), low.startArea->levels[0]->index);
        // The high section has no start area: its first listed area.
        const Section& high = *world.getSections()[1];
        const Level* firstGate = firstGateOf(*high.areas.front());
        EXPECT_EQ(world.getSectionGateLevel(1, -1), firstGate ? firstGate->index : -1) << seed;

        // A level answers with its area's gate level, and only inside the area's own section.
        for (int32_t i = 0; i < world.getLevelCount(); ++i)
        {
            const Level& level = *world.getLevel(i);
            const int32_t section = level.area->section == &low ? 0 : level.area->section == &high ? 1 : -1;
            if (section < 0)
                continue;
            const Level* gate = firstGateOf(*level.area);
            EXPECT_EQ(world.getSectionGateLevel(section, i), gate ? gate->index : -1) << i;
            EXPECT_EQ(world.getSectionGateLevel(1 - section, i), -1) << i;
        }

        // The player's section table: eight entries per gate along each section's chain, walked
        // here over the sections' own areas and levels.
        std::vector<int32_t> expected;
        for (const auto& section : world.getSections())
        {
            const AreaDefinition* area = section->startArea ? section->startArea : section->areas.front();
            std::vector<int32_t> chain;
            while (area && area->section == section.get())
            {
                const Level* gate = firstGateOf(*area);
                if (!gate || std::find(chain.begin(), chain.end(), gate->index) != chain.end())
                    break;
                chain.push_back(gate->index);
                const Level* north = world.getLevel(gate->getNeighbor(1));
                area = north ? north->area : nullptr;
            }
            expected.insert(expected.end(), chain.begin(), chain.end());
        }
        g_worldServices = &world;
        KnownGateTable table(true);
        table.build();
        ASSERT_EQ(table.size(), static_cast<int32_t>(expected.size()) * 8) << seed;
        EXPECT_GE(expected.size(), 2u) << seed;
        for (int32_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(table.entry(i).levelIndex, expected[static_cast<size_t>(i / 8)]) << seed << " " << i;
    }
}
}
