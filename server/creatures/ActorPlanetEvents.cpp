// A planet's events beside its production: a player scans and discovers it (experience, the
// planet chests, a message); its health runs out and it is destroyed (the town's news, loot, the
// loss of its covenant, undeath, a worse planet type); it changes type; an undefended planet asks
// the players for protection. Beside them every covenant actor's reports to its covenant's map,
// the hunger of town NPCs, and the skills an actor's equipment teaches.
#include "server/creatures/Actor.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/PlanetType.h"
#include "definitions/SettingsEnumerations.h"
#include "model/SkillBase.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/NewUndeadMark.h"
#include "server/creatures/Skill.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Loot of a destroyed planet adds this to its killer's ExtraMoney.
constexpr int32_t PlanetLootExtraMoney = 20;
// The covenant's map learns of an actor's surroundings on "KnowledgeTime" varied by this.
constexpr float KnowledgeTimeVariation = 0.25f;
// A town NPC's hunger grows by "NpcHungerPerSecond" varied by this.
constexpr float HungerVariation = 0.2f;
// A station this many times "StarbaseDistanceFromPlanet" away still defends the planet.
constexpr float StarbaseDefenceRange = 1.5f;
// The colour code that ends a rarity's colour.
constexpr const char* ColorEnd = "^c145";

// The monster level of the zone; 1 for an invalid zone.
int32_t zoneMonsterLevel(int32_t zone)
{
    if (!g_worldServices || zone < 0 || zone >= g_worldServices->getLevelCount())
        return 1;
    return g_worldServices->getLevelMonsterLevel(zone);
}

const DatabaseEntry* findEntryOf(const std::string& name, DatabaseEntryType type)
{
    const DatabaseEntry* entry = g_database && !name.empty() ? g_database->findEntry(name, "", type) : nullptr;
    return entry && entry->getType() == type ? entry : nullptr;
}

// A quest of the named entry about the entities; none when the entry is missing or nothing came
// of it.
Quest* createQuestNamed(const char* name, Entity* target, Entity* subject)
{
    const DatabaseEntry* entry = findEntryOf(name, DatabaseEntryType::Quest);
    bool eventRan = false;
    return entry && g_game ? g_game->createQuestFromDefinition(entry, target, subject, 0, false, eventRan) : nullptr;
}

bool isLiving(const Entity& entity)
{
    return entity.getMaxHealth() >= 1 && entity.getHealth() >= 1;
}

// The planet's name as messages carry it: generated, so shown as text.
std::string planetName(const Actor& planet)
{
    return g_game ? escapePeerText(g_game->getDisplayName(&planet, false, false)) : std::string();
}
}

// ---------------------------------------------------------------------------------------------
// Scanning and discovery

void Actor::use(Entity* user)
{
    if (!isPlanet())
    {
        Entity::use(user);
        return;
    }
    auto* player = dynamic_cast<Player*>(user);
    if (!player || !(flags & EntityFlags::GalaxyObject))
        return;
    const float seconds =
        g_game ? g_game->planetScanTime(zoneMonsterLevel(position.zone), player->getStat(CharacterStat::Level)) : 0.0f;
    if (seconds > 0.0f)
        player->startUsingEntity(TimedAction::Scanning, seconds, this);
    else
        activate(user);
}

void Actor::activate(Entity* user)
{
    if (!isPlanet())
    {
        Entity::activate(user);
        return;
    }
    auto* player = dynamic_cast<Player*>(user);
    if (!player || !(flags & EntityFlags::GalaxyObject))
        return;
    // 1. Discovered, once.
    flags &= ~static_cast<uint32_t>(EntityFlags::GalaxyObject);
    if (g_game)
        g_game->onPlanetDiscovered(this, true);

    // 2. Experience by what the planet could give at its fullest. An undiscovered planet has no
    // covenant (colonising discovers it), so the productions are a covenant's-less ones.
    const int32_t zoneLevel = zoneMonsterLevel(position.zone);
    const PlanetType* type = monsterType ? monsterType->planetType : nullptr;
    const float population =
        type && monsterType ? type->getMaxPopulationMult() * static_cast<float>(monsterType->planetSize) : 0.0f;
    const float value = 1.0f + getFoodProduction(population) + getMineralsProduction(population, false) +
                        getTechnologyProduction(population, false) + getMoneyProduction(population, false);
    player->awardExperience(zoneLevel, ExperienceKind::PlanetDiscovery, value);

    // 3. The planet chests, in list order.
    bool chestFound = false;
    if (const GameSettings* s = g_gameSettings)
    {
        const std::string name = planetName(*this);
        for (size_t i = 0; i < s->planetChestName.size(); ++i)
        {
            const std::string required =
                i < s->planetChestRequiredStatusEffect.size() ? s->planetChestRequiredStatusEffect[i] : std::string();
            if (!required.empty() && !hasStatusEffectNamed(required))
                continue;
            const DatabaseEntry* chest = findEntryOf(s->planetChestName[i], DatabaseEntryType::Chest);
            const float chance = i < s->planetChestChance.size() ? s->planetChestChance[i] : 0.0f;
            if (!chest || !g_randomSystem || !g_randomSystem->chance(chance, 0))
                continue;
            if (g_spawnSystem)
                g_spawnSystem->openChestAt(chest, zoneLevel, player, position);
            const std::string text = i < s->planetChestText.size() ? s->planetChestText[i] : std::string();
            if (g_game)
                g_game->sendMessageTo(insertLocParams(text, makeLocParams("%s", name.c_str())), MessageType::Personal,
                                      player, 1);
            chestFound = true;
            if (chance < 1.0f)
                return;
        }
    }

    // 4. Without a chest, the planet's name and type.
    if (!chestFound && type && g_game)
        g_game->sendMessageTo(makeLocKey("DiscoveredPlanet", "%s %s", planetName(*this).c_str(), type->getName().c_str()),
                              MessageType::Personal, player, 1);
}

int32_t Actor::getLevel() const
{
    if (isPlanet())
        if (const Covenant* covenant = getCovenant())
            return covenant->level;
    return getStat(CharacterStat::Level);
}

// ---------------------------------------------------------------------------------------------
// Destruction and type

std::string Actor::planetDestructionNews(const Entity* killer, std::string& parameters) const
{
    parameters.clear();
    const auto* actor = dynamic_cast<const Actor*>(killer);
    if (!actor || !g_game)
        return std::string();
    const std::string name = planetName(*this);
    if (const Covenant* covenant = actor->getCovenant())
    {
        std::string covenantName;
        g_game->getCovenantName(covenantName, covenant->covenantIndex);
        parameters = makeLocParams("%s %s", name.c_str(), escapePeerText(covenantName).c_str());
        return "PlanetDestroyedByRace";
    }
    const int32_t rank = actor->rarity;
    if (rank == MonsterRarity::Unique || rank == MonsterRarity::Legend || rank == MonsterRarity::Boss)
    {
        const std::string color =
            g_gameSettings ? g_gameSettings->monsterColor[static_cast<size_t>(rank)].code : std::string();
        const std::string killerName = escapePeerText(const_cast<Actor*>(actor)->getDisplayName(false));
        parameters = makeLocParams("%s %s%s%s", name.c_str(), color.c_str(), killerName.c_str(), ColorEnd);
        return "PlanetDestroyedByUniqueMonster";
    }
    const DatabaseEntry* type = actor->monsterType ? actor->monsterType->getEntry() : nullptr;
    parameters = makeLocParams("%s %s", name.c_str(), type ? type->getString("Name").c_str() : "");
    return "PlanetDestroyedByNormalMonster";
}

void Actor::onPlanetDestroyed()
{
    Entity* killer = getRecordedKiller();
    // Any recomputation of its stats gives a ruin its maximum health back, without health: a
    // planet destroyed before, owned by nobody and struck by nobody since, is a ruin and is not
    // destroyed again on every tick.
    if (timesDestroyed > 0 && !killer && !getCovenant())
        return;
    // 1. The town hears of it.
    std::string parameters;
    if (const std::string topic = planetDestructionNews(killer, parameters); !topic.empty() && g_game)
        g_game->queueNpcReactions(topic, parameters, 0, nullptr, nullptr);

    // 2. Nothing is left of it.
    maxHealth = 0;
    health = 0;
    setStat(CharacterStat::Population, 0);
    setStat(CharacterStat::Food, 0);
    setStat(CharacterStat::Minerals, 0);
    ++timesDestroyed;
    NewUndeadMark::clearFrom(*this);

    // 3-4. Its covenant loses it: the Game's reaction, the loot, the hand-over.
    if (Covenant* former = getCovenant())
    {
        if (g_game)
            g_game->onEntityKilled(this, killer);
        if (!covenantGuard)
            dropKillerLoot(true, 0, PlanetLootExtraMoney);
        setCovenantIndex(-1);
        if (g_game)
        {
            g_game->givePlanetToKillerRace(this, former, killer);
            if (!former->eliminated)
                former->destroyIfNoPlanets(0);
            g_game->failQuestsOfNpc(this, 2);
            g_game->updatePlanetOwnerMask(position.zone);
        }
    }

    // 5. Undeath spreads to it: the risen fill it, and their numbers are its health.
    if (const auto* spreader = dynamic_cast<const Actor*>(killer); spreader && spreader->isUndeadSpreader())
    {
        NewUndeadMark::layOn(*this, killer);
        setPopulation(getMaxPopulationFor(getCovenant()), true);
    }

    // 6. It may fall to its degraded type, which is never a better one.
    if (const PlanetType* type = monsterType ? monsterType->planetType : nullptr)
        if (g_gameSettings && g_randomSystem && g_randomSystem->chance(g_gameSettings->degradePlanetAfterDestroyedChance, 0))
            changePlanetType(type->getDegradePlanetType(), false, true, std::string(), false);

    // The next destruction is credited anew.
    recordedKiller = nullptr;
}

void Actor::changePlanetType(const std::string& typeName, bool onlyIfBetter, bool onlyIfWorse,
                             const std::string& newsKey, bool quiet)
{
    const GameSettings* s = g_gameSettings;
    const PlanetType* current = monsterType ? monsterType->planetType : nullptr;
    const PlanetType* next = s && !typeName.empty() ? s->findPlanetType(typeName) : nullptr;
    if (!isPlanet() || !current || !next || next == current)
        return;
    if (onlyIfBetter && next->getMaxPopulationMult() < current->getMaxPopulationMult())
        return;
    if (onlyIfWorse && next->getMaxPopulationMult() > current->getMaxPopulationMult())
        return;
    const MonsterType* nextType = nullptr;
    for (const auto& candidate : s->monsterTypes().records())
        if (candidate && candidate->planetSize == monsterType->planetSize && candidate->planetType == next)
        {
            nextType = candidate.get();
            break;
        }
    if (!nextType)
        return;
    if (!quiet && g_game)
        g_game->announceCovenantNews(getCovenant(), nullptr, nullptr,
                                     makeLocKey(newsKey.empty() ? "PlanetTypeChange" : newsKey, "%s %s %s",
                                                planetName(*this).c_str(), current->getName().c_str(),
                                                next->getName().c_str()),
                                     0);
    for (const std::string& enhancement : monsterType->enhancements)
        endStatusEffectByName(enhancement);
    monsterType = nextType;
    setEntry(nextType->getEntry());
    chooseModel();
    planetType = next;
    for (const std::string& enhancement : nextType->enhancements)
        addEnhancementByName(enhancement, this, getStat(CharacterStat::Level));
    updateStats(false);
}

bool Actor::isUndeadSpreader() const
{
    if (NewUndeadMark::isBorneBy(*this))
        return true;
    const Covenant* covenant = getCovenant();
    const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
    return definition && definition->UndeadInfection;
}

// ---------------------------------------------------------------------------------------------
// Defence

bool Actor::isDefended() const
{
    std::vector<Sentient*> followers;
    getFollowers(followers);
    const float stationRange =
        StarbaseDefenceRange * (g_gameSettings ? g_gameSettings->starbaseDistanceFromPlanet : 0.0f);
    for (const Sentient* follower : followers)
    {
        const auto* actor = dynamic_cast<const Actor*>(follower);
        if (!actor)
            continue;
        if ((actor->shipMission == ShipMission::Guard || actor->shipMission == ShipMission::AttackPlanet) &&
            !actor->isDeadActor())
            return true;
        if (actor->isStarbase() && positionDistance(actor->position, position) <= stationRange)
            return true;
    }
    return false;
}

void Actor::requestProtection()
{
    if (auto* leader = dynamic_cast<Actor*>(getLeader()); leader && leader != this)
    {
        leader->requestProtection();
        return;
    }
    if (isPlanet() && isLiving(*this) && !isDefended())
        createQuestNamed("QuestGuardPlanet", this, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Covenant knowledge, hunger and equipment

void Actor::updateKnowledge()
{
    Covenant* covenant = getCovenant();
    if (!covenant || (knowledgeTimer.active && knowledgeTimer.remaining > 0.0f))
        return;
    const float time = archetype ? archetype->knowledgeTime : 0.0f;
    knowledgeTimer.active = true;
    knowledgeTimer.duration = g_randomSystem ? g_randomSystem->varyByFraction(time, KnowledgeTimeVariation) : time;
    knowledgeTimer.remaining = knowledgeTimer.duration;
    if (auto* computer = dynamic_cast<ActorCovenant*>(covenant))
        computer->exploreAround(position);
}

void Actor::updateHunger(float dt)
{
    const GameSettings* s = g_gameSettings;
    if (!s || !isNpc() || position.zone != 0 || !archetype || !archetype->canBeHurt || !g_randomSystem)
        return;
    // 1-3. Hungrier; below "MaxHunger" nothing more.
    const int32_t before = getStat(CharacterStat::Hunger);
    const bool wasHungry = before >= s->maxHunger;
    const int32_t hunger =
        before + g_randomSystem->roundRandomly(g_randomSystem->varyByFraction(s->npcHungerPerSecond * dt, HungerVariation));
    setStat(CharacterStat::Hunger, hunger);
    if (hunger < s->maxHunger)
        return;
    // 4-5. The food's price; without the money it eats on credit or asks for help, once.
    const int32_t price = g_game ? g_game->moneyForLevel(getStat(CharacterStat::Level)) : 0;
    const int32_t money = getStat(CharacterStat::Money);
    if (money < price)
    {
        if (wasHungry)
            return;
        if (!g_randomSystem->chance(s->foodOnCreditChance, 0))
        {
            if (!isVendor())
                createQuestNamed("QuestStarving", this, nullptr);
            return;
        }
    }
    // 6. It eats.
    setStat(CharacterStat::Hunger, 0);
    setStat(CharacterStat::Money, money - price);
}

void Actor::learnEquipmentSkills()
{
    for (int32_t place = 0; place < EquipedLocation::Count; ++place)
    {
        const ItemBase* item = getInventoryItem(InventoryGroupIndex::Equipment, place);
        const SkillBase* skill = item ? item->getUseSkill() : nullptr;
        const DatabaseEntry* definition = skill && skill->definition ? skill->definition->getEntry() : nullptr;
        if (definition)
            addSkillByName(definition->name(), item->itemLevel);
    }
}
