/*
 * Runs the client's side of an item: its skills, its install countdown, its use and the services
 * bought for it. validate builds the two skills from the names the item holds, update advances
 * them and the countdown, and resetToDefaults drops them again. useItem checks power and waiting
 * time, lets chooseTarget pick an entity and sends a text command. The services compare their cost
 * with the player's money and send commands as well; the money itself is not changed here. The
 * global client objects may be null, and the methods then fall back to a neutral result.
 */
#include "client/objects/ItemClient.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/SkillListClient.h"
#include "core/DatabaseEntry.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "model/CovenantBase.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
PlayerClient* itemClientLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// The player's money (CharacterStat 98); 0 without a player.
int32_t playerMoney()
{
    const PlayerClient* player = itemClientLocalPlayer();
    return player ? player->getStat(CharacterStat::Money) : 0;
}

void message(const char* text)
{
    if (g_gameClient)
        g_gameClient->addMessageLine(text, false);
}

void sendCommand(const std::string& line)
{
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(line);
}

// The entity a vendor's service is bought from: the player's target, else the hovered entity;
// null when that is no vendor.
EntityClient* serviceVendor()
{
    EntityBase* entity = g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr;
    auto* vendor = dynamic_cast<EntityClient*>(entity);
    return vendor && vendor->isVendor() ? vendor : nullptr;
}

// A vendor's covenant's repair cost multiplier; 1 without a covenant.
float covenantCostMult(const EntityBase& vendor)
{
    const CovenantBase* covenant = g_gameClient ? g_gameClient->getCovenantClient(vendor.getCovenantIndex()) : nullptr;
    return covenant ? covenant->getRepairCostMult() : 1.0f;
}

// One item service: the refusal when the money does not cover the cost, the command, and
// whether the sell sound follows it. A cost not above 0 does nothing.
struct ItemService
{
    const char* tooPoor;
    const char* command;
    bool sellSound;
};
constexpr ItemService repairService{"$$DontHaveEnoughMoneyToRepairItem$$", "repairItem", false};
constexpr ItemService payCrewService{"$$DontHaveEnoughMoneyToPayCrew$$", "payCrew", true};
constexpr ItemService reduceService{"$$DontHaveEnoughMoneyToReducePowerLoad$$", "tryToReducePowerLoad", true};
constexpr ItemService enhanceService{"$$DontHaveEnoughMoneyToEnhanceItem$$", "tryToEnhanceItem", true};
constexpr ItemService durabilityService{"$$DontHaveEnoughMoneyToIncreaseDurability$$", "tryToIncreaseDurability",
                                        true};
constexpr ItemService customOrderService{"$$DontHaveEnoughMoneyForCustomOrder$$", "tryToCustomOrder", true};

// Checks the price locally and then leaves the purchase to the server command. With a cost of 50,
// a player holding 49 gets the refusal and no command is sent, while one holding exactly 50 goes
// through. The sound follows the sending and does not wait for an answer.
void buyService(const ItemService& service, int32_t cost, int32_t group, int32_t place)
{
    if (!itemClientLocalPlayer() || cost <= 0)
        return;
    if (playerMoney() < cost)
    {
        message(service.tooPoor);
        return;
    }
    sendCommand(formatString("%s %d %d", service.command, group, place));
    if (service.sellSound && g_gameClient)
        g_gameClient->playSettingSound("SoundNameSellItem");
}

// The world point under the mouse pointer.
WorldPosition pointerPosition()
{
    const float x = g_inputSystem ? static_cast<float>(g_inputSystem->getMouseX()) : 0.0f;
    const float y = g_inputSystem ? static_cast<float>(g_inputSystem->getMouseY()) : 0.0f;
    return g_clientSystem ? g_clientSystem->screenToWorld(x, y, false) : WorldPosition();
}

// Null is allowed and gives false, because dynamic_cast of a null pointer yields null.
// chooseTarget relies on this when it passes candidates that may be missing.
bool itemClientIsAttackable(const EntityBase* entity)
{
    const auto* client = dynamic_cast<const EntityClient*>(entity);
    return client && client->getInteractionType(false, false) == 2;
}

bool isProjectile(const EntityBase& entity)
{
    return entity.getEntryType() == DatabaseEntryType::Projectile;
}

// Returns null for an empty name, without game settings or for a name they do not know. Both skill
// members can therefore be null, and their users have to test them.
std::unique_ptr<SkillClient> makeSkill(const std::string& name, EntityBase* owner, int32_t level)
{
    const SkillDefinition* definition =
        !name.empty() && g_gameSettings ? g_gameSettings->findSkillDefinition(name) : nullptr;
    if (!definition)
        return nullptr;
    auto skill = std::make_unique<SkillClient>();
    skill->definition = definition;
    skill->setOwner(owner);
    skill->tree = 0;
    skill->place = 0;
    // At the level the server's item gives its skills, so that both sides price a use alike.
    skill->fixedLevel = level;
    return skill;
}
}

ItemClient::ItemClient() = default;

ItemClient::~ItemClient()
{
    // Only an equipped item still counting down touches the sound. The flag is cleared first, so
    // this item no longer reads as installing while the player updates the install sound.
    if (groupIndex == InventoryGroupIndex::Equipment && installing && installTimeLeft > 0.0f)
    {
        installing = false;
        if (PlayerClient* player = itemClientLocalPlayer())
            player->updateInstallSound();
    }
}

GameBase* ItemClient::getGame() const
{
    return g_gameClient;
}

bool ItemClient::hasRightClickAction() const
{
    // While the item's shared timer is still running for the player the action is withheld,
    // whatever the base class would answer.
    if (const PlayerClient* player = itemClientLocalPlayer(); player && itemTimer != ItemTimer::None &&
                                                    player->getItemTimerLeft(itemTimer) > 0.0f)
        return false;
    return ItemBase::hasRightClickAction();
}

// Food and drink have supply factors of their own, and other item types share the general one.
// Without a game client prices stay unscaled at 1.
float ItemClient::getPriceFactor() const
{
    if (!g_gameClient)
        return 1.0f;
    if (itemType == ItemType::Food)
        return g_gameClient->foodSupplyPriceFactor;
    if (itemType == ItemType::Drink)
        return g_gameClient->drinkSupplyPriceFactor;
    return g_gameClient->itemSupplyPriceFactor;
}

// The base class validates first, then the skills are rebuilt from the names. The rebuild replaces
// the old skill objects, so their pending flag and cooldown state go with them, as do pointers
// handed out by getUseSkill and getSecondSkill. The skill level is the higher of the two item
// levels: ego level 12 and item level 10 give 12.
void ItemClient::validate()
{
    ItemBase::validate();
    showSkillHint = getEntry() && getBool("ShowSkillHint");
    EntityBase* holder = owner.getAs<EntityBase>();
    const int32_t level = std::max(egoLevel, itemLevel);
    useSkill = makeSkill(onUseSkillName, holder, level);
    // Only the use skill is linked back to this item; the second one gets no source item.
    if (useSkill)
        useSkill->sourceItem = this;
    secondSkill = makeSkill(passiveSkillName, holder, level);
}

void ItemClient::update(float seconds)
{
    // Clamped at 0, so a frame longer than the rest still ends the install in this same update:
    // 0.03 s left and a step of 0.05 s leave 0.
    if (installing)
        installTimeLeft = std::max(0.0f, installTimeLeft - seconds);
    for (SkillClient* skill : {useSkill.get(), secondSkill.get()})
        if (skill)
            skill->update(seconds);
    if (installing && installTimeLeft <= 0.0f)
    {
        // Installed: the server confirms it.
        cancelInstall();
        // cancelInstall has already cleared the flag and updated the sound, so the sound start
        // below must not be reached.
        return;
    }
    if (groupIndex != InventoryGroupIndex::Equipment || !installing)
        return;
    // Asked on every update while an equipped item installs, so the sound also starts again if it
    // was switched off in the meantime. The player's flag keeps it from being started twice.
    if (auto* player = dynamic_cast<PlayerClient*>(owner.getAs<EntityBase>()); player && !player->installSoundOn)
        player->startInstallSound();
}

float ItemClient::getSkillCooldownFraction() const
{
    return useSkill ? useSkill->getCooldownFraction() : 0.0f;
}

SkillBase* ItemClient::getUseSkill() const
{
    return useSkill.get();
}

SkillBase* ItemClient::getSecondSkill() const
{
    return secondSkill.get();
}

// Ends the countdown on the client alone: no command is sent and installTimeLeft keeps its value.
// It serves a finished install as well as one that is broken off.
void ItemClient::cancelInstall()
{
    installing = false;
    if (PlayerClient* player = itemClientLocalPlayer())
        player->updateInstallSound();
}

float ItemClient::getSkillDamagePerSecond() const
{
    if (!useSkill || !useSkill->definition)
        return 0.0f;
    return skillDamagePerSecond(this, *useSkill->definition, useSkill->getLevel());
}

bool ItemClient::isBoardingSkill() const
{
    return useSkill && useSkill->definition && useSkill->definition->getValues().boardEnemy;
}

void ItemClient::resetToDefaults()
{
    // Stands before the base reset because it reads the group and the install flag of the item as
    // it was.
    if (groupIndex == InventoryGroupIndex::Equipment && installing)
        cancelInstall();
    useSkill.reset();
    secondSkill.reset();
    ItemBase::resetToDefaults();
}

void ItemClient::playDropSound() const
{
    if (g_soundServices)
        g_soundServices->playAtLocalPlayer(dropSoundName);
}

// ---------------------------------------------------------------------------------------------
// Using the item

EntityBase* ItemClient::chooseTarget(bool repeat, bool& found) const
{
    found = false;
    PlayerClient* player = itemClientLocalPlayer();
    if (!player || !g_gameClient || !g_clientSystem)
        return nullptr;
    EntityBase* self = g_clientSystem->getLocalPlayerEntity();
    if (autoTargetMissiles)
    {
        // The nearest missile the player would shoot at; the player's target stays as it is.
        EntityBase* best = nullptr;
        float bestDistance = 0.0f;
        for (int32_t number = 0; number < ClientSystem::EntityTableSize; ++number)
        {
            EntityClient* entity = g_gameClient->getEntityClient(number);
            if (!entity || entity == self || entity->getHealth() <= 0 || entity->getMaxHealth() < 1 ||
                (entity->flags & EntityFlags::Hidden) != 0 || !isProjectile(*entity) || !itemClientIsAttackable(entity))
                continue;
            // Without an entity of the player's own all distances are 0 and the first match stays,
            // since only a strictly smaller distance replaces it. Equal distances likewise keep
            // the lower entity number.
            const float distance = self ? EntityBase::distanceTo(self, entity, false) : 0.0f;
            if (!best || distance < bestDistance)
            {
                best = entity;
                bestDistance = distance;
            }
        }
        found = best != nullptr;
        return best;
    }
    // An item without auto-targeting, or one still to be identified, leaves before the player's
    // target can be changed.
    if (!autoTarget || needsIdentify())
        return nullptr;

    const float range = useSkill && useSkill->definition ? useSkill->definition->getValues().maxRange : 0.0f;
    const bool longRangeLock = g_userVarSystem && g_userVarSystem->getInt("ui_longRangeTargetLock") != 0;
    // An item without a use skill has no range limit. With one, the distance must be strictly
    // below its maximum range, and without an entity of the player's own nothing counts as in
    // range.
    const auto inRange = [&](const EntityBase* entity) {
        return !useSkill || (self && EntityBase::distanceTo(self, entity, false) < range);
    };
    EntityBase* target = player->getTarget();
    // A repeated use stays on the current target and does not follow the pointer; a first use
    // takes what lies under the pointer.
    EntityBase* candidate = repeat ? target : g_clientSystem->pickEntityAtPointer();
    if (!itemClientIsAttackable(candidate))
        candidate = itemClientIsAttackable(target) ? target : nullptr;
    // Dropping a candidate that is too far away lets the search around the pointer below find a
    // nearer one. The long range lock setting keeps it instead.
    if (candidate && !longRangeLock && !inRange(candidate))
        candidate = nullptr;
    if (!candidate && !repeat)
    {
        const float x = g_inputSystem ? static_cast<float>(g_inputSystem->getMouseX()) : 0.0f;
        const float y = g_inputSystem ? static_cast<float>(g_inputSystem->getMouseY()) : 0.0f;
        EntityBase* nearest = g_clientSystem->findNearestAttackableAt(x, y, autoTargetSkipProjectiles);
        if (nearest && inRange(nearest))
            candidate = nearest;
    }
    // The last resort has no range test. With a maximum range of 10 and an attackable target 15
    // away, a repeated use loses the candidate above and gets the same target back here.
    if (!candidate)
    {
        EntityBase* fallback = target ? target : g_clientSystem->getHoveredEntity();
        if (itemClientIsAttackable(fallback))
            candidate = fallback;
    }
    found = candidate != nullptr;
    // A boarding item passes its result on even when it is null, so the player's previous target
    // does not stay set.
    if (candidate || boarding)
        player->setTarget(candidate, true);
    return candidate;
}

// True means the use was dealt with, even when nothing was sent because power is short or the
// skill is still busy. False means there is no local player or a needed target was not found. The
// order matters: equipping comes before the power check, and the target is only chosen once the
// waiting checks have passed, since choosing can change the player's target.
bool ItemClient::useItem(int32_t group, int32_t place, bool repeat)
{
    PlayerClient* player = itemClientLocalPlayer();
    if (!player)
        return false;
    const auto send = [&](int32_t target) {
        const WorldPosition at = pointerPosition();
        sendCommand(formatString("useItem %d %d %d %d %f %f", group, place, target, at.zone,
                                 static_cast<double>(at.x), static_cast<double>(at.y)));
        return true;
    };
    // Equipping from the bag needs neither power nor a target and plays no use sound, so it is
    // sent at once with -1 for no target.
    if (canEquipFromBag())
        return send(-1);

    const int32_t power =
        useSkill && useSkill->definition ? skillPowerCost(*useSkill->definition, useSkill->getLevel(), this) : 0;
    if (player->getStat(CharacterStat::Power) < power)
    {
        // Reported for a first use only, so a held or repeated action does not repeat the message.
        if (!repeat)
            player->reportNotEnoughPower();
        return true;
    }
    if (repeat)
    {
        // An earlier use is still marked pending, so the repeat is swallowed without sending
        // another command.
        if (useSkill && useSkill->pending)
            return true;
        // The shared item timer goes before the skill's own cooldown when the item has one. With a
        // timer of 10 s and 2.5 s left the fraction is 0.25, and the repeat waits. The test for a
        // time above 0 also guards the division.
        const float fraction = itemTimerTime > 0.0f ? player->getItemTimerLeft(itemTimer) / itemTimerTime
                                                    : getSkillCooldownFraction();
        if (fraction > 0.0f)
            return true;
    }

    int32_t targetNumber = -1;
    if (autoTarget || autoTargetMissiles)
    {
        bool found = false;
        EntityBase* target = chooseTarget(repeat, found);
        // A boarding item may go on without a target and then sends -1, but a missile-targeting
        // item needs one in any case.
        if (!found && !boarding && !autoTargetMissiles)
            return false;
        if (!found && autoTargetMissiles)
            return false;
        targetNumber = target ? target->entityNumber : -1;
    }
    // Set before the command goes out, so that the next repeat stops at the pending check above.
    if (useSkill)
        useSkill->pending = true;
    if (g_soundServices)
        g_soundServices->playAtLocalPlayer(useSoundName);
    return send(targetNumber);
}

// ---------------------------------------------------------------------------------------------
// Item services

void ItemClient::repairItem(int32_t group, int32_t place) const
{
    if (!itemClientLocalPlayer())
        return;
    int32_t cost = getRepairCost();
    // The vendor's covenant scales the cost and fractions are rounded up: a cost of 10 at a
    // multiplier of 0.85 becomes 9. Without a vendor the plain cost stands.
    if (const EntityClient* vendor = serviceVendor())
        cost = static_cast<int32_t>(std::ceil(covenantCostMult(*vendor) * static_cast<float>(cost)));
    // Answered here because buyService returns silently for a cost of 0, and the player would not
    // learn why nothing happened.
    if (cost < 1)
    {
        message(crew ? "$$ItemDoesntNeedRepairCrew$$" : "$$ItemDoesntNeedRepair$$");
        return;
    }
    buyService(repairService, cost, group, place);
}

// A crew that costs nothing to pay leads to no message and no command, as buyService ignores costs
// of 0 or less. The same holds for the services below.
void ItemClient::payCrew(int32_t group, int32_t place) const
{
    buyService(payCrewService, getCrewPayCost(), group, place);
}

void ItemClient::reducePowerLoad(int32_t group, int32_t place) const
{
    buyService(reduceService, getReducePowerLoadCost(), group, place);
}

void ItemClient::enhanceItem(int32_t group, int32_t place) const
{
    buyService(enhanceService, getEnhanceCost(), group, place);
}

void ItemClient::increaseDurability(int32_t group, int32_t place) const
{
    buyService(durabilityService, getIncreaseDurabilityCost(), group, place);
}

// Needs a vendor as target or under the pointer, because the price depends on the vendor's level
// as well as the player's.
void ItemClient::customOrder(int32_t group, int32_t place) const
{
    const PlayerClient* player = itemClientLocalPlayer();
    const EntityClient* vendor = serviceVendor();
    if (!player || !vendor || !g_gameSettings)
        return;
    buyService(customOrderService,
               g_gameSettings->customOrderCost(player->getStat(CharacterStat::Level), vendor->getLevel()), group, place);
}

// Converting the game client to its base class needs the complete GameClient type, which is
// included here.
GameBase* InventoryClient::getGame() const
{
    return g_gameClient;
}
