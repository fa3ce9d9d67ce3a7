// The monsters' small world: the creatures' fixture with a generic and a melee monster class and
// their attribute tables, basic regeneration, three archetypes (a melee brute with a behaviour
// stack, enhancements, skills, sprint and hiding; a town NPC; a sleeper whose stack starts with
// Sleep) and their monster types, rarity and random enhancements, behaviour stacks and data, and a
// Money entry. The Game's settings are loaded, so every archetype naming a stack has its stack.
// Main thread only.
#pragma once

#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/BehaviorStack.h"
#include "server/creatures/Actor.h"
#include "tests/server/creatures/CreatureFixture.h"

#include <string>
#include <vector>

namespace testing_support
{
// Provides shared definition text and a fixture that turns it into registries, settings and
// ready-made actors. A test class derives from ActorFixture, may pass definitions of its own to be
// joined to the shared text, and calls monster() for an actor that is already set up, placed and
// in the Game. The order in the constructor matters: the text is handed to the base fixture first,
// then the registries are built from it, and then the Game loads its settings. Finding a monster
// type by name works only after those steps.
inline const char* const actorDefinitions = R"(
ClassMonsterGeneric
{
	Type			Class
	Name			"$$ClassMonsterGeneric$$"
	HealthPerVit		2
	HealthPerLevel		4
	BaseSpeed		5
}

ClassMonsterMelee
{
	Type			Class
	Name			"$$ClassMonsterMelee$$"
	HealthPerVit		3
	HealthPerLevel		6
}

MonsterAttributesMonsterGeneric
{
	BaseStrength		5
	BaseDexterity		5
	BaseVitality		5
	BaseIntelligence	5
	BaseSpirit		5
	BaseCaptain		2
}

MonsterAttributesMonsterMelee
{
	BaseStrength		12
	BaseDexterity		8
	BaseVitality		10
	BaseIntelligence	3
	BaseSpirit		4
	BaseCaptain		1
	StrengthPerLevel	1.5
	VitalityPerLevel	2
	DexterityPerLevel	0.5
}

StatusEffectBasicRegen
{
	Type			StatusEffect
	Name			"$$StatusEffectBasicRegen$$"
}

StatusEffectRisen
{
	Type			StatusEffect
	CanAddToDead		1
}

Money
{
	Type			Money
	MaxStack		100000
}

EnhancementBase
{
	Type			MonsterEnhancement
	BaseOnly		1
	EffectType		OnlyOneExact
	MinLevel		1
	MaxLevel		105
}

EnhancementThick
{
	Base			EnhancementBase
	SpawnChance		0
}

EnhancementRarityRare
{
	Base			EnhancementBase
	SpawnChance		0
}

EnhancementRarityVeryRare
{
	Base			EnhancementBase
	SpawnChance		0
}

EnhancementRarityUnique
{
	Base			EnhancementBase
	SpawnChance		0
}

EnhancementRarityLegend
{
	Base			EnhancementBase
	SpawnChance		0
}

EnhancementMinorSpikes
{
	Base			EnhancementBase
	EffectType		Normal
	EnhancementType		Minor
	SpawnChance		1
}

EnhancementMajorFury
{
	Base			EnhancementBase
	EffectType		Normal
	EnhancementType		Major
	SpawnChance		1
}

EnhancementPlainArmour
{
	Base			EnhancementBase
	EffectType		Normal
	SpawnChance		1
}

EnhancementNpcCharm
{
	Base			EnhancementBase
	EffectType		Normal
	NpcOnly			1
	SpawnChance		1
}

EnhancementNewUndead
{
	Base			EnhancementBase
	CanAddToDead		1
	SpawnChance		0
}

StackMeleeIdle
{
	Type			BehaviorStack
	Behavior		Melee
	Behavior		Idle
}

StackSleepFirst
{
	Type			BehaviorStack
	Behavior		Sleep
	Behavior		Idle
	Behavior		Wander
}

BehaviorDataDefaultMelee
{
	Type			BehaviorData
	Label			"default melee"
}

BehaviorDataDefaultIdle
{
	Type			BehaviorData
	Label			"default idle"
	IdleDistance		77
}

BehaviorDataTownIdle
{
	Type			BehaviorData
	Label			"town idle"
	IdleDistance		55
}

ArchetypeBrute
{
	Type			MonsterArchetype
	HealthMult		1
	ArmorMult		1
	DefenseMult		1
	AttackMult		1
	DamagePercentPhysical	1
	Class			ClassMonsterMelee
	LightType		Normal
	LootRarity		Normal
	FactionName		Brutes
	BehaviorStack		StackMeleeIdle
	IdleData		BehaviorDataMissing
	BaseSpeed		9
	MinSprintSpeed		12
	MaxSprintSpeed		15
	IdleDistance		400
	SensesTime		2
	Radius			6
	Alpha			0.75
	MoraleBase		30
	BaseResistancePhysical	4
	BaseResistanceFire	-2
	Enhancement		EnhancementThick
	Skill			SkillShot
	DeathFadeTime		2
	RemoveFadeTime		1
	CanBeHurt		1
	CanBeRaised		1
	VictimRaiseDeadTime	3
	VictimRaiseDeadStatusEffect	StatusEffectRisen
}

ArchetypeTownsfolk
{
	Type			MonsterArchetype
	HealthMult		1
	ArmorMult		1
	DefenseMult		1
	AttackMult		1
	DamagePercentPhysical	1
	Class			ClassMonsterGeneric
	LightType		Normal
	LootRarity		Normal
	FactionName		Townsfolk
	Npc			1
	NpcType			Normal
	BehaviorStack		StackMeleeIdle
	IdleData		BehaviorDataTownIdle
	BaseSpeed		4
	IdleDistance		250
	SensesTime		0.3
	Radius			3
	Alpha			1
	CanBeHurt		0
}

ArchetypeSleeper
{
	Type			MonsterArchetype
	HealthMult		1
	ArmorMult		1
	DefenseMult		1
	AttackMult		1
	DamagePercentPhysical	1
	Class			ClassMonsterGeneric
	LightType		Normal
	LootRarity		Normal
	BehaviorStack		StackSleepFirst
	IdleDistance		100
	SensesTime		1
	StartActive		1
	AlwaysNormalRarity	1
}

ArchetypeLurker
{
	Type			MonsterArchetype
	Base			ArchetypeBrute
	HideChance		1
	IdleData		""
}

MonsterLurker
{
	Type			MonsterType
	Archetype		ArchetypeLurker
	Name			"$$MonsterLurker$$"
	MinLevel		1
	MaxLevel		20
	RandomEnhancement	EnhancementMinorSpikes
}

MonsterBrute
{
	Type			MonsterType
	Archetype		ArchetypeBrute
	Name			"$$MonsterBrute$$"
	MinLevel		1
	MaxLevel		20
	BaseResistanceFire	5
	Skill			SkillBurst
	UniqueVersion		MonsterBruteKing
}

MonsterBruteKing
{
	Type			MonsterType
	Base			MonsterBrute
	Name			"$$MonsterBruteKing$$"
	Rarity			Unique
	UniqueVersion		""
}

MonsterBruteRaider
{
	Type			MonsterType
	Archetype		ArchetypeBrute
	Name			"$$MonsterBruteRaider$$"
	MinLevel		1
	MaxLevel		20
	FactionName		Raiders
	MoraleBase		45
}

MonsterTownsman
{
	Type			MonsterType
	Archetype		ArchetypeTownsfolk
	Name			"$$MonsterTownsman$$"
	MinLevel		1
	MaxLevel		20
}

MonsterSleeper
{
	Type			MonsterType
	Archetype		ArchetypeSleeper
	Name			"$$MonsterSleeper$$"
	MinLevel		1
	MaxLevel		1
}
)";

// A planet monster type of size 5 over the planet type "PlanetTypeTerran", which the test defines.
inline const char* const planetMonsterDefinitions = R"(
ArchetypeWorld
{
	Type			MonsterArchetype
	Class			ClassMonsterGeneric
	LightType		Normal
	LootRarity		Normal
	HealthMult		1
}

MonsterWorldTerran
{
	Type			MonsterType
	Archetype		ArchetypeWorld
	PlanetType		PlanetTypeTerran
	PlanetSize		5
	MinLevel		1
	MaxLevel		20
}
)";

// All the setup happens in the constructor, not in a SetUp override, so the constructor body of a
// derived fixture can already change settings, build further registries or create actors.
class ActorFixture : public CreatureFixture
{
protected:
    // Both texts become one string before the base class is built, so an extra entry can use a
    // shared one as its Base or Archetype, the way ArchetypeHater builds on ArchetypeBrute in the
    // opponents' tests.
    explicit ActorFixture(const std::string& extraDefinitions = std::string())
        : CreatureFixture(std::string(actorDefinitions) + extraDefinitions)
    {
        // Registries that only some tests need, such as personalities or covenant traits, are
        // built by the derived fixture after this constructor has finished.
        settings.buildCharacterClassRegistry();
        settings.buildMonsterRegistries();
        // Move speed keeps a factor other than 1 at entry 0, unlike the families below, so a speed
        // that passes through it is not the plain number of the definition.
        settings.difficultyMoveSpeedMult[0] = 1.5f;
        // The loop runs over pointers because a braced list of the tables themselves would hold
        // copies, and the fill would be lost. With 1 everywhere the difficulty leaves the stats
        // alone; a test that wants its effect sets an entry itself, as the armour test does with
        // 1.2.
        for (auto* family : {&settings.difficultyArmorMult, &settings.difficultyDefenseMult,
                             &settings.difficultyAttackMult, &settings.difficultyHealthMult,
                             &settings.difficultyDamageMult, &settings.difficultyResistanceMult})
            family->fill(1.0f);
        // Archetypes get their behaviour stacks here, so the monster registries have to be built
        // before this call.
        game->loadSettings();
        // This points into the loaded definitions, so the shared text has to keep its Money entry.
        spawner.moneyDefinition = entry("Money");
    }

    // The lookup goes through the global g_gameSettings, not the fixture's own member, so that
    // global must point at settings whose monster registries are built.
    const MonsterType* type(const char* name) const { return g_gameSettings->findMonsterType(name); }

    // An actor of the type set up at the level, added to the Game at the place.
    Actor* monster(const char* typeName, int32_t level, float x = 10.0f, float y = 10.0f)
    {
        // The actor is handed to the Game below, so a test keeps a plain pointer and does not
        // delete it; game->deleteEntity is the way to remove one early.
        auto* made = new Actor();
        made->initFromDefinition(type(typeName), level, false);
        // The first position an actor takes becomes its home, so the place given here is what
        // getHomePosition returns even after the actor has walked away.
        made->setPosition(at(2, x, y));
        // With its destination equal to its position, the new actor has nowhere to go until
        // something moves it.
        made->setDestination(made->position);
        // A negative result means the Game did not take the actor. This is an EXPECT because the
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer.
        EXPECT_GE(game->addEntity(made, 0, false), 0);
        return made;
    }
};
}
