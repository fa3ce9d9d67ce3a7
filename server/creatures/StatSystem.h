// The kill statistics: a GameSystem that counts the players' kills, deaths and destroyed planets
// in their CharacterFunStat counters. One object while the game rules are set up (g_statSystem),
// listening to the Game's kills; main thread only.
#pragma once

#include "server/game/GameSystem.h"

class StatSystem : public GameSystem
{
public:
    // Makes the statistics when missing; they join the kill listeners.
    static void create();
    static void destroy();

    // A kill of a creature that counts in statistics: a killing player counts a Kill (and a
    // destroyed planet), a killed player a Death. Nothing with flag set.
    void onKill(Entity* killer, Entity* victim, bool flag) override;
};

extern StatSystem* g_statSystem;
