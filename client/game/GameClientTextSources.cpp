// The counts of covenants that the victory and defeat screens show, over the client's covenant
// table: one bounded walk each.
#include "client/game/GameClient.h"

#include "model/CovenantBase.h"
#include "definitions/SettingsEnumerations.h"
#include "net/ClientSystem.h"

// Walks the whole table, skipping empty slots, and compares covenantIndex rather than the slot
// number to leave the player out. The three counts share this pattern and differ in their last
// conditions; an index that no covenant has, such as -1, excludes nobody here.
int32_t GameClient::countDestroyedCovenants(int32_t playerCovenant) const
{
    int32_t count = 0;
    for (const std::unique_ptr<CovenantBase>& covenant : covenants)
        if (covenant && covenant->eliminated && covenant->covenantIndex != playerCovenant)
            ++count;
    return count;
}

// With knownOnly the question is put to the other covenant: it counts when it knows the player's.
int32_t GameClient::countAliveCovenants(int32_t playerCovenant, bool knownOnly) const
{
    int32_t count = 0;
    for (const std::unique_ptr<CovenantBase>& covenant : covenants)
        if (covenant && !covenant->eliminated && covenant->covenantIndex != playerCovenant &&
            (!knownOnly || covenant->knowsCovenant(playerCovenant)))
            ++count;
    return count;
}

int32_t GameClient::countAllies(int32_t playerCovenant) const
{
    // Checked before the walk because the index is handed to getTreaty() of the other covenants.
    if (playerCovenant < 0 || playerCovenant >= getCovenantCount())
        return 0;
    int32_t count = 0;
    for (const std::unique_ptr<CovenantBase>& covenant : covenants)
        if (covenant && !covenant->eliminated && covenant->covenantIndex != playerCovenant &&
            covenant->getTreaty(playerCovenant) == CovenantTreaty::Alliance)
            ++count;
    return count;
}

int32_t GameClient::getLeadingListedCovenant() const
{
    const int32_t playerCovenant = g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
    int32_t leader = -1;
    int32_t leaderPower = 0;
    for (const std::unique_ptr<CovenantBase>& covenant : covenants)
    {
        if (!covenant || covenant->eliminated || !covenant->knowsCovenant(playerCovenant))
            continue;
        const int32_t power = covenant->getPower();
        // The first candidate is taken even at zero or negative power. After that only a strictly
        // higher power wins, so with 5, 9, 9 the second covenant leads.
        if (leader < 0 || power > leaderPower)
        {
            leader = covenant->covenantIndex;
            leaderPower = power;
        }
    }
    return leader;
}
