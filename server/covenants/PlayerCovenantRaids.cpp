// The player's side raids and adventures: a raid marks its target, links the target's lifestone
// area to the home base with the player's raid gate pair and brings the chosen crew into the
// party; it ends by command, when the target's raid ends or through the Game, and the player's
// raid records count it. A shared adventure makes a computer covenant's leader follow the player.
#include "core/EventSystem.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/game/GameCommandArguments.h"
#include "server/game/GameTunables.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <string>
#include <vector>

namespace
{
// The raid command: the covenant index, then at most this many member places.
constexpr size_t MaxRaiders = 10;
// An adventure partner's leader joins a party of at most this size.
constexpr int32_t AdventurePartySize = 2;

Player* leaderOf(const PlayerCovenant& side)
{
    return side.getPlayer();
}

// Without a player or a Game the message is dropped silently, so callers need no check of their
// own.
void tellLeader(const PlayerCovenant& side, const std::string& text)
{
    if (Player* player = leaderOf(side); player && g_game)
        g_game->sendToClientOf(player, Game::buildMessageLine(MessageType::Personal, text, 1, 0, -1, -1));
}
}

// ---------------------------------------------------------------------------------------------
// The player's command

void Player::startRaid(const CommandArguments& arguments)
{
    PlayerCovenant* covenant = getPlayerCovenant();
    if (!covenant || arguments.empty())
        return;
    std::vector<int32_t> slots;
    // The arguments 4, 0 and 2 mean a raid on covenant 4 with the members at places 0 and 2.
    // Places beyond the tenth are ignored.
    for (size_t i = 1; i < arguments.size() && slots.size() < MaxRaiders; ++i)
        slots.push_back(CommandArgument::number(arguments, i));
    covenant->startRaid(CommandArgument::number(arguments, 0), slots, this);
}

// ---------------------------------------------------------------------------------------------
// Raids

void PlayerCovenant::startRaid(int32_t target, const std::vector<int32_t>& slots, Player* by)
{
    // An unknown target or a missing player ends the call before the party, the gates or an
    // earlier target are touched.
    Covenant* raided = g_game ? g_game->getCovenant(target) : nullptr;
    if (!raided || !by)
        return;
    // The raid goes on when the gates find no place.
    by->createGatePair(raided->getPositionNearLifestone(), true, true);
    // From here on the raid is only marked. War and the raid itself begin in update(), when the
    // player gets near the target's lifestone.
    raidTarget = target;
    bringRaidParty(*raided, slots, by);
    // Cleared for the new target: a true left from an earlier raid would keep update() from ever
    // starting this one.
    raidArrived = false;
}

void PlayerCovenant::bringRaidParty(Covenant& raided, const std::vector<int32_t>& slots, Player* by)
{
    by->disbandParty();
    const int32_t limit = g_game ? g_game->getTunables().maxRaidGroupSize : 0;
    // A target without a lifestone actor is still raided; its stone just gets no opponents.
    Actor* stone = raided.lifestone.getAs<Actor>();
    for (const int32_t slot : slots)
    {
        // The places come straight from the player's command. getMemberActor answers null for one
        // that is out of range, emptied or without an actor, and the loop goes on with the next.
        Actor* npc = getMemberActor(slot, true);
        if (!npc)
            continue;
        by->inviteRecruit(limit, slot);
        if (stone)
            stone->addOpponent(npc);
    }
}

// Closes the raid whatever its outcome: it counts the attempt, ends it in the Game, takes down
// party and gates and brings crew and player home.
void PlayerCovenant::stopRaid(Player* by)
{
    if (!by || !g_game)
        return;
    by->addFunStat(CharacterFunStat::RaidsOffensiveTotal, 1);
    // The raid counts as won only if the target is already eliminated at this point; otherwise
    // only the total rises.
    if (const Covenant* raided = g_game->getCovenant(raidTarget); raided && raided->eliminated)
        by->addFunStat(CharacterFunStat::RaidsOffensiveWon, 1);
    g_game->endRaid(covenantIndex, raidTarget);
    // Cleared only now, because the win test and endRaid above still need the index.
    raidTarget = -1;
    by->disbandParty();
    by->removeGatePair(true);
    // This covers each member that has an actor, including those that stayed out of the raid
    // party.
    for (const auto& record : members)
        if (Actor* npc = record ? record->actor.getAs<Actor>() : nullptr)
        {
            npc->warp(homeSpotFor(npc), 1);
            npc->setHome(npc->position);
            // Without this a member would come home still holding the opponents it gathered on the
            // raid.
            npc->clearOpponents();
        }
    if (Player* leader = getPlayer())
        leader->warp(positionNearLifestone(leader), 1);
}

void PlayerCovenant::onRaidEnded(Covenant* other, int32_t oldTreaty)
{
    Covenant::onRaidEnded(other, oldTreaty);
    // The end of a raid between this side and some other covenant does not touch the one the
    // player is leading.
    if (other && other->covenantIndex == raidTarget)
        stopRaid(getPlayer());
}

// A marked target is not enough: the player must be there and the treaty must have become Raid, so
// this is still false while the player is on the way.
bool PlayerCovenant::isRaidRunning() const
{
    // Reading the treaty makes no record here: the contact test first.
    return raidTarget != -1 && getPlayer() && knowsCovenant(raidTarget) &&
           const_cast<PlayerCovenant*>(this)->getTreaty(raidTarget) == CovenantTreaty::Raid;
}

// Seen from the raided side: whoever is in the player's group during the raid is an enemy.
bool PlayerCovenant::isRaidEnemy(const Sentient* creature) const
{
    return creature && isRaidRunning() && creature->isInGroupOf(getPlayer());
}

void PlayerCovenant::countRaidForces(int32_t& standing, int32_t& down) const
{
    // Set before the early return, so a caller without a running raid reads 0 and 0 instead of old
    // values.
    standing = down = 0;
    if (!isRaidRunning())
        return;
    const Player* leader = getPlayer();
    // Only crew in the player's group counts, and the player is not included. A member with less
    // than 1 health or maximum health is down: three raiders at 40, 12 and 0 health give 2
    // standing and 1 down.
    for (const auto& record : members)
        if (const Actor* npc = record ? record->actor.getAs<Actor>() : nullptr; npc && npc->isInGroupOf(leader))
            ++(npc->getMaxHealth() < 1 || npc->getHealth() < 1 ? down : standing);
}

// A defence that held adds to both the won and the total record. A lost one adds to the total
// alone, in onDestroyed.
void PlayerCovenant::onRaidRepelled()
{
    if (eliminated)
        return;
    if (Player* leader = getPlayer())
    {
        leader->addFunStat(CharacterFunStat::RaidsDefensiveWon, 1);
        leader->addFunStat(CharacterFunStat::RaidsDefensiveTotal, 1);
    }
}

void PlayerCovenant::onDestroyed(int32_t cause, int32_t kill, int32_t announce)
{
    // Tested before the base class handles the destruction, while the state still shows whether
    // the covenant was standing and under raid. One already eliminated is not counted again.
    if (!eliminated && isBeingRaided(-1))
        if (Player* leader = getPlayer())
            leader->addFunStat(CharacterFunStat::RaidsDefensiveTotal, 1);
    Covenant::onDestroyed(cause, kill, announce);
}

// ---------------------------------------------------------------------------------------------
// Shared adventures

void PlayerCovenant::startAdventuringWith(Covenant* other)
{
    Player* leader = getPlayer();
    Sentient* otherLeader = other ? other->getLeader() : nullptr;
    if (!leader || !otherLeader || !g_game)
        return;
    // A raid on either side, led or suffered, rules the adventure out, and the player is told why.
    if (isRaiding() || isBeingRaided(-1) || other->isRaiding() || other->isBeingRaided(-1))
    {
        tellLeader(*this, "$$CantAdventureTogetherDuringRaids$$");
        return;
    }
    if (g_game->isQuestTypeActive(QuestType::TownAttack) || g_game->isQuestTypeActive(QuestType::Siege))
    {
        tellLeader(*this, "$$CantAdventureTogetherDuringTownAttacks$$");
        return;
    }
    // The old party goes first, because the partner's leader joins with a limit of 2, which leaves
    // no room for other followers.
    leader->disbandParty();
    adventurePartner = other->covenantIndex;
    other->startAdventuringWith(this);
    Sentient::addFollower(AdventurePartySize, otherLeader, leader);
    tellLeader(*this, makeLocKey("AdventuringWithX", "%s", nameInLine(other).c_str()));
}

// Serves both directions. With this side as the argument the player ends it, and the partner is
// informed. With another covenant the partner ended it, and the player gets the message. Both ways
// then break up the party.
void PlayerCovenant::stopAdventuringWith(Covenant* other)
{
    // Without an adventure nothing happens, so a repeated stop does not disband a party formed
    // later.
    if (adventurePartner == -1)
        return;
    if (other == this)
    {
        if (Covenant* partner = g_game ? g_game->getCovenant(adventurePartner) : nullptr)
            partner->stopAdventuringWith(this);
    }
    else if (other)
        tellLeader(*this, makeLocKey("XHasStoppedAdventuringWithUs", "%s", nameInLine(other).c_str()));
    if (Player* leader = getPlayer())
        leader->disbandParty();
    // Cleared last, since the lookup of the partner above reads it.
    adventurePartner = -1;
}
