// The player's travel besides flying: warps the client must confirm, jumps to known gates and to
// a covenant's home, the personal gate pairs, the gates it has activated and the levels it has
// discovered, and what its client is always sent.
#include "core/Database.h"
#include "core/EventSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "model/KnownGateTable.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Gate.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/player/Player.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"
#include "world/WorldServices.h"

namespace
{
constexpr const char* PlayerGateEntry = "ObjectPlayerGate";
constexpr const char* RaidGateEntry = "ObjectRaidGate";
constexpr const char* DiscoveredGateSound = "Sounds/Player/discoveredGate.snd";
constexpr float DiscoveredGateSoundRange = 100.0f;
// Rings searched around each end of a personal gate pair.
constexpr int32_t GatePairRings = 8;
// The experience kind a discovered level awards.
constexpr int32_t DiscoveryExperienceKind = 3;

// Difficulty 0 stands in when there are no world services, so table lookups still have a key.
int32_t worldDifficulty()
{
    return g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
}

// An entry counts only for the current world difficulty. A missing table or entry reads as not
// activated.
bool isEntryActive(KnownGateTable* table, int32_t level)
{
    const KnownGate* entry = table ? table->find(level, worldDifficulty()) : nullptr;
    return entry && entry->activated;
}

// Marks the level's entry of the table active; true when that changed something.
bool activateEntry(KnownGateTable* table, int32_t level)
{
    KnownGate* entry = table ? table->find(level, worldDifficulty()) : nullptr;
    // No entry is created here, so false covers a level the table lacks as well as one already
    // active.
    if (!entry || entry->activated)
        return false;
    entry->activated = true;
    return true;
}

// The new gate is in no world yet: the caller owns it until addEntity accepts it, and must delete
// it otherwise. Null when the database has no object entry of that name. Raid gates get the Player
// type as well.
Gate* newGate(const char* entryName)
{
    DatabaseEntry* entry = g_database ? g_database->findEntry(entryName, "", DatabaseEntryType::Object) : nullptr;
    if (!entry || entry->getType() != DatabaseEntryType::Object)
        return nullptr;
    auto* gate = new Gate();
    gate->setEntry(entry);
    gate->gateType = GateType::Player;
    return gate;
}
}

void Player::warp(const WorldPosition& target, int32_t flag)
{
    Sentient::warp(target, flag);
    // Reads position after the base call rather than target, so the client hears where the ship
    // ended up. Coordinates go out with one decimal, 12.34 as 12.3, while warpDestination keeps
    // the full values.
    sendCommand(formatString("warp %d %.1f %.1f", position.zone, static_cast<double>(position.x),
                             static_cast<double>(position.y)));
    // Positions the client reports from before the jump would pull the ship back: they are
    // ignored until the client confirms it stands at the destination.
    warpDestination = position;
    warpPending = true;
}

void Player::useGate(int32_t gateNumber)
{
    cancelTimedAction();
    // A client may name any level: only a gate it activated is a way there.
    if (!hasActivatedGate(gateNumber))
        return;
    const WorldPosition target = getKnownGatePosition(gateNumber);
    Gate* gate = g_game ? g_game->findLevelGate(gateNumber) : nullptr;
    // An activated level can lack a gate object. The target is then one of the fallbacks of
    // getKnownGatePosition, and the player is warped there directly, without a fare.
    if (!gate)
    {
        warp(target, 1);
        return;
    }
    // Asking this may already take the fare, so it is asked once, for jump gates only, and
    // directly before the teleport.
    if (gate->gateType == GateType::JumpGate && !mayPassGate(gate->levelIndex()))
        return;
    gate->teleport(target, this);
}

// More than a query: for a jump gate, true means payForJumpGate has gone through. Levels without a
// gate object and gates of other types pass freely.
bool Player::mayPassGate(int32_t level)
{
    const Gate* gate = g_game ? g_game->findLevelGate(level) : nullptr;
    if (!gate || gate->gateType != GateType::JumpGate)
        return true;
    // Refused before the fare is asked, so a gate it may not use costs nothing.
    return g_game->canUseJumpGate(this, level) && g_game->payForJumpGate(this, level);
}

// Tries the level's activated gate, then the spot near the covenant's gate, then the start
// position of the settings. Without settings the result is a default WorldPosition.
WorldPosition Player::getKnownGatePosition(int32_t gateIndex) const
{
    if (hasActivatedGate(gateIndex) && g_game)
        if (const Gate* gate = g_game->findLevelGate(gateIndex))
            return gate->position;
    if (const PlayerCovenant* covenant = getPlayerCovenant())
        return covenant->positionNearCovenantGate(this);
    return g_gameSettings ? g_gameSettings->getStartPosition() : WorldPosition();
}

void Player::gateToCovenant(int32_t covenantIndex)
{
    const Covenant* covenant = g_game ? g_game->getCovenant(covenantIndex) : nullptr;
    if (!covenant)
        return;
    // Cancelled only once the covenant is known to exist, so a bad index leaves a running action
    // alone. useGate cancels before its checks.
    cancelTimedAction();
    warp(covenant->getPositionNearLifestone(), 1);
}

// Opens one end near the given position and the other near the covenant's gate. True means that
// both ends are in the world and recorded in the slot.
bool Player::createGatePair(const WorldPosition& position, bool raid, bool fallback)
{
    // Only personal gates are held to the area's rule; raids skip it. A level or area that cannot
    // be found counts as forbidden.
    if (!raid)
    {
        const Level* level = g_world ? g_world->getLevel(position.zone) : nullptr;
        if (!level || !level->area || !level->area->playerCanCreateGate)
        {
            tellRefusal("$$CantCreateGateHere$$");
            return false;
        }
    }
    PlayerCovenant* covenant = getPlayerCovenant();
    if (!covenant || !g_game)
        return false;
    Gate* first = newGate(raid ? RaidGateEntry : PlayerGateEntry);
    Gate* second = newGate(raid ? RaidGateEntry : PlayerGateEntry);
    WorldPosition spot1;
    WorldPosition spot2;
    // Both spots are found before anything is added or removed, so a failure here leaves the old
    // pair standing. The tests on first and second come first so that findFreeSpot never gets a
    // null gate.
    const bool found = first && second &&
                       g_game->findFreeSpot(position, spot1, GatePairRings, first, false, false, fallback, 0) &&
                       g_game->findFreeSpot(covenant->positionNearCovenantGate(this), spot2, GatePairRings, second,
                                            false, false, fallback, 0);
    if (!found)
    {
        // Deleting null is harmless, so this also covers the case where only one gate, or none,
        // could be made.
        delete first;
        delete second;
        return false;
    }
    // A slot holds one pair. The old one must go before the new pointers overwrite it, or its
    // gates would stay in the world with no slot naming them.
    removeGatePair(raid);
    first->setPosition(spot1);
    first->setDestination(spot1);
    first->setLinkedGate(second);
    // A negative result means the Game did not take the gate, so both are still owned here and are
    // deleted directly.
    if (g_game->addEntity(first, 0, true) < 0)
    {
        delete first;
        delete second;
        return false;
    }
    second->setPosition(spot2);
    second->setDestination(spot2);
    second->setLinkedGate(first);
    if (g_game->addEntity(second, 0, true) < 0)
    {
        // The two ends differ here: second never entered the world and is deleted at once, while
        // first is already in it and has to leave through a delete event.
        delete second;
        first->postEvent(EntityEvent::Delete, 0.0f);
        return false;
    }
    // Slot 0 is the personal pair and slot 1 the raid pair, so a player can have both at once.
    PlayerGateSlot& slot = gates[raid ? 1 : 0];
    slot.first.assign(first);
    slot.second.assign(second);
    slot.position = spot1;
    return true;
}

void Player::removeGatePair(bool raid)
{
    PlayerGateSlot& slot = gates[raid ? 1 : 0];
    for (SafePointer* end : {&slot.first, &slot.second})
    {
        // An empty end is skipped, which makes the call harmless on a slot without a pair.
        if (Entity* gate = end->getAs<Entity>())
            gate->postEvent(EntityEvent::Delete, 0.0f);
        end->assign(nullptr);
    }
}

void Player::onCreateGateEvent(Event& /*event*/)
{
    // Uses the position at the time the event fires, not the one at which it was posted.
    createGatePair(position, false, false);
}

void Player::activateGate(int32_t level, bool announce)
{
    // With announce false both tables are still updated, but the message, the sound and the legend
    // points are all left out. The same holds when neither table changed, so repeated visits earn
    // nothing.
    const bool changed = activateEntry(knownGates.get(), level);
    // Both tables, even when the first already knew it.
    if (!(activateEntry(knownGatesByName.get(), level) || changed) || !announce)
        return;
    const std::string name = g_world ? g_world->getLevelDisplayName(level) : std::string();
    sendCommand(Game::buildMessageLine(MessageType::Personal, name + " $$GateActivated$$", 1, 0, -1, -1));
    if (g_serverSystem)
        g_serverSystem->playSoundAt(DiscoveredGateSound, entityNumber, position, DiscoveredGateSoundRange, 0.0f,
                                    false);
    if (g_game && g_gameSettings)
        g_game->legendPoints += g_gameSettings->legendChangeGateDiscovered;
}

bool Player::hasActivatedGate(int32_t level) const
{
    // Only knownGates is asked; knownGatesByName has no say in whether a gate may be used.
    return isEntryActive(knownGates.get(), level);
}

bool Player::hasActivatedAllGates() const
{
    // Without world services no level can be checked, so the answer is no.
    if (!g_worldServices)
        return false;
    // Levels without a gate do not count, so a world that has none gives true.
    for (int32_t level = 0; level < g_worldServices->getLevelCount(); ++level)
        if (g_worldServices->levelHasGate(level) && !hasActivatedGate(level))
            return false;
    return true;
}

void Player::setGateKnown(int32_t level)
{
    activateGate(level, false);
}

void Player::discoverLevel(int32_t level)
{
    // A set bit ends the call, so a level is rewarded once however often setPosition reports it.
    // Indices outside levelBits are ignored.
    if (level < 0 || level >= static_cast<int32_t>(levelBits.size()) || levelBits[static_cast<size_t>(level)])
        return;
    levelBits[static_cast<size_t>(level)] = true;
    // Level 0 is marked as visited but earns neither experience nor legend points.
    if (level == 0)
        return;
    // The level's monster level is the source level of the award, as for a cleared level; the
    // amount stays 1, so the discovery multiplier alone scales it.
    const int32_t monsterLevel = g_world ? g_world->getLevelMonsterLevel(level) : 1;
    awardExperience(monsterLevel, DiscoveryExperienceKind, 1.0f);
    if (g_game && g_gameSettings)
        g_game->legendPoints += g_gameSettings->legendChangeLevelDiscovered;
}

bool Player::hasVisitedLevel(int32_t level) const
{
    return level >= 0 && level < static_cast<int32_t>(levelBits.size()) && levelBits[static_cast<size_t>(level)];
}

bool Player::isAlwaysRelevant(const Entity* entity) const
{
    if (!entity)
        return false;
    if (const auto* sentient = dynamic_cast<const Sentient*>(entity); sentient && sentient->isInGroupOf(this))
        return true;
    if (const auto* ground = dynamic_cast<const ItemGround*>(entity))
    {
        const Item* item = ground->getItem();
        // Of the items on the ground only those with a Class archetype entry qualify here; others
        // can still pass as the current target.
        if (item && item->archetypeEntry && item->archetypeEntry->getType() == DatabaseEntryType::Class)
            return true;
    }
    if (currentTarget.get() == entity)
        return true;
    const auto* actor = dynamic_cast<const Actor*>(entity);
    // The player's own covenant is tested first, since two missing covenants would otherwise
    // compare as equal.
    return actor && actor->isNpc() && getCovenant() && actor->getCovenant() == getCovenant();
}
