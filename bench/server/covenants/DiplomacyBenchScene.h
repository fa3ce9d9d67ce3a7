// The scene of the diplomacy benchmarks: a started Game with the covenant definitions of the
// text, and computer covenants of the first definition added with money to spend.
#pragma once

#include "bench/server/game/GameBenchScene.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/ActorCovenant.h"

#include <cstdint>

struct DiplomacyBenchScene : GameBenchScene<WorldServices>
{
    DiplomacyBenchScene(uint32_t seed, const char* definitions) : GameBenchScene(seed)
    {
        fillSettingsEnumerations();
        settings.genericValueChunkPercent = 0.1f;
        loadRules("covenants.gdb", definitions);
        settings.buildCovenantDefinitionRegistry();
        startGame(false);
        game->gameStarted = true;
    }

    void addComputerCovenants(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto* covenant = new ActorCovenant();
            game->addCovenant(covenant);
            covenant->setDefinitionIndex(0);
            covenant->stats.set(CovenantStat::Money, 5000);
        }
    }
};
