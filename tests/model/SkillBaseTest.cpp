// Skill levels, requirements, costs and the shared use check.
#include "model/SkillBase.h"

#include "core/LocalizationText.h"
#include "definitions/SkillDefinition.h"
#include "tests/model/SkillFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using skill_testing::Creature;
using skill_testing::LoadedSkills;

namespace
{
// LoadedSkills puts the Defaults entry in front of this text, so each Base Defaults resolves to
// it. The entries differ in where a level comes from: Drive steps through DrivePerLevel up to a
// cap, Flat has a per-level entry worth 0 points, Single has no per-level entry, Basic carries the
// basic flag, and Tree names no stat and reads its place in a tree.
const char* const levelSkills = R"(
DrivePerLevel { Base Defaults PointsReq 5 }
Drive { Base Defaults StatReq Intelligence PointsReq 10 PerLevel DrivePerLevel MaxSkillLevel 3 }
FlatPerLevel { Base Defaults PointsReq 0 }
Flat { Base Defaults StatReq Spirit PointsReq 4 PerLevel FlatPerLevel }
Single { Base Defaults StatReq Spirit PointsReq 4 }
Zero { Base Defaults StatReq Spirit }
Basic { Base Defaults BasicSkill 1 StatReq Spirit PointsReq 50 }
Tree { Base Defaults BaseCost 2 CostIncreasePerLevel 3 }
)";

// A skill of that definition at a tree place.
class PlacedSkill : public SkillBase
{
public:
    // The skill keeps a pointer to the definition, so the LoadedSkills it came from must outlive
    // it. No owner is set here, and a test that reads a level from stats has to call setOwner
    // first.
    PlacedSkill(const SkillDefinition& skillDefinition, int32_t skillTree, int32_t skillPlace)
    {
        definition = &skillDefinition;
        tree = skillTree;
        place = skillPlace;
    }
};
}

TEST(SkillBaseTest, StatDrivenLevelsFollowPointsAndSteps)
{
    LoadedSkills loaded(levelSkills);
    struct Case
    {
        const char* skill;
        int32_t value;
        int32_t level;
    };
    // For Drive the first level costs 10 points and each further one 5, so 15 gives 1 + (15 - 10)
    // / 5 = 2, while 14 is still level 1. At 1000 the sum would be 199 and the cap makes it 3.
    // Flat falls back to its own 4 points as the step, so 40 gives 10.
    const Case cases[] = {
        {"Drive", 9, 0}, {"Drive", 10, 1}, {"Drive", 14, 1}, {"Drive", 15, 2}, {"Drive", 19, 2},
        {"Drive", 20, 3}, {"Drive", 1000, 3},                          // capped by MaxSkillLevel
        {"Flat", 3, 0},  {"Flat", 4, 1},   {"Flat", 8, 2},   {"Flat", 40, 10}, // step PointsReq, no cap
        {"Single", 3, 0}, {"Single", 4, 1}, {"Single", 99, 1},          // no per-level step
        {"Zero", 0, 0},  {"Zero", 50, 0},                              // PointsReq 0
        {"Tree", 50, 0},                                               // not stat-driven
    };
    for (const Case& c : cases)
        EXPECT_EQ(skillLevelFromStat(c.value, loaded.skill(c.skill)), c.level) << c.skill << " at " << c.value;

    // The three values give the three sources of a level different answers. Basic is 1 although
    // Spirit 4 is far below its 50, Tree returns the 7 of the tree stat passed in, and Drive turns
    // Intelligence 12 into level 1.
    IntArray stats(CharacterStat::Num);
    stats.set(CharacterStat::Intelligence, 12);
    stats.set(CharacterStat::Spirit, 4);
    stats.set(CharacterStat::Skill3, 7);
    EXPECT_EQ(skillLevelFromStats(loaded.skill("Basic"), stats, CharacterStat::Skill3), 1);
    EXPECT_EQ(skillLevelFromStats(loaded.skill("Tree"), stats, CharacterStat::Skill3), 7);
    EXPECT_EQ(skillLevelFromStats(loaded.skill("Drive"), stats, CharacterStat::Skill3), 1);

    // The points needed are the first requirement plus the level times the step, less what the
    // stat holds: 10 + 1 x 5 - 12 = 3. For level 0 the same sum is -2 and is raised to 0.
    EXPECT_EQ(skillPointsStillNeeded(loaded.skill("Drive"), 1, stats), 3);
    EXPECT_EQ(skillPointsStillNeeded(loaded.skill("Drive"), 0, stats), 0) << "never below 0";
    EXPECT_EQ(skillPointsStillNeeded(loaded.skill("Flat"), 2, stats), 0) << "a step of 0 adds nothing per level";
}

TEST(SkillBaseTest, TreeStatsFollowTheLinkChain)
{
    LoadedSkills loaded(levelSkills);
    // A tree spans 20 stats, so tree 1, place 3 is Skill1 + 1 x 20 + 3 = Skill1 + 23, and tree 0,
    // place 2 is Skill1 + 2, which is Skill3.
    PlacedSkill first(loaded.skill("Tree"), 1, 3);
    PlacedSkill second(loaded.skill("Tree"), 0, 2);
    EXPECT_EQ(first.getTreeStat(false), CharacterStat::Skill1 + 23);

    // With false the lookup follows the links to the last skill and takes its place. With true it
    // ignores the link.
    first.linkedSkill = &second;
    EXPECT_EQ(first.getTreeStat(false), CharacterStat::Skill3) << "the end of the chain";
    EXPECT_EQ(first.getTreeStat(true), CharacterStat::Skill1 + 23) << "the skill's own place";

    // Two skills naming each other have no end to take a level from.
    second.linkedSkill = &first;
    // The walk from first to second leads back to first, so it has to end by itself and answer 0.
    // A walk that only stopped at a missing link would hang here.
    EXPECT_EQ(first.getTreeStat(false), 0);

    PlacedSkill basic(loaded.skill("Basic"), 0, 4);
    // This replaces the link that closed the ring, so the chain is now first, second, basic. It
    // has an end, but a basic skill takes no level from a tree stat, and the answer is 0 again.
    second.linkedSkill = &basic;
    EXPECT_EQ(first.getTreeStat(false), 0) << "a link to a basic skill";
    // Tree 3 lies beyond the trees that have stats, so the answer is 0 and not Skill1 + 60, which
    // would belong to something else.
    PlacedSkill outside(loaded.skill("Tree"), 3, 0);
    EXPECT_EQ(outside.getTreeStat(false), 0);
}

TEST(SkillBaseTest, EffectiveLevels)
{
    LoadedSkills loaded(levelSkills);
    Creature owner;
    // Skill1 + 21 is the stat of tree 1, place 1, where the skill below is placed. Intelligence 16
    // gives Drive 1 + (16 - 10) / 5, rounded down to level 2.
    owner.stats.set(CharacterStat::Skill1 + 21, 4);
    owner.stats.set(CharacterStat::Intelligence, 16);

    PlacedSkill tree(loaded.skill("Tree"), 1, 1);
    EXPECT_EQ(tree.getLevel(), 0) << "no owner";
    tree.setOwner(&owner);
    EXPECT_EQ(tree.getLevel(), 4);
    // A fixed level wins over the owner's stat of 4. It stays set for the rest of the test, which
    // matters for the requirement checks further down.
    tree.fixedLevel = 9;
    EXPECT_EQ(tree.getLevel(), 9);

    PlacedSkill drive(loaded.skill("Drive"), 0, 0);
    drive.setOwner(&owner);
    EXPECT_EQ(drive.getLevel(), 2);
    PlacedSkill basic(loaded.skill("Basic"), 0, 0);
    EXPECT_EQ(basic.getLevel(), 1) << "a basic skill needs no owner";
    // An owner alone is not enough: without a definition there is nothing to derive a level from,
    // so the level is 0.
    SkillBase none;
    none.setOwner(&owner);
    EXPECT_EQ(none.getLevel(), 0);

    EXPECT_TRUE(tree.meetsStatRequirement(&owner));
    // The tree skill still has its fixed level 9, yet the requirement fails once the stat is 0.
    // The check therefore reads the stats of the entity passed in and not the fixed level.
    owner.stats.set(CharacterStat::Skill1 + 21, 0);
    EXPECT_FALSE(tree.meetsStatRequirement(&owner));
    EXPECT_TRUE(drive.meetsStatRequirement(&owner));
    // 9 is one point short of Drive's first level. Basic passes although the owner's Spirit is 0
    // and its definition asks for 50.
    owner.stats.set(CharacterStat::Intelligence, 9);
    EXPECT_FALSE(drive.meetsStatRequirement(&owner));
    EXPECT_TRUE(basic.meetsStatRequirement(&owner));
}

TEST(SkillBaseTest, RaisingAndLoweringCosts)
{
    LoadedSkills loaded(levelSkills);
    // The money cost is the point cost times this value. The fraction 2.5 is chosen so that the
    // place where rounding happens shows in the lowering cost.
    loaded.settings.valueEachPoint[ItemAttribute::Training] = 2.5f;
    const PlacedSkill tree(loaded.skill("Tree"), 0, 0);
    EXPECT_EQ(tree.getLevelCost(4), 14); // 4 x 3 + 2
    EXPECT_EQ(tree.getRaiseMoneyCost(4), 35);
    // Lowering from level 4 returns what the step from 3 to 4 cost: 3 x 3 + 2 = 11 points, and not
    // the 14 that the next raise would cost.
    EXPECT_EQ(tree.getLowerPointRefund(4), 11);
    // The money for the 11 points is 27.5 and is rounded down before it is tripled. Rounding after
    // tripling would give 82.
    EXPECT_EQ(tree.getLowerMoneyCost(4), 81); // 3 x floor(27.5)
    // Drive sets neither BaseCost nor CostIncreasePerLevel, so both sums stay at 0 whatever level
    // is asked for.
    const PlacedSkill drive(loaded.skill("Drive"), 0, 0);
    EXPECT_EQ(drive.getLevelCost(4), 0);
    EXPECT_EQ(drive.getLowerMoneyCost(4), 0);
}

// The owners answer no item for "the weapon hand" (-1), so the equipment is searched for a fitting
// item instead.
TEST(SkillBaseTest, RequiredItemsAreFoundInTheEquipment)
{
    // Slash lists two weapon types and either one is enough. Bash asks for a shield by a flag of
    // its own, and Plain asks for nothing.
    LoadedSkills loaded(R"(
Slash { Base Defaults WeaponType WeaponAxe WeaponType WeaponSword }
Bash { Base Defaults RequiresShield 1 }
Plain { Base Defaults }
)");
    Creature owner;
    ItemBase greatsword;
    greatsword.itemRequirement = ItemRequirement::WeaponSwordTwoHanded;
    ItemBase buckler;
    buckler.itemRequirement = ItemRequirement::Shield;

    const PlacedSkill slash(loaded.skill("Slash"), 0, 0);
    const PlacedSkill bash(loaded.skill("Bash"), 0, 1);
    const PlacedSkill plain(loaded.skill("Plain"), 0, 2);
    EXPECT_FALSE(slash.hasRequiredItem(&owner));
    EXPECT_FALSE(bash.hasRequiredItem(&owner));
    EXPECT_TRUE(plain.hasRequiredItem(&owner));
    // A skill without an item requirement passes even with no user at all, so callers may ask
    // without one.
    EXPECT_TRUE(plain.hasRequiredItem(nullptr));

    // The key is group and place. The sword goes into the Equipment group and counts, while the
    // buckler first lies in the Main group and does not. The same buckler then passes once it is
    // also stored under Equipment, so the group alone makes the difference.
    owner.equipment[{InventoryGroupIndex::Equipment, 12}] = &greatsword;
    owner.equipment[{InventoryGroupIndex::Main, 0}] = &buckler;
    EXPECT_TRUE(slash.hasRequiredItem(&owner)) << "a sword entry accepts a two-handed sword";
    EXPECT_FALSE(bash.hasRequiredItem(&owner)) << "a shield in the cargo is not equipped";
    owner.equipment[{InventoryGroupIndex::Equipment, 31}] = &buckler;
    EXPECT_TRUE(bash.hasRequiredItem(&owner));

    EXPECT_TRUE(slash.matchesWeaponType(ItemRequirement::WeaponAxeTwoHanded));
    EXPECT_FALSE(slash.matchesWeaponType(ItemRequirement::WeaponMaceTwoHanded));
    // An empty weapon list matches no weapon type, although hasRequiredItem accepts the same
    // skill. The two questions differ, so one can't stand in for the other.
    EXPECT_FALSE(plain.matchesWeaponType(ItemRequirement::WeaponSword));
}

// The first failing test decides, in the order of the codes below: each step mends the last
// failure and meets the next one.
TEST(SkillBaseTest, TheUseCheckReportsTheFirstFailureInOrder)
{
    // Gauntlet carries enough requirements to reach the first six results. The other three skills
    // take over where it can go no further, each leaving out the requirements already covered.
    LoadedSkills loaded(R"(
Gauntlet { Base Defaults WeaponType WeaponSword Power 10 Stamina 5 NeedsEnemy 1 NeedsDeadBody 1 CombatOnly 1
           RequiredEntityState-One Hit MaxRange 100 }
Intercept { Base Defaults NeedsEnemy 1 TargetProjectileMaxSpeed 300 }
Picklock { Base Defaults NeedsLockAbleObject 1 }
Ambush { Base Defaults CombatOnly 1 RequiredEntityState-One Hit RequiredEntityState-All HasEnemies MaxRange 100 }
)");
    Creature user;
    // The target starts 500 units away, far beyond the MaxRange of 100, so that range is the last
    // thing to fail before the first success.
    Creature target(500.0f, 0.0f);
    ItemBase sword;
    sword.itemRequirement = ItemRequirement::WeaponSword;

    // These are the arguments of the use call that belong to neither creature. The steps change
    // them in place, and a value stays until a later step changes it.
    struct Situation
    {
        const char* skill = "Gauntlet";
        bool hasTarget = false;
        uint32_t states = 0;
        bool ignoreStates = false;
    } now;

    // A step only describes what changes against the step before it. The user, the target and the
    // situation carry over, so steps can't be reordered or removed without checking those after
    // them.
    struct Step
    {
        const char* what;
        // The changes capture the locals by reference and run in the loop below, so everything
        // they touch must be declared before the array and live as long as it.
        std::function<void()> change;
        SkillUseResult expected;
    };
    const Step steps[] = {
        {"everything missing", [] {}, SkillUseResult::MissingItem},
        {"sword equipped", [&] { user.equipment[{InventoryGroupIndex::Equipment, 1}] = &sword; },
         SkillUseResult::NotEnoughPower},
        {"a monster pays no power", [&] { user.actor = true; }, SkillUseResult::NotEnoughStamina},
        {"stamina", [&] { user.stats.set(CharacterStat::Stamina, 5); }, SkillUseResult::NeedAnEnemy},
        {"a target the user may not attack",
         [&] {
             now.hasTarget = true;
             user.attackable = false;
         },
         SkillUseResult::NeedAnEnemy},
        {"a dead target", [&] {
             // Attacking is allowed again and the target is dead instead. The result stays the
             // same, which shows that a dead target does not count as an enemy even for a skill
             // that also needs a body.
             user.attackable = true;
             target.health = 0;
         }, SkillUseResult::NeedAnEnemy},
        {"a living enemy that is no body", [&] { target.health = 50; }, SkillUseResult::NeedsDeadBody},
        {"projectile targets", [&] {
             // Intercept needs an enemy just as Gauntlet does, but it also sets a projectile speed
             // limit, and a missing target is then reported as NeedAValidTarget instead of
             // NeedAnEnemy.
             now.skill = "Intercept";
             now.hasTarget = false;
         },
         SkillUseResult::NeedAValidTarget},
        {"nothing lockable", [&] {
             // The target is back, but a Creature is not lockable unless a test says so.
             now.skill = "Picklock";
             now.hasTarget = true;
         },
         SkillUseResult::NeedsLockableObject},
        {"no combat", [&] {
             now.skill = "Ambush";
             now.hasTarget = false;
         }, SkillUseResult::CombatOnly},
        {"one required state of two", [&] {
             // Hit satisfies the list of which one is enough. HasEnemies, from the list that must
             // be complete, is still missing.
             now.hasTarget = true;
             now.states = 1u << EntityState::Hit;
         },
         SkillUseResult::MissingEntityState},
        {"states ignored, target far", [&] { now.ignoreStates = true; }, SkillUseResult::OutOfRange},
        {"in range", [&] { target.position.x = 90.0f; }, SkillUseResult::Success},
        {"both states instead", [&] {
             // The states are checked again and now both bits are set, so this success does not
             // depend on the ignore flag.
             now.ignoreStates = false;
             now.states = (1u << EntityState::Hit) | (1u << EntityState::HasEnemies);
         },
         SkillUseResult::Success},
    };
    for (const Step& step : steps)
    {
        // The change has to run first, because it may choose another definition for the skill
        // built on the next line.
        step.change();
        PlacedSkill skill(loaded.skill(now.skill), 0, 0);
        skill.setOwner(&user);
        // The user's Skill1 stat is 0, so without a fixed level the tree place would give level 0
        // and the level would interfere with the steps.
        skill.fixedLevel = 1;
        EXPECT_EQ(skill.use(&user, user.stats, now.hasTarget ? &target : nullptr, now.states, now.ignoreStates, nullptr),
                  step.expected)
            << step.what;
    }

    // A player pays the power.
    user.actor = false;
    // The sword and the 5 stamina from the steps are still in place, so power is the only thing a
    // player lacks at this point.
    const SkillDefinition& gauntlet = loaded.skill("Gauntlet");
    EXPECT_EQ(gauntlet.checkUse(user.stats, &user, nullptr, 0, 1, false, true, nullptr), SkillUseResult::NotEnoughPower);
    user.stats.set(CharacterStat::Power, 10);
    // There is no target, so Gauntlet would normally stop at the enemy test. The true passed as
    // the seventh argument skips that test, and the check gets as far as the missing body.
    EXPECT_EQ(gauntlet.checkUse(user.stats, &user, nullptr, 0, 1, false, true, nullptr), SkillUseResult::NeedsDeadBody)
        << "a skill that skips the enemy test";
    EXPECT_EQ(SkillBase().use(&user, user.stats, nullptr, 0, false, nullptr), SkillUseResult::Unavailable);
}

TEST(SkillBaseTest, UseMessages)
{
    EXPECT_EQ(skillUseMessage(SkillUseResult::OutOfRange, ""), "$$OutOfRange$$");
    // This message carries the name of the power as an argument inside its key, which is why the
    // expected text is built with makeLocKey.
    EXPECT_EQ(skillUseMessage(SkillUseResult::NotEnoughPower, "$$PowerPsi$$"),
              makeLocKey("NotEnoughPower", "%s", "$$PowerPsi$$"));
    EXPECT_EQ(skillUseMessage(SkillUseResult::Cooling, ""), "");
    EXPECT_EQ(skillUseMessage(SkillUseResult::NeedAValidTarget, ""), "$$NeedAValidTarget$$");
}

TEST(SkillBaseTest, RangeAndFiringArc)
{
    LoadedSkills loaded(R"(
Gun { Base Defaults MinRange 20 MaxRange 100 LineOfSightDegrees 90 }
Aura { Base Defaults Self 1 MaxRange 10 }
Any { Base Defaults }
)");
    const SkillDefinition& gun = loaded.skill("Gun");
    Creature user;
    // Both radii are taken off the distance between the centres, so here the gap is the distance
    // less 10.
    user.radius = 5.0f;
    Creature target(0.0f, 0.0f);
    target.radius = 5.0f;

    struct Case
    {
        float degrees; // of the target seen from the user, who faces 0
        float distance; // between the centres
        bool inRange;
    };
    // The arc of 90 degrees reaches 45 to each side, so 44 passes and 46 fails. For the range, 29
    // leaves a gap of 19, below the minimum of 20, while 110 leaves exactly 100 and 111 leaves
    // 101.
    const Case cases[] = {
        {0.0f, 50.0f, true},   {44.0f, 50.0f, true},  {46.0f, 50.0f, false}, {-44.0f, 50.0f, true},
        {180.0f, 50.0f, false}, {0.0f, 29.0f, false}, {0.0f, 31.0f, true},   {0.0f, 110.0f, true},
        {0.0f, 111.0f, false},
    };
    for (const Case& c : cases)
    {
        // The user stands at the origin, so the polar offset is the target's position. The factor
        // turns degrees into radians.
        target.position.x = c.distance * std::cos(c.degrees * 0.017453293f);
        target.position.y = c.distance * std::sin(c.degrees * 0.017453293f);
        EXPECT_EQ(gun.isInRange(&user, nullptr, &target), c.inRange) << c.degrees << " deg at " << c.distance;
    }

    // A range bonus of the item stretches the maximum; reach with a skill is the skill's range.
    ItemBase scope;
    // The bonus makes the maximum 100 x 1.5 = 150. At 150 units the gap is 140, which fits only
    // with the scope.
    scope.rangeMult = 0.5f;
    target.position.x = 150.0f;
    target.position.y = 0.0f;
    EXPECT_TRUE(gun.isInRange(&user, &scope, &target));
    EXPECT_FALSE(gun.isInRange(&user, nullptr, &target));
    SkillBase skill;
    skill.definition = &gun;
    EXPECT_FALSE(EntityBase::isTargetInReach(&user, &skill, &target));
    target.position.x = 60.0f;
    EXPECT_TRUE(EntityBase::isTargetInReach(&user, &skill, &target));
    EXPECT_FALSE(EntityBase::isTargetInReach(&user, &skill, nullptr));

    // A skill used on oneself needs no target. A skill without any range still needs one, but
    // accepts it at whatever distance.
    EXPECT_TRUE(loaded.skill("Aura").isInRange(&user, nullptr, nullptr));
    EXPECT_FALSE(loaded.skill("Any").isInRange(&user, nullptr, nullptr));
    EXPECT_TRUE(loaded.skill("Any").isInRange(&user, nullptr, &target)) << "no range at all";
}

TEST(SkillBaseTest, WindowsForChoosingASkill)
{
    LoadedSkills loaded(R"(
Sniper { Base Defaults MinRange 40 MaxRange 200 MinMorale 0.2 MaxMorale 0.8 MinHealthPercent 0.25 MaxHealthPercent 0.5 }
Knife { Base Defaults MaxRange 70 }
Any { Base Defaults }
)");
    // The cell size has to be known here, because the preferred range of a short-ranged skill is
    // measured in cells.
    loaded.settings.gridSize = 32.0f;
    Creature user;
    Creature target(0.0f, 0.0f);
    const SkillDefinition& sniper = loaded.skill("Sniper");
    const SkillDefinition& knife = loaded.skill("Knife");
    struct Case
    {
        const SkillDefinition* skill;
        float distance;
        bool preferred;
    };
    // The far end is normally three quarters of the maximum: 0.75 x 200 = 150 for Sniper. For
    // Knife that would be 52.5, so the two cells apply instead.
    const Case cases[] = {
        {&sniper, 49.0f, false}, {&sniper, 51.0f, true}, {&sniper, 150.0f, true}, {&sniper, 151.0f, false},
        // 0.75 x 70 is below two cells (64), which lie inside the range: the far end is 64.
        {&knife, 64.0f, true}, {&knife, 65.0f, false},
    };
    for (const Case& c : cases)
    {
        target.position.x = c.distance;
        EXPECT_EQ(c.skill->isInPreferredRange(&target, &user), c.preferred) << c.distance;
    }
    EXPECT_TRUE(loaded.skill("Any").isInPreferredRange(&target, &user));
    EXPECT_FALSE(loaded.skill("Any").isInPreferredRange(nullptr, &user));

    EXPECT_FALSE(sniper.isMoraleInWindow(0.1f));
    EXPECT_TRUE(sniper.isMoraleInWindow(0.5f));
    EXPECT_FALSE(sniper.isMoraleInWindow(0.9f));
    // Current and maximum health are compared as a share: 20 of 100 is 0.2 and lies below 0.25, 40
    // of 100 fits, and 60 of 100 is above 0.5.
    EXPECT_FALSE(sniper.isHealthInWindow(20, 100));
    EXPECT_TRUE(sniper.isHealthInWindow(40, 100));
    EXPECT_FALSE(sniper.isHealthInWindow(60, 100));
    EXPECT_TRUE(loaded.skill("Any").isHealthInWindow(0, 1));
    EXPECT_FALSE(loaded.skill("Any").isHealthInWindow(5, 0)) << "no maximum health, no window";
}

TEST(SkillBaseTest, EntityStatesAndFacing)
{
    LoadedSkills loaded(R"(
Backstab { Base Defaults NeedsEnemy 1 RequiredEntityState-One Stealthed RequiredEntityState-One Hit
           RequiredEntityState-All HasEnemies RequiredEntityState-All Block }
Nova { Base Defaults NeedsEnemy 1 AllEnemies 1 }
Lockpick { Base Defaults NeedsLockAbleObject 1 }
)");
    const SkillDefinition& backstab = loaded.skill("Backstab");
    Creature user;
    const uint32_t stealthed = 1u << EntityState::Stealthed;
    const uint32_t hit = 1u << EntityState::Hit;
    const uint32_t block = 1u << EntityState::Block;
    const uint32_t hasEnemies = 1u << EntityState::HasEnemies;
    const uint32_t dodge = 1u << EntityState::Dodge;
    // Stealthed alone satisfies the first list, and both states of the second list are there. The
    // next two calls each break one list: first HasEnemies is missing, then both alternatives are.
    EXPECT_TRUE(backstab.meetsEntityStates(stealthed | block | hasEnemies));
    EXPECT_FALSE(backstab.meetsEntityStates(stealthed | block));
    EXPECT_FALSE(backstab.meetsEntityStates(block | hasEnemies));

    // Hit and Block are used up. Stealthed and HasEnemies stay although the skill names them, and
    // Dodge stays because it does not.
    user.entityStates = stealthed | hit | block | hasEnemies | dodge;
    backstab.consumeEntityStates(&user);
    EXPECT_EQ(user.entityStates, stealthed | hasEnemies | dodge);
    backstab.consumeEntityStates(nullptr);

    SkillBase skill;
    skill.definition = &backstab;
    EXPECT_TRUE(skill.facesTarget(&user));
    EXPECT_TRUE(skill.facesTarget(nullptr));
    user.turns = false;
    EXPECT_FALSE(skill.facesTarget(&user));
    // Turning is allowed again, so the refusal for Nova comes from its hitting all enemies and not
    // from the user.
    user.turns = true;
    skill.definition = &loaded.skill("Nova");
    EXPECT_FALSE(skill.facesTarget(&user));
    skill.definition = &loaded.skill("Lockpick");
    EXPECT_TRUE(skill.facesTarget(&user));
}
