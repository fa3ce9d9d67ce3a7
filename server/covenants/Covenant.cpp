// The server covenant's share of the shared base: members, destruction, influence and what its
// trade routes earn against the game clock.
#include "server/covenants/Covenant.h"

#include "server/game/Game.h"

#include <algorithm>
#include <limits>

void Covenant::markDestroyed(const DatabaseEntry* destroyer)
{
    eliminated = true;
    destroyedBy = destroyer;
}

int32_t Covenant::getInfluence() const
{
    return static_cast<int32_t>(std::clamp<int64_t>(influence.total(), std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

int32_t Covenant::getTradeRouteIncome(int32_t taxes, int32_t covenantIndex, int32_t route,
                                      const TimeSpan* start) const
{
    const Covenant* partner = g_game ? g_game->getCovenant(covenantIndex) : nullptr;
    if (!partner || !g_gameSettings)
        return 0;
    const TimeSpan began = start ? *start : TimeSpan();
    const TimeSpan elapsed = began.difference(g_game->clock);
    // A route pays no more than the poorer partner collects.
    const int32_t base = std::min(taxes, std::max(0, partner->getTaxes()));
    return g_gameSettings->tradeRouteValue(elapsed, route, base);
}
