// The combat system resolves attacks between entities: hit rolls, damage, resistances and the
// effects shown. One object while the game rules are set up (g_combatSystem), made by setUp and
// deleted by shutDown; main thread only.
#pragma once

#include <cstdint>

class DamageList;
class Entity;
class Skill;
struct WorldPosition;

class CombatSystem
{
public:
    virtual ~CombatSystem() = default;

    // Makes the combat system when missing, reads its "CombatSystem" entry and registers
    // "ShowCombatEffects" (default "1").
    static void setUp();
    static void shutDown();

    // Reads the keys of the "CombatSystem" entry; missing keys leave 0.
    void loadSettings();
    // Seconds a creature remembers a combat event ("CombatEventTime").
    float getCombatEventTime() const { return combatEventTime; }
    void setCombatEventTime(float seconds) { combatEventTime = seconds; }

    // ---- The attacks of objects and projectiles. Each answers the damage dealt; the resolution
    // itself (hit rolls, resistances, armour, shields) arrives with the creatures' combat rules,
    // and until then an attack deals nothing.
    // An attack of the attacker on the victim with the damage list, rolled to hit.
    virtual int32_t attack(Entity* /*attacker*/, Entity* /*victim*/, Skill* /*skill*/, const DamageList& /*damage*/)
    {
        return 0;
    }
    // The damage list dealt without a hit roll; constant marks damage that pulses over time.
    virtual int32_t dealDamage(Entity* /*attacker*/, Entity* /*victim*/, const DamageList& /*damage*/,
                               bool /*constant*/, Skill* /*skill*/, bool /*combatFlag*/)
    {
        return 0;
    }
    // An attack with the attacker's own weapon damage, scaled by the factor.
    virtual int32_t attackWithOwnerDamage(Entity* /*attacker*/, Entity* /*victim*/, Skill* /*skill*/,
                                          float /*factor*/)
    {
        return 0;
    }
    // The attacker's own damage without a hit roll, scaled by the factor.
    virtual int32_t dealOwnerDamage(Entity* /*attacker*/, Entity* /*victim*/, Skill* /*skill*/, float /*factor*/,
                                    bool /*combatFlag*/)
    {
        return 0;
    }

    // A one-entry damage list of the amount and DamageType, dealt without source or hit roll;
    // overTime marks damage that pulses, reactive damage struck back. The total dealt; nothing
    // until the damage pipeline arrives.
    virtual int32_t dealDamageOfType(int32_t /*amount*/, Entity* /*attacker*/, Entity* /*target*/,
                                     int32_t /*damageType*/, bool /*overTime*/, bool /*reactive*/)
    {
        return 0;
    }

    // The amount of damage of a DamageType to every entity that can be hurt within the radius of
    // the position, the source excepted, as dealt by the source.
    virtual void dealDamageInRadius(const WorldPosition& position, float radius, int32_t amount, int32_t damageType,
                                    Entity* source);

private:
    float combatEventTime = 0.0f; // "CombatEventTime"
};

extern CombatSystem* g_combatSystem;
