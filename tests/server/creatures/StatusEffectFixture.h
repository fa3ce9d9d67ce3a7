// The creature's world with status effects: a second definition file of effects (one per
// stacking rule, damage and healing over time, an absorbing shield, an aura, reactions), a combat
// system that records the damage the effects deal instead of dealing it, and helpers that attach
// effects by name and read them back. Main thread only.
#pragma once

#include "core/StringUtil.h"
#include "model/DamageList.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/StatusEffect.h"
#include "tests/server/creatures/CreatureFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support
{
inline const char* const statusEffectDefinitions = R"(
EffectDefaults
{
	Type		StatusEffect
	BaseOnly	1
	EffectType	Normal
	StatusType	Normal
	DamageType	Physical
	RemoveOnEvent	None
	Public		1
}
Poison		{ Base EffectDefaults GroupName Poison DamageType Poison TickTime 2 TotalTime 6 HealthChange -4 }
Repair		{ Base EffectDefaults GroupName Repair TickTime 1 TotalTime 3 HealthChangePercent 0.1 }
Inflated	{ Base EffectDefaults GroupName Inflated TickTime 1 TotalTime 1 HealthChange -10 HealthChangeInflation 0.5 }
Deflated	{ Base EffectDefaults GroupName Deflated TickTime 1 TotalTime 1 HealthChange -10 HealthChangeInflation -1 }
Shield		{ Base EffectDefaults GroupName Shield Forever 1 AbsorbDamage 40 Strength 40 Save 1 }
Corrosion	{ Base EffectDefaults GroupName Corrosion EffectType Combine DamageType Poison TickTime 2 TotalTime 12 HealthChange -4 }
StackNormal	{ Base EffectDefaults GroupName StackNormal TotalTime 10 }
StackCombine	{ Base EffectDefaults GroupName StackCombine EffectType Combine TotalTime 10 }
StackOnlyOne	{ Base EffectDefaults GroupName StackOnlyOne EffectType OnlyOne TotalTime 10 }
StackPerInflicter { Base EffectDefaults GroupName StackPerInflicter EffectType OnePerInflicter TotalTime 10 }
StackExact	{ Base EffectDefaults GroupName StackExact EffectType OnlyOneExact TotalTime 10 }
StackKeepOld	{ Base EffectDefaults GroupName StackKeepOld EffectType OnlyOneKeepOld TotalTime 10 }
StackKeepOldReset { Base EffectDefaults GroupName StackKeepOldReset EffectType OnlyOneKeepOldResetTime TotalTime 10 }
StackCancel	{ Base EffectDefaults GroupName StackCancel EffectType Cancel TotalTime 10 }
StackMaxCount	{ Base EffectDefaults GroupName StackMaxCount EffectType MaxCount MaxCount 2 TotalTime 10 }
Stun		{ Base EffectDefaults GroupName Stun TotalTime 2 CantAttack 1 CantUseSkills 1 CantMove 1 StatusType Distracted }
Fading		{ Base EffectDefaults GroupName Fading TotalTime 5 Alpha 0.5 }
Cloak		{ Base EffectDefaults GroupName Cloak Forever 1 MustRemainUnknown 1 PrintFailure 1 }
Heavy		{ Base EffectDefaults GroupName Heavy TotalTime 10 StatChangeStrength 3 StatChangeArmor 7 StatMultAttack -0.2 Public 0 }
Leech		{ Base EffectDefaults GroupName Leech Forever 1 LifeSteal 0.5 PowerLeechPerHit 3 PowerBurnPerHitPercent 0.1 }
Thorns		{ Base EffectDefaults GroupName Thorns Forever 1 DamageOnHit 6 DamageType Fire }
Spite		{ Base EffectDefaults GroupName Spite Forever 1 DamageOnHitPercent 0.5 DamageOnHitRange 20 }
Focused		{ Base EffectDefaults GroupName Focused Forever 1 MustPartiallyFocus 1 }
Dread		{ Base EffectDefaults GroupName Dread EffectType OnlyOneKeepOldResetTime TotalTime 4 }
Terror		{ Base EffectDefaults GroupName Terror Forever 1 Aura 1 AuraOffensive 1 AuraDistance 30 AuraStatusEffect Dread }
Saved		{ Base EffectDefaults GroupName Saved TotalTime 30 Save 1 }
NotAnEffect	{ Type Item Name "$$NotAnEffect$$" }
)";

// Records each entry of the damage that combat is asked to deal: "4 Inflicter>Holder type 3 over
// time" (reactive damage ends in "reactive", a range of amounts reads "2-5", a source or a hit roll
// asked for adds "with source" or "rolled").
class DamageWritingCombat : public CombatSystem
{
public:
    int32_t dealDamage(Entity* attacker, Entity* target, const DamageList& damage, bool overTime, bool reactive,
                       Skill* source, bool hitRoll) override
    {
        int32_t total = 0;
        for (const DamageEntry& entry : damage.getEntries())
        {
            const DamageEntry::Range range = entry.getRange();
            const std::string amount = range.min == range.max ? formatString("%d", range.min)
                                                              : formatString("%d-%d", range.min, range.max);
            calls.push_back(formatString("%s %s>%s type %d%s%s%s%s", amount.c_str(),
                                         attacker ? attacker->name.c_str() : "none",
                                         target ? target->name.c_str() : "none", range.damageType,
                                         overTime ? " over time" : "", reactive ? " reactive" : "",
                                         source ? " with source" : "", hitRoll ? " rolled" : ""));
            total += range.max;
        }
        return total;
    }
    std::vector<std::string> calls;
};

class StatusEffectFixture : public CreatureFixture
{
protected:
    StatusEffectFixture() : savedCombat(g_combatSystem)
    {
        EXPECT_TRUE(database.loadSubDatabaseText("effects.gdb", statusEffectDefinitions, 6,
                                                 DatabaseEntryType::None, -1));
        g_combatSystem = &combat;
    }
    ~StatusEffectFixture() override { g_combatSystem = savedCombat; }

    // A creature with 20 of 50 health (whatever its stats say), ready to take effects.
    Creature* holder(const char* name = "Holder")
    {
        Creature* made = creature(nullptr, name);
        made->fixedMaxHealth = 50;
        made->maxHealth = 50;
        made->health = 20;
        return made;
    }
    // The effect of that name attached by the inflicter at the level; the last effect of the list.
    static StatusEffect* give(Creature& to, const char* name, Entity* inflicter, int32_t level = 1)
    {
        to.addStatusEffectByName(name, inflicter, level, 0);
        return to.statusEffects.empty() ? nullptr : to.statusEffects.back().get();
    }
    // The live effects of the list.
    static int32_t countLive(const Creature& on)
    {
        int32_t count = 0;
        for (const auto& effect : on.statusEffects)
            count += effect->ended ? 0 : 1;
        return count;
    }

    CombatSystem* savedCombat;
    DamageWritingCombat combat;
};
}
