/*
 * Runs skills through perform and checks which effects are asked for, in what order, what a use
 * costs, and when a use with an animation takes place. For the first part a skill subclass writes
 * its effect calls into the fixture's log, where the fighters write too, so one list shows the
 * order of both. The timing tests use real skills from a player's class instead: a use is first
 * scheduled, then completed by delayed events as the game's time is advanced, and the client's
 * lines and isUsingSkill show how far it has come.
 */
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "tests/server/creatures/CombatFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::CombatFixture;
using testing_support::Fighter;
using testing_support::FixtureModels;

// SkillMany asks for many effects at once, so a single use shows their order. SkillCast and
// SkillSwing differ in that only the first has a CastingAnimation, which gives it a cast time
// ahead of its animation. Their order in SkillTreeCast fixes their places, 0 and 1.
const char* const performDefinitions = R"(
SkillMany		{ Base Defaults NeedsEnemy 1 Self 1 AlertFaction all MoraleChange 1 MonstersToSpawn 1
			  Suicide 1 TurnLeft 1 Hide 1 Power 5 Stamina 3 MaxRange 100 }
SkillStrikeOnly		{ Base Defaults NeedsEnemy 1 Power 5 MaxRange 100 }
SkillLucky		{ Base Defaults Self 1 SuccessChance 0.25 Power 5 }
SkillDetonate		{ Base Defaults DetonatesLastProjectile 1 Projectile ProjNone AlwaysWorks 1 Power 5 }
SkillCast		{ Base Defaults Spell 1 CastingAnimation cast Animation cast TotalTime 2 AlwaysWorks 1 }
SkillSwing		{ Base Defaults Animation attack TotalTime 2 AlwaysWorks 1 }
SkillTreeCast		{ Type SkillTree Skill SkillCast Skill SkillSwing }
ClassCaster		{ Type Class Name "$$ClassCaster$$" SkillTree SkillTreeCast }
)";

// A skill whose special effects and victims only say that they were asked for, in the order asked.
class LoggingSkill : public Skill
{
public:
    // In the initializer the name outside the brackets is the member and the one inside is the
    // parameter. The log is held by reference, so it has to outlive the skill.
    LoggingSkill(const SkillDefinition* definition, std::vector<std::string>& log) : Skill(definition), log(log) {}

    // Replaces the search for victims and the blow itself, so the target is never harmed and the
    // test alone decides, through victims, whether the attack found anyone.
    bool attackTargets(Entity*, Entity*, ItemBase*, bool&) override
    {
        log.push_back("attackTargets");
        return victims;
    }
    bool supportTargets(Entity*, Entity*) override
    {
        log.push_back("supportTargets");
        return true;
    }
    void alertFaction(Entity*) override { log.push_back("alertFaction"); }
    void applyMoraleChange(Entity*) override { log.push_back("applyMoraleChange"); }
    bool summonMonsters(Entity*, Entity*) override
    {
        log.push_back("summonMonsters");
        return true;
    }
    void spawnSkillObject(Entity*, Entity*) override { log.push_back("spawnSkillObject"); }

    bool victims = true; // what attackTargets answers
    std::vector<std::string>& log;
};

class SkillPerformTest : public CombatFixture
{
protected:
    SkillPerformTest() : CombatFixture(performDefinitions) {}

    // Power 20 and Stamina 10 cover the costs of every skill defined above, so no use fails for
    // want of them. The log is cleared last, so lines written while the fighters were set up do
    // not spoil the exact comparisons.
    void SetUp() override
    {
        user = fighter("User", 10.0f, 10.0f);
        user->setStat(CharacterStat::Skill1, 1);
        user->setStat(CharacterStat::Power, 20);
        user->setStat(CharacterStat::Stamina, 10);
        target = fighter("Target", 20.0f, 10.0f);
        log.clear();
    }

    std::unique_ptr<LoggingSkill> skillOf(const char* name)
    {
        auto skill = std::make_unique<LoggingSkill>(g_gameSettings->findSkillDefinition(name), log);
        skill->setOwner(user);
        return skill;
    }

    Fighter* user = nullptr;
    Fighter* target = nullptr;
};

TEST_F(SkillPerformTest, EffectsComeInTheirOrderAndTheCostsLast)
{
    std::unique_ptr<LoggingSkill> skill = skillOf("SkillMany");
    EXPECT_EQ(skill->perform(user, target, Skill::TriggeredUse, true, nullptr), Skill::Performed);
    // The last line comes from the fighter, not from the skill, and lands in the same log after
    // the skill's own calls. The costs are still taken from a user who destroyed itself: 20 - 5 =
    // 15 power and 10 - 3 = 7 stamina.
    EXPECT_EQ(log, (std::vector<std::string>{"attackTargets", "supportTargets", "alertFaction", "applyMoraleChange",
                                             "summonMonsters", "spawnSkillObject", "User destroys itself"}));
    EXPECT_EQ(user->getStat(CharacterStat::Power), 15);
    EXPECT_EQ(user->getStat(CharacterStat::Stamina), 7);
    EXPECT_FLOAT_EQ(user->facing, -45.0f);
    EXPECT_TRUE(user->flags & EntityFlags::Hidden);
}

TEST_F(SkillPerformTest, AnAttackWithoutVictimFailsAndCostsNothing)
{
    std::unique_ptr<LoggingSkill> skill = skillOf("SkillStrikeOnly");
    // An attack that finds nobody ends the use there: supportTargets and spawnSkillObject are not
    // reached, and the power stays at 20.
    skill->victims = false;
    EXPECT_EQ(skill->perform(user, target, Skill::TriggeredUse, true, nullptr), Skill::Failed);
    EXPECT_EQ(log, std::vector<std::string>{"attackTargets"});
    EXPECT_EQ(user->getStat(CharacterStat::Power), 20);
}

TEST_F(SkillPerformTest, AFailedSuccessChanceStillCostsItsPower)
{
    std::unique_ptr<LoggingSkill> skill = skillOf("SkillLucky");
    // A draw from 0.3 up lies above the SuccessChance of 0.25, so the use fails; the later one
    // below 0.2 succeeds. Both return Performed and both cost 5, so power goes from 20 to 15 to
    // 10, and only the log tells them apart.
    seedNextDraw(0.3f, 1.0f);
    EXPECT_EQ(skill->perform(user, nullptr, Skill::TriggeredUse, true, nullptr), Skill::Performed);
    EXPECT_TRUE(log.empty()) << "no effect of a failed use";
    EXPECT_EQ(user->getStat(CharacterStat::Power), 15);
    seedNextDraw(0.0f, 0.2f);
    EXPECT_EQ(skill->perform(user, nullptr, Skill::TriggeredUse, true, nullptr), Skill::Performed);
    EXPECT_EQ(log, (std::vector<std::string>{"supportTargets", "spawnSkillObject"}));
    EXPECT_EQ(user->getStat(CharacterStat::Power), 10);
}

TEST_F(SkillPerformTest, DetonatingWithoutAProjectileLaunchesNothing)
{
    std::unique_ptr<LoggingSkill> skill = skillOf("SkillDetonate");
    // The skill names a projectile, so the number of entities is compared to show that none was
    // launched in place of the missing one. The use still counts as performed and costs its 5
    // power.
    const int32_t entities = game->countEntities();
    EXPECT_EQ(skill->perform(user, nullptr, Skill::TriggeredUse, true, nullptr), Skill::Performed);
    EXPECT_EQ(game->countEntities(), entities);
    EXPECT_EQ(user->getStat(CharacterStat::Power), 15);
}

TEST_F(SkillPerformTest, ACastIsScheduledThenCompletedAtItsAnimationsMarker)
{
    settings.minTimerBarTime = 1.5f;
    Player* caster = connectPlayer("Caster", 2, 30.0f, 30.0f);
    caster->model.adopt(FixtureModels::ModelIndex);
    caster->setCharacterClass(classIndex("ClassCaster"), true);
    // The skill list is built for the new class during update, so the skill can only be looked up
    // after it.
    caster->update(0.0f);
    Skill* cast = caster->getSkills().findSkill(0, 0);
    ASSERT_NE(cast, nullptr);
    // The skill animation "cast" plays at the skill speed: 0.5 seconds.
    caster->setStat(CharacterStat::SkillSpeed, 500);
    EXPECT_EQ(cast->castPhase(Skill::NormalUse, caster), Skill::CastFirst);
    EXPECT_FLOAT_EQ(cast->getCastDelay(caster), 1.5f);

    // canUse allows the skill, yet use returns false, because the cast has only been scheduled.
    // The client gets the timer for the cast and a report ending in 0; the report ending in 1
    // comes once the skill is performed.
    EXPECT_EQ(cast->canUse(caster, nullptr, Skill::NormalUse, false, nullptr), SkillUseResult::Success);
    EXPECT_FALSE(Skill::use(nullptr, cast, caster, Skill::NormalUse, false, nullptr));
    const std::string timer =
        formatString("timer %d %f %d", caster->entityNumber, 1.5, static_cast<int32_t>(TimedAction::UsingSkill));
    EXPECT_EQ(linesOf(caster), (std::vector<std::string>{timer, "usedSkill 0 0 0"}));
    EXPECT_TRUE(caster->isUsingSkill(cast));

    // After the cast the skill waits for its animation's marker, then is performed.
    for (int step = 0; step < 32; ++step)
        game->updateDelayedEvents(0.05f);
    // 32 steps of 0.05 make 1.6 seconds, just past the cast of 1.5. One more line has arrived, but
    // the skill is still in use, since its animation has only begun.
    EXPECT_EQ(linesOf(caster).size(), 3u);
    EXPECT_TRUE(caster->isUsingSkill(cast));
    // Another 0.5 seconds brings the total to 2.1, past the 1.5 of the cast and the 0.5 of the
    // animation together, so the marker must have been reached.
    for (int step = 0; step < 10; ++step)
        game->updateDelayedEvents(0.05f);
    ASSERT_FALSE(linesOf(caster).empty());
    EXPECT_EQ(linesOf(caster).back(), "usedSkill 0 0 1");
    EXPECT_FALSE(caster->isUsingSkill(cast));
}

TEST_F(SkillPerformTest, AnAnimationWithoutCastingWaitsOnlyForItsMarker)
{
    Player* swinger = connectPlayer("Swinger", 2, 30.0f, 30.0f);
    swinger->model.adopt(FixtureModels::ModelIndex);
    swinger->setCharacterClass(classIndex("ClassCaster"), true);
    swinger->update(0.0f);
    Skill* swing = swinger->getSkills().findSkill(0, 1);
    ASSERT_NE(swing, nullptr);
    // "attack" plays at the attack speed: 0.3 seconds, less than the skill's 2.
    swinger->setStat(CharacterStat::AttackSpeed, 300);
    EXPECT_FLOAT_EQ(swing->getCastDelay(swinger), 0.0f);
    // With no CastingAnimation the cast delay is 0 and the use goes straight to waiting for the
    // marker, skipping the CastFirst phase of the test above.
    EXPECT_EQ(swing->castPhase(Skill::NormalUse, swinger), Skill::WaitForMarker);
    EXPECT_EQ(swing->perform(swinger, nullptr, Skill::NormalUse, false, nullptr), Skill::Scheduled);
    EXPECT_TRUE(swinger->isUsingSkill(swing));
    // The animation is still running, so even a call in the mode that completes a cast must not
    // perform the skill or schedule it again.
    EXPECT_EQ(swing->perform(swinger, nullptr, Skill::CastCompletion, false, nullptr), Skill::NotPerformed)
        << "the pending use is not started twice";
    // Eight steps make 0.4 seconds, more than the 0.3 of the animation. Exactly one line is
    // expected: no timer was sent, as nothing was cast, and the second call left no report.
    for (int step = 0; step < 8; ++step)
        game->updateDelayedEvents(0.05f);
    EXPECT_EQ(linesOf(swinger), std::vector<std::string>{"usedSkill 0 1 1"});
}
}
