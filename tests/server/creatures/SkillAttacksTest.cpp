// Skills striking their victims: extra enemies drawn among the candidates, missed victims spared,
// power only for a kill, a shared health, and the aim position a peer names kept near the user.
#include "server/creatures/Skill.h"
#include "definitions/SkillDefinition.h"
#include "model/StatusEffectBase.h"
#include "tests/server/creatures/CombatFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::CombatFixture;
using testing_support::Fighter;

// SkillSwipeSure takes all of SkillSwipe and adds only AlwaysWorks, so a difference between the
// two in a test comes from that one property. SkillExtra and both swipes leave StatusEffectMark on
// those they reach, which is how the tests tell a struck fighter from a spared one.
const char* const attackDefinitions = R"(
StatusEffectMark	{ Type StatusEffect Name "$$StatusEffectMark$$" Duration 10 }
SkillExtra		{ Base Defaults StatusEffect StatusEffectMark NeedsEnemy 1 ExtraEnemies 2 MaxRange 100 }
SkillSwipe		{ Base Defaults NeedsEnemy 1 Attack 1 MaxRange 100 StatusEffect StatusEffectMark HateChange 5 }
SkillSwipeSure		{ Base SkillSwipe AlwaysWorks 1 }
SkillDrain		{ Base Defaults NeedsEnemy 1 MagicAttack 1 MaxRange 100 PowerAdded 5 PowerAddedOnKill 1 }
SkillShare		{ Base Defaults NeedsFriend 1 ShareHealth 1 MaxRange 100 }
SkillMouse		{ Base Defaults NeedsEnemy 1 UseMousePosition 1 AllEnemies 1 MaxRange 100 }
)";

// A fighter whose client named an aim position.
class AimingFighter : public Fighter
{
public:
    void getAimPosition(WorldPosition& out) const override { out = aim; }
    WorldPosition aim;
};

// The comma expression in the constructor sets the status effect maker while the base's argument
// is being evaluated. In the constructor's body it would come too late, after CombatFixture had
// already been given the definitions.
class SkillAttacksTest : public CombatFixture
{
protected:
    // The skills' status effects are made as the application makes them, before the skills are.
    SkillAttacksTest() : CombatFixture((SkillDefinition::setStatusEffectMaker(&StatusEffectBase::make), attackDefinitions))
    {
    }

    // Skills made by skillOf keep their default tree and place, whose level is read from Skill1;
    // at 0 they would count as not learned. MaxPower leaves room for the 5 power that SkillDrain
    // adds.
    void SetUp() override
    {
        user = fighter("User", 10.0f, 10.0f);
        user->setStat(CharacterStat::Skill1, 1);
        user->setStat(CharacterStat::MaxPower, 50);
    }

    // Makes a skill that stands outside the owner's skill list. The caller holds it, and the owner
    // is set before it is returned because the tests use the skill at once.
    std::unique_ptr<Skill> skillOf(const char* name, Entity* owner)
    {
        auto skill = std::make_unique<Skill>(g_gameSettings->findSkillDefinition(name));
        skill->setOwner(owner);
        return skill;
    }

    // The cast yields null for a null entity and for one that is no Sentient, so both count as
    // unmarked.
    bool marked(const Entity* entity) const
    {
        const auto* creature = dynamic_cast<const Sentient*>(entity);
        return creature && creature->hasStatusEffectNamed("StatusEffectMark");
    }

    Fighter* user = nullptr;
};

TEST_F(SkillAttacksTest, ExtraEnemiesStrikeTheTargetAndDistinctOthersDrawnAmongTheCandidates)
{
    Fighter* target = fighter("Target", 20.0f, 10.0f);
    std::vector<Fighter*> others;
    // The five stand at x 30 to 50, that is 20 to 40 from the user, so MaxRange 100 leaves none of
    // them out and only the limit of two extra enemies decides.
    for (int32_t i = 0; i < 5; ++i)
        others.push_back(fighter("Other", 30.0f + 5.0f * static_cast<float>(i), 10.0f));
    auto skill = skillOf("SkillExtra", user);
    bool steal = false;
    EXPECT_TRUE(skill->attackTargets(target, user, nullptr, steal));
    EXPECT_TRUE(marked(target));
    // Which two are drawn is left to chance, so only their number is checked. Had one fighter been
    // drawn twice, the count would be 1, which is how the test sees that the two are distinct.
    const auto struck = std::count_if(others.begin(), others.end(), [this](const Fighter* f) { return marked(f); });
    EXPECT_EQ(struck, 2) << "two distinct others of five";
    EXPECT_FALSE(marked(user));
}

TEST_F(SkillAttacksTest, AMissedVictimGetsNothingUnlessTheSkillAlwaysWorks)
{
    // Far outside the attack's range, the blow misses.
    struct Case
    {
        const char* skill;
        bool effect;
    };
    for (const Case& c : {Case{"SkillSwipe", false}, Case{"SkillSwipeSure", true}})
    {
        // The target stands 590 from the user, against a MaxRange of 100. Each case gets a target
        // of its own, so a mark left by one case cannot be taken for the result of the next.
        Fighter* target = fighter("Target", 600.0f, 10.0f);
        auto skill = skillOf(c.skill, user);
        bool steal = false;
        // The return value tells that there was a victim to strike, not that the blow landed: it
        // is true in both cases, and only the mark shows the miss.
        EXPECT_TRUE(skill->attackTargets(target, user, nullptr, steal)) << "the victim was collected";
        EXPECT_EQ(marked(target), c.effect) << c.skill;
    }
}

TEST_F(SkillAttacksTest, PowerAddedOnKillComesOnlyForAVictimThisUseKilled)
{
    Fighter* tough = fighter("Tough", 20.0f, 10.0f, 1000);
    Fighter* frail = fighter("Frail", 20.0f, 12.0f, 1);
    // The same skill object strikes both victims, so the kill has to be judged anew in each use.
    // The fighters differ in health, 1000 against 1, so that one outlives the blow and the other
    // does not.
    auto skill = skillOf("SkillDrain", user);
    bool steal = false;
    // Starting from 0 makes the gain plain: still 0 after the first victim, exactly PowerAdded 5
    // after the second.
    user->setStat(CharacterStat::Power, 0);
    skill->attackTargets(tough, user, nullptr, steal);
    EXPECT_EQ(user->getStat(CharacterStat::Power), 0) << "the victim lives";
    skill->attackTargets(frail, user, nullptr, steal);
    EXPECT_LT(frail->health, 1);
    EXPECT_EQ(user->getStat(CharacterStat::Power), 5);
}

TEST_F(SkillAttacksTest, ShareHealthMovesHalfTheDifferenceToTheAlly)
{
    user->health = 100;
    Fighter* ally = fighter("Ally", 20.0f, 10.0f);
    ally->health = 40;
    // SkillShare needs a friend, and following the user makes the ally one. The difference is 100
    // - 40 = 60, so half of it, 30, changes hands and both end at 70.
    user->addFollower(-1, ally, user);
    auto skill = skillOf("SkillShare", user);
    EXPECT_TRUE(skill->supportTargets(ally, user));
    EXPECT_EQ(ally->health, 70);
    EXPECT_EQ(user->health, 70);
}

TEST_F(SkillAttacksTest, AnAimPositionFarFromTheUserFailsAndANearOneIsKeptWithinMaxRange)
{
    // The fixture's fighter() gives a plain Fighter, so this one is spawned directly and gets by
    // hand the health, shared log and skill level it needs.
    auto* aimer = spawn<AimingFighter>(2, 10.0f, 10.0f);
    aimer->maxHealth = aimer->health = 100;
    aimer->shared = &log;
    aimer->setStat(CharacterStat::Skill1, 1);
    Fighter* victim = fighter("Victim", 40.0f, 10.0f);
    auto skill = skillOf("SkillMouse", aimer);

    aimer->aim = at(3, 10.0f, 10.0f); // a zone that is no neighbour of zone 2
    WorldPosition centre;
    EXPECT_FALSE(skill->aimPositionFor(aimer, centre));
    bool steal = false;
    // The victim passed in is only 30 away and would be within range. The attack still fails,
    // because a skill with UseMousePosition goes by the aim position, and that lies in a zone out
    // of reach.
    EXPECT_FALSE(skill->attackTargets(victim, aimer, nullptr, steal));
    // rfind with position 0 tests for a prefix, so the number that ends the line does not matter.
    // The failure text looks at back() only when the log holds a line, since back() on an empty
    // vector is undefined.
    EXPECT_TRUE(std::any_of(aimer->log.begin(), aimer->log.end(), [](const std::string& line) {
        return line.rfind("message $$OutOfRange$$", 0) == 0;
    })) << (aimer->log.empty() ? std::string("no line") : aimer->log.back());

    // The aim is 500 away along x. The direction is kept and the distance cut to 100, which gives
    // x 10 + 100 = 110 with y unchanged.
    aimer->aim = at(2, 510.0f, 10.0f);
    ASSERT_TRUE(skill->aimPositionFor(aimer, centre));
    EXPECT_NEAR(centre.x, 110.0f, 0.001f) << "brought to MaxRange 100 from the user";
    EXPECT_FLOAT_EQ(centre.y, 10.0f);
}
}
