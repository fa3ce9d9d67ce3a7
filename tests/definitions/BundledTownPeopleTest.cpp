// The people a captain meets in its home town are never its enemies: no town NPC, and not the
// volunteer a recruit quest brings to the town, is an archetype a player may attack. An attackable
// one would draw the captain's fire on a click and, standing among the townsmen, would make every
// townsman's menu answer "Enemies are too close.".

#include "definitions/GameSettings.h"

#include "definitions/MonsterArchetype.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(BundledTownPeopleTest, NoTownNpcNorTheVolunteerIsAttackableByAPlayer)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameSettings, nullptr);

    int townPeople = 0;
    for (const auto& archetype : g_gameSettings->monsterArchetypes().records())
    {
        const std::string name = archetype->getEntry() ? archetype->getEntry()->name() : std::string();
        const bool ofTheTown = name.rfind("ArchetypeTown", 0) == 0 || name.rfind("ArchetypeNpcPotentialRecruit", 0) == 0;
        if (!ofTheTown)
            continue;
        ++townPeople;
        EXPECT_TRUE(archetype->npc) << name;
        EXPECT_FALSE(archetype->canBeAttacked && archetype->canPlayerAttack) << name << " may be attacked by a player";
    }
    EXPECT_GT(townPeople, 10) << "the town's archetypes and the volunteer's were not found";
}
}
