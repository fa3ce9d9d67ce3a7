// Coming back from death: the "resurrect" command (delayed by the covenant's respawn time while
// it raids or is raided), the challenge rules and lives that may keep a player dead, and the
// revive of the ship at its resurrection point that the escape-pod rescue shares.
#include "server/player/Player.h"

#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/Game.h"
#include "server/objects/Gate.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <cmath>

namespace
{
constexpr const char* ResurrectSound = "Sounds/Player/resurrect.ogg";
constexpr float ResurrectSoundRange = 100.0f;

// The share is a fraction, not a number out of 100: a maximum of 255 at 0.5 gives 127.5, which is
// cut to 127.
int32_t truncatedShare(int32_t maximum, float percent)
{
    return static_cast<int32_t>(std::trunc(static_cast<double>(maximum) * percent));
}
}

void Player::resurrect()
{
    requestResurrection();
}

// Outside a raid the player is revived at once. During one, a timed action runs first and its
// Resurrect event brings control to onResurrectEvent.
void Player::requestResurrection()
{
    Covenant* own = getCovenant();
    if (own && (own->isRaiding() || own->isBeingRaided(-1)))
    {
        startTimedAction(eventType(CreatureEvent::Resurrect), own->getMemberRespawnTime(this),
                         TimedAction::Resurrecting);
        return;
    }
    resurrect(true);
}

void Player::onResurrectEvent(Event& /*event*/)
{
    // The raid state is not asked again: once the wait is over the player is revived even if the
    // raid goes on.
    resurrect(true);
}

// Applies the rules that may keep the player dead, then revives, announces and takes a life. The
// order matters: the vitality penalty falls before the revive, the life is counted after it.
void Player::resurrect(bool atResurrectionPoint)
{
    // Only a dead player with a valid maximum passes, so a delayed event that finds the player
    // already alive costs nothing.
    if (!(maxHealth >= 1 && health < 1))
        return;
    const GameSettings& s = currentSettings();
    if (s.limitedLives && getStat(CharacterStat::Lives) < 1)
        return;
    if (isHardcoreMode())
        return;
    if (isSemiHardcore())
    {
        // With a penalty of 5, a vitality of 12 becomes 7 and the player returns; a vitality of 5
        // becomes 0 and the player stays dead. The lowered value is stored in both cases.
        stats.set(CharacterStat::BaseVitality,
                  std::max(0, getStat(CharacterStat::BaseVitality) - s.semiHardcorePenalty));
        if (getStat(CharacterStat::BaseVitality) < 1)
            return;
    }
    revive(atResurrectionPoint);
    if (g_game)
        g_game->onPlayerResurrected(this);
    playSound(ResurrectSound, ResurrectSoundRange, 0.0f);
    // The name goes through escapePeerText before it becomes an argument of the messages below.
    const std::string name = g_game ? escapePeerText(g_game->getDisplayName(this, false, false)) : std::string();
    if (g_game)
        g_game->sendMessage(MessageType::Announcement, makeLocKey("PlayerResurrected", "%s", name.c_str()), 1, 0, -1,
                            -1);
    // Warns when the next death would be the last. With a penalty of 5, a remaining vitality of 7
    // is silent, while 5 or less is announced.
    if (isSemiHardcore() && s.semiHardcorePenalty >= getStat(CharacterStat::BaseVitality) && g_game)
        g_game->sendMessage(MessageType::Announcement, makeLocKey("SemiHardcoreWarning", "%s", name.c_str()), 1, 0,
                            -1, -1);

    if (s.limitedLives)
    {
        // The last life still revives: 1 drops to 0 here, and the check at the top refuses the
        // next attempt.
        stats.set(CharacterStat::Lives, std::max(0, getStat(CharacterStat::Lives) - 1));
        const int32_t lives = getStat(CharacterStat::Lives);
        if (g_serverSystem && g_serverSystem->isRemoteAllowed())
        {
            // Others may join a game that takes remote players: nobody is locked out of it.
            if (lives < 1)
                stats.set(CharacterStat::Lives, 1);
        }
        else
        {
            // Only exactly one life has its own text; 0 uses the counted form like 2 and more.
            showMessage(lives != 1 ? makeLocKey("XLivesLeft", "%d", lives) : makeLocKey("OneLifeLeft"),
                        MessageType::Personal);
            if (s.bonusNoLivesLeftScore >= 1 && lives == 0)
                awardBonus(std::string(), "BonusNoLivesLeft", s.bonusNoLivesLeftScore);
        }
    }
    flags &= ~EntityFlags::HideModel;
    lowestRecentHealth = 0;
}

// Does the revive itself without rules or costs, which belong to the callers. With false the
// player comes back where it is.
void Player::revive(bool atResurrectionPoint)
{
    const GameSettings& s = currentSettings();
    if (atResurrectionPoint)
    {
        // The places are tried in order: the gate of the bound level if it is a jump gate, the
        // covenant's lifestone, then the start of level 0 if the settings allow it. If none
        // applies, the player stays in place.
        const Gate* bound = boundLevel != -1 && g_game ? g_game->findLevelGate(boundLevel) : nullptr;
        const Level* first = g_world ? g_world->getLevel(0) : nullptr;
        if (bound && bound->gateType == GateType::JumpGate)
            warp(bound->position, 1);
        else if (PlayerCovenant* own = getPlayerCovenant())
            warp(own->positionNearLifestone(this), 1);
        else if (s.resurrectBackInTown && first && first->area)
        {
            const Vector2 start = first->area->getStartPosition(std::string());
            WorldPosition town;
            town.zone = 0;
            town.x = start.x;
            town.y = start.y;
            warp(town, 1);
        }
    }
    health = truncatedShare(maxHealth, s.resurrectHealthPercent);
    const CharacterClass* own = getCharacterClass();
    if (own && own->getValues().canRegenPower)
    {
        const int32_t power = truncatedShare(getStat(CharacterStat::MaxPower), s.resurrectPowerPercent);
        // Power is only ever raised: with a maximum of 80 and a share of 0.25, a player with 10
        // gets 20 and one with 30 keeps it.
        if (getStat(CharacterStat::Power) < power)
            stats.set(CharacterStat::Power, power);
    }
    stats.set(CharacterStat::Stamina, getStat(CharacterStat::MaxStamina));
    stats.set(CharacterStat::Shields, getStat(CharacterStat::MaxShields));
    stats.set(CharacterStat::Hunger, 0);
    playAnimation("idle", OverridePriority, PlayOnce, true);
    lifeState = 0;
    solid = true;
    onEquipmentChanged();
}
