// The local player's target and current action: clicks at the end of the client's button chain
// pick an entity, start a move, an attack or a skill; switching the action opens and closes the
// menus that belong to it; and every client input message reports the action and the target.
#include "client/objects/PlayerClient.h"

#include "client/game/GameClient.h"
#include "client/objects/ItemClient.h"
#include "client/objects/StatusEffectClient.h"
#include "core/DatabaseEntry.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// A vendor, a quest giver or a crew screen does not open with an enemy this near.
constexpr float EnemiesTooCloseDistance = 200.0f;
constexpr int32_t NoticeEventId = 2;
constexpr float NoticeSeconds = 5.0f;

// The bag window is hidden rather than popped.
constexpr const char* HideBagControl = "BagControl";

// The menus an action opens and closes by name (the special actions add their own).
struct ActionMenus
{
    // The key matched against actionCode. Several rows use bare numbers that have no named
    // constant in this code, so a changed action code has to be changed here and in the switch of
    // openActionMenus together.
    int32_t code;
    const char* opens;                       // pushed when the action starts, null for none
    // The lists' arrays live as long as the table, because they are bound while it is initialised
    // at namespace scope. Filling a row from a temporary list at run time would leave it dangling.
    std::initializer_list<const char*> pops; // popped when it ends
};
// Rows with a null opener (15, 22 and 24) belong to actions whose menu depends on the target:
// openActionMenus picks one of several, and the row lists every one it might have pushed, so that
// closing needs no memory of the choice. A new menu pushed there must be added to the row's pops
// too.
const ActionMenus actionMenus[] = {
    {1, "PlayerDead", {"PlayerDead"}},
    {5, "NpcMenu", {"NpcMenu"}},
    {6, "NpcUnavailableMenu", {"NpcUnavailableMenu"}},
    {7, "NpcSharedAdventureMenu", {"NpcSharedAdventureMenu"}},
    {8, "NpcInPartyMenu", {"NpcInPartyMenu"}},
    {9, "NpcInCovenantMenu", {"NpcInCovenantMenu"}},
    {10, "Stash", {"Stash", "stashBag0", "stashBag1", "stashBag2", "stashBag3", "stashBag4", "stashBag5", "stashBag6",
                   "stashBag7"}},
    {11, "Bookshelf", {"Bookshelf"}},
    {12, "NpcList", {"NpcList"}},
    {13, "GateList", {"GateList"}},
    {15, nullptr, {"NpcEquipmentFull", "NpcEquipmentOnly", "NpcEquipment"}},
    {16, "House", {"House"}},
    {17, "HouseEnemy", {"HouseEnemy"}},
    {22, nullptr, {"Buy-sell", "VendorMenu", "VendorMenuWithQuests", HideBagControl, "GetQuest"}},
    {24, nullptr, {"GetQuest", "QuestNpcMenu", "NpcPotentialRecruitMenu", "QuestQuestion"}},
    {25, "SolveQuest", {"SolveQuest", "Buy-sell", "VendorMenu", "VendorMenuWithQuests", HideBagControl, "GetQuest"}},
    {26, "NpcRescueMenu", {"NpcRescueMenu"}},
    {27, "NpcDeliveryMenu", {"NpcDeliveryMenu"}},
    {28, "ColonizePlanetMenu", {"ColonizePlanetMenu"}},
    {29, "NpcGiveDeliveryMenu", {"NpcGiveDeliveryMenu"}},
    {30, "NpcEscortMenu", {"NpcEscortMenu"}},
};

// Codes may have no row, 14 for example; the null result then means there is nothing to open or
// close by name.
const ActionMenus* findActionMenus(int32_t code)
{
    for (const ActionMenus& row : actionMenus)
        if (row.code == code)
            return &row;
    return nullptr;
}

void pushMenu(const char* name)
{
    // A null name is ignored, so a row without an opener can be passed on unchecked.
    if (g_uiServices && name)
        g_uiServices->pushMenuByName(name);
}

bool isMonsterEntity(const EntityClient& entity)
{
    const DatabaseEntry* entry = entity.getEntry();
    return entry && entry->getType() == DatabaseEntryType::MonsterType;
}

bool capturesForPlayer()
{
    using Handler = bool (*)(int, bool, int, int);
    // target() yields null unless the stored callable is exactly this plain function pointer type,
    // so a lambda or another owner's handler reads as not ours. releaseButton depends on this to
    // leave a foreign capture in place.
    const Handler* handler = g_clientSystem ? g_clientSystem->buttonCapture.target<Handler>() : nullptr;
    return handler && *handler == &PlayerClient::onCapturedButton;
}

void installCapture()
{
    // This replaces whatever handler was captured before; releaseButton gives the capture up once
    // neither button is held.
    if (g_clientSystem)
        g_clientSystem->buttonCapture = &PlayerClient::onCapturedButton;
}

// The picked-up thing's own sound ("PickupSoundName") where it lies, owned by the player.
void playPickupSound(const EntityClient& thing, int32_t owner)
{
    const DatabaseEntry* entry = thing.getEntry();
    const std::string name = entry ? entry->getString("PickupSoundName") : std::string();
    if (name.empty() || !g_resourceSystem || !g_soundServices)
        return;
    ResourceHandle sound;
    g_resourceSystem->request(name, sound);
    const WorldPosition3D at{thing.position.zone, thing.position.x, thing.position.y, 0.0f, thing.position.wraps};
    g_soundServices->playOwnedSound(sound, owner, 0, false, at);
}
}

bool PlayerClient::userFlag(const char* name)
{
    // A missing variable system reads as false, so the flags that disable something also count as
    // unset then.
    return g_userVarSystem && g_userVarSystem->getBool(name);
}

int32_t PlayerClient::getTargetNumber() const
{
    // -1 stands for no target here and in the input message.
    const EntityClient* selected = getTarget();
    return selected ? selected->entityNumber : -1;
}

EntityBase* PlayerClient::getInteractionEntity(bool withHovered) const
{
    // The chosen target wins over the hovered entity, but a dead one gives way to it. Null comes
    // back when neither is alive.
    if (EntityClient* selected = getTarget(); selected && !selected->isDead())
        return selected;
    if (EntityClient* hovered = withHovered ? getHoverEntity() : nullptr; hovered && !hovered->isDead())
        return hovered;
    return nullptr;
}

void PlayerClient::setTarget(EntityBase* entity, bool cancelAction)
{
    // Setting the same entity again changes nothing, even with cancelAction: the running action,
    // its menus and the pending skill all survive a repeated click on the target.
    if (entity == target.getAs<EntityBase>())
        return;
    // The old action ends while the old target is still set, so its menus are closed before the
    // new target takes effect.
    if (cancelAction)
        chooseNpcMenu(ActionNone, false);
    // A skill waiting to be used was meant for the former target and must not carry over to the
    // new one.
    pendingSkill = {-1, -1};
    target = entity;
    if (const auto* met = dynamic_cast<const EntityClient*>(entity))
        offerCovenantToBestiary(met->getCovenantIndex());
}

int32_t PlayerClient::getReportedActionCode() const
{
    const GameSettings* settings = g_gameSettings;
    // Auto attack is only reported, never stored in actionCode: it needs an idle player who did
    // not move this frame, an entity proposed by the server, and both the game setting and the
    // player's own flag. Once one of these fails, the next report falls back to the stored action.
    if (actionCode == ActionNone && serverTargetEntity != -1 && !movedThisFrame && settings && settings->autoAttack &&
        userFlag("ui_autoAttack"))
        return ActionAutoAttack;
    if (talkingToCovenant && g_clientSystem && g_clientSystem->isPaused())
        return ActionTalkingToCovenant;
    return actionCode;
}

int32_t PlayerClient::getInputTargetEntity() const
{
    // The reported code is asked here, not actionCode, so that the number matches the action it is
    // sent with. For the talking action the number is a covenant index; for all others, auto
    // attack included, it is the target's entity number or -1.
    if (getReportedActionCode() == ActionTalkingToCovenant)
        return g_gameClient ? g_gameClient->selectedCovenant : -1;
    return getTargetNumber();
}

EntityClient* PlayerClient::getAttackTarget(bool allowServerTarget) const
{
    // A target without health of its own (maximum 0 or less) stays valid even if it counts as
    // dead; one that had health and lost it is passed over for the hovered entity.
    if (EntityClient* selected = getTarget(); selected && (selected->getMaxHealth() <= 0 || !selected->isDead()))
        return selected;
    if (EntityClient* hovered = getHoverEntity())
        return hovered;
    // The server's proposal comes last and only on request. The range check keeps numbers outside
    // the mirrored table from being looked up.
    if (allowServerTarget && g_gameClient && serverTargetEntity >= 0 &&
        serverTargetEntity < GameClient::mirroredEntityCount)
        return g_gameClient->getEntityClient(serverTargetEntity);
    return nullptr;
}

bool PlayerClient::hasAttackableTarget() const
{
    // Unlike getAttackTarget, the hovered entity plays no part: only the chosen target and then
    // the server's proposal are asked whether they answer with an attack.
    if (const EntityClient* selected = getTarget(); selected && selected->getInteractionType(false, false) == ActionAttack)
        return true;
    const EntityClient* proposed = g_gameClient && serverTargetEntity >= 0 &&
                                           serverTargetEntity < GameClient::mirroredEntityCount
                                       ? g_gameClient->getEntityClient(serverTargetEntity)
                                       : nullptr;
    return proposed && proposed->getInteractionType(false, false) == ActionAttack;
}

bool PlayerClient::isEnemyTooClose() const
{
    if (!g_gameClient)
        return false;
    for (int32_t number = 0; number < GameClient::mirroredEntityCount; ++number)
    {
        const EntityClient* entity = g_gameClient->getEntityClient(number);
        // Only a living, visible, animate monster that can be attacked counts. Corpses, faded
        // bodies and monsters that answer with another interaction do not block a vendor.
        if (!entity || number == entityNumber || !isMonsterEntity(*entity) || entity->getMaxHealth() < 1 ||
            entity->getHealth() < 1 || entity->isInanimate() || entity->getAlpha() <= 0.0f ||
            entity->getInteractionType(false, false) != ActionAttack)
            continue;
        // The first match ends the scan, as the nearest one is not needed. The limit is exclusive:
        // at 199 the enemy is too close, at 200 it is not.
        if (EntityBase::distanceTo(this, entity, false) < EnemiesTooCloseDistance)
            return true;
    }
    return false;
}

bool PlayerClient::targetHasDamageBreakingEffect() const
{
    const EntityClient* selected = getTarget();
    if (!selected)
        return false;
    // One effect marked "DamageBreaks" is enough. chooseNpcMenu then refuses an unforced attack,
    // since a hit would end the effect.
    for (const auto& effect : selected->statusEffectObjects)
        if (const DatabaseEntry* entry = effect->getEntry(); entry && entry->getBool("DamageBreaks"))
            return true;
    return false;
}

bool PlayerClient::chooseNpcMenu(int32_t code, bool force)
{
    // All refusals come before anything is closed, so a refused switch leaves the old action and
    // its menus as they were. After them the old menus close, the code is stored and the new menus
    // open. The result tells whether the requested action is in force at the end. Forcing skips
    // the damage-breaking check and the shortcut for an unchanged code, so the same action can be
    // closed and opened again.
    const EntityClient* selected = getTarget();
    if (code == ActionAttack && !force && targetHasDamageBreakingEffect())
        return false;
    if (code == ActionWalkTo && isStayingStill())
        return false;
    // Force does not lift this rule, but a planet as target does. It is tested before the
    // unchanged-code shortcut, so asking again for an open vendor with an enemy near returns false
    // and shows the notice while the vendor stays open.
    if ((code == ActionVendor || code == ActionQuestGiver || code == ActionSolveQuest || code == ActionNpcEquipment) &&
        !(selected && selected->isPlanet()) && isEnemyTooClose())
    {
        if (g_rendererServices)
            g_rendererServices->showTextEvent("$$EnemiesTooClose$$", 320.0f, 100.0f, NoticeSeconds, NoticeEventId, true);
        return false;
    }
    if (code == actionCode && !force)
        return true;
    // A skill that ends the attack is on its way: attacking again would undo it.
    if (code == ActionAttack && hasPendingStopAttackingSkill())
        return false;

    // The old action's menus close.
    if (const ActionMenus* old = findActionMenus(actionCode); old && g_uiServices)
        for (const char* menu : old->pops)
        {
            // This compares addresses, not text. It works because the rows name the HideBagControl
            // constant itself; a row that spelled out "BagControl" could be popped instead of
            // hidden.
            if (menu == HideBagControl)
                g_uiServices->setMenuVisible(menu, false);
            else
                g_uiServices->popMenuByName(menu);
        }
    // The world map is switched by a variable and not by a menu name, so the table cannot close it
    // and leaving the gate resets it here.
    if (actionCode == ActionCovenantGate && g_userVarSystem)
        g_userVarSystem->setString("drawWorldMap", "0");

    // The code must be stored before the menus open, because openActionMenus may put it back to
    // ActionNone. For a pick-up it becomes ActionPickUp, the command is queued, it returns to
    // ActionNone, and the comparison below yields false although the pick-up was requested.
    actionCode = code;
    openActionMenus(code);
    return actionCode == code;
}

void PlayerClient::openActionMenus(int32_t code)
{
    // Called with actionCode already set to the code and the old menus closed. The target may be
    // null, so each case tests it, and npcType then reads as None.
    EntityClient* selected = getTarget();
    const int32_t npcType = selected ? selected->getNpcType() : NpcType::None;
    switch (code)
    {
    case 8:
        // The flag suppresses only the dialog; the action itself stays in force.
        if (!userFlag("ui_disablePartyMemberDialog"))
            pushMenu("NpcInPartyMenu");
        return;
    case ActionStash:
        if (selected && selected->stash && !selected->playerStash && (isHardcoreMode() || isSemiHardcore()))
        {
            // A stash that is not the player's own is refused in these modes. Resetting the code
            // makes chooseNpcMenu return false, but the previous action's menus are already closed
            // by then.
            actionCode = ActionNone;
            if (g_gameClient)
                g_gameClient->addMessageLine("$$NotAvailableInHardcoreModes$$", false);
            return;
        }
        pushMenu("Stash");
        if (selected && selected->playerStash)
            showHelpTopic("Stash");
        else if (selected && selected->stash)
            showHelpTopic("SharedStash");
        return;
    case 11:
        pushMenu("Bookshelf");
        showHelpTopic("Bookshelf");
        return;
    case ActionCovenantGate:
        if (g_userVarSystem)
            g_userVarSystem->setString("drawWorldMap", "1");
        showHelpTopic("CovenantGate");
        return;
    case ActionNpcEquipment:
        // The order decides: a follower gets the full screen whatever its covenant, then a member
        // of another covenant gets the reduced one. The player's own members, those without a
        // covenant (-1) and a missing target share the last.
        if (selected && selected->following)
            pushMenu("NpcEquipmentFull");
        else if (selected && selected->getCovenantIndex() != getCovenantIndex() && selected->getCovenantIndex() != -1)
            pushMenu("NpcEquipmentOnly");
        else
            pushMenu("NpcEquipment");
        return;
    case 16:
        pushMenu("House");
        showHelpTopic("HouseLayout");
        return;
    case ActionLifeStone:
        if (selected && selected->lifeStone)
            showHelpTopic("Lifestone");
        return;
    case ActionVendor:
        // A vendor that does not talk goes straight to trading, with the bag shown beside it. One
        // that talks gets its menu first, and the bag stays as it is.
        if (!selected || !selected->talks)
        {
            if (g_uiServices)
                g_uiServices->setMenuVisible("BagControl", true);
            pushMenu("Buy-sell");
        }
        else
            pushMenu(selected->givesQuests ? "VendorMenuWithQuests" : "VendorMenu");
        if (npcType == NpcType::VendorBasic || npcType == NpcType::VendorWeapon || npcType == NpcType::VendorArmor)
            showHelpTopic("Vendors");
        else if (npcType == NpcType::Gambler)
            showHelpTopic("Gambler");
        else if (npcType == NpcType::VendorGuard)
            showHelpTopic("GuardVendor");
        if (selected && selected->isPlanet())
        {
            showHelpTopic("Vendors");
            showHelpTopic("QuestGivers");
        }
        return;
    case ActionPickUp:
        if (selected && g_clientSystem)
            g_clientSystem->queueServerCommand(formatString("pickupEntity %d", selected->entityNumber));
        if (selected)
            playPickupSound(*selected, entityNumber);
        // Picking up is momentary: the code is cleared at once so that the next input message does
        // not report it as a lasting action.
        actionCode = ActionNone;
        return;
    case ActionQuestGiver:
        // Talking comes first, so a recruit who talks gets the quest menu and not the recruit
        // menu. The question is for a new quest from an NPC who does not talk.
        if (selected && selected->talks)
            pushMenu("QuestNpcMenu");
        else if (npcType == NpcType::Recruit)
            pushMenu("NpcPotentialRecruitMenu");
        else if (selected && selected->offersNewQuest())
            pushMenu("QuestQuestion");
        else
            pushMenu("GetQuest");
        if (npcType == NpcType::Warmaster || npcType == NpcType::Apothecary || npcType == NpcType::Steward)
            showHelpTopic("QuestGivers");
        return;
    case ActionSolveQuest:
        if (selected)
            pushMenu("SolveQuest");
        return;
    default:
        // The remaining codes open what their row names; a code without a row opens nothing but is
        // still the current action.
        if (const ActionMenus* row = findActionMenus(code))
            pushMenu(row->opens);
        return;
    }
}

bool PlayerClient::onCapturedButton(int button, bool down, int x, int y)
{
    // The player is looked up at each call and not bound into the capture, so a replaced or
    // removed player leaves no stale pointer behind.
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    return player && player->handleButton(button, down, x, y);
}

void PlayerClient::releaseButton(int button)
{
    // Releasing a button that is not held returns early and leaves the capture alone.
    // leftButtonHeld[0] means the button is down; the other two are set only when the press
    // started a skill on an entity, and all are cleared together.
    if (button == 0 && leftButtonHeld[0])
    {
        leftButtonHeld = {false, false, false};
        if (g_gameSettings && g_gameSettings->pointAndClickDirectionOnly)
            stopMoving();
    }
    else if (button == 1 && rightButtonHeld[0])
        rightButtonHeld = {false, false};
    else
        return;
    // With both buttons down, releasing one keeps the capture for the other. A handler installed
    // by someone else in the meantime is not removed.
    if (!leftButtonHeld[0] && !rightButtonHeld[0] && capturesForPlayer())
        g_clientSystem->buttonCapture = nullptr;
}

bool PlayerClient::handleButton(int button, bool pressed, int x, int y)
{
    const GameSettings* settings = g_gameSettings;
    const VirtualKeySystem* keys = g_virtualKeySystem;
    // A null key system gives -1, and the test that follows stops there before using the pointer.
    // The thruster is tested first, so a mouse button bound to it never selects, moves or attacks.
    if (const int on = keys ? keys->findAction("VirtualThrusterOn", true) : -1;
        on != -1 && keys->isBoundTo(on, button, KeyDeviceMouse))
    {
        // In toggle mode each press flips the state; otherwise a press only switches it on. The
        // release is taken but changes nothing here.
        if (pressed)
            thrusterOn = userFlag("ui_usingThrusterToggle") ? !thrusterOn : true;
        return true;
    }
    const WorldPosition point =
        g_clientSystem ? g_clientSystem->screenToWorld(static_cast<float>(x), static_cast<float>(y), false) : WorldPosition{};
    // An item armed for throwing or filling takes the left click as its aim.
    if (button == 0 && pressed && g_gameClient && g_gameClient->throwItemMode)
        return g_gameClient->throwObjectAt(point), true;
    // Filling aims with screen coordinates, throwing with the world point. The comma discards the
    // call's result, so the click is consumed either way.
    if (button == 0 && pressed && g_gameClient && g_gameClient->fillItemMode)
        return g_gameClient->fillObjectAt(static_cast<float>(x), static_cast<float>(y)), true;
    if (button == 0 && pressed && thrusterOn && userFlag("ui_usingThrusterToggle") && userFlag("ui_thrusterDisengage"))
        thrusterOn = false;

    // The entity clicked: the target again while a repeating button holds it, else what is under
    // the pointer (the player itself only while a friendly NPC or a friend is the target).
    EntityClient* selected = getTarget();
    // This stays null when a held skill's target has died: the repeating branch refuses the corpse
    // and leftButtonHeld[2] blocks a new pick, so a held button does not jump to whatever lies
    // behind it.
    EntityClient* entity = nullptr;
    const bool repeating = (leftButtonHeld[0] && leftButtonHeld[1]) || (rightButtonHeld[0] && rightButtonHeld[1]);
    if (repeating && selected && !selected->isDead())
        entity = selected;
    else if (!leftButtonHeld[2] && g_clientSystem)
    {
        const bool selfAllowed =
            selected && ((selected->npc && selected->getInteractionType(false, false) != ActionAttack) || selected->isFriendly());
        const EntityBase* excluded = selfAllowed ? nullptr : g_clientSystem->getLocalPlayerEntity();
        entity = g_clientSystem->pickEntityAt(static_cast<float>(x), static_cast<float>(y), excluded, hasDeadBodySkill());
    }

    // Tested before the skill setting, so selecting wins if both are on. Clicking empty ground
    // keeps the target.
    if (button == 1 && settings && settings->rightClickSelects)
    {
        if (pressed && entity)
            setTarget(entity, true);
        return true;
    }
    if (button == 0)
    {
        if (!pressed)
        {
            releaseButton(0);
            return true;
        }
        if (!entity || entity->isDead())
        {
            // The button is still held from a skill whose target is gone; without this the player
            // would start walking to the pointer.
            if (leftButtonHeld[2])
                return true;
            if (entity)
                setTarget(entity, true);
            else if (!userFlag("ui_allowBasicMouseMove") && !(g_gameClient && g_gameClient->backgroundGame))
                return true;
            // Reached for open ground, which needs the mouse-move flag or a background game, and
            // for a dead entity, which needs neither. Only the first held flag is set, so the next
            // press while held picks again under the pointer and may turn the walk into a skill.
            setMoveDestination(point);
            chooseNpcMenu(ActionNone, false);
            leftButtonHeld[0] = true;
            installCapture();
            return true;
        }
        int32_t tree = 0;
        int32_t place = 0;
        getLeftClickSkill(tree, place);
        if (useSkillOn(tree, place, entity, 0, false))
        {
            // Set only when the skill was accepted; the second flag makes later presses stay on
            // the target and the third keeps them from picking another entity.
            leftButtonHeld = {true, true, true};
            installCapture();
        }
        return true;
    }
    if (button == 1 && settings && settings->rightClickUsesSkill)
    {
        if (!pressed)
        {
            // Unlike the left button, the release is reported as not consumed.
            releaseButton(1);
            return false;
        }
        int32_t tree = -1;
        int32_t place = -1;
        const int32_t slot = settings->rightClickSkillSlotIndex;
        if (slot == -1)
        {
            // With no slot configured (-1), the right click uses place 1 of tree 0.
            tree = 0;
            place = 1;
        }
        else if (const UseSlotBinding binding = getUseSlotBinding(slot); binding.kind == 1)
        {
            tree = binding.first;
            place = binding.second;
        }
        else if (ItemBase* item = getUseSlotItem(binding))
        {
            // The bound item is used; a weapon keeps firing while the button is held.
            if (auto* own = dynamic_cast<ItemClient*>(item))
                own->useFromSlot(binding.first, binding.second, rightButtonHeld[0] ? 1 : 0);
            // The first press passes 0 to useFromSlot because nothing is held yet; with the flags
            // set here, repeats pass 1. Other items do not take the capture.
            if (item->isWeaponBasicType())
            {
                rightButtonHeld = {true, true};
                installCapture();
            }
            return true;
        }
        if (!getSkill(tree, place))
        {
            // An item that left its place, an empty slot, or a skill place that holds nothing:
            // the click selects.
            if (entity)
                setTarget(entity, true);
            return true;
        }
        if (useSkillOn(tree, place, entity, 1, false))
        {
            rightButtonHeld = {true, true};
            installCapture();
        }
        else
            releaseButton(1);
        return true;
    }
    return false;
}

void PlayerClient::drawSelectionIcon() const
{
    const EntityClient* selected = getTarget();
    if (!selected || !g_rendererServices || !g_gameSettings || !g_gameSettings->showSelectedEntityIcon ||
        (selected->flags & (EntityFlags::Hidden | EntityFlags::HideModel)) != 0 || selected->getAlpha() <= 0.0f)
        return;
    // A ring a little wider than what it marks.
    constexpr float MinimumSize = 16.0f, SizePerRadius = 2.5f;
    ClientDrawPass mark;
    mark.kind = ClientDrawPass::GroundIcon;
    // The draw pass holds a non-const pointer, hence the cast in this const method.
    mark.entity = const_cast<EntityClient*>(selected);
    mark.shader = &selectedTargetShader;
    mark.position = WorldPosition3D{selected->position.zone, selected->position.x, selected->position.y, 0.0f,
                                    selected->position.wraps};
    // The size follows the radius with a floor: radius 4 gives 10 and is raised to 16, radius 20
    // gives 50. The floor applies up to a radius of 6.4.
    mark.size = std::max(MinimumSize, SizePerRadius * selected->radius);
    mark.outlineStyle = selected->getOutlineStyle();
    g_rendererServices->queueEntitySurface(mark);
}
