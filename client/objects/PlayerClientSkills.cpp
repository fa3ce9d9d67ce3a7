// Skill use of the local player: the client picks the skill a click or a use slot starts, checks
// what it can check itself, chooses the target and sends "useSkill"; the server answers with the
// outcome. A CanAutoAttack skill whose target is out of range waits (pendingSkill) while the ship
// closes in.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "client/objects/ItemClient.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "core/input/InputSystem.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "model/SkillBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

#include <algorithm>

namespace
{
constexpr int32_t AttackCode = PlayerClient::ActionAttack;
// These are the values of a binding's kind. For an item, first and second are the inventory group
// and place; for a skill, the tree and place.
constexpr int32_t UseSlotKindItem = 0;
constexpr int32_t UseSlotKindSkill = 1;
// Equipment is scanned from place 0 to 34.
constexpr int32_t EquipmentPlaceCount = 35;
constexpr int32_t AutoFillSlots = 10; // the bar's use slots 0..9

// Hostility is read from the interaction type: whatever would be attacked when clicked counts as
// an enemy.
bool isEnemy(const EntityClient* entity)
{
    return entity && entity->getInteractionType(false, false) == AttackCode;
}

// The range test relies on the order of the ItemRequirement values: whatever lies from
// WeaponDagger to WeaponBow is a weapon. Items outside that range can still qualify through their
// "Weapon" property.
bool isWeaponItem(const ItemBase* item)
{
    return item && ((item->itemRequirement >= ItemRequirement::WeaponDagger &&
                     item->itemRequirement <= ItemRequirement::WeaponBow) ||
                    item->getBool("Weapon"));
}
}

// The basic attack is the skill at tree 0, place 0, the same one refreshUseSlots puts into slot 0.
void PlayerClient::getLeftClickSkill(int32_t& tree, int32_t& place) const
{
    tree = 0;
    place = 0;
}

bool PlayerClient::hasPowerFor(int32_t tree, int32_t place) const
{
    const SkillBase* skill = getSkill(tree, place);
    if (!skill || !skill->definition)
        return false;
    // Power equal to the cost is enough: 10 power pays for a cost of 10.
    return stats.get(CharacterStat::Power) >= skillPowerCost(*skill->definition, skill->getLevel(), nullptr);
}

void PlayerClient::showNotEnoughPower()
{
    const CharacterClass* characterClass = getCharacterClass();
    if (g_gameClient)
        g_gameClient->addMessageLine(
            makeLocKey("NotEnoughPower", "%s", characterClass ? characterClass->getValues().powerName.c_str() : ""), false);
}

// Next to the target means that the player has reached its waypoint, is nearer than the reach for
// that kind of target and sees the cell. Without a game client the visibility test is passed over.
bool PlayerClient::isNextToTarget() const
{
    const EntityClient* entity = getTarget();
    if (!entity || !reachedWaypoint || !g_gameSettings)
        return false;
    const float reach = entity->isItem ? g_gameSettings->nextToDistanceForItems : g_gameSettings->nextToDistance;
    // The distance must be strictly smaller, so a target exactly at the reach is still too far.
    // Written this way, a distance that is not a number is refused as well.
    if (!(EntityBase::distanceTo(this, entity, true) < reach))
        return false;
    // Not through a wall: the target must stand where the player sees.
    return !g_gameClient || g_gameClient->isCellVisible(entity->position);
}

void PlayerClient::interactWith(EntityClient* entity, bool flag)
{
    if (!entity)
        return;
    // The target must be set first, because isNextToTarget measures the distance to the current
    // target.
    setTarget(entity, true);
    chooseNpcMenu(entity->getInteractionType(isNextToTarget(), flag), true);
}

// Settles the target, lets a CanAutoAttack skill be tried locally, then sends the command to the
// server. The chosen argument holds for alwaysWorks skills; for others it is replaced by the
// current target, the hovered entity or a fresh pick, so callers set the target beforehand.
void PlayerClient::useSkill(int32_t tree, int32_t place, EntityClient* chosen)
{
    // A dead player starts no skill. A mirror whose maximum health is 0 is not taken for dead.
    if (const EntityClient* mirror = getEntityMirror(); mirror && mirror->getMaxHealth() > 0 && mirror->getHealth() < 1)
        return;
    SkillBase* skill = getSkill(tree, place);
    if (!skill || !skill->definition)
        return;
    const SkillDefinitionValues& definition = skill->definition->getValues();

    if (!definition.alwaysWorks)
    {
        EntityClient* selected = getTarget();
        // A selected target that is dead gives way to the hovered entity, unless it has no maximum
        // health at all.
        chosen = selected && (selected->getMaxHealth() <= 0 || !selected->isDead()) ? selected : getHoverEntity();
        // A candidate that fails a need of the skill is dropped, which sends the search on to the
        // pick under the pointer.
        if (chosen && ((definition.needsDeadBody && !chosen->isDeadBody()) ||
                       (definition.needsLockAbleObject && !chosen->isLockable()) ||
                       (definition.needsEnemy && !isEnemy(chosen))))
            chosen = nullptr;
        if (!chosen || (definition.needsFriend && !chosen->isFriendly()))
        {
            // A picked entity becomes the player's target too. If nothing is under the pointer,
            // the attack target is used.
            EntityClient* picked = nullptr;
            if (g_clientSystem && g_inputSystem)
                picked = g_clientSystem->pickEntityAt(static_cast<float>(g_inputSystem->getMouseX()),
                                                      static_cast<float>(g_inputSystem->getMouseY()),
                                                      g_clientSystem->getLocalPlayerEntity(), hasDeadBodySkill());
            if (picked)
            {
                setTarget(picked, true);
                chosen = picked;
            }
            else
                chosen = getAttackTarget(true);
        }
    }

    if (definition.canAutoAttack)
    {
        // For these skills the attack target replaces whatever was chosen above.
        chosen = getAttackTarget(true);
        const SkillUseResult result = skill->use(this, stats, chosen, statusFlags, false, nullptr);
        if (result == SkillUseResult::OutOfRange)
        {
            // Nothing is sent yet: the player goes into attack mode, and updatePendingSkill calls
            // useSkill again once the target is in reach. Results other than OutOfRange go on to
            // the server, which decides the outcome.
            chooseNpcMenu(ActionAttack, false);
            pendingSkill = {tree, place};
            return;
        }
    }

    // Using a skill breaks off a life stone action that is under way.
    if (actionCode == ActionLifeStoneUse || actionCode == ActionLifeStone)
        chooseNpcMenu(ActionNone, false);

    WorldPosition point;
    if (g_clientSystem && g_inputSystem)
        point = g_clientSystem->screenToWorld(static_cast<float>(g_inputSystem->getMouseX()),
                                              static_cast<float>(g_inputSystem->getMouseY()), false);
    // A friendly skill aims at the party member whose portrait is under the pointer.
    const int32_t targetNumber = definition.needsFriend ? getPartyMemberUnderPointer() : chosen ? chosen->entityNumber : -1;
    // The target number is -1 when there is none, and the point still says where the pointer was.
    // Tree 0, place 2, no target, zone 5 at 100, 200.5 gives "useSkill 0 2 -1 5 100.000000
    // 200.500000".
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(
            formatString("useSkill %d %d %d %d %f %f", tree, place, targetNumber, point.zone, point.x, point.y));

    // The target may be the player itself or its mirror, which shares its entity number; turning
    // towards either would make no sense.
    if (chosen && chosen != this && chosen->entityNumber != entityNumber && skill->facesTarget(this) && g_gameSettings &&
        g_gameSettings->canEverChangeDirectionInstantly)
        faceTowards(chosen->position, false);
    // Done after the command is queued, so the attack ends once the skill is on its way.
    if (definition.stopAttacking && getReportedActionCode() == ActionAttack)
        chooseNpcMenu(ActionNone, false);
}

// ---- What the skill and use slots ask (a slot's key or right click): the power check, the
// refusal, and the use on the entity under the pointer or at the pointer.

bool PlayerClient::canUseSkill(const SkillBase* skill) const
{
    // The same test as hasPowerFor, for a caller that already holds the skill. A null skill gives
    // false.
    return skill && skill->definition &&
           stats.get(CharacterStat::Power) >= skillPowerCost(*skill->definition, skill->getLevel(), nullptr);
}

void PlayerClient::reportNotEnoughPower()
{
    showNotEnoughPower();
}

void PlayerClient::useSkillOn(int32_t tree, int32_t place, EntityBase* target)
{
    // As a right click on the entity uses the skill; the player's own ship is no target.
    auto* entity = dynamic_cast<EntityClient*>(target);
    // The player can appear as this object, as its mirror or as another object with the same
    // number, so all three are tested. Something that is no EntityClient also falls back to the
    // pointer.
    if (!entity || entity == this || entity == getEntityMirror() || entity->entityNumber == entityNumber)
    {
        useSkillAtCursor(tree, place);
        return;
    }
    // Button 1 makes the overload below use the skill even on an entity that is not to be
    // attacked.
    useSkillOn(tree, place, entity, 1, false);
}

void PlayerClient::useSkillAtCursor(int32_t tree, int32_t place)
{
    // No entity is passed, so useSkill looks for the target itself.
    useSkill(tree, place, nullptr);
}

void PlayerClient::getBasicAttackSkill(int32_t& tree, int32_t& place) const
{
    getLeftClickSkill(tree, place);
}

// Tries the skill first, then the item in use slot 0, then plain interaction. A result of true
// means that a skill or item was used on the entity; false also covers skills that need no target,
// so it does not mean that nothing happened.
bool PlayerClient::useSkillOn(int32_t tree, int32_t place, EntityClient* entity, int32_t button, bool flag)
{
    if (g_gameClient && g_gameClient->backgroundGame)
        return false;
    const int32_t code = entity ? entity->getInteractionType(true, flag) : 0;
    const SkillBase* skill = getSkill(tree, place);
    // A passive skill is treated like a missing one, so the click falls through to the item or the
    // interaction below.
    const SkillDefinitionValues* definition =
        skill && skill->definition && !skill->definition->getValues().passive ? &skill->definition->getValues() : nullptr;
    // These skills need no target, so the player's current target is left as it is.
    if (definition && (definition->alwaysWorks || definition->self))
    {
        useSkill(tree, place, entity);
        return false;
    }
    if ((code == ActionAttack || button == 1) && definition)
    {
        if (definition->canAutoAttack)
        {
            // An enemy is engaged through interactWith, which also chooses the attack action; any
            // other entity just becomes the target. Both set the target before useSkill reads it.
            if (code == ActionAttack)
                interactWith(entity, flag);
            else
                setTarget(entity, true);
            if (hasPowerFor(tree, place))
            {
                useSkill(tree, place, entity);
                return true;
            }
            showNotEnoughPower();
            return false;
        }
        // The skill is used once and the action is then reset, so the player does not go on
        // attacking. The result tells whether there is power for the skill.
        setTarget(entity, true);
        useSkill(tree, place, entity);
        chooseNpcMenu(ActionNone, false);
        return hasPowerFor(tree, place);
    }
    // Reached for an enemy when the skill is missing or passive, so the item in slot 0 does the
    // attacking.
    if (entity && code == ActionAttack)
        if (ItemBase* item = getUseSlotItem(getUseSlotBinding(0)))
        {
            const UseSlotBinding binding = getUseSlotBinding(0);
            if (auto* own = dynamic_cast<ItemClient*>(item))
                own->useItem(binding.first, binding.second, leftButtonHeld[0]);
            // Items marked "AutoTarget" leave the player's target unchanged.
            if (!item->getBool("AutoTarget"))
                setTarget(entity, true);
            return true;
        }
    if (entity)
        interactWith(entity, flag);
    return false;
}

// A slot that holds a skill or nothing gives null, as does a missing inventory.
ItemBase* PlayerClient::getUseSlotItem(const UseSlotBinding& binding) const
{
    return binding.kind == UseSlotKindItem && inventory ? inventory->getItem(binding.first, binding.second) : nullptr;
}

// Gives -1 when the pointer is over no entity or over one outside the party, and useSkill then
// sends a friendly skill without a target.
int32_t PlayerClient::getPartyMemberUnderPointer() const
{
    const auto* shown = dynamic_cast<const EntityClient*>(g_uiServices ? g_uiServices->getEntityUnderPointer() : nullptr);
    return shown && isPartyMember(shown->entityNumber) ? shown->entityNumber : -1;
}

bool PlayerClient::hasPendingStopAttackingSkill() const
{
    if (!skillList)
        return false;
    // Entries that are no SkillClient, have level 0 or lack a definition are passed over.
    for (const auto& skill : skillList->getSkills())
        if (const auto* own = dynamic_cast<const SkillClient*>(skill.get());
            own && own->pending && own->getLevel() > 0 && own->definition && own->definition->getValues().stopAttacking)
            return true;
    return false;
}

// Works in two passes: slots whose equipment item is gone or has no right-click action are emptied
// first, so the second pass can hand them to other items.
void PlayerClient::autoFillUseSlots()
{
    if (!g_userVarSystem)
        return;
    const UserVar* option = g_userVarSystem->find("ui_autoFillUseSlots");
    if (!option)
    {
        g_userVarSystem->logError("Trying to reference a userVar before it has been set up!\n");
        return;
    }
    if (option->getInt() == 0 || !inventory)
        return;
    const auto equipped = [this](int32_t place) {
        return inventory->getItem(InventoryGroupIndex::Equipment, place);
    };
    // Starts at slot 1 because refreshUseSlots has already decided slot 0.
    for (int32_t slot = 1; slot < AutoFillSlots; ++slot)
    {
        const UseSlotBinding binding = getUseSlotBinding(slot);
        // Bindings without the flag are left alone, even if their place has become empty.
        if (binding.flag && binding.kind == UseSlotKindItem && binding.first == InventoryGroupIndex::Equipment)
            if (const ItemBase* item = equipped(binding.second); !item || !item->hasRightClickAction())
                setUseSlotBinding(slot, UseSlotBinding());
    }
    for (int32_t place = 0; place < EquipmentPlaceCount; ++place)
    {
        const ItemBase* item = equipped(place);
        if (!item || !item->hasRightClickAction())
            continue;
        int32_t freeSlot = -1;
        bool bound = false;
        // Looks for an existing binding of this place and notes the first empty slot on the way:
        // with slots 0 and 1 taken and 2 and 4 empty, freeSlot is 2. The bindings are read anew
        // for each place, so a slot filled just before is seen as taken.
        for (int32_t slot = 0; slot < AutoFillSlots && !bound; ++slot)
        {
            const UseSlotBinding binding = getUseSlotBinding(slot);
            bound = binding.kind == UseSlotKindItem && binding.first == InventoryGroupIndex::Equipment &&
                    binding.second == place;
            if (binding.kind == UseSlotBinding().kind && freeSlot == -1)
                freeSlot = slot;
        }
        // An item already in a slot is not bound twice, and once no slot is empty the remaining
        // items stay unbound.
        if (!bound && freeSlot != -1)
            setUseSlotBinding(freeSlot, {UseSlotKindItem, InventoryGroupIndex::Equipment, place, -1, 1});
    }
}

void PlayerClient::updatePendingSkill()
{
    if (pendingSkill[0] < 0)
        return;
    const SkillBase* skill = getSkill(pendingSkill[0], pendingSkill[1]);
    EntityClient* attacked = getAttackTarget(true);
    // The wait ends when the skill or the attack target is gone, so the skill does not go off
    // later at something else.
    if (!skill || !attacked)
    {
        pendingSkill = {-1, -1};
        return;
    }
    if (EntityBase::isTargetInReach(this, skill, attacked))
    {
        // The wait is cleared before the use, not after it: useSkill may find the target out of
        // range again and set pendingSkill anew, and clearing it afterwards would lose that.
        const std::array<int32_t, 2> waiting = pendingSkill;
        pendingSkill = {-1, -1};
        useSkill(waiting[0], waiting[1], attacked);
    }
}

// Slot 0 gets the basic skill if it is there and not passive. Otherwise a basic weapon already
// bound stays, and failing that the first weapon found in the equipment is bound.
void PlayerClient::refreshUseSlots()
{
    const SkillBase* basic = getSkill(0, 0);
    if (basic && basic->definition && !basic->definition->getValues().passive)
        setUseSlotBinding(0, {UseSlotKindSkill, 0, 0, -1, 1});
    else
    {
        const UseSlotBinding current = getUseSlotBinding(0);
        const ItemBase* bound = current.kind == UseSlotKindItem && current.first == InventoryGroupIndex::Equipment && inventory
                                    ? inventory->getItem(current.first, current.second)
                                    : nullptr;
        if (!(bound && bound->isWeaponBasicType()))
        {
            // If no weapon is found this default binding is stored as it is, which empties slot 0.
            UseSlotBinding weapon;
            for (int32_t place = 0; place < EquipmentPlaceCount && inventory; ++place)
                if (isWeaponItem(inventory->getItem(InventoryGroupIndex::Equipment, place)))
                {
                    weapon = {UseSlotKindItem, InventoryGroupIndex::Equipment, place, -1, 1};
                    break;
                }
            setUseSlotBinding(0, weapon);
        }
    }
    // Runs last so that it sees what slot 0 now holds and does not bind the same weapon to a
    // second slot.
    autoFillUseSlots();
}
