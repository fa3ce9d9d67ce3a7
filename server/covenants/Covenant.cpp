// The server covenant's share of the shared base: members, destruction, influence, what its trade
// routes earn against the game clock, its planets, relation records, regard and money.
#include "server/covenants/Covenant.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/TradeOffer.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

void Covenant::markDestroyed(const DatabaseEntry* destroyer)
{
    eliminated = true;
    destroyedBy = destroyer;
}

int32_t Covenant::getInfluence() const
{
    return static_cast<int32_t>(std::clamp<int64_t>(influence.total(), std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

int32_t Covenant::getTradeRouteIncome(int32_t taxes, int32_t covenantIndex, int32_t route,
                                      const TimeSpan* start) const
{
    const Covenant* partner = g_game ? g_game->getCovenant(covenantIndex) : nullptr;
    if (!partner || !g_gameSettings)
        return 0;
    const TimeSpan began = start ? *start : TimeSpan();
    const TimeSpan elapsed = began.difference(g_game->clock);
    // A route pays no more than the poorer partner collects.
    const int32_t base = std::min(taxes, std::max(0, partner->getTaxes()));
    return g_gameSettings->tradeRouteValue(elapsed, route, base);
}

// ---- Planets

void Covenant::collectPlanets(std::vector<Actor*>& out) const
{
    out.clear();
    if (!g_game || covenantIndex < 0)
        return;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        Entity* entity = g_game->getEntity(number);
        if (entity && entity->isPlanet() && entity->covenantIndex == covenantIndex)
            if (auto* planet = dynamic_cast<Actor*>(entity))
                out.push_back(planet);
    }
}

int32_t Covenant::countPlanets() const
{
    std::vector<Actor*> planets;
    collectPlanets(planets);
    return static_cast<int32_t>(planets.size());
}

Actor* Covenant::getFirstPlanet() const
{
    std::vector<Actor*> planets;
    collectPlanets(planets);
    return planets.empty() ? nullptr : planets.front();
}

Actor* Covenant::getRandomPlanet(const Actor* excluded) const
{
    std::vector<Actor*> planets;
    collectPlanets(planets);
    planets.erase(std::remove(planets.begin(), planets.end(), excluded), planets.end());
    if (planets.empty() || !g_randomSystem)
        return nullptr;
    return planets[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(planets.size()), 0))];
}

bool Covenant::destroyIfNoPlanets(int32_t cause)
{
    if (eliminated || countPlanets() > 0)
        return false;
    onDestroyed(cause, 0, 0);
    return true;
}

// ---- Relations and regard

void Covenant::changeRelationBy(int32_t index, float amount, bool positive, Entity*, int32_t)
{
    const float magnitude = std::fabs(amount);
    changeRelation(g_game ? g_game->getCovenant(index) : nullptr, positive ? magnitude : -magnitude);
}

void Covenant::setUpAsComputer(int32_t newLevel, int32_t newDifficulty, const WorldPosition& homePosition)
{
    level = newLevel;
    difficulty = newDifficulty;
    lifestonePosition = homePosition;
    eliminated = false;
    destroyedBy = nullptr;
    // A covenant lives on the planet at its home when that planet is free.
    if (g_game && homePosition.zone >= 0)
        if (Actor* planet = g_game->findPlanetAt(homePosition))
            g_game->colonizePlanet(planet, this, false);
}

void Covenant::clearRelationRecord(int32_t index)
{
    if (!ensureRelation(index))
        return;
    setRelation(index, 50.0f);
    setTreaty(index, CovenantTreaty::Unknown);
    setTradeRoute(index, TradeRoute::None);
}

void Covenant::clearRelationRecords()
{
    for (int32_t index = 0; index < MaxCovenants; ++index)
        clearRelationRecord(index);
    regard.fill(0.0f);
}

float Covenant::getRegard(int32_t index) const
{
    return index >= 0 && index < MaxCovenants ? regard[static_cast<size_t>(index)] : 0.0f;
}

void Covenant::setRegard(int32_t index, float value)
{
    if (index >= 0 && index < MaxCovenants)
        regard[static_cast<size_t>(index)] = value;
}

void Covenant::raiseRegardAboveAll(int32_t index)
{
    float highest = 0.0f;
    if (g_game)
        for (const Covenant* other : g_game->getCovenants())
            if (other && !other->eliminated)
                highest = std::max(highest, getRegard(other->covenantIndex));
    setRegard(index, 1.1f * highest + 1.0f);
}

// ---- Money

int32_t Covenant::getMoney() const
{
    if (g_gameSettings && g_gameSettings->useCrystalsAsGold)
        return stats.get(CovenantStat::Money);
    const Sentient* leader = getLeader();
    return leader ? leader->getStat(CharacterStat::Money) : 0;
}

void Covenant::gainMoney(int32_t amount, int32_t cap)
{
    if (amount <= 0)
        return;
    if (g_gameSettings && g_gameSettings->useCrystalsAsGold)
    {
        int64_t value = static_cast<int64_t>(stats.get(CovenantStat::Money)) + amount;
        if (cap >= 0)
            value = std::min<int64_t>(value, cap);
        stats.set(CovenantStat::Money, static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX)));
        return;
    }
    if (Sentient* leader = getLeader())
        leader->addToStat(CharacterStat::Money, amount, cap);
}

void Covenant::spendMoney(int32_t amount)
{
    if (amount <= 0)
        return;
    if (g_gameSettings && g_gameSettings->useCrystalsAsGold)
    {
        stats.set(CovenantStat::Money, std::max(0, stats.get(CovenantStat::Money) - amount));
        return;
    }
    if (Sentient* leader = getLeader())
        leader->setStat(CharacterStat::Money, std::max(0, leader->getStat(CharacterStat::Money) - amount));
}

// ---- Deals and covert operations

void Covenant::sendOffer(Covenant* to, const TradeOffer& offer, Player* player)
{
    if (to && !offer.getItems().empty())
        to->receiveOffer(this, offer, player);
}

void Covenant::storeItem(Item* item, Player* /*player*/)
{
    // A covenant without a stash cannot keep what it was given.
    delete item;
}

Actor* Covenant::findNearestPlanetOnLevel(const WorldPosition& position) const
{
    std::vector<Actor*> planets;
    collectPlanets(planets);
    Actor* nearest = nullptr;
    float best = 0.0f;
    for (Actor* planet : planets)
    {
        if (planet->position.zone != position.zone)
            continue;
        const float distance = WorldPosition::difference(planet->position, position).length();
        if (!nearest || distance < best)
        {
            nearest = planet;
            best = distance;
        }
    }
    return nearest;
}

const DatabaseEntry* Covenant::pickFavoredTechnology() const
{
    const CovenantDefinition* definition = getDefinition();
    if (!definition || definition->ResearchTechName.empty() || !g_randomSystem || !g_database)
        return nullptr;
    const std::vector<std::string>& names = definition->ResearchTechName;
    const std::vector<float>& priorities = definition->ResearchTechPriorityMult;
    std::vector<const std::string*> favoured;
    for (size_t i = 0; i < names.size() && i < priorities.size(); ++i)
        if (priorities[i] > 1.0f)
            favoured.push_back(&names[i]);
    const std::string& name =
        favoured.empty() ? names[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(names.size()), 0))]
                         : *favoured[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(favoured.size()), 0))];
    return g_database->findEntry(name);
}
