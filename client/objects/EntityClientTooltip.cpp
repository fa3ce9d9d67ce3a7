// The mouse-over text of a mirrored entity: its name line by kind (an item in its rarity's
// colour, money, a quest item, a chest or door with its examined lock and trap lines, a gate and
// where it leads, a life stone, a monster or NPC through the client game's name texts) and, unless
// only the name is asked, its description and the hint of what a left click does. Names a player
// typed are shown as typed. Main thread only.
#include "client/objects/EntityClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/StatusEffectClient.h"
#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "model/CovenantBase.h"
#include "model/ItemBase.h"
#include "model/MoneyText.h"
#include "net/ClientSystem.h"
#include "ui/widgets/MapServices.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// A block of hint lines opens with HintColor and closes with PopColor, which takes the text back
// to the colour before it, so that whatever a caller appends next is not drawn in the hint colour.
// Keep the two paired on every path.
const std::string HintColor = makeColorCode(static_cast<int32_t>(ColorType::Cyan));
const std::string PopColor = makeColorCode(static_cast<int32_t>(ColorType::Pop));
// A bit of the flags word, which readNetworkState replaces whole on every update, so the planet's
// marking and its scan hint go away with the first update that has the bit clear.
constexpr uint32_t TooltipUnexploredPlanetFlag = 0x800;
constexpr int32_t TooltipJumpGateType = 10;

// A variable that does not exist, or no variable system at all, reads as off.
bool tooltipUserFlag(const char* name)
{
    const UserVar* variable = g_userVarSystem ? g_userVarSystem->find(name) : nullptr;
    return variable && variable->getInt() != 0;
}

bool simpleTips()
{
    return tooltipUserFlag("ui_showSimpleTips");
}

// True while the game only runs behind a menu or the opening screen. The player's position text is
// then worded differently, and a monster's or object's left-click hints are left out.
bool demonstrationGame()
{
    return g_gameClient && (g_gameClient->backgroundGame || g_gameClient->openingScreen);
}

const PlayerClient* tooltipLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// The $$...$$ tokens stay in the text as they are; this code only joins them and leaves their
// translation to a later step.
void appendPickUpHints(std::string& text)
{
    text += HintColor + "\n$$LeftClickToPickUp$$\n$$HoldDownAltToSeeAllItemsOnGround$$" + PopColor;
}

std::string levelName(int32_t level)
{
    return g_worldServices ? g_worldServices->getLevelDisplayName(level) : std::string();
}

// The name an item on the ground shows: a special item (Set, Unique, Artifact, Legendary) the
// name of its rarity's version up its Base chain when that has one, anything else its own.
std::string itemShownName(const DatabaseEntry* definition, int32_t rarity)
{
    // Both inner tests fall through to the last line: when no version of that rarity is found, or
    // its Name is empty, the definition's own name is shown. The cast is needed because
    // findBaseDefinition takes a non-const entry.
    if (rarity == ItemRarity::Set || rarity == ItemRarity::Unique || rarity == ItemRarity::Artifact ||
        rarity == ItemRarity::Legendary)
        if (const DatabaseEntry* version =
                ItemBase::findBaseDefinition(const_cast<DatabaseEntry*>(definition), rarity, false))
            if (std::string name = version->getString("Name"); !name.empty())
                return name;
    return definition->getString("Name");
}

// The covenant whose home lifestone stands nearest to a position of the same level; -1 none.
int32_t nearestCovenant(const WorldPosition& position)
{
    // -1 also means that nothing has been measured yet, so the first covenant on the level is
    // taken at any distance. The strict comparison keeps the lower index on a tie: distances 40,
    // 25 and 25 for indices 0, 1 and 2 give 1. Without a game client the loop does not run and -1
    // comes back.
    int32_t nearest = -1;
    float best = 0.0f;
    for (int32_t index = 0; g_gameClient && index < CovenantBase::MaxCovenants; ++index)
    {
        const CovenantBase* covenant = g_gameClient->getCovenantClient(index);
        if (!covenant || covenant->lifestonePosition.zone != position.zone)
            continue;
        const float distance = WorldPosition::difference(position, covenant->lifestonePosition).length();
        if (nearest == -1 || distance < best)
        {
            nearest = index;
            best = distance;
        }
    }
    return nearest;
}
}

// Works by elimination, and the order decides: the player's own mirror, a mirror without a
// definition, the types with a text of their own, then the gate, life stone and toggle flags, and
// last the common text for monsters and all other objects. Each step returns when it applies. With
// shortText a step stops after the name; known matters only to the lock and trap lines of chests
// and doors.
std::string EntityClient::getTooltipText(bool shortText, bool anyKind, bool withPosition, bool known) const
{
    const bool playersMirror = isLocalPlayerMirror();
    // The player's own mirror shows no hints and may give an empty text: the name needs anyKind,
    // the position mark needs withPosition, and the space goes in only when both are there.
    if (playersMirror)
    {
        std::string text;
        if (anyKind && tooltipLocalPlayer())
            text = inertPeerText(tooltipLocalPlayer()->getName());
        if (withPosition)
        {
            if (!text.empty())
                text += " ";
            text += demonstrationGame() ? "$$YourPosition$$" : "($$YourCharacter$$)";
        }
        return text;
    }
    const DatabaseEntry* d = entry;
    // A mirror without a definition (a stand-alone model, a bare test double) shows its own name.
    if (!d)
        return anyKind ? inertPeerText(name) : std::string();
    // Without anyKind only monsters go on from here, so items, chests, doors and the like give an
    // empty text.
    if (!anyKind && !isMonster())
        return std::string();

    const bool tips = simpleTips();
    std::string text;
    switch (d->getType())
    {
    case DatabaseEntryType::Item:
        // The rarity's colour code goes first and is popped only after the numeral and the
        // identified mark, so those are drawn in the same colour as the name.
        if (g_gameSettings)
            text = g_gameSettings->itemNameColorCode(itemType, d, itemRarity);
        text += itemShownName(d, itemRarity);
        // A missing TechVersion or one below 1 adds nothing; a value of 3 adds " III".
        if (const int32_t version = d->getInt("TechVersion"); version >= 1 && itemType != 28)
            text += " " + romanNumeral(version);
        if (identified)
            text += " ($$Identified$$)";
        text += PopColor;
        if (!shortText && tips)
            appendPickUpHints(text);
        return text;
    case DatabaseEntryType::Money:
        text = formatMoney(moneyAmount, true);
        if (!shortText && tips)
            appendPickUpHints(text);
        return text;
    case DatabaseEntryType::QuestItem:
        // readKindState resolves both pointers. For an area the owner is the area's own entry,
        // otherwise it is the entry named by the source's Archetype. A monster source therefore
        // needs two names, its own and the owner's QuestItemName, while another source shows just
        // the owner's. If either pointer is null, the item's own name stands in.
        if (!questItem || !questItemOwner)
            text = d->getString("Name");
        else if (questItem->getType() != DatabaseEntryType::MonsterType)
            text = questItemOwner->getString("QuestItemName");
        else
            text = makeLocKey("MonsterItemName", "%s %s", questItem->getString("Name").c_str(),
                              questItemOwner->getString("QuestItemName").c_str());
        if (!shortText && tips)
        {
            appendPickUpHints(text);
            // Added after the pick-up hints have popped their colour, so this line is drawn in the
            // normal text colour.
            if (isLocalPlayerQuestItem())
                text += "\n$$PickupToReduceExperiencePenalty$$";
        }
        return text;
    case DatabaseEntryType::Chest:
    {
        const std::string color = d->getString("Color");
        if (!color.empty())
            text = makeColorCodeFromName(color);
        // A chest's own name (a wreck's, a statue's, a hero's chest) is the text the server made
        // for it, a localisation key with the name inside, and is localised as it is drawn.
        text += (randomName.empty() ? d->getString("Name") : randomName) + PopColor;
        if (shortText)
            return text;
        text += d->getString("Desc");
        appendLockText(text, known);
        appendTrapText(text, known);
        if (tips)
        {
            // The first hint that fits wins, and a UseTip from the data replaces the standard
            // ones. The skills line is decided separately: an attackable chest that can be opened
            // shows open and skills, one that cannot be opened shows only break, and one with
            // noDirectAttack that cannot be opened shows only skills.
            text += HintColor;
            const bool attackable = isAttackable();
            if (const std::string useTip = d->getString("UseTip"); !useTip.empty())
                text += "\n" + useTip;
            else if (d->getBool("FakeUse"))
                text += "\n$$LeftClickToUse$$";
            else if (usableObject)
                text += "\n$$LeftClickToOpen$$";
            else if (attackable && !noDirectAttack)
                text += "\n$$LeftClickToBreak$$";
            if (attackable && (usableObject || noDirectAttack))
                text += "\n$$UseSkillsToAttack$$";
            text += PopColor;
        }
        return text;
    }
    case DatabaseEntryType::Door:
        text = d->getString("Name");
        if (shortText)
            return text;
        appendLockText(text, known);
        appendTrapText(text, known);
        if (tips)
            text += HintColor + "\n$$LeftClickToUse$$" + (isAttackable() ? "\n$$UseSkillsToAttack$$" : "") + PopColor;
        return text;
    default:
        break;
    }
    // These flags are tested only for types that the switch did not answer. The gate comes first,
    // so an entry with several of the flags set reads as a gate.
    if (gate)
        return getGateText(shortText);
    if (lifeStone)
    {
        text = d->getString("Name");
        if (shortText)
            return text;
        std::string covenantName;
        if (g_gameClient && getCovenantIndex() >= 0)
            g_gameClient->getCovenantName(covenantName, getCovenantIndex());
        if (!covenantName.empty())
            text += "\n" + covenantName;
        // The player's own covenant stone is offered for use and described as healing; any other
        // is offered as a target.
        if (isOwnCovenant())
        {
            text += "\n$$SlowlyHealsCharactersWhenUsed$$";
            if (tips)
                text += HintColor + "\n$$LeftClickToUse$$" + PopColor;
        }
        else if (tips)
            text += HintColor + "\n$$LeftClickToAttack$$" + PopColor;
        return text;
    }
    if (toggleUsableObject)
    {
        text = d->getString("Name");
        if (shortText)
            return text;
        text += d->getString("Desc");
        if (tips)
        {
            const std::string useTip = d->getString("UseTip");
            text += HintColor + (useTip.empty() ? std::string("\n$$LeftClickToUse$$") : "\n" + useTip) +
                    (isAttackable() ? "\n$$UseSkillsToAttack$$" : "") + PopColor;
        }
        return text;
    }

    // Monsters, NPCs, ships, planets and other objects. A status effect may rename the entity.
    std::string replacement, prefix, suffix;
    // The loop does not stop at a match, so the last effect that sets a part wins, and each part
    // is settled on its own. With names "Ghost" and then "Shade", the entity is called "Shade".
    for (const auto& effect : statusEffectObjects)
    {
        if (!effect)
            continue;
        if (!effect->entityName.empty())
            replacement = effect->entityName;
        if (!effect->entityNamePrefix.empty())
            prefix = effect->entityNamePrefix;
        if (!effect->entityNameSuffix.empty())
            suffix = effect->entityNameSuffix;
    }
    // A replaced name ends the text here, even when the full text is asked: no suffix, description
    // or hint follows it.
    if (!replacement.empty())
        return prefix + " " + replacement;
    // The slot stays -1 without a client system, so the player branch below can use g_clientSystem
    // unchecked. Player names go through inertPeerText because this text also carries $$ tokens
    // and colour codes, which a typed name must not add to.
    const int32_t playerSlot = g_clientSystem ? g_clientSystem->findPlayerSlot(this) : -1;
    if (npc && g_gameClient)
        g_gameClient->appendNpcName(this, text, true, true);
    else if (playerSlot != -1)
        text = inertPeerText(g_clientSystem->getPlayerName(playerSlot));
    else if (g_gameClient)
    {
        // A definition without a name leaves the entity's own (as typed).
        std::string shown = d->getString("Name");
        if (shown.empty())
            shown = inertPeerText(name);
        if (!suffix.empty())
            shown += " " + suffix;
        // The level is handed over in every case, but the position is asked for only when the
        // entity is not inanimate.
        g_gameClient->appendMonsterName(text, monsterRarity, shown, npc, true, withPosition && !inanimate, getLevel());
    }
    if (isPlanet() && (flags & TooltipUnexploredPlanetFlag) != 0)
        text += " $$UnexploredPlanet$$";
    if (shortText)
        return text;

    // Bookshelf goes before shared stash and shared before player stash; a stash with none of the
    // three flags gets no description.
    if (stash)
        text += bookshelf ? "\n$$BookshelfDesc$$" : sharedStash ? "\n$$SharedStashDesc$$" : playerStash ? "\n$$PlayerStashDesc$$" : "";
    if (npc && isPartyMember())
    {
        // The index counts from 0 and the two keys shown are n + 1 and n + 6: member 0 gives 1 and
        // 6, member 2 gives 3 and 8.
        const int32_t n = partyMemberIndex();
        text += "\n" + makeLocKey("DropFoodOrPotionOnRecruitToHealShowKeys", "%d %d", n + 1, n + 6);
    }
    else if (npc && isOwnCovenant())
        text += "\n$$DropFoodOrPotionOnRecruitToHeal$$";
    // The colour is opened once for all the hints below and popped at the very end, even when none
    // is added. A return between the two would leave it open.
    text += HintColor;
    if (!textFile.empty() && g_gameSettings && g_gameSettings->showInGameDescriptions)
        text += "\n$$PressKeyForDescription$$";
    if (tips && !demonstrationGame())
    {
        // Only the first match is shown, so the order is the priority: a gambler who is also a
        // vendor offers gambling, and an entity with quests offers talk before use or attack. The
        // empty branch is deliberate in effect: a planet without a covenant gets no click hint,
        // whatever its later flags say.
        const bool attackable = isAttackable();
        if ((flags & TooltipUnexploredPlanetFlag) != 0)
            text += "\n$$LeftClickToScan$$";
        else if (gambler)
            text += "\n$$LeftClickToGamble$$";
        else if (isPlanet() && getCovenantIndex() < 0)
            ;
        else if (vendor)
            text += "\n$$LeftClickToBuyAndSell$$";
        else if (npcList)
            text += "\nLeft click to manage npcs";
        else if (stash)
            text += "\n$$LeftClickToOpen$$";
        else if (!questIndices.empty())
            text += "\n$$LeftClickToTalk$$";
        else if (usableObject)
            text += std::string("\n$$LeftClickToUse$$") + (attackable ? "\n$$UseSkillsToAttack$$" : "");
        else if (attackable)
            text += "\n$$LeftClickToAttack$$";
        else if (npc && talks)
            text += "\n$$LeftClickToTalk$$";
    }
    // Depends on the game's settings alone, so it appears even with simple tips switched off.
    if (g_gameSettings && g_gameSettings->rightClickSelectsOnly)
        text += "\n$$RightClickToSelectOnly$$";
    text += PopColor;
    return text;
}

// Reads the entry without a null check, so it may be called only on a mirror with a bound
// definition; getTooltipText has returned before this point when there is none. The entry's two
// simple-name flags override everything else, then a destination level of -1 means a jump gate,
// and any other value a link gate.
std::string EntityClient::getGateText(bool shortText) const
{
    const DatabaseEntry* d = entry;
    const int32_t levels = g_worldServices ? g_worldServices->getLevelCount() : 0;
    const bool townFirst = g_gameSettings && g_gameSettings->townIsFirstLevel;
    const PlayerClient* player = tooltipLocalPlayer();
    std::string text;
    if (d->getBool("SimpleNameWithLevel"))
    {
        // The target is held to the last level: zone 7 with an offset of 5 in a game of 10 levels
        // gives 9, not 12.
        const int32_t level = std::min(position.zone + d->getInt("TeleportLevelOffset"), levels - 1);
        text = insertLocParams(d->getString("Name"), makeLocParams("%s", levelName(level).c_str()));
    }
    else if (d->getBool("SimpleName"))
    {
        text = d->getString("Name");
        if (!shortText)
            text += "\n" + d->getString("Desc");
    }
    else if (gateDestination.zone == -1)
    {
        // Level 0 counts as the town only when the settings say the town is the first level.
        // Elsewhere the gate's name receives the level's name, after the bound notice if the
        // player is bound to this level.
        if (position.zone != 0 || !townFirst)
        {
            if (gateType == TooltipJumpGateType && player && player->boundLevel == position.zone)
                text = "$$BoundToJumpGateInLevel$$";
            text += insertLocParams(d->getString("Name"), makeLocParams("%s", levelName(position.zone).c_str()));
        }
        else if (!townGate)
            text = d->getString("Name");
        else
            text = shortText ? "$$TownGate$$" : "$$TownGate$$\n$$TownGateDesc$$";
    }
    else
    {
        const int32_t destination = gateDestination.zone;
        std::string where = "?";
        // The destination is hidden only if the entry asks for it and the map says the level is
        // unknown; without map services it is shown. A hidden one stays "?" and skips the quest
        // marks too, which would give it away.
        const bool known = !(d->getBool("HideUnknownDest") && g_worldMapServices && !g_worldMapServices->isLevelKnown(destination));
        if (known)
        {
            where = g_gameClient ? g_gameClient->colorByCovenants(levelName(destination), destination) : levelName(destination);
            // A quest the player has there takes precedence over one that is only known to the
            // game client.
            if (player && player->hasQuestInLevel(destination, false))
                where = "$$QuestTitlePlayerInQuestLevel$$" + where;
            else if (g_gameClient && g_gameClient->hasQuestInLevel(destination))
                where = "$$QuestTitlePlayerInQuestLevelDontHave$$" + where;
        }
        // Past this branch the destination is the town, and the place within it picks the text:
        // the player's stored position 0 is tried first, then position 1, each skipped while its
        // zone is -1. A gate matching neither gets the general home line.
        if (destination != 0 || !townFirst)
        {
            text = makeLocKey("GateXToY", "%s %s", d->getString("Name").c_str(), where.c_str());
            if (!shortText && g_gameClient)
                text += "\n\n$$AvailableQuestsIn$$ " + where + ":\n" +
                        g_gameClient->getQuestsInLevelText(destination, "  ");
        }
        else if (player && player->storedPositions[0].zone != -1 &&
                 WorldPosition::equals(gateDestination, player->storedPositions[0]))
        {
            // The town is the first level: a gate home names the covenant whose home it is.
            const int32_t covenant = nearestCovenant(gateDestination);
            // Stays empty when no covenant has its stone on that level or there is no game client
            // to name it, which selects the fallback below.
            std::string covenantName;
            if (covenant >= 0 && g_gameClient)
                g_gameClient->getCovenantName(covenantName, covenant);
            // Without a covenant near, the home line gets its two texts as any other gate's home
            // line does: the bare token would show its placeholders.
            text = covenantName.empty()
                       ? makeLocKey("GateToHome", "%s %s", d->getString("Name").c_str(), where.c_str())
                       : "$$GateTo$$ " + covenantName;
        }
        else if (player && player->storedPositions[1].zone != -1 &&
                 WorldPosition::equals(gateDestination, player->storedPositions[1]))
            text = "$$GateTo$$ " + levelName(0);
        else
            text = makeLocKey("GateToHome", "%s %s", d->getString("Name").c_str(), where.c_str());
    }
    if (!shortText && simpleTips())
    {
        // Only a jump gate outside level 0 can ask to be activated. One in zone 6 does so until
        // the player's record holds zone 6, and also while there is no local player; link gates
        // always offer use.
        const bool activated = (player && player->isGateActivated(position.zone)) || gateDestination.zone != -1 ||
                               position.zone == 0;
        text += HintColor + (activated ? "\n$$LeftClickToUse$$" : "\n$$LeftClickToActivate$$") + PopColor;
    }
    return text;
}
