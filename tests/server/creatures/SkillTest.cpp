/*
 * Checks when a skill may be used and what follows from it, from canUse and its result codes to
 * the list that picks a monster's best skill. The first tests build single skills outside any list
 * and bring the user into the state that calls for one code. Skill::use then turns such a code
 * into a text for the user and a report to a player's client. The last tests give a fighter a
 * class and update it, which builds its skill list, and check the passive bonuses and the choice
 * by rating.
 */
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "tests/server/creatures/CombatFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using testing_support::CombatFixture;
using testing_support::Fighter;

// Most skills here carry a single requirement, so a use that is refused points to that one.
// SkillGrowth and SkillBrawn both change Strength, but only the first has ApplyStatsOnIncrease.
// SkillFocus names SkillAimed as the skill it enhances. The two picks have equal priority, which
// leaves the choice between them to the random part of the rating.
const char* const skillDefinitions = R"(
SkillPlain		{ Base Defaults Name "$$SkillPlain$$" ReuseTime 4 AlwaysWorks 1 }
SkillMoody		{ Base Defaults MinMorale 0.5 }
SkillCostly		{ Base Defaults Power 10 AlwaysWorks 1 }
SkillTiring		{ Base Defaults Stamina 10 }
SkillStrike		{ Base Defaults NeedsEnemy 1 Attack 1 MaxRange 100 }
SkillCorpse		{ Base Defaults NeedsDeadBody 1 }
SkillPick		{ Base Defaults NeedsLockAbleObject 1 }
SkillFray		{ Base Defaults CombatOnly 1 }
SkillSneak		{ Base Defaults RequiredEntityState-One Stealthed }
SkillShove		{ Base Defaults BasicAttack 1 }
SkillBolt		{ Base Defaults Spell 1 }
SkillBlade		{ Base Defaults WeaponType WeaponSword }
SkillLongShot		{ Base Defaults NeedsEnemy 1 MaxRange 500 }
SkillQuiet		{ Base Defaults NoAttackers 1 }
SkillFeast		{ Base Defaults TargetMustBeEdible 1 }
SkillIntercept		{ Base Defaults NeedsEnemy 1 TargetProjectileMaxSpeed 10 }
SkillChecked		{ Base Defaults UseCheckTime 10 UseCheckChance 0 }
SkillGrowth		{ Base Defaults Passive 1 ApplyStatsOnIncrease 1 StatChangeStrength 5 }
SkillBrawn		{ Base Defaults Passive 1 StatChangeStrength 3 StatMultMaxHealth 0.25 }
SkillFocus		{ Base Defaults Passive 1 DynamicStatChangeCriticalHit 4 DynamicStatMultCriticalHit 0.5 Skill SkillAimed }
SkillAimed		{ Base Defaults DynamicStatChangeCriticalHit 1 }
SkillFirstPick		{ Base Defaults SkillType Simple BasePriority 2 AlwaysWorks 1 }
SkillSecondPick		{ Base Defaults SkillType Simple BasePriority 2 AlwaysWorks 1 }
SkillTreeTest		{ Type SkillTree Skill SkillGrowth Skill SkillBrawn Skill SkillFocus Skill SkillAimed }
SkillTreePicks		{ Type SkillTree Skill SkillFirstPick Skill SkillSecondPick }
ClassTester		{ Type Class Name "$$ClassTester$$" SkillTree SkillTreeTest }
ClassPicker		{ Type Class Name "$$ClassPicker$$" SkillTree SkillTreePicks }
EffectDisarmed		{ Type StatusEffect EffectType Normal StatusType Normal GroupName Disarmed TotalTime 10 CantAttack 1 }
EffectSilenced		{ Type StatusEffect EffectType Normal StatusType Normal GroupName Silenced TotalTime 10 CantUseSpells 1 }
)";

class SkillTest : public CombatFixture
{
protected:
    SkillTest() : CombatFixture(skillDefinitions) {}

    // Also called by the table test before each case, so it has to give a complete fresh start: a
    // living user who has learned the skill, and another fighter 10 away.
    void SetUp() override
    {
        user = fighter("User", 10.0f, 10.0f);
        user->setStat(CharacterStat::Skill1, 1);
        other = fighter("Other", 20.0f, 10.0f);
    }

    std::unique_ptr<Skill> skillOf(const char* name, Entity* owner)
    {
        auto skill = std::make_unique<Skill>(g_gameSettings->findSkillDefinition(name));
        // Reports a misspelt skill by name, as the lookup would otherwise leave the skill without
        // a definition.
        EXPECT_NE(skill->definition, nullptr) << name;
        skill->setOwner(owner);
        return skill;
    }

public:
    // The table's set-ups reach them.
    Fighter* user = nullptr;
    Fighter* other = nullptr;
};

TEST_F(SkillTest, EveryUseCodeHasItsCondition)
{
    struct Case
    {
        int32_t code;
        const char* skill;
        std::function<void(SkillTest&, Skill&, Entity*&)> setUp; // may choose the target
        int32_t mode;
    };
    const auto none = [](SkillTest&, Skill&, Entity*&) {};
    // The codes run from 0 to 20 without a gap. Where a case meets several conditions, the
    // expected code also tells which check comes first.
    const Case cases[] = {
        {0, "SkillPlain", none, Skill::NormalUse},
        {1, "SkillPlain", [](SkillTest&, Skill& s, Entity*&) { s.enabled = false; }, Skill::NormalUse},
        {2, "SkillMoody", none, Skill::NormalUse},
        {3, "SkillPlain",
         [](SkillTest& t, Skill& s, Entity*&) {
             // The skill is also cooling down, which alone would give 5. The expected 3 shows that
             // a dead user is noticed before the running reuse timer.
             t.user->health = 0;
             s.cooldown.active = true;
             s.cooldown.remaining = 3.0f;
         },
         Skill::NormalUse},
        {4, "SkillPlain", [](SkillTest& t, Skill&, Entity*&) { t.user->setStat(CharacterStat::Skill1, 0); },
         Skill::NormalUse},
        {5, "SkillPlain",
         [](SkillTest&, Skill& s, Entity*&) {
             // The mode here is TriggeredUse, so the running timer holds back a triggered skill
             // too.
             s.cooldown.active = true;
             s.cooldown.remaining = 3.0f;
         },
         Skill::TriggeredUse},
        {6, "SkillCostly", [](SkillTest& t, Skill&, Entity*&) { t.user->setStat(CharacterStat::Power, 9); },
         Skill::NormalUse},
        {7, "SkillTiring", none, Skill::NormalUse},
        {8, "SkillStrike", none, Skill::NormalUse},
        {9, "SkillCorpse", [](SkillTest& t, Skill&, Entity*& target) { target = t.other; }, Skill::NormalUse},
        {10, "SkillPick", none, Skill::NormalUse},
        {11, "SkillFray", none, Skill::NormalUse},
        {12, "SkillStrike",
         [](SkillTest& t, Skill&, Entity*& target) {
             target = t.other;
             // This is 290 from the user, against the skill's MaxRange of 100.
             t.other->setPosition(GameFixture::at(2, 300.0f, 10.0f));
         },
         Skill::NormalUse},
        {13, "SkillSneak", none, Skill::NormalUse},
        {14, "SkillShove",
         [](SkillTest& t, Skill&, Entity*&) { t.user->addStatusEffectByName("EffectDisarmed", nullptr, 1, 0); },
         Skill::NormalUse},
        {15, "SkillBolt",
         [](SkillTest& t, Skill&, Entity*&) { t.user->addStatusEffectByName("EffectSilenced", nullptr, 1, 0); },
         Skill::NormalUse},
        {16, "SkillBlade", none, Skill::NormalUse},
        {17, "SkillLongShot",
         [](SkillTest& t, Skill&, Entity*& target) {
             // Level 0 has a wall of sight-blocking cells between x 30 and 32.
             t.user->setPosition(GameFixture::at(0, 10.0f, 10.0f));
             // The destination is moved along with the position, otherwise it would still name the
             // old place in zone 2. The two stand 40 apart, far within MaxRange 500, so only the
             // wall between them can refuse the skill.
             t.user->destination = t.user->position;
             t.other->setPosition(GameFixture::at(0, 50.0f, 10.0f));
             t.other->destination = t.other->position;
             target = t.other;
         },
         Skill::NormalUse},
        {18, "SkillQuiet", [](SkillTest& t, Skill&, Entity*&) { t.user->attacked = true; }, Skill::NormalUse},
        {19, "SkillFeast", none, Skill::NormalUse},
        {20, "SkillIntercept", none, Skill::NormalUse},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("code " + std::to_string(c.code) + " with " + c.skill);
        // The cases change health, stats, effects and positions, while the framework runs SetUp
        // only once for the whole test. Calling it again gives each case new fighters.
        SetUp();
        // Set before the case's own set-up, so the case for code 6 can still lower it to 9, one
        // short of the 10 that SkillCostly needs.
        user->setStat(CharacterStat::Power, 50);
        std::unique_ptr<Skill> skill = skillOf(c.skill, user);
        // Stays null unless the case picks a target. SkillStrike without one gives 8, while
        // SkillIntercept, which needs an enemy as well, gives 20, so its projectile condition is
        // looked at first.
        Entity* target = nullptr;
        c.setUp(*this, *skill, target);
        EXPECT_EQ(static_cast<int32_t>(skill->canUse(user, target, c.mode, false, nullptr)), c.code);
    }
}

TEST_F(SkillTest, MonstersUseSkillsWithoutPower)
{
    // No power is set on the monster, though SkillCostly costs 10. A Fighter short of power is
    // refused with code 6 in the table above.
    Actor* monster = spawn<Actor>(2, 15.0f, 15.0f);
    monster->maxHealth = monster->health = 10;
    monster->setStat(CharacterStat::Skill1, 1);
    std::unique_ptr<Skill> skill = skillOf("SkillCostly", monster);
    EXPECT_EQ(skill->canUse(monster, nullptr, Skill::NormalUse, false, nullptr), SkillUseResult::Success);
}

TEST_F(SkillTest, AFailedUseShowsItsTextAndReportsToThePlayer)
{
    // A dead user is told so even while the reuse timer runs; the reuse timer alone tells nothing.
    std::unique_ptr<Skill> skill = skillOf("SkillPlain", user);
    skill->cooldown.active = true;
    skill->cooldown.remaining = 2.0f;
    user->health = 0;
    EXPECT_FALSE(Skill::use(nullptr, skill.get(), user, Skill::NormalUse, false, nullptr));
    user->health = 100;
    EXPECT_FALSE(Skill::use(nullptr, skill.get(), user, Skill::NormalUse, false, nullptr));
    std::vector<std::string> messages;
    // The fighter's log may hold other lines as well, so only the messages are gathered. Two
    // failed uses leave one message, the one for the dead user.
    for (const std::string& line : user->log)
        if (line.rfind("message ", 0) == 0)
            messages.push_back(line);
    EXPECT_EQ(messages, std::vector<std::string>{"message $$CantUseWhenDead$$ 5"});

    // Power is short: the class's power name is the text's parameter, a list line with a sound.
    user->setCharacterClass(classIndex("ClassTest"), true);
    std::unique_ptr<Skill> costly = skillOf("SkillCostly", user);
    user->setStat(CharacterStat::Power, 0);
    user->log.clear();
    EXPECT_FALSE(Skill::use(nullptr, costly.get(), user, Skill::NormalUse, false, nullptr));
    EXPECT_NE(std::find(user->log.begin(), user->log.end(), "message $$NotEnoughPower~<@@>~$$ 4"), user->log.end());

    // A player's client hears of both outcomes by tree and place.
    Player* player = connectPlayer("Anna", 2, 12.0f, 12.0f);
    // A skill's level lies in the stat for its tree and place. Tree 0, place 0 reads Skill1, while
    // tree 1, place 4 reads Skill25, so each tree takes up twenty stats: 1 + 20 + 4.
    player->setStat(CharacterStat::Skill25, 1);
    std::unique_ptr<Skill> learned = skillOf("SkillPlain", player);
    learned->tree = 1;
    learned->place = 4;
    learned->cooldown.active = true;
    learned->cooldown.remaining = 1.0f;
    EXPECT_FALSE(Skill::use(nullptr, learned.get(), player, Skill::NormalUse, false, nullptr));
    // active stays true, but with no time remaining the timer no longer holds the skill back.
    learned->cooldown.remaining = 0.0f;
    EXPECT_TRUE(Skill::use(nullptr, learned.get(), player, Skill::NormalUse, false, nullptr));
    EXPECT_EQ(linesOf(player), (std::vector<std::string>{"usedSkill 1 4 0", "usedSkill 1 4 1"}));
    EXPECT_TRUE(learned->cooldown.active);
    EXPECT_FLOAT_EQ(learned->cooldown.remaining, 4.0f) << "the reuse time starts with the use";

    // The text of a failure reaches the player's client too, before the report.
    std::unique_ptr<Skill> dear = skillOf("SkillCostly", player);
    // This skill keeps the default tree and place of 0, so it needs Skill1; the Skill25 set above
    // counts only for the other one.
    player->setStat(CharacterStat::Skill1, 1);
    player->setStat(CharacterStat::Power, 0);
    EXPECT_FALSE(Skill::use(nullptr, dear.get(), player, Skill::NormalUse, false, nullptr));
    const std::vector<std::string> lines = linesOf(player);
    // The client's lines pile up, so the two reports from before are still in front and the new
    // ones are at index 2 and 3. The assertion also guards that indexing.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].rfind("msg 4 \"$$NotEnoughPower", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "usedSkill 0 0 0");
}

TEST_F(SkillTest, AMonstersSkillWithoutUseChanceIsNeverEnabledAgain)
{
    // The owner is a Fighter and no player, so the use check applies. With a UseCheckChance of 0
    // it can never succeed, and 40 ticks of one second span several check times of 10.
    std::unique_ptr<Skill> skill = skillOf("SkillChecked", user);
    // A new skill starts out enabled; it is the first update that turns it off.
    EXPECT_TRUE(skill->enabled);
    for (int tick = 0; tick < 40; ++tick)
    {
        skill->update(1.0f);
        EXPECT_FALSE(skill->enabled) << "tick " << tick;
    }
    // A player's skill is always enabled.
    Player* player = connectPlayer("Anna", 2, 12.0f, 12.0f);
    player->setStat(CharacterStat::Skill1, 1);
    std::unique_ptr<Skill> own = skillOf("SkillChecked", player);
    own->update(1.0f);
    EXPECT_TRUE(own->enabled);
}

TEST_F(SkillTest, ThePassiveSkillsOfTheListAddTheirBonuses)
{
    Fighter* holder = fighter("Holder", 30.0f, 30.0f);
    holder->setCharacterClass(classIndex("ClassTester"), true);
    holder->update(0.0f);
    ASSERT_EQ(holder->getSkills().getSkills().size(), 4u);
    SkillList& skills = holder->getSkills();

    // Skills that apply their stats on a rise give no flat bonus; the others do.
    double strength = 0.0;
    // SkillGrowth would add 5 and SkillBrawn 3. The sum of 3 shows that the first is left out,
    // since its 5 goes into the stored stat when its level rises, and would otherwise count twice.
    skills.addStatBonus(CharacterStat::Strength, 0, strength);
    EXPECT_EQ(strength, 3.0);
    EXPECT_FLOAT_EQ(skills.getStatPercent(CharacterStat::MaxHealth), 0.25f);
    // A passive skill that names the skills it enhances adds to those alone.
    Skill* aimed = skills.findSkill(0, 3);
    ASSERT_NE(aimed, nullptr);
    // The last argument is the pass: the flat bonus of 4 comes in pass 0 and is not added again in
    // pass 2. Without a skill in use there is nothing for SkillFocus to enhance, so the bonus is
    // 0.
    EXPECT_FLOAT_EQ(skills.getDynamicFlatBonus(DynamicCharacterStat::CriticalHit, aimed, 0, 0), 4.0f);
    EXPECT_FLOAT_EQ(skills.getDynamicFlatBonus(DynamicCharacterStat::CriticalHit, aimed, 0, 2), 0.0f);
    EXPECT_FLOAT_EQ(skills.getDynamicFlatBonus(DynamicCharacterStat::CriticalHit, nullptr, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(skills.getDynamicPercentBonus(DynamicCharacterStat::CriticalHit, aimed, 0), 0.5f);
    // In use, the skill adds its own flat value once: (0 + 1 + 4) x 1.5.
    EXPECT_FLOAT_EQ(holder->getDynamicStatValue(DynamicCharacterStat::CriticalHit, aimed, 0), 7.5f);

    // A rise of the skill that applies its stats on increase adds them to the stored stat.
    Skill* growth = skills.findSkill(0, 0);
    ASSERT_NE(growth, nullptr);
    holder->setStat(CharacterStat::Strength, 10);
    // Each rise adds the same 5, whatever level is reached: 10 + 5 + 5 = 20.
    growth->onLevelRaised(2);
    growth->onLevelRaised(3);
    EXPECT_EQ(holder->getStat(CharacterStat::Strength), 20);
}

TEST_F(SkillTest, TheBestSkillIsTheFirstStrictlyBetterRating)
{
    Fighter* monster = fighter("Monster", 30.0f, 30.0f);
    monster->setCharacterClass(classIndex("ClassPicker"), true);
    monster->update(0.0f);
    SkillList& skills = monster->getSkills();
    ASSERT_EQ(skills.getSkills().size(), 2u);
    for (int attempt = 0; attempt < 6; ++attempt)
    {
        // Both rate 2 plus a jitter below 0.1, drawn in list order.
        RandomSystem next = replay();
        // The copied generator repeats the draws that pickBestSkill is about to make, so it must
        // be taken before that call, and the draws must come in list order, one for each skill.
        const float first = 2.0f + next.randomFloat(0.1f, 0);
        const float second = 2.0f + next.randomFloat(0.1f, 0);
        skills.pickBestSkill(monster);
        ASSERT_NE(skills.bestSkill, nullptr);
        // The second skill wins only with a strictly higher rating; on a tie the first in the list
        // is kept.
        EXPECT_EQ(skills.bestSkill, skills.findSkill(0, second > first ? 1 : 0));
    }
    // A skill cooling down rates 0.
    skills.findSkill(0, 0)->cooldown.active = true;
    // Both fields are needed, as an active timer with nothing remaining does not hold a skill
    // back. The first skill then rates 0 against at least 2 for the other, so the outcome no
    // longer depends on the draw.
    skills.findSkill(0, 0)->cooldown.remaining = 1.0f;
    skills.pickBestSkill(monster);
    EXPECT_EQ(skills.bestSkill, skills.findSkill(0, 1));
    EXPECT_EQ(skills.findSkill(0, 0)->priority, 0.0f);
}
}
