// The player's party: the covenant members that follow its ship. A member is invited from its
// place in the covenant's list, and the whole party is sent back to the base at once (before a
// raid, a shared adventure or at the player's word).
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <vector>

void Player::inviteRecruit(int32_t maxPartySize, int32_t recruitNumber)
{
    PlayerCovenant* covenant = getPlayerCovenant();
    if (!covenant)
        return;
    std::vector<Sentient*> present;
    getFollowers(present);
    if (maxPartySize >= 0 && static_cast<int32_t>(present.size()) >= maxPartySize)
    {
        tellRefusal("$$AlreadyHaveMaxPartySize$$");
        return;
    }
    if (Actor* member = covenant->getMemberActor(recruitNumber, true))
        Sentient::addFollower(maxPartySize, member, this);
}

void Player::disbandParty()
{
    // The numbers first: each one leaving changes the list.
    std::vector<int32_t> numbers;
    getFollowerIds(numbers);
    for (const int32_t number : numbers)
    {
        auto* member = g_game ? dynamic_cast<Actor*>(g_game->getEntity(number)) : nullptr;
        PlayerCovenant* covenant = getPlayerCovenant();
        if (!member || !covenant)
            continue;
        Sentient::removeFollower(member, this);
        covenant->sendMemberHome(member);
    }
}
