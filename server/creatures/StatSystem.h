// The kill statistics: a GameSystem that counts what is killed, by whom. One object while the
// game rules are set up (g_statSystem), listening to the Game's kills; main thread only.
#pragma once

#include "server/game/GameSystem.h"

class StatSystem : public GameSystem
{
public:
    // Makes the statistics when missing; they join the kill listeners.
    static void create();
    static void destroy();
};

extern StatSystem* g_statSystem;
