/*
 * Turns a reported kill into counter changes on the players involved, through one global object
 * that create makes if missing and destroy frees and clears.
 */
#include "server/creatures/StatSystem.h"

#include "server/creatures/Sentient.h"
#include "server/player/Player.h"

StatSystem* g_statSystem = nullptr;

void StatSystem::create()
{
    if (!g_statSystem)
        g_statSystem = new StatSystem();
}

void StatSystem::destroy()
{
    delete g_statSystem;
    g_statSystem = nullptr;
}

void StatSystem::onKill(Entity* killer, Entity* victim, bool flag)
{
    const auto* creature = dynamic_cast<const Sentient*>(victim);
    if (!creature || !creature->countsInStatistics() || flag)
        return;
    if (auto* player = dynamic_cast<Player*>(killer))
    {
        player->addFunStat(CharacterFunStat::Kills, 1);
        if (creature->isPlanet())
            player->addFunStat(CharacterFunStat::PlanetsDestroyed, 1);
    }
    // Tested apart from the killer, so one player killing another counts for both.
    if (auto* player = dynamic_cast<Player*>(victim))
        player->addFunStat(CharacterFunStat::Deaths, 1);
}
