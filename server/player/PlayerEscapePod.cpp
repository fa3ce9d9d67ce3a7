// The escape pod: a ship destroyed with a working pod aboard turns into the pod, which is rescued
// after a fixed time; a reconnect in the pod enters it again; crew members leaving a player of the
// hardest modes take a pod with them.
#include "server/player/Player.h"

#include "core/EventSystem.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"

namespace
{
constexpr const char* PodModel = "Models/escapePod.mdl";
constexpr const char* LaunchSound = "Sounds/Ship/escapePodLaunched.snd";
constexpr const char* RescueSound = "Sounds/Ship/escapePodRescued.snd";
constexpr float PodSoundRange = 100.0f;
// The bags a thieving crew member looks through, the last bag first, the equipment last.
constexpr int32_t crewTheftGroups[] = {InventoryGroupIndex::Bag4, InventoryGroupIndex::Bag3,
                                       InventoryGroupIndex::Bag2, InventoryGroupIndex::Bag1,
                                       InventoryGroupIndex::Equipment};

// Both the start of the rescue timer and its cancelling in leaveEscapePod use this lookup, so the
// two refer to the same event type. Without an event system the result is null.
const Event* rescueEventType()
{
    return g_eventSystem ? g_eventSystem->findEvent("EscapePodRescue") : nullptr;
}

// The name is escaped because it is passed as a parameter into localized announcement lines.
// Without a game the result is an empty string.
std::string displayNameOf(const Player& player)
{
    return g_game ? escapePeerText(g_game->getDisplayName(&player, false, false)) : std::string();
}
}

// With checkInstalling a pod still being installed does not count, which is what entering the pod
// asks for. The crew theft passes false, so a half-installed pod can be stolen. A null item gives
// false, so empty places need no check by the caller.
bool Player::isWorkingEscapePod(const ItemBase* item, bool checkInstalling)
{
    return item && item->escapePod && !item->isBroken() && !(checkInstalling && item->isInstalling());
}

// die() calls this unforced and then asks isInEscapePod() whether the death was averted, so every
// refusal must leave the flag untouched. A forced call skips the search for a pod and also leaves
// health, attackers and the Deaths count as they are.
void Player::enterEscapePod(bool forced)
{
    const GameSettings& s = currentSettings();
    if (!s.useEscapePods)
        return;
    if (!forced)
    {
        if (isInEscapePod())
            return;
        bool working = false;
        for (int32_t place = 0; place < EquipedLocation::Count && !working; ++place)
            working = isWorkingEscapePod(getInventoryItem(InventoryGroupIndex::Equipment, place), true);
        if (!working)
            return;
    }
    setFlag(PlayerFlag::InEscapePod, true);
    setModel(PodModel);
    playSound(LaunchSound, PodSoundRange, 0.0f);
    if (g_game)
        g_game->sendMessage(MessageType::Announcement,
                            makeLocKey("EscapePodLaunched", "%s %.0f", displayNameOf(*this).c_str(),
                                       static_cast<double>(s.escapePodRescueTime)),
                            1, 0, -1, -1);
    startTimedAction(rescueEventType(), s.escapePodRescueTime, TimedAction::EscapePodRescue);
    updateStatusEffects(0.0f);
    updateStats(false);
    if (forced)
        return;
    // Set after updateStats, so the health is filled to the maxHealth that holds once that update
    // is done.
    health = maxHealth;
    clearAttackers();
    funStats.subtractClamped(CharacterFunStat::Deaths, 1, 0);
}

// A rescue that arrives after the player left the pod, or while health is below 1, is dropped. The
// health test applies only when maxHealth is above 0.
void Player::onEscapePodRescued(Event& /*event*/)
{
    if (!isInEscapePod() || (maxHealth > 0 && health < 1))
        return;
    if (g_game)
        g_game->sendMessage(MessageType::Announcement,
                            makeLocKey("EscapePodSaved", "%s", displayNameOf(*this).c_str()), 1, 0, -1, -1);
    // The flag, model and stats go back to the ship's before revive runs.
    leaveEscapePod();
    revive(true);
    playSound(RescueSound, PodSoundRange, 0.0f);
    addFunStat(CharacterFunStat::EscapePodSuccess, 1);
}

// die() also calls this for a player who never entered a pod, so it does not require the flag to
// be set. Cancelling the delayed event keeps a pending rescue from reviving the player later.
void Player::leaveEscapePod()
{
    if (!currentSettings().useEscapePods)
        return;
    setFlag(PlayerFlag::InEscapePod, false);
    if (g_game)
        g_game->cancelDelayedEvent(rescueEventType(), this);
    updateShipModel();
    updateStats(false);
}

void Player::onCrewEscaped(Item* crew)
{
    if (!crew || !(isHardcoreMode() || isSemiHardcore()))
        return;
    for (int32_t group : crewTheftGroups)
    {
        // A missing group counts as size 0 and is skipped.
        InventoryGroup* items = getItems().getGroup(group);
        const int32_t size = items ? items->getSize() : 0;
        for (int32_t place = 0; place < size; ++place)
        {
            if (!isWorkingEscapePod(getItems().getItem(group, place), false))
                continue;
            if (g_game)
            {
                std::string name;
                crew->getDisplayName(name, false, false);
                g_game->sendMessageTo(makeLocKey("CrewLeftStoleEscapePod", "%s", escapePeerText(name).c_str()),
                                      MessageType::Announcement, this, 1);
            }
            // Taken away with the crew member: gone from the ship for good.
            getItems().deleteItemAt(group, place);
            // The stolen pod may have come from the equipment group. The return that follows
            // limits the theft to one pod for each crew member.
            onEquipmentChanged();
            return;
        }
    }
}
