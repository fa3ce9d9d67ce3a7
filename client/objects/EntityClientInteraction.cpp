// What a click on an entity does for the local player (its interaction code), the colour its
// outline and blip take, and the examined lock and trap lines of chests and doors. The cursor, the
// click chain, the maps and the use hints all ask the one interaction function, so they never
// disagree about what a click would do. Main thread only.
#include "client/objects/EntityClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"

namespace
{
// The interaction codes the rules answer.
enum Code : int32_t
{
    Nothing = 0,
    Attack = 2,
    WalkTo = 4,
    TalkNoCovenant = 5,
    TalkPartyOther = 7,
    TalkPartyOwn = 8,
    TalkOwn = 9,
    OpenStash = 10,
    OpenBookshelf = 11,
    ManageNpcs = 12,
    GateHome = 13,
    OwnGate = 14,
    TalkOther = 15,
    OwnObject = 16,
    OtherObject = 17,
    GateNotActivated = 18,
    Use = 19,
    Toggle = 20,
    ToggleTarget = 21,
    Trade = 22,
    PickUp = 23,
    NewQuest = 24,
    PlayerQuest = 25,
    Rescue = 26,
    Deliver = 27,
    PlanetQuest = 28,
    TakeDelivery = 29,
    Escort = 30,
};

constexpr uint32_t UnexploredPlanetFlag = 0x800;
constexpr int32_t JumpGateType = 10;

int32_t color(ColorType type)
{
    return static_cast<int32_t>(type);
}

const PlayerClient* interactionLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

int32_t playerCovenant()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}

DatabaseEntryType typeOf(const DatabaseEntry* entry)
{
    return entry ? entry->getType() : DatabaseEntryType::None;
}

// The place a gate to home stands on: the player's own gate when it has one.
bool isHomePosition(const WorldPosition& position)
{
    const PlayerClient* player = interactionLocalPlayer();
    return player && player->storedPositions[0].zone != -1 && WorldPosition::equals(player->storedPositions[0], position);
}

std::string percentText(float chance)
{
    return formatString("%.1f", static_cast<double>(chance * 100.0f));
}
}

bool EntityClient::isMonster() const
{
    return typeOf(entry) == DatabaseEntryType::MonsterType;
}

int32_t EntityClient::partyMemberIndex() const
{
    const PlayerClient* player = interactionLocalPlayer();
    if (!player || entityNumber < 0)
        return -1;
    for (int32_t n = 0; n < 4; ++n)
        if (player->getPartyMemberNumber(n) == entityNumber)
            return n;
    return -1;
}

int32_t EntityClient::getInteractionType(bool act, bool fromHelp) const
{
    // 1. Nobody to act, hidden, not selectable.
    const PlayerClient* player = interactionLocalPlayer();
    if (!player)
        return Nothing;
    const bool playersOwn = entityNumber >= 0 && entityNumber == player->entityNumber;
    if (isHidden() && !playersOwn)
        return Nothing;
    if (!canBeSelected)
        return Nothing;

    // 2. While an armed item waits to fill something (the UI's fill mode), whatever a fill rule
    // takes it into is walked to, as the next click aims the item at it.
    if (g_gameClient && g_gameClient->fillItemMode && g_gameSettings && entry)
    {
        float removeChance = 0.0f;
        if (g_gameSettings->findFillTarget(entry, 0, removeChance))
            return WalkTo;
    }

    // 3. Things to pick up.
    const DatabaseEntryType type = typeOf(entry);
    if (type == DatabaseEntryType::Item)
        return isLandedItem() ? (act ? PickUp : WalkTo) : Nothing;
    if (type == DatabaseEntryType::Money || type == DatabaseEntryType::QuestItem)
        return act ? PickUp : WalkTo;

    const int32_t own = playerCovenant();
    const int32_t covenant = getCovenantIndex();
    const bool ownCovenant = own >= 0 && covenant == own;
    const bool canMove = getMoveSpeed() > 0.0f;

    // 4. Vendors.
    if (vendor && !isRescueTarget())
    {
        if (isCovenantAtWarWith(own) || isAttackable())
            return Attack;
        // A vendor out of reach is walked to; the walk's end asks again for the action, which
        // opens its menu (asked without an action, every case of a vendor that moves is 4).
        if (canMove && !act)
            return WalkTo;
        if (canMove)
        {
            if ((flags & UnexploredPlanetFlag) != 0)
                return Use;
            if (isDeliveryTarget())
                return Deliver;
            if (isPlanetQuestTarget())
                return PlanetQuest;
            if (givesQuests && hasPlayerQuest())
                return PlayerQuest;
            if (isPlanet() && covenant < 0)
                return WalkTo;
            if (covenant < 0 && offersNewQuest())
                return NewQuest;
            return isBuilt() ? Trade : WalkTo;
        }
    }

    // 5. NPCs.
    if (npc)
    {
        if (isDead())
            return Nothing;
        if (isCovenantAtWarWith(own) || isAttackable())
            return Attack;
        // An NPC that would talk is walked to when out of reach: the walk's end asks again for
        // the action and opens its menu. Asked without an action, the NPC rules below would
        // otherwise fall through to the rule of things that cannot be attacked and answer 0, and
        // a click on a townsman a little way off would do nothing.
        if (!act)
        {
            const int32_t talk = getInteractionType(true, fromHelp);
            if (talk != Nothing && talk != Attack)
                return WalkTo;
        }
        if (act)
        {
            if ((flags & UnexploredPlanetFlag) != 0)
                return Use;
            if (isRescueTarget())
                return Rescue;
            if (isGiveDeliveryNpc())
                return TakeDelivery;
            if (isDeliveryTarget())
                return Deliver;
            if (isPlanetQuestTarget())
                return PlanetQuest;
            if (isEscortNpc())
                return Escort;
            if (canBeRescued || canReceiveDelivery || canBeEscorted)
                return Nothing;
            if (!givesQuests)
            {
                if (offersNewQuest())
                    return NewQuest;
                if (hasPlayerQuest())
                    return PlayerQuest;
                if (ownCovenant)
                    return isPartyMember() ? TalkPartyOwn : TalkOwn;
                if (covenant < 0)
                    return TalkNoCovenant;
                return isPartyMember() ? TalkPartyOther : TalkOther;
            }
            if (canMove)
                return hasPlayerQuest() ? PlayerQuest : NewQuest;
        }
    }

    // 6. Stashes, pedestals, NPC lists.
    if (stash && act)
        return bookshelf ? OpenBookshelf : OpenStash;
    if (pedestal && act)
        return ownCovenant ? OwnObject : OtherObject;
    if (npcList)
        return act ? ManageNpcs : WalkTo;

    // 7. Gates.
    if (gate && act)
    {
        if (ownCovenant)
            return OwnGate;
        if (isHomePosition(position))
            return GateHome;
        if (player->isGateActivated(position.zone))
            return gateType == JumpGateType ? OwnGate : Use;
        return GateNotActivated;
    }

    // 8. Traps and life stones.
    if (type == DatabaseEntryType::Trap)
        return Nothing;
    if (lifeStone && act)
        return ownCovenant ? Use : Attack;

    // 9. Objects switched on and off.
    if (toggleUsableObject && act)
    {
        if ((fromHelp && canAlwaysUseFromHelp) || !useOnlyWhenSolid || solid)
            return player->getTarget() == this && player->getActionCode() == Toggle ? ToggleTarget : Toggle;
        return Nothing;
    }

    // 10. Objects to use.
    if (usableObject)
        return act ? Use : WalkTo;

    // 11. What cannot be attacked, and the own covenant's.
    if (!canAttack || ownCovenant)
    {
        if (!solid)
            return Nothing;
        if (playersOwn || isLocalPlayerMirror() || (g_clientSystem && g_clientSystem->findPlayerSlot(this) != -1))
            return WalkTo;
        if (ownCovenant)
            return act ? OwnObject : WalkTo;
        return Nothing;
    }

    // 12. What may be attacked, of another covenant or of none.
    if (!questIndices.empty())
        return !act ? WalkTo : (hasPlayerQuest() ? PlayerQuest : NewQuest);
    if (covenant >= 0 && !isCovenantAtWarWith(own))
        return act ? OtherObject : WalkTo;
    if (!act)
        return WalkTo;
    if (isPet() || isDead() || noDirectAttack)
        return WalkTo;
    if (alpha > 0.0f)
    {
        if (type != DatabaseEntryType::Chest || usableObject || alpha >= 1.0f)
            return Attack;
        return Nothing;
    }
    return Nothing;
}

int32_t EntityClient::getHighlightColor() const
{
    const EntityClient* e = this;
    // The top owner answers for what hangs on it (bounded: owners never form a ring that long).
    for (int32_t depth = 0; depth < 16; ++depth)
    {
        const EntityClient* owner = e->getOwnerMirror();
        if (!owner || owner == e)
            break;
        e = owner;
    }
    const bool special = e->npc && (e->offersNewQuest() || e->hasPlayerQuest() || e->isRescueTarget() ||
                                    e->isDeliveryTarget() || e->isGiveDeliveryNpc() || e->isEscortNpc() ||
                                    e->isPlanetQuestTarget());
    if ((e->stash || e->npcList || e->usableObject || e->toggleUsableObject) && !e->vendor)
        return color(ColorType::Cyan);
    if (e->vendor)
        return e->isAttackable() ? color(ColorType::Red) : special ? color(ColorType::MediumPurple) : color(ColorType::Cyan);
    if (typeOf(e->entry) == DatabaseEntryType::Chest && !e->hideFromMiniMap)
        return color(ColorType::Cyan);
    if (e->isPlayerShip())
        return color(ColorType::Green);
    if (e->isLocalPlayerQuestItem())
        return color(ColorType::LightGreen);
    const int32_t own = playerCovenant();
    const int32_t covenant = e->getCovenantIndex();
    if (covenant >= 0 && covenant != own)
        return e->isCovenantAtWarWith(own) ? color(ColorType::Red) : color(ColorType::Orange);
    if (!e->npc)
    {
        if (e->isMonster() && !e->isDead())
        {
            if (!e->questIndices.empty())
                return color(ColorType::Blue);
            if (e->isOwnCovenant())
                return color(ColorType::DarkGreen);
            return e->isAttackable() ? color(ColorType::Red) : color(ColorType::Green);
        }
        return color(ColorType::None);
    }
    if (e->isAttackable())
        return color(ColorType::Red);
    if (e->isPartyMember() || e->isOwnCovenant())
        return color(ColorType::DarkGreen);
    if (e->npcRenegade || e->npcThief)
        return color(ColorType::Red);
    return special ? color(ColorType::MediumPurple) : color(ColorType::Blue);
}

bool EntityClient::getHighlightColorRgb(Vector3& rgb) const
{
    const int32_t index = getHighlightColor();
    if (!hasBlip || index == color(ColorType::None))
        return false;
    const Color c = ColorSystem::getColor(index);
    rgb = Vector3{c.r, c.g, c.b};
    return true;
}

void EntityClient::appendLockText(std::string& text, bool known) const
{
    if (!entry || entry->getFloat("BasicKeyChance", 0.0f) <= 0.0f)
        return;
    if (!known)
        text += "\n$$LockedUnknown$$";
    else if (!locked)
        text += "\n$$LockedNo$$";
    else
        text += "\n$$LockedYes$$ (" + makeLocKey("LockPickChance", "%s", percentText(lockPickChance).c_str()) + ")";
}

void EntityClient::appendTrapText(std::string& text, bool known) const
{
    if (!entry || entry->getFloat("TrapChance", 0.0f) <= 0.0f || !g_gameSettings)
        return;
    if (g_gameSettings->showTrapPerceptionInfo)
    {
        if (!known)
            text += "\n$$TrapUnknown$$";
        else
        {
            bool coloured = false;
            if (trapPerceptionChance >= 0.75f)
            {
                text += makeColorCode(color(ColorType::Red));
                coloured = true;
            }
            else if (trapPerceptionChance >= 0.5f)
            {
                text += makeColorCode(color(ColorType::Yellow));
                coloured = true;
            }
            const DatabaseEntry* trap =
                trapDefinitionId >= 0 && g_database ? g_database->getEntryById(trapDefinitionId) : nullptr;
            text += trap ? "\n$$TrapType$$: " + trap->getString("Name") : std::string("\n$$TrapNone$$");
            text += " (" + percentText(trapPerceptionChance) + "% $$PerceptionChanceCorrect$$)";
            if (coloured)
                text += makeColorCode(color(ColorType::Pop));
        }
    }
    if (g_gameSettings->showTrapDisarmInfo)
        text += "\n  " + makeLocKey("DisarmChance", "%s", percentText(disarmChance).c_str());
}
