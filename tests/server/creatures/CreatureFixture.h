// A creature's small world: the Game's fixture with a database of three classes (one with a tree
// of two skills), one hull and the Game's debt per death written here, the progression settings
// a creature reads, a creature kind whose protected state and answers a test may set, and helpers
// that attach status effects and equip items. Main thread only.
#pragma once

#include "core/EventSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/objects/Item.h"
#include "tests/model/SkillFixtures.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testing_support
{
// A class whose values the golden tests work with: attribute factors that are exact in single
// precision where a test needs them to be, a computed maximum power and a hull.
inline const char* const creatureDefinitions = R"(
GameSystem
{
	Type			Info
	XpDebtPerDeath		0.25
}

ClassTest
{
	Type			Class
	Name			"$$ClassTest$$"
	DamageMultPerStr	2.5
	CrushingBlowPerStr	0.125
	DefensePerDex		1.5
	AttackPerDex		2
	HealthPerVit		6
	StaminaPerVit		1.5
	HealthRegenPerVit	0.05
	PowerPerInt		1
	CriticalPerInt		0.25
	PerceptionPerInt	0.5
	PowerPerSpr		2
	HealthRegenPerSpr	0.25
	ResistancePerSpr	0.5
	AttackPerSpr		0.5
	MaxPower		-1
	BasePower		5
	PowerStart		-1
	HealthPerLevel		12
	StaminaBase		100
	SpecificMissTypePercent	0.375
	BaseSpeed		7
	StrengthPerLevel	2
	DexterityPerLevel	1
	VitalityPerLevel	3
	IntelligencePerLevel	0
	SpiritPerLevel		1
	CombatPowerRegenMultiplier	0.5
	CombatHealthRegenMultiplier	2
	CombatShieldsRegenMultiplier	0.5
	Male			1
}

ClassFixedPower
{
	Type			Class
	Name			"$$ClassFixedPower$$"
	PowerPerInt		3
	PowerPerSpr		3
	MaxPower		50
	BasePower		10
}

SkillShot
{
	Base			Defaults
	Name			"$$SkillShot$$"
}

SkillBurst
{
	Base			Defaults
	Name			"$$SkillBurst$$"
}

SkillTreeGuns
{
	Type			SkillTree
	Skill			SkillShot
	Skill			SkillBurst
}

ClassGunner
{
	Type			Class
	Name			"$$ClassGunner$$"
	SkillTree		SkillTreeGuns
}

HullTest
{
	Type			Hull
	Name			"$$HullTest$$"
	BaseStructure		40
	Weight			120
	Defense			5
	BonusStrength		2
	BonusVitality		1
}
)";

// A creature whose answers the test sets and whose protected state it may reach.
class Creature : public Sentient
{
public:
    using Sentient::attackers;
    using Sentient::combatEvents;
    using Sentient::followers;
    using Sentient::hull;
    using Sentient::leader;
    using Sentient::powerTimer;
    using Sentient::statusEffects;

    bool isPlanet() const override { return planet; }
    bool isFragileMode() const override { return fragile; }
    bool isClumsyMode() const override { return clumsy; }
    bool appliesBonuses() const override { return bonuses; }
    bool canBeStunned() const override { return stunnable; }
    bool isInanimate() const override { return !animate; }
    bool canMove() const override { return mobile; }
    int32_t calcMaxHealth() const override { return fixedMaxHealth >= 0 ? fixedMaxHealth : Sentient::calcMaxHealth(); }
    void showMessage(const std::string& text, int32_t type) const override
    {
        const_cast<Creature*>(this)->log.push_back("message " + text + " " + std::to_string(type));
    }
    Entity* getTarget() const override { return target.getAs<Entity>(); }
    bool isUnderAttack(bool, bool targetInGroup, bool, float, bool) const override
    {
        return targetInGroup ? inCombat : attacked;
    }
    void addStatusEffectByName(const std::string& name, Entity* inflicter, int32_t level, int32_t key) override
    {
        log.push_back("effect " + name + " " + std::to_string(level));
        Sentient::addStatusEffectByName(name, inflicter, level, key);
    }
    void handleSimpleEvent(int32_t kind, Entity* other) override
    {
        log.push_back("simple " + std::to_string(kind));
        Sentient::handleSimpleEvent(kind, other);
    }
    void dispatchEvent(Event& event) override
    {
        log.push_back("dispatch " + event.typeName + (solid ? " solid" : ""));
        Sentient::dispatchEvent(event);
    }
    void onItemFound(Item* item) override { log.push_back("found " + item->name); }
    void onAttackResolved(int32_t result) override { log.push_back("attack " + std::to_string(result)); }
    // A handler tests bind to event types: the type and the name of the first entity named; the
    // attackers of forgetOnHearing are dropped.
    void recordEvent(Event& event)
    {
        const auto* about = dynamic_cast<Entity*>(event.readEntity());
        log.push_back("heard " + event.typeName + " about " + (about ? about->name : std::string("none")));
        if (Creature* other = forgetOnHearing.getAs<Creature>())
            other->attackers.clear();
    }

    bool planet = false;
    bool fragile = false;
    bool clumsy = false;
    bool bonuses = true;
    bool stunnable = true;
    bool animate = false;
    int32_t fixedMaxHealth = -1; // the maximum health every stat computation gives; -1 the class's
    bool mobile = false;
    bool inCombat = false;
    bool attacked = false;
    SafePointer target;
    SafePointer forgetOnHearing;
    std::vector<std::string> log;
};

// An object that counts its activations.
class Usable : public Entity
{
public:
    void activate(Entity* user) override { users.push_back(user); }
    std::vector<Entity*> users;
};

// A covenant that writes what its members tell it into a log.
class LoggingCovenant : public Covenant
{
public:
    explicit LoggingCovenant(std::vector<std::string>& log) : log(log) {}
    void onMemberDied(Sentient* member) override { log.push_back("lifestone pays for " + member->name); }
    void addInfluenceFromXp(int32_t level, int32_t kind, int32_t xp) override
    {
        log.push_back("influence " + std::to_string(level) + " " + std::to_string(kind) + " " + std::to_string(xp));
    }
    std::vector<std::string>& log;
};

class CreatureFixture : public EntityFixture
{
protected:
    // extraDefinitions: entries a test adds to the creatures' database.
    explicit CreatureFixture(const std::string& extraDefinitions = std::string())
    {
        define(std::string(skill_testing::skillDefaults) + creatureDefinitions + extraDefinitions);
        settings.buildSkillTreeRegistry();
        settings.buildHullRegistry();
        settings.buildCharacterClassRegistry();
        settings.baseRadar = 5;
        settings.baseThrust = 6;
        settings.baseMaxPowerLoad = 20;
        settings.happinessStartMin = 40;
        settings.happinessStartMax = 40;
        settings.baseXpNeededEachLevel = 100.0f;
        settings.maxLevel = 50;
        settings.xpMultEachLevel = {1.0f, 1.0f, 2.0f};
        settings.baseReputationNeededEachLevel = 50.0f;
        settings.maxReputationLevel = 3;
        settings.reputationMultEachLevel = {1.0f, 2.0f};
        settings.hardGoalEachLevel = 1.0f;
        settings.easyGoalEachLevel = 1.0f;
    }

    static int32_t classIndex(const char* name)
    {
        for (int32_t i = 0; g_gameSettings->getCharacterClass(i); ++i)
            if (g_gameSettings->getCharacterClass(i)->getEntryName() == name)
                return i;
        return -1;
    }

    // A creature in the Game with the class (none: no class), its 35 equipment places open.
    Creature* creature(const char* className = "ClassTest", const char* name = "Creature")
    {
        Creature* made = spawn<Creature>(2, 10.0f, 10.0f);
        made->name = name;
        made->getItems().setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count);
        if (className)
            made->setCharacterClass(classIndex(className), true);
        return made;
    }

    // The golden attributes: 14, 10, 13, 7, 9 and 8 at Level 3.
    static void setAttributes(Sentient& who)
    {
        const int32_t values[] = {14, 10, 13, 7, 9, 8};
        for (int32_t a = 0; a < 6; ++a)
            who.setStat(CharacterStat::BaseStrength + a, values[a]);
        who.setStat(CharacterStat::Level, 3);
    }

    static StatusEffect& attachEffect(Creature& who)
    {
        who.statusEffects.push_back(std::make_unique<StatusEffect>());
        return *who.statusEffects.back();
    }

    // A plain item at an equipment place of the creature.
    static Item* equip(Sentient& who, int32_t place)
    {
        auto* item = new Item();
        item->name = "Item" + std::to_string(place);
        who.getItems().placeItem(place, InventoryGroupIndex::Equipment, item, 0, true);
        return item;
    }

    // Plain entities fill the table up to the number, so the next one added gets it.
    void fillSlotsBefore(int32_t number)
    {
        while (game->countEntities() < number)
            spawn<Entity>(3, 1.0f, 1.0f);
    }

    const Hull* testHull() const { return g_gameSettings->getHull(0); }
};
}
