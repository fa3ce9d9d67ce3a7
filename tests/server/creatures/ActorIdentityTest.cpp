// An actor's identity: the skill points of its levels and how an NPC spends them, raising it to a
// level with its share of health, and its decorated name.
#include "definitions/Personality.h"
#include "definitions/SkillDefinition.h"
#include "server/objects/Item.h"
#include "server/creatures/Skill.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ActorIdentityTest : public testing_support::ActorFixture
{
protected:
    ActorIdentityTest()
    {
        settings.baseSkillPointsPerLevel = 1;
        settings.levelsBetweenSkillPointRaises = 5;
        settings.skillPointRaise = 1;
    }

    Actor* npc(int32_t startingPoints)
    {
        Actor* made = monster("MonsterTownsman", 1);
        auto* archetype = const_cast<MonsterArchetype*>(made->archetype);
        archetype->useSkillPoints = true;
        archetype->startingSkillPoints = startingPoints;
        return made;
    }
};
}

TEST_F(ActorIdentityTest, SkillPointsOfTheLevels)
{
    Actor* trader = npc(2);
    const std::pair<int32_t, int32_t> levels[] = {{1, 2}, {4, 5}, {5, 7}, {10, 18}};
    for (const auto& [level, points] : levels)
    {
        trader->setStat(CharacterStat::Level, level);
        EXPECT_EQ(trader->countSkillPoints(), points) << level;
    }
    settings.levelsBetweenSkillPointRaises = 0;
    trader->setStat(CharacterStat::Level, 10);
    EXPECT_EQ(trader->countSkillPoints(), 11) << "no raises: the base per level";
}

TEST_F(ActorIdentityTest, AFreeSkillWithoutAMaximumEndsTheSpending)
{
    Actor* trader = npc(3);
    Skill* shot = trader->learnSkillInNextPlace("SkillShot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->place, 1);
    EXPECT_EQ(trader->learnSkillInNextPlace("NoSuchSkill"), nullptr);
    auto& values = const_cast<SkillDefinitionValues&>(shot->definition->getValues());
    values.basicSkill = false;
    values.maxSkillLevel = 0;
    values.baseCost = 0;
    values.costIncreasePerLevel = 0;
    trader->spendSkillPoints(); // must return
    EXPECT_EQ(trader->getStat(shot->getTreeStat(true)), 0);

    // Cost 2 with 3 points: one raise, then 1 point is not enough.
    values.baseCost = 2;
    values.comparePointsMult = 1.0f;
    trader->spendSkillPoints();
    EXPECT_EQ(trader->getStat(shot->getTreeStat(true)), 1);
}

namespace
{
const char* const personalityDefinitions = R"(
PersonalityCalm
{
	Type			Personality
	SpawnChance		1
}

PersonalityGrim
{
	Type			Personality
	SpawnChance		5
	IncompatiblePersonality	PersonalityCalm
}

MonsterMoody
{
	Type			MonsterType
	Archetype		ArchetypeTownsfolk
	Name			"$$MonsterMoody$$"
	MinLevel		1
	MaxLevel		20
	PersonalityName		PersonalityCalm
	PersonalityName		NoSuchPersonality
	MinPersonalities	1
	MaxPersonalities	1
}
)";

class ActorPersonalitiesTest : public testing_support::ActorFixture
{
protected:
    ActorPersonalitiesTest() : ActorFixture(personalityDefinitions) { settings.buildPersonalityRegistry(); }
};
}

// The named personalities that exist come first, then the drawn number of compatible ones (here
// one, and only Calm sits with Calm); a type without any gets none.
TEST_F(ActorPersonalitiesTest, NamedPersonalitiesComeFirstThenCompatibleDrawnOnes)
{
    const Personality* calm = settings.findPersonality("PersonalityCalm");
    ASSERT_NE(calm, nullptr);
    for (uint32_t seed : {1u, 2u, 3u})
    {
        random.setState(0, seed);
        Actor* moody = monster("MonsterMoody", 1);
        EXPECT_EQ(moody->personalities, (std::vector<const Personality*>{calm, calm})) << seed;
    }
    EXPECT_TRUE(monster("MonsterTownsman", 1)->personalities.empty());
}

// A disguise: the source's name seed, appearance seed and model; the wearer's equipment goes.
TEST_F(ActorPersonalitiesTest, TakingAnAppearanceTakesTheNameAndModelAndDropsTheEquipment)
{
    Actor* source = monster("MonsterMoody", 1);
    source->nameSeed = 41;
    source->appearanceSeed = 77;
    Actor* wearer = monster("MonsterTownsman", 1, 20.0f, 20.0f);
    wearer->getItems().setGroupSize(InventoryGroupIndex::Equipment, 35);
    auto* kept = new Item();
    kept->setEntry(entry("Money"));
    ASSERT_GE(wearer->getItems().addItem(InventoryGroupIndex::Equipment, 3, kept, 0, true), 0);
    ASSERT_EQ(wearer->getItems().getItem(InventoryGroupIndex::Equipment, 3), kept);
    wearer->takeAppearanceOf(source);
    EXPECT_EQ(wearer->nameIndex, 41);
    EXPECT_EQ(wearer->appearanceSeed, 77);
    EXPECT_EQ(wearer->modelName, source->modelName);
    EXPECT_EQ(wearer->getItems().getItem(InventoryGroupIndex::Equipment, 3), nullptr);
    wearer->takeAppearanceOf(nullptr);
    EXPECT_EQ(wearer->appearanceSeed, 77);
}
