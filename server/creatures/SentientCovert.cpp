// The events that carry a covert operation started by a creature (a player) back to it once its
// time has passed. The payload holds the planet, the planning level and, for a rumour, the
// positive flag and the subject covenant, then the at-planet flag.
#include "server/creatures/Sentient.h"

#include "core/Event.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

void Sentient::onCovertOperation(Event& event)
{
    if (!g_game)
        return;
    auto* planet = dynamic_cast<Actor*>(event.readEntity());
    const int32_t planning = event.payload.readInt(32);
    Player* player = dynamic_cast<Player*>(this);
    Covenant* covenant = getCovenant();
    for (int32_t operation = 0; operation < CovertOperation::Count; ++operation)
    {
        if (!Event::hasSameType(&event, covertEvent(operation)))
            continue;
        if (operation == CovertOperation::Rumor)
        {
            const bool positive = event.payload.readBool();
            const int32_t subject = event.payload.readInt(32);
            const bool atPlanet = event.payload.readBool();
            g_game->resolveRumor(planet, covenant, player, planning, positive, subject, atPlanet);
            return;
        }
        const bool atPlanet = event.payload.readBool();
        if (operation == CovertOperation::Propaganda)
            g_game->resolvePropaganda(covenant, player, planet, planning, atPlanet);
        else if (operation == CovertOperation::Espionage)
            g_game->resolveEspionage(covenant, player, planet, planning, atPlanet);
        else
            g_game->resolveSabotage(covenant, player, planet, planning, atPlanet);
        return;
    }
}
