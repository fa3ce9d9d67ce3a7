// The combat system resolves attacks between entities: hit rolls, damage, resistances and the
// effects shown. One object while the game rules are set up (g_combatSystem), made by setUp and
// deleted by shutDown; main thread only.
#pragma once

#include <cstdint>

class Entity;
struct WorldPosition;

class CombatSystem
{
public:
    // Makes the combat system when missing and registers "ShowCombatEffects" (default "1").
    static void setUp();
    static void shutDown();

    // The amount of damage of a DamageType to every entity that can be hurt within the radius of
    // the position, the source excepted, as dealt by the source.
    virtual void dealDamageInRadius(const WorldPosition& position, float radius, int32_t amount, int32_t damageType,
                                    Entity* source);
    virtual ~CombatSystem() = default;
};

extern CombatSystem* g_combatSystem;
