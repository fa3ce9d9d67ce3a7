// The small questions the interface asks of a mirrored entity: hidden or in sight, its owner, its
// relation to the player's covenant, its quest roles and the services its covenant offers. Each
// reads the mirror and the local player's state and changes nothing. Main thread only.
#include "client/objects/EntityClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/StatusEffectClient.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/NameGenerator.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "model/CovenantBase.h"
#include "model/ItemBase.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"
#include "ui/widgets/MapServices.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t HiddenFlag = 0x400;
constexpr uint32_t QuestMarkerFlag = 0x200;
constexpr int32_t QueriesWar = 3;
constexpr int32_t Raid = 4;

const PlayerClient* queriesLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

int32_t queriesPlayerCovenant()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}

// Returns null for an entity without a covenant and when there is no game client, so each caller
// tests the result and picks its own default.
CovenantBase* covenantOf(const EntityClient& e)
{
    const int32_t index = e.getCovenantIndex();
    return index >= 0 && g_gameClient ? g_gameClient->getCovenantClient(index) : nullptr;
}
}

EntityClient* EntityClient::getOwnerMirror() const
{
    if (attachedTo < 0)
        return nullptr;
    // The local player is matched by entity number and returned directly, without a lookup in the
    // game client.
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (player && attachedTo == player->entityNumber)
        return player;
    return g_gameClient ? g_gameClient->getEntityClient(attachedTo) : nullptr;
}

bool EntityClient::isHidden() const
{
    if (drawSuppressed || (flags & HiddenFlag) != 0)
        return true;
    // Only the direct owner's flag is looked at, not the owner's owner, and drawSuppressed on the
    // owner does not count here.
    const EntityClient* owner = getOwnerMirror();
    return owner && owner != this && (owner->flags & HiddenFlag) != 0;
}

bool EntityClient::isInSight() const
{
    // The entity's own place is tested first, then that of each owner in turn. One owner that
    // hides out of sight and stands in an unseen place is enough to hide everything attached below
    // it.
    if (hideWhenOutOfSight && g_gameClient && !g_gameClient->isPositionVisible(position))
        return false;
    // Owners are followed a bounded way: a ring of owners ends the walk.
    const EntityClient* e = this;
    for (int32_t depth = 0; depth < 16; ++depth)
    {
        const EntityClient* owner = e->getOwnerMirror();
        if (!owner || owner == e)
            return true;
        if (owner->hideWhenOutOfSight && g_gameClient && !g_gameClient->isPositionVisible(owner->position))
            return false;
        e = owner;
    }
    // A walk that reaches its limit without meeting an unseen owner counts as in sight.
    return true;
}

bool EntityClient::isVisibleToPlayer() const
{
    return isInSight();
}

bool EntityClient::isLandedItem() const
{
    const DatabaseEntryType type = entry ? entry->getType() : DatabaseEntryType::None;
    if (type != DatabaseEntryType::Item && type != DatabaseEntryType::Money && type != DatabaseEntryType::QuestItem)
        return false;
    // An item counts as landed once it is practically opaque and no longer plays its fall
    // animation; the 0.99 leaves room for rounding in the fade.
    return alpha > 0.99f && !equalsNoCase(animationName, "fall");
}

bool EntityClient::isCovenantAtWarWith(int32_t covenant) const
{
    CovenantBase* own = covenantOf(*this);
    // The relation has to be ensured before the treaty is read. No covenant on either side, or no
    // relation, means no war.
    if (!own || covenant < 0 || !own->ensureRelation(covenant))
        return false;
    const int32_t treaty = own->getTreaty(covenant);
    return treaty == QueriesWar || treaty == Raid;
}

bool EntityClient::isAttackable() const
{
    // The first effect that decides wins, so the order of the list matters. Permission counts only
    // for entities without a covenant; for the others the same effect can still forbid the attack.
    for (const auto& effect : statusEffectObjects)
    {
        if (!effect)
            continue;
        if (effect->allowsPlayerToAttack && getCovenantIndex() < 0)
            return true;
        if (effect->disallowsPlayerToAttack)
            return false;
    }
    // The server lets a captain attack a thing of a covenant only while the two covenants are at
    // war (or one raids the other), whatever its kind allows: the client answers the same, so
    // that no neutral or own covenant's ship or townsman is drawn, chosen or clicked as an enemy.
    if (getCovenantIndex() >= 0)
        return canAttack && isCovenantAtWarWith(queriesPlayerCovenant());
    return canAttack;
}

bool EntityClient::isFriendlyTarget() const
{
    // Pets and entities in a player slot are friendly whatever isAttackable says; only the
    // remaining NPCs depend on it.
    if (isPet() || (g_clientSystem && g_clientSystem->findPlayerSlot(this) != -1))
        return true;
    return npc && !isAttackable();
}

bool EntityClient::acceptsForcedUse() const
{
    if (isPlanet())
        return false;
    // Quest roles, party members and the player's own covenant are accepted before the war test,
    // so an escort or delivery target of a hostile covenant can still be used.
    if (isOwnCovenant() || isRescueTarget() || isDeliveryTarget() || isEscortNpc() || getCovenantIndex() < 0 ||
        isPartyMember())
        return true;
    return !isCovenantAtWarWith(queriesPlayerCovenant());
}

bool EntityClient::isRescueTarget() const
{
    // The marker flag is enough on its own, even while the entity is still transparent;
    // canBeRescued needs full alpha.
    return (canBeRescued && alpha >= 1.0f) || (flags & QuestMarkerFlag) != 0;
}

bool EntityClient::isDeliveryTarget() const
{
    if (alpha < 1.0f)
        return false;
    const PlayerClient* player = queriesLocalPlayer();
    // A planet also becomes a target through the player's own delivery quests, without
    // canReceiveDelivery being set.
    return canReceiveDelivery || (isPlanet() && player && player->hasDeliveryQuestFor(this));
}

bool EntityClient::isPlanetQuestTarget() const
{
    const PlayerClient* player = queriesLocalPlayer();
    return alpha >= 1.0f && isPlanet() && player && player->hasColonizeQuestFor(this);
}

bool EntityClient::isGiveDeliveryNpc() const
{
    return canGiveDelivery && alpha >= 1.0f;
}

bool EntityClient::isEscortNpc() const
{
    return canBeEscorted && alpha >= 1.0f;
}

bool EntityClient::hasPlayerQuest() const
{
    const PlayerClient* player = queriesLocalPlayer();
    if (!player)
        return false;
    if (isRescueTarget() || isDeliveryTarget() || isEscortNpc() || isPlanetQuestTarget())
        return alpha < 1.0f;
    // A quest of its list that the player took and has not lost.
    return std::any_of(questIndices.begin(), questIndices.end(), [&](int32_t index) {
        const QuestBase* quest = player->findQuest(index);
        return quest && !quest->failed;
    });
}

bool EntityClient::isBuilt() const
{
    if (!monsterType)
        return true;
    // A starbase still shows one of its building stages.
    return std::none_of(monsterType->buildingModelNames.begin(), monsterType->buildingModelNames.end(),
                        [&](const std::string& model) {
                            return equalsNoCase(modelName, model) || equalsNoCase(modelName, "Models/" + model);
                        });
}

bool EntityClient::isLocalPlayerQuestItem() const
{
    const PlayerClient* player = queriesLocalPlayer();
    // Compares the entry pointers, not names. The tests for null come first so that an entity
    // without a quest item does not match a player without an entry.
    return questItem && player && player->entry && questItem == player->entry;
}

bool EntityClient::isRelatedToTarget() const
{
    const PlayerClient* player = queriesLocalPlayer();
    const EntityClient* hovered = player ? player->getHoverEntity() : nullptr;
    // This test is needed for the comparison with the owner below: an entity without an owner
    // would otherwise match a missing hover entity, null against null.
    if (!hovered)
        return false;
    // The relation runs both ways: pointing at a ship relates the things attached to it, and
    // pointing at one of those relates the ship. Two things on the same owner are not related to
    // each other.
    return hovered == this || hovered == getOwnerMirror() || hovered->getOwnerMirror() == this;
}

float EntityClient::getItemAlpha() const
{
    if (alpha <= 0.0f)
        return 0.0f;
    // Partial alpha is not passed on: an item at alpha 0.1 still gives 0.75, and only alpha 0 or
    // less gives 0.
    return isItem ? 0.75f : 1.0f;
}

bool EntityClient::canGamble() const
{
    const CovenantBase* covenant = covenantOf(*this);
    // The entity's own gambler flag is enough, so this service also works without a covenant,
    // unlike those made by the macro below.
    return gambler || (covenant && covenant->canGamble());
}

// Each use defines a method that forwards to the covenant's method of the same name and answers
// false without a covenant. A new service therefore needs that name in CovenantBase as well as a
// declaration in EntityClient.
#define TE_COVENANT_SERVICE(name)                                                                                      \
    bool EntityClient::name() const                                                                                    \
    {                                                                                                                  \
        const CovenantBase* covenant = covenantOf(*this);                                                              \
        return covenant && covenant->name();                                                                           \
    }
TE_COVENANT_SERVICE(canReducePowerLoad)
TE_COVENANT_SERVICE(canEnhanceItem)
TE_COVENANT_SERVICE(canIncreaseDurability)
TE_COVENANT_SERVICE(canCustomOrder)
TE_COVENANT_SERVICE(canOrderNewItem)
TE_COVENANT_SERVICE(canOrderNewGoodsItem)
TE_COVENANT_SERVICE(canOrderNewCrew)
TE_COVENANT_SERVICE(canOrderBomb)
TE_COVENANT_SERVICE(canHireSpy)
TE_COVENANT_SERVICE(canRetrain)
#undef TE_COVENANT_SERVICE

float EntityClient::getCovenantCostMult() const
{
    const CovenantBase* covenant = covenantOf(*this);
    // Without a covenant the factor is 1, which leaves a price unchanged.
    return covenant ? covenant->getRepairCostMult() : 1.0f;
}

int32_t EntityClient::getLevel() const
{
    // A planet of a covenant grows with its covenant.
    if (isPlanet())
        if (const CovenantBase* covenant = covenantOf(*this))
            return covenant->getLevel();
    return level;
}

bool EntityClient::isMale() const
{
    // The archetype outranks the character class. findValue asks whether the key is there at all,
    // so an explicit false is used while a missing key moves on to the next source.
    if (archetype && archetype->getEntry() && archetype->getEntry()->findValue("Male"))
        return archetype->getEntry()->getBool("Male");
    if (characterClass && characterClass->getEntry() && characterClass->getEntry()->findValue("Male"))
        return characterClass->getEntry()->getBool("Male");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Maps and labels

namespace
{
// Quest kinds whose monster type is their first target's: KillMonsterGroup, War, MonsterQuest
// and Meeting.
bool comparesFirstTarget(int32_t questType)
{
    return questType == 10 || questType == 30 || questType == 34 || questType == 49;
}

bool isGroundThing(DatabaseEntryType type)
{
    return type == DatabaseEntryType::Item || type == DatabaseEntryType::Money || type == DatabaseEntryType::QuestItem;
}

bool queriesUserFlag(const char* name)
{
    const UserVar* variable = g_userVarSystem ? g_userVarSystem->find(name) : nullptr;
    // A variable that does not exist reads as off.
    return variable && variable->getInt() != 0;
}

constexpr uint32_t HideModelFlag = 0x1;
constexpr float VirtualWidth = 640.0f, VirtualHeight = 480.0f;
}

bool EntityClient::isShownOnMiniMap(bool worldMap) const
{
    // The order of the tests is the rule here: these two flags beat everything, then player slots
    // and the player's quest item pass before alpha, health or exploration are looked at.
    if (hideFromMiniMap || (worldMap && hideFromWorldMap))
        return false;
    if (g_clientSystem && g_clientSystem->findPlayerSlot(this) != -1)
        return true;
    if (isLocalPlayerQuestItem())
        return true;
    const EntityClient* owner = getOwnerMirror();
    // Something attached to a fully transparent owner is left out too, even if its own alpha is
    // above 0.
    if (alpha <= 0.0f || (owner && owner != this && owner->alpha <= 0.0f))
        return false;
    if (alwaysRelevant)
        return true;
    // Only things that can have health count as dead: with maxHealth 0 a health of 0 does not hide
    // them. Attached things are left out, so an owner is not marked twice.
    if ((maxHealth >= 1 && health < 1) || attachedTo >= 0)
        return false;
    Vector3 rgb;
    // The colour itself is not used here; what matters is whether the entity has one, since
    // without it there is no mark to draw.
    if (!getHighlightColorRgb(rgb) || isHidden())
        return false;
    // Its level must be known, and its tile explored or its place in sight.
    if (position.zone < 0 || !g_worldMapServices || !g_worldMapServices->isLevelKnown(position.zone))
        return false;
    // The fallback of 1 keeps a missing or zero tile size from dividing by zero.
    const float tile = g_gameSettings && g_gameSettings->tileSize > 0.0f ? g_gameSettings->tileSize : 1.0f;
    // floor is needed for places below zero: -0.5 tiles belongs to tile -1, while a plain cast
    // would give tile 0.
    const bool explored = g_worldMapServices->getExploredLevel(static_cast<int32_t>(std::floor(position.x / tile)),
                                                               static_cast<int32_t>(std::floor(position.y / tile)),
                                                               position.zone) > 0.0f;
    // A place in sight right now passes even if its tile is unexplored. A secret entity fails in
    // both cases.
    if ((!explored && !(g_gameClient && g_gameClient->isPositionVisible(position))) || secret)
        return false;
    for (const auto& effect : statusEffectObjects)
        if (effect && effect->hideFromMiniMap)
            return false;
    // Everything that got this far goes on the small map, but the world map takes only NPCs of the
    // party.
    return !worldMap || (npc && isPartyMember());
}

bool EntityClient::showsAltLabel(bool altHeld) const
{
    if ((hideFromMiniMap && !showAltHelp) || !isInSight())
        return false;
    // Only entities that stay drawn out of sight need the screen test; the projected point is
    // compared with the 640 by 480 virtual screen, edges included.
    if (!hideWhenOutOfSight && g_clientSystem)
    {
        const Vector2 onScreen = g_clientSystem->projectPosition(
            WorldPosition3D{position.zone, position.x, position.y, 0.0f, position.wraps});
        if (onScreen.x < 0.0f || onScreen.x > VirtualWidth || onScreen.y < 0.0f || onScreen.y > VirtualHeight)
            return false;
    }
    if (alpha <= 0.0f || (flags & HideModelFlag) != 0 || !altHeld)
        return false;
    const DatabaseEntryType type = entry ? entry->getType() : DatabaseEntryType::None;
    // With this option on, isUpgradeWorthShowing answering true means the item loses its label, so
    // only ground items it turns down go on.
    if (isGroundThing(type) && queriesUserFlag("ui_hideCrappyItems") && isUpgradeWorthShowing())
        return false;
    if (isLandedItem() || gate || (type == DatabaseEntryType::Chest && solid))
        return true;
    // Other entities need a use. Where use requires being solid, canAlwaysUseFromHelp lifts that
    // requirement.
    return (usableObject || toggleUsableObject) && (canAlwaysUseFromHelp || !useOnlyWhenSolid || solid);
}

// ---------------------------------------------------------------------------------------------
// Items on the ground

bool EntityClient::isBetterThanEquipped(int32_t group, int32_t place, float factor, bool emptyCounts) const
{
    const PlayerClient* player = queriesLocalPlayer();
    const ItemBase* held = player ? player->getInventoryItem(group, place) : nullptr;
    // An empty place has no price to compare, so the caller decides through emptyCounts whether it
    // is a win; a missing player is treated the same way.
    if (!held)
        return emptyCounts;
    // Price stands in for quality. With a factor of 0.5 and a held item worth 101 the bar is
    // floor(50.5) = 50, so a price of 50 is enough.
    return itemPrice >= static_cast<int32_t>(std::floor(static_cast<float>(held->getPrice(false)) * factor));
}

bool EntityClient::isUpgradeForPlayer(float factor, bool emptyCounts) const
{
    const PlayerClient* player = queriesLocalPlayer();
    if (!player)
        return false;
    constexpr int32_t BagPlaces = 4;
    if (itemType == ItemType::Bag)
    {
        // One free bag place makes any bag an upgrade, whatever emptyCounts says. That is why
        // false can be passed on below: the empty case is already settled.
        for (int32_t place = 0; place < BagPlaces; ++place)
            if (!player->getInventoryItem(InventoryGroupIndex::Main, place) ||
                isBetterThanEquipped(InventoryGroupIndex::Main, place, factor, false))
                return true;
        return false;
    }
    const int32_t fixed = fixedEquipedLocationOfItemType(itemType);
    // These items have no one place to compare with: types above HandBoth, types without a fixed
    // place, and those whose place is Hold.
    if (itemType > ItemType::HandBoth || !isFixedEquipedLocation(fixed) || fixed == EquipedLocation::Hold)
    {
        // No single place: every worn item of the same family is compared.
        bool compared = false;
        for (int32_t place = 0; place < AttachmentPlaces; ++place)
        {
            const ItemBase* held = player->getInventoryItem(InventoryGroupIndex::Equipment, place);
            // Only items of the same database family are comparable. Without an entry or a
            // database nothing is, and the result falls to emptyCounts.
            if (!held || !entry || !g_database || !g_database->sameSubDatabaseFamily(held->getEntry(), entry))
                continue;
            compared = true;
            if (isBetterThanEquipped(InventoryGroupIndex::Equipment, place, factor, emptyCounts))
                return true;
        }
        // If a comparable item is worn and none was beaten, this is no upgrade; emptyCounts
        // decides only when nothing comparable is worn.
        return compared ? false : emptyCounts;
    }
    if (isBetterThanEquipped(InventoryGroupIndex::Equipment, fixed, factor, emptyCounts))
        return true;
    // A ring or a jewel has a second place: an empty one there counts as emptyCounts.
    return (itemType == ItemType::Ring || itemType == ItemType::Jewelry) && emptyCounts;
}

// Answers true for an item whose label can be dropped, which is how showsAltLabel uses it. Every
// early false therefore keeps the label: unknown player or entry, rarity from Set upward, and the
// item types listed in the switch.
bool EntityClient::isUpgradeWorthShowing() const
{
    const PlayerClient* player = queriesLocalPlayer();
    if (!player || !entry || itemRarity >= ItemRarity::Set)
        return false;
    switch (itemType)
    {
    case ItemType::QuestStart:
    case ItemType::Other:
    case ItemType::Bag:
    case ItemType::Food:
    case ItemType::Potion:
    case ItemType::Technology:
        return false;
    default:
        break;
    }
    const int32_t playerLevel = player->getStat(CharacterStat::Level);
    const int32_t halfLevel = static_cast<int32_t>(std::floor(static_cast<float>(playerLevel) * 0.5f));
    const int32_t itemLevel = entry->getInt("ItemLevel");
    // The lower of the two bars decides. At player level 30 they are 15 and 20, so a drink of
    // level 15 keeps its label; at level 12 they are 6 and 2, so level 2 is enough.
    if (itemType == ItemType::Drink && (itemLevel >= halfLevel || itemLevel >= playerLevel - 10))
        return false;
    // Pocket change to this player: only an upgrade earns a label.
    if (0.05f * static_cast<float>(player->getStat(CharacterStat::Money)) > static_cast<float>(itemPrice))
    {
        // Two bars are tried: half the worn item's price with empty places not counting, then a
        // quarter with empty places counting. Missing both drops the label, and reaching only the
        // lower one keeps it if the item's level is at least half the player's.
        const bool better = isUpgradeForPlayer(0.5f, false);
        const bool slightly = isUpgradeForPlayer(0.25f, true);
        if (!better && !slightly)
            return true;
        if (!better)
            return itemLevel < halfLevel;
    }
    return false;
}

bool EntityClient::hasItemIcon() const
{
    // The first equipment slot carries the model of a ground item, so the icon exists only once
    // that handle is set.
    return isGroundThing(entry ? entry->getType() : DatabaseEntryType::None) && equipment[0].modelHandle.isSet();
}

void EntityClient::copyItemIcon(ResourceHandle& handle) const
{
    handle.assign(equipment[0].modelHandle);
}

void EntityClient::getOwnerTagPosition(WorldPosition3D& where, Matrix3& orientation) const
{
    // The attach point is looked up by the tag name stored in the first equipment slot, the same
    // slot the icon comes from.
    getTagPosition(findAttachPoint(equipment[0].tagName), where, orientation);
}

// ---------------------------------------------------------------------------------------------
// Quests and the seed

const QuestBase* EntityClient::findQuestOfNpc() const
{
    const int32_t index = findQuestIndexOfNpc();
    // An index other than -1 proves there is a game client, because the search gives -1 without
    // one; getQuestTextOfKind relies on the same rule.
    return index == -1 ? nullptr : g_gameClient->getQuest(index);
}

int32_t EntityClient::findQuestIndexOfNpc() const
{
    if (!g_gameClient || !monsterType)
        return -1;
    // The first match in the list wins, so the order of questIndices decides which quest an NPC
    // speaks for when several fit.
    for (const int32_t index : questIndices)
    {
        const QuestBase* quest = g_gameClient->getQuest(index);
        if (!quest || !quest->definition || !quest->definition->needsMonsterType)
            continue;
        // A quest without targets yields null here, which cannot match because monsterType was
        // found to be set above.
        const MonsterType* compared = comparesFirstTarget(quest->questType)
                                          ? (quest->targets.empty() ? nullptr : quest->targets.front().monsterType)
                                          : quest->monsterType;
        if (compared == monsterType)
            return index;
    }
    return -1;
}

std::string EntityClient::getQuestText() const
{
    return getQuestTextOfKind(QuestTextKind::Description);
}

std::string EntityClient::getQuestTextOfKind(QuestTextKind kind) const
{
    const int32_t index = findQuestIndexOfNpc();
    if (index == -1)
        return {};
    switch (kind)
    {
    case QuestTextKind::Title:
        return g_gameClient->getQuestTitle(index, false);
    case QuestTextKind::Description:
        return g_gameClient->getQuestDescription(index);
    case QuestTextKind::Progress:
    {
        std::string text;
        // A missing or invalid quest leaves the progress text empty, the same answer as for an NPC
        // without a quest.
        if (const QuestBase* quest = g_gameClient->getQuest(index); quest && quest->isValid())
            quest->buildProgressText(text, true);
        return text;
    }
    }
    return {};
}

void EntityClient::setHullDefinition(int32_t index)
{
    // The index is kept even if there are no settings to look the hull up in, so the definition
    // can be null while the index is set.
    hullIndex = index;
    hullDefinition = g_gameSettings ? g_gameSettings->getHull(index) : nullptr;
}

void EntityClient::setNameSeed(uint32_t seed)
{
    // The flag is needed besides the number: a first seed equal to the initial value of nameSeed
    // would otherwise be taken as already applied.
    if (nameSeedApplied && seed == nameSeed)
        return;
    nameSeedApplied = true;
    nameSeed = seed;
    randomName = randomNameFile.empty() || !g_nameGenerator ? std::string()
                                                            : g_nameGenerator->generateName(randomNameFile, seed);
    // Every client draws the same look from the same seed: stream 3 is the cosmetic stream.
    const DatabaseEntry* type = monsterType ? monsterType->getEntry() : nullptr;
    // The seed is marked as applied before this point, so a later call with the same seed does not
    // draw the look again. The monster type must therefore be set before the seed.
    if (!type || !g_randomSystem)
        return;
    constexpr int32_t CosmeticStream = 3;
    // The draws below share this one stream, so their order is part of the result: texture, then
    // scale, then yaw rate. Adding, removing or swapping a draw changes every look that follows it
    // for the same seed.
    g_randomSystem->setState(CosmeticStream, seed);
    std::vector<std::string> textures;
    type->getStringList("randomHeadTexture", textures, true, false);
    // The list must not be empty, since its size bounds the draw and the drawn number indexes it.
    if (type->findValue("HeadSurface") && !textures.empty())
    {
        const int32_t pick = g_randomSystem->randomInt(static_cast<int32_t>(textures.size()), CosmeticStream);
        setSkinSurface(type->getInt("HeadSurface"), textures[static_cast<size_t>(pick)]);
    }
    if (type->getBool("RandomScale"))
        sizeFactor = g_randomSystem->randomFloatRange(type->getFloat("MinRandomScale", 1.0f),
                                                      type->getFloat("MaxRandomScale", 1.0f), CosmeticStream);
    if (type->getBool("RandomYawRotation"))
        randomYawRate = g_randomSystem->randomFloatRange(type->getFloat("MinRandomYawRotation", 0.0f),
                                                         type->getFloat("MaxRandomYawRotation", 0.0f), CosmeticStream);
}

float EntityClient::getScale() const
{
    const EntityClient* owner = getOwnerMirror();
    // An attached entity takes its owner's result, sizeFactor included, in place of its own scale.
    // With an owner at 2 and a sizeFactor of 0.5 the result is 1, whatever scale holds.
    const float base = owner && owner != this ? owner->getScale() : scale;
    return base * sizeFactor;
}
