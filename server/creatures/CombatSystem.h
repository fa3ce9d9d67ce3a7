// The combat system resolves attacks between entities: hit rolls, damage, resistances and the
// effects shown. One object while the game rules are set up (g_combatSystem), made by setUp and
// deleted by shutDown; main thread only.
#pragma once

class CombatSystem
{
public:
    // Makes the combat system when missing and registers "ShowCombatEffects" (default "1").
    static void setUp();
    static void shutDown();
};

extern CombatSystem* g_combatSystem;
