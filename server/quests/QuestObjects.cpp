// The content of the quests whose world part is a chest, a trap, an object, a wave of monsters,
// an item to fetch, a town NPC or a planet, and the dispatch of a quest's placed content: the
// monsters and NPCs of the creature types come first, then these types and the covenant and
// planet events, then the closing steps every type shares. A restored quest (read back from a
// save) creates nothing new here; it only marks again what it placed before.
#include "server/quests/Quest.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/Vector2.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/TrapGround.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A quest chest stands on a free spot within this many rings of its place, facing South.
constexpr int32_t ChestRings = 64;
constexpr float ChestFacing = -90.0f;
// The evidence lies within this distance of its owner's home on each axis.
constexpr float EvidenceOffset = 200.0f;
// Seconds an ambush's effect shows and a skill's monster stays.
constexpr float AmbushEffectSeconds = 5.0f;
constexpr float UseSkillMonsterSeconds = 10.0f;
constexpr const char* TownAttackGate = "MonsterTownAttackGate";

bool isLevel(int32_t level)
{
    return g_worldServices && level >= 0 && level < g_worldServices->getLevelCount();
}

WorldPosition randomPositionIn(int32_t level)
{
    return g_worldServices ? g_worldServices->randomPositionInLevel(level) : WorldPosition();
}

const MonsterType* monsterTypeNamed(const std::string& name)
{
    return g_gameSettings && !name.empty() ? g_gameSettings->findMonsterType(name) : nullptr;
}

bool hasGeneratedName(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->nameIndex != -1;
}

void markEasyToFind(Entity* entity)
{
    if (entity)
        entity->easyToFind = true;
}
}

// ---------------------------------------------------------------------------------------------
// The dispatch

void Quest::generatePlacedContent(bool restoring, const Quest* parent, Entity* entity, Entity* /*second*/)
{
    if (aborted || !definition)
        return;
    const bool objects = generateObjectContent(restoring, parent, entity);
    if (aborted)
        return;
    const bool events = generateCovenantEventContent(restoring, parent, entity);
    if (aborted || !objects || !events)
        return;
    runClosingSteps(restoring);
}

// ---------------------------------------------------------------------------------------------
// Objects, items, traps and waves

bool Quest::generateObjectContent(bool restoring, const Quest* parent, Entity* entity)
{
    Game* g = game();
    if (!g || !definition)
        return false;
    const QuestDefinition& d = *definition;

    // A new chest of the definition near the start, the quest's object; a refused chest is
    // deleted before the set-up fails, so nothing keeps a reference to it.
    auto placeQuestChest = [&](const DatabaseEntry* chestEntry, const WorldPosition& start) {
        const int32_t levelIndex = getFirstTargetLevel();
        Chest* chest = g_spawnSystem ? g_spawnSystem->createChest(levelIndex, chestEntry, level) : nullptr;
        if (!chest)
        {
            aborted = true;
            return;
        }
        chest->setItemLevel(level);
        chest->initForLevel(levelIndex);
        WorldPosition spot;
        if (!g->findFreeSpot(start, spot, ChestRings, chest, false, false, false, 0))
            spot = start;
        chest->setPosition(spot);
        chest->destination = spot;
        chest->facing = ChestFacing;
        if (g->addEntity(chest, 0, false) == -1)
        {
            delete chest;
            questObject.assign(nullptr);
            aborted = true;
            return;
        }
        questObject.assign(chest);
    };
    auto markQuestChest = [&]() {
        if (Entity* object = questObject.getAs<Entity>())
        {
            markEasyToFind(object);
            if (auto* chest = dynamic_cast<Chest*>(object))
                chest->notifyGameWhenOpened = true;
        }
    };

    switch (questType)
    {
    case QuestType::LevelQuestItem:
        if (!restoring)
            spawnPending = true;
        else if (!spawnPending && !failed && !completed && questEntityCount + progress < requiredCount)
            spawnPending = true;
        return true;

    case QuestType::PoisonedSupply:
        if (!restoring)
        {
            spawnPending = true;
            setSupplyMult(1.0f, d.startMult);
        }
        else
            setSupplyMult(1.0f, effectMult);
        return true;

    case QuestType::TreasureMap:
    {
        if (g_worldServices)
            level = std::min(level, g_worldServices->getHighestMonsterLevel());
        const DatabaseEntry* chestEntry = d.defaultItem;
        if (!chestEntry && g_world && g_database)
        {
            const std::string name = g_world->getLevelTreasureMapChestName(getFirstTargetLevel());
            const DatabaseEntry* found = name.empty() ? nullptr : g_database->findEntry(name, "", DatabaseEntryType::Chest);
            chestEntry = found && found->getType() == DatabaseEntryType::Chest ? found : nullptr;
        }
        if (!chestEntry)
        {
            aborted = true;
            return false;
        }
        if (!restoring)
            placeQuestChest(chestEntry, randomPositionIn(getFirstTargetLevel()));
        markQuestChest();
        return !aborted;
    }

    case QuestType::Evidence:
        if (!restoring)
        {
            const Entity* owner = secondaryEntity.getAs<Entity>();
            if (!d.defaultItem || !owner)
            {
                aborted = true;
                return false;
            }
            WorldPosition home;
            owner->getHomePosition(home);
            const Vector2 offset = g_randomSystem ? g_randomSystem->randomOffset2(EvidenceOffset) : Vector2();
            placeQuestChest(d.defaultItem, WorldPosition::offsetCopy(home, offset));
        }
        markQuestChest();
        return !aborted;

    case QuestType::Traps:
        if (!restoring)
        {
            const int32_t trapLevel = d.inTown ? 0 : getFirstTargetLevel();
            for (int32_t i = progress; i < requiredCount; ++i)
            {
                TrapGround* trap = g_spawnSystem ? g_spawnSystem->spawnRandomTrap(level, randomPositionIn(trapLevel))
                                                 : nullptr;
                if (!trap)
                    continue;
                trap->questTrap = true;
                addQuestEntity(trap);
            }
        }
        else
            for (const SafePointer& place : questEntities)
                if (auto* trap = dynamic_cast<TrapGround*>(place.getAs<Entity>()))
                    trap->questTrap = true;
        return true;

    case QuestType::Siege:
        if (!restoring)
        {
            const MonsterType* besieger = monsterTypeNamed(d.monsterType);
            const MonsterType* questMonster = getMonsterType(0);
            for (int32_t i = progress; i < requiredCount && g_spawnSystem; ++i)
            {
                const WorldPosition spot = randomPositionIn(getFirstTargetLevel());
                if (Actor* actor = besieger ? g_spawnSystem->spawnMonster(besieger, spot, level, MonsterRarity::Normal,
                                                                          MonsterRarity::Boss)
                                            : nullptr)
                {
                    actor->setSpecialMonster(true);
                    addQuestEntity(actor);
                }
                if (questMonster)
                    g_spawnSystem->spawnMonster(questMonster, spot, level, MonsterRarity::Common, MonsterRarity::Boss);
            }
        }
        else
            for (const SafePointer& place : questEntities)
                if (auto* actor = dynamic_cast<Actor*>(place.getAs<Entity>()))
                    actor->setSpecialMonster(true);
        return true;

    case QuestType::TownAttack:
        if (townAttackHealthMult > 0.0f && !d.noPortal)
        {
            if (!restoring && g_spawnSystem)
                if (const MonsterType* gate = monsterTypeNamed(TownAttackGate))
                    secondaryEntity.assign(g_spawnSystem->spawnMonster(gate, townAttackPosition, level,
                                                                       MonsterRarity::Normal, MonsterRarity::Boss));
            if (auto* gate = dynamic_cast<Actor*>(secondaryEntity.getAs<Entity>()))
            {
                gate->setSpecialMonster(true);
                if (townAttackHealthMult < 1.0f)
                    gate->health = static_cast<int32_t>(
                        std::ceil(static_cast<double>(gate->maxHealth) * static_cast<double>(townAttackHealthMult)));
            }
        }
        if (restoring)
        {
            for (const SafePointer& place : questEntities)
                prepareQuestMonster(dynamic_cast<Actor*>(place.getAs<Entity>()), true);
        }
        else
            startNextWave(true);
        return true;

    case QuestType::Trigger:
        if (!restoring)
        {
            const Entity* primary = primaryEntity.getAs<Entity>();
            if (!primary || !retargetToLevel(primary->position.zone))
            {
                aborted = true;
                return false;
            }
            if (d.triggerFocus && g_spawnSystem)
                focusObject.assign(g_spawnSystem->spawnObject(d.triggerFocus->name(), randomPositionIn(getFirstTargetLevel()), true));
            if (d.triggerObject)
            {
                WorldPosition centre = primary->position;
                if (d.triggerFocusStar && g_gameSettings)
                {
                    centre.x = g_gameSettings->levelWidth * 0.5f;
                    centre.y = g_gameSettings->levelHeight * 0.5f;
                }
                else if (const Entity* focus = focusObject.getAs<Entity>())
                    centre = focus->position;
                for (int32_t i = 0; i < d.count; ++i)
                {
                    WorldPosition spot;
                    if (d.maxDistance > 0.0f)
                    {
                        const float angle = static_cast<float>(i) / static_cast<float>(d.count) * 360.0f;
                        spot = WorldPosition::offsetCopy(centre, Vector2::fromAngle(angle) * d.maxDistance);
                    }
                    else
                        spot = randomPositionIn(getFirstTargetLevel());
                    Entity* object = g_spawnSystem ? g_spawnSystem->spawnObject(d.triggerObject->name(), spot, true)
                                                   : nullptr;
                    if (!object)
                    {
                        aborted = true;
                        return false;
                    }
                    addQuestEntity(object);
                }
            }
        }
        if (d.easyToFind)
        {
            if (Entity* focus = focusObject.getAs<Entity>())
                markEasyToFind(focus);
            else
                for (const SafePointer& place : questEntities)
                    markEasyToFind(place.getAs<Entity>());
        }
        return true;

    case QuestType::Ambush:
    {
        const Entity* target = parent ? parent->getSecondaryEntity() : nullptr;
        if (!target)
            return false;
        const MonsterType* type = getMonsterType(0);
        const int32_t n = g_randomSystem ? g_randomSystem->randomIntRange(d.minCount, d.maxCount, 0) : 0;
        int32_t spawned = 0;
        for (int32_t i = 0; i < n && type && g_spawnSystem; ++i)
            if (g_spawnSystem->spawnMonster(type, target->position, level, MonsterRarity::Normal, MonsterRarity::Boss))
                ++spawned;
        if (spawned > 0)
        {
            if (!d.effectModelName.empty())
                g->spawnTemporaryModel(d.effectModelName, target->position, AmbushEffectSeconds, nullptr);
            const std::string& announcement = d.texts[QuestText::AnnounceText];
            if (!announcement.empty())
                g->sendMessage(MessageType::Announcement, makeLocKey(announcement), 1, 0, -1, -1);
        }
        return true;
    }

    case QuestType::UseSkill:
    {
        // Every early end leaves the quest without this content and without the closing steps.
        const Player* player = g->getRandomPlayer();
        if (!player || !g_randomSystem || !g_spawnSystem)
            return false;
        const float x = g_randomSystem->randomFloatRange(-d.maxDistance, d.maxDistance);
        const float y = g_randomSystem->randomFloatRange(-d.maxDistance, d.maxDistance);
        WorldPosition spot = WorldPosition::offsetCopy(player->position, Vector2(x, y));
        if (!isLevel(spot.zone))
            spot = player->position;
        const Entity* source = parent ? parent->getSecondaryEntity() : nullptr;
        if (d.maxSystemDistanceFromSource >= 1 && source && g_worldServices &&
            g_worldServices->jumpDistance(spot.zone, source->position.zone) > d.maxSystemDistanceFromSource)
            return false;
        if (d.notInTown && spot.zone == 0)
            return false;
        const MonsterType* type = monsterTypeNamed(d.defaultMonster);
        Actor* monster = type ? g_spawnSystem->spawnMonster(type, spot, -1, MonsterRarity::Normal, MonsterRarity::Boss)
                              : nullptr;
        if (!monster)
            return false;
        monster->postEvent(EntityEvent::Delete, UseSkillMonsterSeconds);
        announceStart(parent, false);
        return true;
    }

    case QuestType::SpawnSomething:
        if (d.personalChest && d.inTown)
        {
            Entity* giver = nullptr;
            if (hasGeneratedName(entity))
                giver = entity;
            else if (parent && parent->getPrimaryEntity())
                giver = parent->getPrimaryEntity();
            else
                giver = g->pickRandomTownNpcOfType(NpcType::Normal);
            primaryEntity.assign(giver);
            auto* npc = dynamic_cast<Actor*>(giver);
            if (!hasGeneratedName(npc) || !g_worldServices)
                return false;
            if (!Chest::createPersonalGift(npc, nullptr, g_worldServices->getTownCenterPosition(), false))
                return false;
            if (g_gameSettings)
            {
                npc->changeHappiness(g_gameSettings->giftHappinessChange);
                npc->receiveMoneyForLevel(g_gameSettings->giftMoneyChangeMult);
            }
        }
        announceStart(parent, false);
        return true;

    case QuestType::NeededItem:
        // The giver comes from the quest's subject; without one the quest keeps no shop.
        if (!restoring && primaryEntity.getAs<Entity>() && !placeNeededItemShop())
        {
            aborted = true;
            return false;
        }
        if (auto* primary = primaryEntity.getAs<Entity>(); primary && d.statusEffect && !failed && !completed)
        {
            primary->addStatusEffect(d.statusEffect, primary, level, 0);
            statusEffectApplied = true;
        }
        if (auto* third = dynamic_cast<Actor*>(thirdEntity.getAs<Entity>()))
        {
            third->setSpecialMonster(true);
            if (d.easyToFind)
                markEasyToFind(third);
            if (Entity* primary = primaryEntity.getAs<Entity>())
                primary->addStatusEffectByName("EnhancementNeutral", primary, level, 0);
        }
        return true;

    case QuestType::NewNpc:
    {
        // Read back with the world, the NPC stands in its town slot already and was announced.
        if (restoring)
            return true;
        std::vector<int32_t> empty;
        for (int32_t slot = 0; slot < g->getTownNpcCount(); ++slot)
            if (!g->getTownNpc(slot))
                empty.push_back(slot);
        if (empty.empty() || !g_randomSystem)
            return true;
        const int32_t slot = empty[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(empty.size()), 0))];
        Actor* npc = g->createTownNpc(g->getTownNpcSlotType(slot), slot, nullptr);
        // The new NPC is the slot's own: it lives the town's life, and the slot is no longer
        // free for the next newcomer.
        if (npc)
            g->assignTownSlot(slot, npc);
        primaryEntity.assign(npc);
        if (npc)
            g->sendMessage(MessageType::Announcement,
                           makeLocKey("QuestAnnounceNewNpc", "$$NpcType%s$$ %s", npcTypeName(npc->getNpcType()).c_str(),
                                      npc->getDisplayName(false).c_str()),
                           1, 0, -1, -1);
        return true;
    }

    case QuestType::DestroyPlanet:
    {
        const auto* primary = dynamic_cast<const Actor*>(primaryEntity.getAs<Entity>());
        const auto* secondary = dynamic_cast<const Actor*>(secondaryEntity.getAs<Entity>());
        if (primary && primary->isPlanet())
            setNameSeed(0, static_cast<uint32_t>(primary->nameSeed));
        if (secondary && secondary->isPlanet())
            setNameSeed(1, static_cast<uint32_t>(secondary->nameSeed));
        if (!restoring && d.starbase)
        {
            const Actor* starbase = secondary ? secondary->getStarbase() : nullptr;
            if (!starbase || (d.starbaseBuilding && starbase->appliesBonuses()))
            {
                aborted = true;
                return false;
            }
        }
        return true;
    }

    default: return true;
    }
}

bool Quest::placeNeededItemShop()
{
    Game* g = game();
    const QuestDefinition& d = *definition;
    auto* primary = dynamic_cast<Actor*>(primaryEntity.getAs<Entity>());
    Covenant* own = primary ? primary->getCovenant() : nullptr;
    if (!g || !primary || !d.defaultItem || !own)
        return false;
    if (const auto* vendor = dynamic_cast<const Vendor*>(primary); vendor && vendor->sellsItem(d.defaultItem, level))
        return false;
    auto planetOfOther = [&]() -> Actor* {
        Covenant* other = g->pickRandomCovenant(false, own, false, false, false, false, nullptr, false, false, false,
                                                false);
        return other && other != own ? other->getRandomPlanet(nullptr) : nullptr;
    };
    Actor* shop = nullptr;
    if (g_randomSystem && g_randomSystem->chance(d.crossRaceChance))
        shop = planetOfOther();
    if (!shop)
        shop = own->getRandomPlanet(primary);
    if (shop == primary)
        shop = nullptr;
    if (!shop)
        shop = planetOfOther();
    if (!shop)
        return false;
    secondaryEntity.assign(shop);
    setNameSeed(1, static_cast<uint32_t>(shop->nameSeed));
    covenantIndex = own->covenantIndex;
    secondCovenantIndex = shop->getCovenant() ? shop->getCovenant()->covenantIndex : -1;
    if (!retargetToLevel(shop->position.zone))
        return false;
    // A planet that keeps no shop of its own has nothing to stock.
    auto* stock = dynamic_cast<Vendor*>(shop);
    if (stock && !stock->stockNewItem(d.defaultItem, level, true))
        return false;
    return !d.thirdPartyQuestGiver || placeThirdPartyGiver(*own);
}

bool Quest::placeThirdPartyGiver(const Covenant& giverCovenant)
{
    // Someone of the quest's own kind, else a member of the giver's covenant.
    const MonsterType* type = nullptr;
    if (g_gameSettings)
    {
        std::string archetype;
        npcArchetypeName(archetype, "3rdParty", 1);
        if (g_gameSettings->findMonsterArchetype(archetype))
            type = g_gameSettings->randomMonsterTypeOfArchetype(archetype, level);
    }
    const CovenantDefinition* definitionOf = giverCovenant.getDefinition();
    if (!type && definitionOf && !definitionOf->MonsterTypes.empty())
        type = definitionOf->MonsterTypes.front();
    auto* third = type && g_spawnSystem ? g_spawnSystem->spawnMonster(type, randomPositionIn(getFirstTargetLevel()), level,
                                                                      MonsterRarity::Normal, 0)
                                        : nullptr;
    thirdEntity.assign(third);
    if (!third)
        return false;
    setNameSeed(2, static_cast<uint32_t>(third->nameSeed));
    return true;
}
