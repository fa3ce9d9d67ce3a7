// An object's definition keys: what each key sets, what an empty definition leaves, how the model
// is chosen, and what the data may get wrong.
#include "core/EventSystem.h"
#include "core/RandomSystem.h"
#include "server/creatures/Skill.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using testing_support::EntityFixture;

// Each test applies one entry of this text to a fresh Entity through setEntry() and compares the
// fields it leaves. Names inside an entry, such as a skill or an effect, are looked up among the
// other entries loaded, so both stand in the same text. Where loading or initForLevel() draws at
// random, a second RandomSystem with seed 7 replays stream 0 to work out the expected value, which
// holds only while nothing else draws from that stream first.
const char* const entityDefinitionDefinitions = R"(
EffectWarmth
{
	Type		StatusEffect
	TotalTime	10
}
SkillMend
{
	Type		Skill
	SkillType	DirectDamage
	DamageType	Physical
	ProjDamageType	Physical
	RequiredEnemyStatus	Normal
	EnemyEvent	None
	MaxUserRarity	Boss
	StatReq		None
	UpgradeItemType	Other
}
ObjectBrazier
{
	Type		Object
	ModelName	"Objects/brazier.mdl"
	InitDirection	NorthEast
	Scale		1.5
	UseStatusEffect	EffectWarmth
	UseSoundName	"Sounds/warm.ogg"
	UseSkill	SkillMend
	DisappearAfterUse	1
	DisappearOnDeath	1
	Radius		0.75
	SolidType	Liquid
	Solid		1
	CollisionMask	spider
	LightColor	"1 0.5 0.25"
	LightFalloff	12
	BlocksSight	1
	Hidden		1
	HideModel	1
	HoldPosition	1
	DontSave	1
	TakeNoDamage	1
	MaxLife		30
}
ObjectEmpty
{
	Type		Object
}
ObjectCrates
{
	Type		Object
	ModelName	"Objects/ignored.mdl"
	RandomModelName	"Objects/crateA.mdl"
	RandomModelName	"Objects/crateB.mdl"
	RandomModelName	"Objects/crateC.mdl"
}
ObjectOneCrate
{
	Type		Object
	RandomModelName	"Objects/crateA.mdl"
}
ObjectOddNames
{
	Type		Object
	CollisionMask	Bouncy
	UseSkill	SkillNobodyKnows
	UseStatusEffect	EffectNobodyKnows
}
)";

class EntityDefinitionTest : public EntityFixture
{
protected:
    // define() also builds the skill registry from this text, which must happen before an entry
    // with UseSkill is applied.
    EntityDefinitionTest() { define(entityDefinitionDefinitions); }
};
}

// The brazier's values differ from what ObjectEmpty leaves, so a key that is skipped shows up as a
// failed comparison.
TEST_F(EntityDefinitionTest, EveryKeyReachesItsField)
{
    Entity object;
    object.setEntry(entry("ObjectBrazier"));
    // The data names the model relative to "Models/"; the prefix is added on loading, while the
    // sound name below stays as written.
    EXPECT_EQ(object.modelName, "Models/Objects/brazier.mdl");
    // Angles run from east at 0 to north at 90, so NorthEast is 45.
    EXPECT_FLOAT_EQ(object.facing, 45.0f);
    EXPECT_FLOAT_EQ(object.scale, 1.5f);
    EXPECT_EQ(object.useStatusEffect, entry("EffectWarmth"));
    EXPECT_EQ(object.useSoundName, "Sounds/warm.ogg");
    ASSERT_NE(object.useSkill, nullptr);
    // The entity holds a Skill object of its own kind, tied to the registry's definition by
    // pointer.
    EXPECT_EQ(object.useSkill->definition, settings.findSkillDefinition("SkillMend"));
    EXPECT_TRUE(object.disappearAfterUse);
    EXPECT_TRUE(object.disappearOnDeath);
    EXPECT_FLOAT_EQ(object.radius, 0.75f);
    EXPECT_EQ(object.solidType, SolidType::Liquid);
    EXPECT_TRUE(object.solid);
    EXPECT_EQ(object.collisionMask, CollisionMask::Spider);
    EXPECT_FLOAT_EQ(object.lightColor.r, 1.0f);
    EXPECT_FLOAT_EQ(object.lightColor.g, 0.5f);
    EXPECT_FLOAT_EQ(object.lightColor.b, 0.25f);
    EXPECT_FLOAT_EQ(object.lightFalloff, 12.0f);
    EXPECT_TRUE(object.blocksSight);
    // An exact comparison: HoldPosition and DontSave must add no bit here, as they land in movable
    // and dontSave.
    EXPECT_EQ(object.flags, EntityFlags::Hidden | EntityFlags::HideModel | EntityFlags::TakeNoDamage);
    EXPECT_FALSE(object.movable);
    EXPECT_TRUE(object.dontSave);
    EXPECT_TRUE(object.hazards.empty()) << "no hazard is made yet";

    // "MaxLife": after 30 seconds the object starts fading away.
    const Event* fadeRemove = Entity::eventType(EntityEvent::FadeRemove);
    Event* pending = game->findDelayedEvent(fadeRemove, &object);
    ASSERT_NE(pending, nullptr);
    EXPECT_FLOAT_EQ(pending->delay, 30.0f);
    // The object is on the stack and the Game outlives this body, so no pending event may still
    // point at it.
    game->cancelEventsFor(&object);
}

// A definition without keys leaves a plain object: not solid, no radius, no light, its scale and
// facing as they were; flags set before survive, since the flag keys only set.
TEST_F(EntityDefinitionTest, AnEmptyDefinitionLeavesTheDefaults)
{
    Entity object;
    // Facing and flags must survive the load, but the radius must not: a missing Radius key writes
    // 0 over the 4.
    object.facing = 30.0f;
    object.flags = EntityFlags::QuestFlag;
    object.radius = 4.0f;
    object.setEntry(entry("ObjectEmpty"));
    EXPECT_FALSE(object.solid);
    EXPECT_FLOAT_EQ(object.radius, 0.0f);
    EXPECT_FLOAT_EQ(object.scale, 1.0f);
    EXPECT_FLOAT_EQ(object.facing, 30.0f);
    EXPECT_EQ(object.flags, static_cast<uint32_t>(EntityFlags::QuestFlag));
    EXPECT_EQ(object.collisionMask, CollisionMask::Normal);
    EXPECT_EQ(object.solidType, SolidType::Normal);
    EXPECT_TRUE(object.modelName.empty());
    EXPECT_EQ(object.useSkill, nullptr);
    EXPECT_FLOAT_EQ(object.lightColor.r + object.lightColor.g + object.lightColor.b, 0.0f);
    EXPECT_EQ(game->countDelayedEvents(), 0);
}

// "RandomModelName" draws one name from stream 0 (index = draw x count) and wins over
// "ModelName"; one name is always taken; a model chosen before loading keeps both keys out.
TEST_F(EntityDefinitionTest, TheModelIsDrawnFromTheListOrTakenFromModelName)
{
    RandomSystem replay(7);
    // The cast cuts off the fraction: a draw of 0.5 gives 1.5, so index 1 and crateB.
    const int32_t expected = static_cast<int32_t>(replay.nextFloat(0) * 3.0f);
    const char* const crates[] = {"Models/Objects/crateA.mdl", "Models/Objects/crateB.mdl",
                                  "Models/Objects/crateC.mdl"};
    Entity drawn;
    drawn.setEntry(entry("ObjectCrates"));
    EXPECT_EQ(drawn.modelName, crates[expected]);

    // With one name the index is 0 whatever the draw, so no replay is needed.
    Entity single;
    single.setEntry(entry("ObjectOneCrate"));
    EXPECT_EQ(single.modelName, "Models/Objects/crateA.mdl");

    Entity chosen;
    chosen.setModel("Objects/own.mdl");
    chosen.modelChosen = true;
    // An unneeded draw would leave the right model but shift every later result of stream 0, so
    // the state itself is compared.
    const uint32_t before = random.getState(0);
    chosen.setEntry(entry("ObjectCrates"));
    EXPECT_EQ(chosen.modelName, "Models/Objects/own.mdl");
    EXPECT_EQ(random.getState(0), before) << "no draw for a chosen model";
}

// A mask name outside the table keeps the mask with the developer line; skill and effect names
// that define nothing leave them absent.
TEST_F(EntityDefinitionTest, NamesThatDefineNothingLeaveTheFieldsAlone)
{
    CapturedLog log;
    Entity object;
    object.setEntry(entry("ObjectOddNames"));
    EXPECT_EQ(object.collisionMask, CollisionMask::Normal);
    EXPECT_EQ(object.useSkill, nullptr);
    EXPECT_EQ(object.useStatusEffect, nullptr);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().level, LogDeveloper);
    // Only the last line is looked at, so the load may log nothing after the mask's message.
    EXPECT_EQ(log.lines().back().text, "Unknown collision mask Bouncy");
}

// The mixed spellings show that case does not matter in the lookup.
TEST_F(EntityDefinitionTest, CollisionMasksByName)
{
    const std::pair<const char*, int32_t> masks[] = {
        {"Normal", 53}, {"player", 21}, {"TELEPORT", 23}, {"Sight", 1}, {"Liquid", 57}, {"Spider", 37}, {"Ghost", 0},
    };
    for (const auto& [name, mask] : masks)
    {
        Entity object;
        // No name maps to -7, so a failed lookup cannot pass as a match, not even for Ghost, whose
        // mask is 0.
        object.collisionMask = -7;
        object.setCollisionMask(name);
        EXPECT_EQ(object.collisionMask, mask) << name;
    }
    Entity object;
    // Starting from Liquid tells a kept mask from one reset to Normal.
    object.collisionMask = CollisionMask::Liquid;
    object.setCollisionMask("");
    EXPECT_EQ(object.collisionMask, CollisionMask::Liquid) << "an empty name keeps the mask";
}

// Health for a level: ceil of a stream-0 draw in [L x min, L x max), L the level's monster level
// (1 for no level).
TEST_F(EntityDefinitionTest, HealthIsDrawnForTheLevel)
{
    class LeveledWorld : public testing_support::SmallWorld
    {
    public:
        // Level 2 answers 4 and other levels 1, so a health range built from the level number
        // itself would fail.
        int32_t getLevelMonsterLevel(int32_t level) const override { return level == 2 ? 4 : 1; }
    } leveled;
    g_worldServices = &leveled;
    // Sub-database 6 is added beside the fixture's 5, so ObjectEmpty can still be found below.
    ASSERT_TRUE(database.loadSubDatabaseText("more.gdb",
                                             "ObjectBarrel\n{\n\tType Object\n\tMinHealthPerLevel 10\n"
                                             "\tMaxHealthPerLevel 20\n}\n",
                                             6, DatabaseEntryType::None, -1));
    RandomSystem replay(7);
    Entity barrel;
    barrel.setEntry(entry("ObjectBarrel"));
    barrel.initForLevel(2);
    const float draw = replay.nextFloat(0);
    // Monster level 4 turns 10 and 20 per level into 40 to 80: a draw of 0.26 gives 50.4, rounded
    // up to 51.
    const int32_t expected = static_cast<int32_t>(std::ceil(40.0f + draw * (80.0f - 40.0f)));
    EXPECT_EQ(barrel.maxHealth, expected);
    EXPECT_EQ(barrel.health, expected);
    // No level counts as monster level 1, so the range is 10 to 20. Rounding up can reach 20
    // itself, hence the inclusive upper bound.
    barrel.initForLevel(-1);
    EXPECT_GE(barrel.maxHealth, 10);
    EXPECT_LE(barrel.maxHealth, 20);

    Entity plain;
    plain.setEntry(entry("ObjectEmpty"));
    plain.initForLevel(2);
    EXPECT_EQ(plain.maxHealth, 0) << "no health keys, no health";
    // The local world ends with this body, so the global goes back to the fixture's world first.
    g_worldServices = &world;
}
