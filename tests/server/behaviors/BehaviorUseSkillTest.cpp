// The skill-use behaviour on the monsters' small world: the wait after a use drawn between the
// bounds the creature's health picks (replayed on stream 0), no second use while it runs, and no
// use at all for a creature that applies no bonuses (a starbase being built).
#include "server/behaviors/BehaviorUseSkill.h"

#include "core/RandomSystem.h"
#include "server/creatures/Skill.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using testing_support::ActorFixture;

const char* const casterDefinitions = R"(
SkillRoar		{ Base Defaults SkillType Simple Self 1 BasicSkill 1 BasePriority 2 }
ArchetypeCaster		{ Type MonsterArchetype Base ArchetypeBrute LowHealthPercent 0.4 MinSkillWaitLowHealth 1
			  MaxSkillWaitLowHealth 2 MinSkillWaitFullHealth 4 MaxSkillWaitFullHealth 8 }
MonsterCaster		{ Type MonsterType Archetype ArchetypeCaster Name "$$MonsterCaster$$" MinLevel 1 MaxLevel 20 }
)";

// A caster that may be told to apply no bonuses, as a starbase under construction does.
class Caster : public Actor
{
public:
    bool appliesBonuses() const override { return bonuses; }
    bool bonuses = true;
};

class BehaviorUseSkillTest : public ActorFixture
{
protected:
    BehaviorUseSkillTest() : ActorFixture(casterDefinitions) { settings.buildSkillRegistry(); }
    void SetUp() override
    {
        caster = new Caster();
        caster->initFromDefinition(type("MonsterCaster"), 1, false);
        caster->setPosition(at(2, 20.0f, 20.0f));
        caster->setDestination(caster->position);
        ASSERT_GE(game->addEntity(caster, 0, false), 0);
        roar = caster->learnSkillInNextPlace("SkillRoar");
        ASSERT_NE(roar, nullptr);
        roar->fixedLevel = 1;
        behavior.owner = caster;
    }

    // The wait the next draw of stream 0 gives between the bounds.
    float replayedWait(float low, float high) const
    {
        RandomSystem copy(0);
        copy.setState(0, random.getState(0));
        return low + copy.nextFloat(0) * (high - low);
    }

    Caster* caster = nullptr;
    Skill* roar = nullptr;
    BehaviorUseSkill behavior;
};

TEST_F(BehaviorUseSkillTest, TheWaitAfterAUseIsDrawnBetweenTheBoundsOfTheCastersHealth)
{
    // "LowHealthPercent" 0.4: at 70 % the bounds lie halfway between 1-2 s and 4-8 s.
    struct Case
    {
        float health;
        float low;
        float high;
    };
    for (const Case& c : {Case{0.7f, 2.5f, 5.0f}, Case{0.3f, 1.0f, 2.0f}, Case{1.0f, 4.0f, 8.0f}})
    {
        caster->health = static_cast<int32_t>(std::lround(c.health * static_cast<float>(caster->maxHealth)));
        ASSERT_FLOAT_EQ(caster->getHealthFraction(), static_cast<float>(caster->health) / caster->maxHealth);
        const float fraction = caster->getHealthFraction();
        const float t = fraction < 0.4f ? 0.0f : (fraction - 0.4f) / 0.6f;
        const float low = fraction < 0.4f ? 1.0f : 1.0f + t * 3.0f;
        const float high = fraction < 0.4f ? 2.0f : 2.0f + t * 6.0f;
        const float wait = replayedWait(low, high);
        EXPECT_EQ(caster->archetype->skillWaitTime(fraction), wait) << c.health;
        EXPECT_GE(wait, c.low - 0.2f);
        EXPECT_LE(wait, c.high + 0.2f);
    }
}

TEST_F(BehaviorUseSkillTest, AUseStartsTheWaitAndNoSecondUseComesBeforeItRunsOut)
{
    ASSERT_EQ(static_cast<int>(roar->canUse(caster, nullptr, Skill::NormalUse, false, nullptr)), 0);
    ASSERT_TRUE(behavior.wantsToStart());
    behavior.start();
    EXPECT_FALSE(behavior.finished);
    const RandomTimer& wait = behavior.getWaitTimer();
    EXPECT_TRUE(wait.active);
    EXPECT_GE(wait.remaining, 4.0f) << "full health waits 4 to 8 seconds";
    EXPECT_LE(wait.remaining, 8.0f);
    EXPECT_FALSE(behavior.wantsToStart());

    // The wait counts down with the actor's timers, whichever behaviour runs.
    caster->behaviors.clear();
    updateRandomTimers(behavior.timers, 8.0f);
    EXPECT_TRUE(behavior.wantsToStart());
}

TEST_F(BehaviorUseSkillTest, ACasterThatAppliesNoBonusesNeverUsesSkills)
{
    caster->bonuses = false;
    EXPECT_FALSE(behavior.wantsToStart());
    caster->bonuses = true;
    EXPECT_TRUE(behavior.wantsToStart());
    EXPECT_EQ(caster->getSkills().bestSkill, roar) << "the rating keeps the roar";
}
}
