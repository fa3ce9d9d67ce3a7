// What the player makes of the fight: the hits it takes and deals, the misses either way and its
// kills. Each keeps its records, may earn a score bonus, shakes its client's screen on a heavy
// blow, lets its equipment wear, and raises the combat music of the other side.
#include "server/player/Player.h"

#include "core/DatabaseEntry.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"

#include <cmath>

namespace
{
// A blow taken while a "UseEntity" action is pending shakes the entity being opened (a trapped
// chest may go off): harder when it reached the hull than when the shields took it.
void jostleUsedEntity(Player& player, int32_t amount)
{
    Entity* target = player.actionTarget.getAs<Entity>();
    // Having a target is not enough; the delayed UseEntity event must still be waiting for this
    // player, otherwise the blow has nothing to disturb.
    if (!target || !g_game || !g_game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseEntity), &player))
        return;
    // The strength is the blow's share of the full hull. A blow of 30 against a maxHealth of 120
    // gives 0.25, which becomes 0.125 if the shields took it and 0.5 if the hull or components
    // did. A maxHealth below 1 gives 0 rather than a division by zero.
    float strength =
        player.maxHealth >= 1 ? static_cast<float>(amount) / static_cast<float>(player.maxHealth) : 0.0f;
    if (player.lastHitKind == HitKind::Shields)
        strength *= 0.5f;
    else if (player.lastHitKind == HitKind::Health || player.lastHitKind == HitKind::Components)
        strength *= 2.0f;
    target->jostle(strength);
}

// How far a player's pain is heard.
constexpr float PainSoundRange = 500.0f;

// An empty place, or one holding something other than an Item, comes back as null, so callers must
// test the result.
Item* equippedItem(const Player& player, int32_t place)
{
    return dynamic_cast<Item*>(player.getInventoryItem(InventoryGroupIndex::Equipment, place));
}

// The weapon the player fights with: what the equipment group gives for no particular place.
Item* equippedWeapon(const Player& player)
{
    return equippedItem(player, -1);
}
}

// ---------------------------------------------------------------------------------------------
// Event bindings

void Player::registerHandlers()
{
    // The handlers are attached to the listener type named "Player", not to one player object. An
    // event that cannot be found is skipped by itself, and the remaining bindings still go in.
    ListenerType* type = findListenerType("Player");
    if (!type)
        return;
    if (const Event* kill = eventType(CreatureEvent::SuccessfulKill))
        type->addHandler(kill, static_cast<EventHandler>(&Player::onSuccessfulKillEvent));
    if (const Event* resurrection = eventType(CreatureEvent::Resurrect))
        type->addHandler(resurrection, static_cast<EventHandler>(&Player::onResurrectEvent));
    if (const Event* rescue = g_eventSystem ? g_eventSystem->findEvent("EscapePodRescue") : nullptr)
        type->addHandler(rescue, static_cast<EventHandler>(&Player::onEscapePodRescued));
    if (const Event* thrown = g_eventSystem ? g_eventSystem->findEvent("ThrowItem") : nullptr)
        type->addHandler(thrown, static_cast<EventHandler>(&Player::onThrowItemEvent));
    if (const Event* gate = eventType(CreatureEvent::CreateGate))
        type->addHandler(gate, static_cast<EventHandler>(&Player::onCreateGateEvent));
}

// ---------------------------------------------------------------------------------------------
// Hits taken and dealt

void Player::onDamaged(int32_t amount, Entity* attacker, bool overTime, bool reactive, bool critical, bool crushing,
                       bool stunning, bool deepWound)
{
    // The damage records are written before the base class handles the hit, so they already
    // include this blow when its code runs.
    keepLargestFunStat(CharacterFunStat::MaxDamageTaken, amount);
    funStats.addClamped(CharacterFunStat::TotalDamageTaken, amount, -1);
    Sentient::onDamaged(amount, attacker, overTime, reactive, critical, crushing, stunning, deepWound);

    const GameSettings& s = currentSettings();
    if (s.bonusBigPainScore >= 1 && amount > s.bonusBigPainDamage)
        awardBonus(std::string(), "BonusBigPain", s.bonusBigPainScore);
    // Damage over time and reactive damage do not raise the music; only direct blows do.
    if (!overTime && !reactive)
        raiseMusicIntensity(attacker, MusicRise::Pain);

    if (g_randomSystem)
    {
        // One place is drawn per hit, and only the item there wears; an empty place spares the
        // equipment. Truncation maps the roll to a place: with 10 places, 0.37 gives 3. The min
        // covers a roll of exactly 1, which would otherwise give 10, one past the last.
        const int32_t place =
            std::min(static_cast<int32_t>(g_randomSystem->randomFloat(1.0f, 0) * static_cast<float>(EquipedLocation::Count)),
                     EquipedLocation::Count - 1);
        if (Item* item = equippedItem(*this, place))
            item->wearWhenHit(this, critical || crushing || deepWound);
    }

    if (!overTime)
    {
        // The share of the whole hull the blow took, compared as a fraction: the setting is one.
        const bool special = critical || crushing || stunning || deepWound;
        // With a maxHealth of 200 and a setting of 0.1, a blow of 20 or more is heavy. The cast to
        // float matters, as integer division would give 0 for anything short of the whole hull.
        const bool heavy = maxHealth >= 1 &&
                           static_cast<float>(amount) / static_cast<float>(maxHealth) >= s.specialHitDamagePercent;
        // A special hit that did no damage does not shake the screen.
        if (amount >= 1 && (special || heavy))
            sendCommand(formatString("shake %.1f %.1f", static_cast<double>(s.specialHitScreenShakeStrength),
                                     static_cast<double>(s.specialHitScreenShakeTime)));
        const bool dead = maxHealth >= 1 && health < 1;
        const CharacterClass* own = getCharacterClass();
        if (!dead && own && !own->getValues().painSound.empty())
            playSound(own->getValues().painSound, PainSoundRange, 0.0f);
    }
    jostleUsedEntity(*this, amount);
}


void Player::onDealtDamage(int32_t amount, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                           bool noMusic)
{
    auto* victim = dynamic_cast<Sentient*>(target);
    if (!victim)
        return;
    const GameSettings& s = currentSettings();
    // First blood needs both records at zero, so nothing dealt and nothing taken yet. It has to be
    // tested before MaxDamageDealt is updated further down, or this very hit would rule itself
    // out.
    if (s.bonusFirstBloodScore > 0 && amount > 0 && funStats.get(CharacterFunStat::MaxDamageDealt) == 0 &&
        funStats.get(CharacterFunStat::MaxDamageTaken) == 0)
        awardBonus(std::string(), "BonusFirstBlood", s.bonusFirstBloodScore);
    // The limit is rounded up and must be exceeded. For a maxHealth of 45 and a multiplier of 1.5,
    // 67.5 becomes 68, so 69 is the least damage that earns the bonus.
    if (s.bonusOverkillScore > 0 && dynamic_cast<Actor*>(victim) &&
        static_cast<float>(amount) >
            std::ceil(static_cast<float>(victim->maxHealth) * s.bonusOverkillDamageMult))
        awardBonus(std::string(), "BonusOverkill", s.bonusOverkillScore);
    // Debug damage stays out of the record, and so does not use up first blood either.
    if (!(flags & EntityFlags::DebugDamage))
        keepLargestFunStat(CharacterFunStat::MaxDamageDealt, amount);
    Sentient::onDealtDamage(amount, target, hit, critical, crushing, deepWounds, noMusic);
    if (!noMusic)
        raiseMusicIntensity(victim, MusicRise::Hit);
    if (hit)
        if (Item* weapon = equippedWeapon(*this))
            weapon->wearOnHit(this);
}

// Here the player was the target of the attack that missed; in onAttackMissed it was the attacker.
// In both cases the player's own weapon may wear, depending on the attack value.
void Player::onMissed(Entity* attacker, int32_t attackValue)
{
    Sentient::onMissed(attacker, attackValue);
    raiseMusicIntensity(attacker, MusicRise::Missed);
    if (Item* weapon = equippedWeapon(*this))
        weapon->wearOnHardMiss(attackValue, this);
}

void Player::onAttackMissed(Entity* target, int32_t attackValue)
{
    raiseMusicIntensity(target, MusicRise::Miss);
    if (Item* weapon = equippedWeapon(*this))
        weapon->wearOnHardMiss(attackValue, this);
}

// ---------------------------------------------------------------------------------------------
// Kills

bool Player::killLineId(const Entity* entity, int32_t& out)
{
    if (!entity)
        return false;
    // Covenant membership takes precedence over the entity's own entry. On false, out is left
    // untouched.
    if (entity->getCovenant())
    {
        out = entity->getCovenantDefinitionId();
        return true;
    }
    if (!entity->getEntry())
        return false;
    out = entity->getEntry()->id();
    return true;
}

void Player::onSuccessfulKillEvent(Event& event)
{
    event.payload.rewind();
    // The payload holds two entities in a fixed order. The first is read only to move past it, as
    // the victim is the second; the rewind makes this independent of earlier readers.
    event.readEntity();
    auto* victim = dynamic_cast<Entity*>(event.readEntity());
    if (!victim)
        return;
    if (const auto* actor = dynamic_cast<const Actor*>(victim))
    {
        // Both records need a strictly higher value, so an equal kill keeps the older one. The
        // first compares victims by themselves, the second against the player's level, so one kill
        // may set both, either or neither.
        if (killValue(actor, *this, false) > recordedKillValue(CharacterFunStat::StrongestMonsterDefeated, false))
            storeKillRecord(actor, CharacterFunStat::StrongestMonsterDefeated);
        if (killValue(actor, *this, true) > recordedKillValue(CharacterFunStat::ToughestBattleWon, true))
            storeKillRecord(actor, CharacterFunStat::ToughestBattleWon);
    }
    // Sprees, the kill line and the music apply to any entity killed, but only actors count
    // towards quests.
    checkKillSprees(victim);
    if (int32_t id = -1; killLineId(victim, id))
        sendCommand(formatString("kill %d", id));
    raiseMusicIntensity(victim, MusicRise::Kill);
    if (dynamic_cast<Actor*>(victim) && g_game)
        g_game->countQuestKill(victim);
}
