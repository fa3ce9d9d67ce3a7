// The player's death: a working escape pod saves the ship; otherwise the kill records, the death
// penalty with its soul stone, the client's "death" line, the killer's music and the Game's
// announcement.
#include "server/player/Player.h"

#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"

#include <cmath>

namespace
{
constexpr const char* SoulStoneName = "ObjectSoulStone";
}

void Player::die(Entity* killer)
{
    const GameSettings& s = currentSettings();
    if (s.useEscapePods && !isInEscapePod())
    {
        enterEscapePod(false);
        if (isInEscapePod())
            return;
    }
    leaveEscapePod();
    Sentient::die(killer);

    if (const auto* actor = dynamic_cast<const Actor*>(killer))
    {
        const int32_t value = killValue(actor, *this, false);
        if (value > recordedKillValue(CharacterFunStat::StrongestMonsterKilledBy, false))
            storeKillRecord(actor, CharacterFunStat::StrongestMonsterKilledBy);
        const int32_t weakest = recordedKillValue(CharacterFunStat::WeakestMonsterKilledBy, false);
        if (weakest == 0 || value < weakest)
            storeKillRecord(actor, CharacterFunStat::WeakestMonsterKilledBy);
    }

    // A player's covenant counts as a full covenant: another covenant's ship wins a battle, not
    // a life.
    const bool battleLost = killer && killer != this && killer->getCovenant() &&
                            killer->getCovenantIndex() != getCovenantIndex() && s.playerCovenantAFullCovenant;
    if (!battleLost)
    {
        const int32_t debt = addXpDebt();
        dropSoulStone(debt);
        if (g_game)
            g_game->queueNpcReactions(
                "PlayerDeath",
                makeLocParams("%s", escapePeerText(g_game->getDisplayName(this, false, false)).c_str()), 0,
                this, nullptr);
    }

    if (int32_t id = -1; killLineId(killer, id))
        sendCommand(formatString("death %d", id));
    raiseMusicIntensity(killer, MusicRise::Killed);
    if (g_game)
        g_game->onPlayerKilled(this, killer);
}

