// The small questions the interface asks of a mirrored entity: hidden or in sight, its owner, its
// relation to the player's covenant, its quest roles and the services its covenant offers. Each
// reads the mirror and the local player's state and changes nothing. Main thread only.
#include "client/objects/EntityClient.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/StatusEffectClient.h"
#include "core/DatabaseEntry.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "model/CovenantBase.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"

#include <algorithm>

namespace
{
constexpr uint32_t HiddenFlag = 0x400;
constexpr uint32_t QuestMarkerFlag = 0x200;
constexpr int32_t War = 3;
constexpr int32_t Raid = 4;

const PlayerClient* localPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

int32_t playerCovenant()
{
    return g_clientSystem ? g_clientSystem->getPlayerCovenantIndex() : -1;
}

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
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (player && attachedTo == player->entityNumber)
        return player;
    return g_gameClient ? g_gameClient->getEntityClient(attachedTo) : nullptr;
}

bool EntityClient::isHidden() const
{
    if (drawSuppressed || (flags & HiddenFlag) != 0)
        return true;
    const EntityClient* owner = getOwnerMirror();
    return owner && owner != this && (owner->flags & HiddenFlag) != 0;
}

bool EntityClient::isInSight() const
{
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
    return alpha > 0.99f && !equalsNoCase(animationName, "fall");
}

bool EntityClient::isCovenantAtWarWith(int32_t covenant) const
{
    CovenantBase* own = covenantOf(*this);
    if (!own || covenant < 0 || !own->ensureRelation(covenant))
        return false;
    const int32_t treaty = own->getTreaty(covenant);
    return treaty == War || treaty == Raid;
}

bool EntityClient::isAttackable() const
{
    for (const auto& effect : statusEffectObjects)
    {
        if (!effect)
            continue;
        if (effect->allowsPlayerToAttack && getCovenantIndex() < 0)
            return true;
        if (effect->disallowsPlayerToAttack)
            return false;
    }
    return canAttack;
}

bool EntityClient::isFriendlyTarget() const
{
    if (isPet() || (g_clientSystem && g_clientSystem->findPlayerSlot(this) != -1))
        return true;
    return npc && !isAttackable();
}

bool EntityClient::acceptsForcedUse() const
{
    if (isPlanet())
        return false;
    if (isOwnCovenant() || isRescueTarget() || isDeliveryTarget() || isEscortNpc() || getCovenantIndex() < 0 ||
        isPartyMember())
        return true;
    return !isCovenantAtWarWith(playerCovenant());
}

bool EntityClient::isRescueTarget() const
{
    return (canBeRescued && alpha >= 1.0f) || (flags & QuestMarkerFlag) != 0;
}

bool EntityClient::isDeliveryTarget() const
{
    if (alpha < 1.0f)
        return false;
    const PlayerClient* player = localPlayer();
    return canReceiveDelivery || (isPlanet() && player && player->hasDeliveryQuestFor(this));
}

bool EntityClient::isPlanetQuestTarget() const
{
    const PlayerClient* player = localPlayer();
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
    const PlayerClient* player = localPlayer();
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
    const PlayerClient* player = localPlayer();
    return questItem && player && player->entry && questItem == player->entry;
}

bool EntityClient::isRelatedToTarget() const
{
    const PlayerClient* player = localPlayer();
    const EntityClient* hovered = player ? player->getHoverEntity() : nullptr;
    if (!hovered)
        return false;
    return hovered == this || hovered == getOwnerMirror() || hovered->getOwnerMirror() == this;
}

float EntityClient::getItemAlpha() const
{
    if (alpha <= 0.0f)
        return 0.0f;
    return isItem ? 0.75f : 1.0f;
}

bool EntityClient::canGamble() const
{
    const CovenantBase* covenant = covenantOf(*this);
    return gambler || (covenant && covenant->canGamble());
}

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
    if (archetype && archetype->getEntry() && archetype->getEntry()->findValue("Male"))
        return archetype->getEntry()->getBool("Male");
    if (characterClass && characterClass->getEntry() && characterClass->getEntry()->findValue("Male"))
        return characterClass->getEntry()->getBool("Male");
    return true;
}
