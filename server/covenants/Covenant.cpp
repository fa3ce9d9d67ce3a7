// The server covenant's share of the shared base: members, destruction, influence, what its trade
// routes earn against the game clock, its planets, relation records, regard and money.
#include "server/covenants/Covenant.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DeltaMessage.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/TradeOffer.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/player/PersistentWorld.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

Covenant::Covenant()
{
    // Neutral factors from the start, so that getFactor can be asked before updateLifestoneStats
    // has first run.
    relicFactors.fill(1.0f);
    inventory = std::make_unique<Inventory>();
    // Guard items in places 0-3, relics in 4-7.
    inventory->setGroupSize(InventoryGroupIndex::House, GuardPlaces + RelicPlaces);
}

Covenant::~Covenant() = default;

// Just sets the marks; nothing is torn down here. update and getMemberRespawnTime look at the
// flag. The destroyer is kept as a plain pointer, so the entry has to outlive its use.
void Covenant::markDestroyed(const DatabaseEntry* destroyer)
{
    eliminated = true;
    destroyedBy = destroyer;
}

// The total is wider than the result, so it is held at the 32-bit limits instead of wrapping
// round.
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
    // Without a start the elapsed time is measured from a default TimeSpan and not from now.
    const TimeSpan began = start ? *start : TimeSpan();
    // With own taxes of 300 and a partner who collects 120, the base is 120. A partner with
    // negative taxes counts as 0.
    const TimeSpan elapsed = began.difference(g_game->clock);
    // A route pays no more than the poorer partner collects.
    const int32_t base = std::min(taxes, std::max(0, partner->getTaxes()));
    return g_gameSettings->tradeRouteValue(elapsed, route, base);
}

// The kind picks the multiplier by its place in the table, so the table's order is part of the
// contract: 0 combat, 1 secret, 2 quest, 3 exploration. Combat goes to the adventure share and the
// others to the world share.
void Covenant::addInfluenceFromXp(int32_t sourceLevel, int32_t kind, int32_t xp)
{
    const GameSettings* settings = g_gameSettings;
    if (!settings || kind < 0 || kind > 3)
        return;
    const float mults[] = {settings->influenceMultCombatXp, settings->influenceMultSecretXp,
                           settings->influenceMultQuestXp, settings->influenceMultExplorationXp};
    // With a level multiplier of 1.5, 10 xp and a kind multiplier of 0.02 the amount is 0.02 *
    // 1500 = 30. It is rounded down before the covenant's own Influence factor is handed on.
    const float levelMult = settings->levelDifferenceMultiplier(sourceLevel, 1, true);
    const float amount =
        std::floor(mults[kind] * (levelMult * 100.0f * static_cast<float>(xp)));
    if (kind == 0)
        influence.addAdventure(amount, getFactor(CovenantMultiplier::Influence));
    else
        influence.addWorld(amount, getFactor(CovenantMultiplier::Influence));
}

// ---- Planets

namespace
{
// The planet of the covenant at this number of the entity table, or none.
Actor* covenantPlanetAt(int32_t covenantIndex, int32_t number)
{
    // Expects a game to exist; the callers test g_game before they start their walk.
    Entity* entity = g_game->getEntity(number);
    if (entity && entity->isPlanet() && entity->covenantIndex == covenantIndex)
        return dynamic_cast<Actor*>(entity);
    return nullptr;
}

// A covenant's holding: an actor of its index that is a planet, a ship (one that has a mission)
// or a station (which never has one). Its lifestone guards are not holdings.
bool isHoldingOf(const Actor& actor, int32_t covenantIndex)
{
    return actor.covenantIndex == covenantIndex && !actor.isCovenantGuard() &&
           (actor.isPlanet() || actor.shipMission > 0 || actor.isStarbase());
}
} // namespace

// The list is emptied before the early return, so a caller's old entries do not survive. Planets
// come in the order of their entity numbers, which getFirstPlanet matches. The pointers are
// borrowed from the game's table.
void Covenant::collectPlanets(std::vector<Actor*>& out) const
{
    out.clear();
    if (!g_game || covenantIndex < 0)
        return;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (Actor* planet = covenantPlanetAt(covenantIndex, number))
            out.push_back(planet);
}

int32_t Covenant::countPlanets() const
{
    std::vector<Actor*> planets;
    collectPlanets(planets);
    return static_cast<int32_t>(planets.size());
}

// Ships and stations alone: isHoldingOf also accepts planets, so they are taken out again here.
int32_t Covenant::countOtherHoldings() const
{
    int32_t count = 0;
    if (!g_game || covenantIndex < 0)
        return 0;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const auto* actor = dynamic_cast<const Actor*>(g_game->getEntity(number)))
            if (isHoldingOf(*actor, covenantIndex) && !actor->isPlanet())
                ++count;
    return count;
}

// An empty state in either form: a recorded message gets element 0 opened and closed at once, a
// plain stream a single 32-bit zero.
void Covenant::writeKindState(BitStream& stream) const
{
    if (stream.isRecordingMessage() && stream.getMessage())
    {
        stream.getMessage()->beginElement(0);
        stream.getMessage()->endChild();
    }
    else
        stream.writeInt(32, 0, true);
}

Actor* Covenant::getFirstPlanet() const
{
    // The first of collectPlanets' list: the walk ends there.
    if (!g_game || covenantIndex < 0)
        return nullptr;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (Actor* planet = covenantPlanetAt(covenantIndex, number))
            return planet;
    return nullptr;
}

// A null excluded removes nothing, as the list holds no nulls. The empty list has to be caught
// before the draw, since it offers no valid index.
Actor* Covenant::getRandomPlanet(const Actor* excluded) const
{
    std::vector<Actor*> planets;
    collectPlanets(planets);
    planets.erase(std::remove(planets.begin(), planets.end(), excluded), planets.end());
    if (planets.empty() || !g_randomSystem)
        return nullptr;
    return planets[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(planets.size()), 0))];
}

// True just when this call brought the destruction about. The eliminated test keeps onDestroyed
// from running a second time. Ships and stations do not save a covenant that has lost its last
// planet.
bool Covenant::destroyIfNoPlanets(int32_t cause)
{
    if (eliminated || countPlanets() > 0)
        return false;
    onDestroyed(cause, 1, 1);
    return true;
}

// ---- Relations and regard

void Covenant::changeRelation(CovenantBase* other, float delta)
{
    // The persistent world is told the change that was asked for, after the base has dealt with
    // it.
    CovenantBase::changeRelation(other, delta);
    if (other && g_persistentWorld)
        g_persistentWorld->recordRelationChange(covenantIndex, other->covenantIndex, delta);
}

// The sign of the amount is dropped and the boolean decides: -3 and 3 both become 3 when positive
// is true and -3 when it is false. The entity and the cause are not used at this level.
void Covenant::changeRelationBy(int32_t index, float amount, bool positive, Entity*, int32_t)
{
    const float magnitude = std::fabs(amount);
    changeRelation(g_game ? g_game->getCovenant(index) : nullptr, positive ? magnitude : -magnitude);
}

// Back to the middle value of 50 with no known treaty. ActorCovenant::isThinkable passes over an
// Unknown treaty, so a cleared record stays out of the think until a treaty is set.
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

// A highest regard of 20 gives 1.1 * 20 + 1 = 23. The added 1 matters when everyone stands at 0,
// where the product alone would lift nobody. The search starts at 0, so negative regards do not
// pull the result down.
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
    // There are two purses: with useCrystalsAsGold the covenant's own stat, otherwise what the
    // leader carries. Without a leader the second is empty.
    if (g_gameSettings && g_gameSettings->useCrystalsAsGold)
        return stats.get(CovenantStat::Money);
    const Sentient* leader = getLeader();
    return leader ? leader->getStat(CharacterStat::Money) : 0;
}

// A negative cap means no cap. The sum is made in 64 bits, so it cannot overflow before it is
// limited: 900 and 200 under a cap of 1000 give 1000. Amounts of zero or less are ignored.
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

// The short form charges the covenant's purse and stops at zero.
void Covenant::spendMoney(int32_t amount)
{
    if (amount > 0)
        spendMoney(nullptr, amount, 0);
}

// A null sentient means the covenant's purse, and gainMoney chooses which one that is. Without
// settings the cap is -1, which gainMoney reads as none.
void Covenant::addMoney(Sentient* sentient, int32_t amount)
{
    const int32_t cap = g_gameSettings ? g_gameSettings->maxMoney : -1;
    if (!sentient)
    {
        gainMoney(amount, cap);
        return;
    }
    if (amount > 0)
        sentient->addToStat(CharacterStat::Money, amount, cap);
}

// Pays what there is and reports no shortfall: 100 less 150 with a floor of 0 leaves 0, so a
// caller who needs full payment must compare beforehand. A named sentient pays from its own money
// even when crystals serve as gold.
void Covenant::spendMoney(Sentient* sentient, int32_t amount, int32_t floor)
{
    if (!sentient && g_gameSettings && g_gameSettings->useCrystalsAsGold)
    {
        stats.set(CovenantStat::Money,
                  std::max<int32_t>(floor, clampToInt(static_cast<int64_t>(stats.get(CovenantStat::Money)) - amount)));
        return;
    }
    Sentient* payer = sentient ? sentient : getLeader();
    if (payer)
        payer->setStat(CharacterStat::Money,
                       std::max<int32_t>(floor, clampToInt(static_cast<int64_t>(payer->getStat(CharacterStat::Money)) - amount)));
}

// ---- Deals and covert operations

void Covenant::sendOffer(Covenant* to, const TradeOffer& offer, Player* player)
{
    // An offer without items is dropped here and the receiver does not hear of it.
    if (to && !offer.getItems().empty())
        to->receiveOffer(this, offer, player);
}

// Takes ownership in any case, so the pointer must not be used after the call. Null does no harm,
// as deleting it does nothing.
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
        // Positions in different zones are not compared, so the result is null when the covenant
        // has no planet in this zone.
        if (planet->position.zone != position.zone)
            continue;
        const float distance = WorldPosition::difference(planet->position, position).length();
        // The first planet found is taken whatever its distance, which is why best may start at 0.
        // At equal distance the earlier one stays.
        if (!nearest || distance < best)
        {
            nearest = planet;
            best = distance;
        }
    }
    return nearest;
}

// Names and priorities belong together by place, and the shorter list sets the limit. Priorities
// of 1, 2 and 1.5 leave the second and third names to draw from. If none is above 1, the draw is
// over the full list of names.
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

// ---- Members

int32_t Covenant::addMember(Actor* actor)
{
    // The places are fixed: a recruit takes the first empty one and the others keep their numbers.
    // A full covenant answers -1, which differs from the 0 of a recruit who added no health.
    auto free = std::find(members.begin(), members.end(), nullptr);
    if (free == members.end())
        return -1;
    auto recruit = std::make_unique<Recruit>();
    recruit->covenantIndex = covenantIndex;
    if (actor)
    {
        // The recruit keeps its own copy of the stats, apart from the link to its body. Without an
        // actor the place is still taken.
        if (const IntArray* stats = actor->getStats())
            recruit->stats.copyFrom(*stats);
        recruit->actor.assign(actor);
    }
    *free = std::move(recruit);
    // The stone gains as much health as its maximum grew, so the damage stays the same: 800 of
    // 1000 with 300 gained becomes 1100 of 1300. The old maximum must be read before
    // updateLifestoneStats replaces it.
    const int32_t before = getLifestoneMaxHealth();
    updateLifestoneStats();
    const int32_t gained = getLifestoneMaxHealth() - before;
    if (gained > 0 && getLifestoneHealth() < getLifestoneMaxHealth())
        setLifestoneHealth(std::min(getLifestoneHealth() + gained, getLifestoneMaxHealth()));
    return gained;
}

// The place becomes empty and can be filled by addMember again. The stone's figures stay as they
// are until updateLifestoneStats next runs.
void Covenant::removeMember(int32_t place)
{
    if (place >= 0 && place < static_cast<int32_t>(members.size()))
        members[static_cast<size_t>(place)].reset();
}

int32_t Covenant::countMembers() const
{
    return static_cast<int32_t>(std::count_if(members.begin(), members.end(), [](const auto& m) { return m != nullptr; }));
}

// The null test is needed because a member whose body is gone also yields null and would otherwise
// match.
Recruit* Covenant::findMemberOfActor(const Entity* actor) const
{
    if (!actor)
        return nullptr;
    for (const auto& member : members)
        if (member && member->actor.get() == actor)
            return member.get();
    return nullptr;
}

// Null for a place out of range, an empty place, or a member without a living link to an Actor.
Actor* Covenant::memberActorAt(int32_t place) const
{
    if (place < 0 || place >= static_cast<int32_t>(members.size()) || !members[static_cast<size_t>(place)])
        return nullptr;
    return members[static_cast<size_t>(place)]->actor.getAs<Actor>();
}

bool Covenant::canRecruit() const
{
    return g_gameSettings && countMembers() < g_gameSettings->maxRecruits;
}

// ---- Lifestone

void Covenant::setLifestoneHealth(int32_t value)
{
    // Both the field and the stone entity are written. The getter prefers the entity, so the field
    // speaks when there is none.
    lifestoneHealth = value;
    if (Entity* stone = lifestone.getAs<Entity>())
        stone->health = value;
}

int32_t Covenant::getLifestoneHealth() const
{
    const Entity* stone = lifestone.getAs<Entity>();
    return stone ? stone->health : lifestoneHealth;
}

// Health is cut down after the maximum has been set: 900 of 1000 with a new maximum of 600 becomes
// 600 of 600. Raising the maximum leaves the health alone.
void Covenant::setLifestoneMaxHealth(int32_t value)
{
    lifestoneMaxHealth = value;
    if (Entity* stone = lifestone.getAs<Entity>())
        stone->maxHealth = value;
    if (getLifestoneHealth() > value)
        setLifestoneHealth(value);
}

int32_t Covenant::getLifestoneMaxHealth() const
{
    const Entity* stone = lifestone.getAs<Entity>();
    return stone ? stone->maxHealth : lifestoneMaxHealth;
}

// A stone without a maximum answers 0, the same as one at its last point; update tells the two
// apart before it warns anybody.
float Covenant::getLifestoneFraction() const
{
    const int32_t maximum = getLifestoneMaxHealth();
    return maximum > 0 ? static_cast<float>(getLifestoneHealth()) / static_cast<float>(maximum) : 0.0f;
}

// The brightness follows the fraction, and the second value runs from just above 10 to 50: a
// half-whole stone gives 30. At zero or below both are 0 and the stone is dark.
void Covenant::setLifestoneLight(float fraction)
{
    Entity* stone = lifestone.getAs<Entity>();
    if (!stone)
        return;
    Color colour;
    colour.r = colour.g = colour.b = fraction > 0.0f ? fraction : 0.0f;
    stone->setLight(colour, fraction > 0.0f ? fraction * 40.0f + 10.0f : 0.0f);
}

// A number outside the table answers the neutral 1, so callers can multiply without testing.
// ActorCovenant multiplies its traits on top of this.
float Covenant::getFactor(int32_t multiplier) const
{
    return multiplier >= 0 && multiplier < CovenantMultiplier::Count ? relicFactors[static_cast<size_t>(multiplier)]
                                                                      : 1.0f;
}

void Covenant::update(float dt)
{
    if (eliminated)
        return;
    fleetSize = countFleet();
    if (isRecountDue())
        recount();
    if (lifestone.get())
    {
        // Below half health the stone mends at half speed.
        float amount = static_cast<float>(lifestoneRegen) * dt / 60.0f;
        // lifestoneRegen is spread over 60 units of dt: 120 with a dt of 0.5 gives 1 point, and
        // 0.5 when the stone is below half.
        if (getLifestoneFraction() < 0.5f)
            amount *= 0.5f;
        // The amount per update is usually a fraction. Plain truncation would turn 0.5 into 0 time
        // after time, so the random system does the rounding when it is there.
        const int32_t gain = g_randomSystem ? g_randomSystem->roundRandomly(amount) : static_cast<int32_t>(amount);
        if (getLifestoneHealth() < getLifestoneMaxHealth())
            setLifestoneHealth(std::min(getLifestoneHealth() + gain, getLifestoneMaxHealth()));
        const float fraction = getLifestoneFraction();
        // A stone without a maximum yet (nobody has joined the covenant) has nothing to lose: the
        // players are not told it is in danger.
        const float warned = getLifestoneMaxHealth() > 0 ? fraction : 1.0f;
        // A fall from 0.6 to 0.45 warns and remembers 0.45. A rise to 0.52 is too small to be
        // remembered, so a new fall to 0.48 stays silent. After a rise to 0.56 the next fall below
        // 0.5 warns again.
        if (((warned < 0.25f && lastWarnedFraction >= 0.25f) || (warned < 0.5f && lastWarnedFraction >= 0.5f)) &&
            g_game)
            g_game->announceLifestoneDanger(covenantIndex, warned);
        // Each warning fires once on the way down; it is armed again only once the stone has
        // climbed clearly back above its threshold.
        if (warned <= lastWarnedFraction || (lastWarnedFraction < 0.25f && warned > 0.3f) ||
            (lastWarnedFraction < 0.5f && warned > 0.55f))
            lastWarnedFraction = warned;
        setLifestoneLight(fraction);
    }
    stats.set(CovenantStat::AbsoluteInfluence, getInfluence());
    // Guards are looked at after the healing, so a change among them shows in the stone's figures
    // from the next update's regeneration on.
    if (checkGuards())
        updateLifestoneStats();
}

// Rebuilds the figures from nothing, so it can be called as often as wanted without adding
// anything up twice. It has to run after a change of members, guards or relics for the stone to
// reflect it.
void Covenant::updateLifestoneStats()
{
    lifestoneRegen = 0;
    lifestoneArmor = 0;
    lifestoneDefense = 0;
    lifestoneResistances.fill(0);

    // Without this reset a relic of 1.2 would count as 1.44 on the second call. The factors must
    // be ready before the new maximum is worked out below, since that uses LifeStone.
    relicFactors.fill(1.0f);
    if (inventory)
        for (int32_t place = FirstRelicPlace; place < FirstRelicPlace + RelicPlaces; ++place)
            if (const ItemBase* relic = inventory->getItem(InventoryGroupIndex::House, place))
                for (size_t m = 0; m < relicFactors.size() && m < relic->covenantMultipliers.size(); ++m)
                    relicFactors[m] *= relic->covenantMultipliers[m];
    updateGuardCosts();

    int64_t summedHealth = 0;
    const Sentient* leader = getLeader();
    // Health is summed over the bodies, the other values take the best single one. Bodies of 500
    // and 300 give 800 summed and 500 as the base of the regeneration; a Defense of 40 counts as
    // 30.
    auto take = [&](const Sentient* body) {
        const int32_t maximum = body->getMaxHealth();
        summedHealth += maximum;
        lifestoneRegen = std::max(lifestoneRegen, maximum);
        lifestoneArmor = std::max(lifestoneArmor, body->getStat(CharacterStat::Armor));
        lifestoneDefense = std::max(lifestoneDefense, static_cast<int32_t>(body->getStat(CharacterStat::Defense) * 0.75f));
        for (size_t i = 0; i < lifestoneResistances.size(); ++i)
            lifestoneResistances[i] = std::max(
                lifestoneResistances[i], body->getStat(CharacterStat::ResistancePhysical + static_cast<int32_t>(i)));
    };
    bool leaderCounted = false;
    for (const auto& member : members)
        if (const Sentient* body = member ? member->actor.getAs<Sentient>() : nullptr)
        {
            take(body);
            leaderCounted = leaderCounted || body == leader;
        }
    // A leader who holds no member's place still counts, and one who does is not counted twice.
    if (leader && !leaderCounted)
        take(leader);

    // With a health multiplier of 1.5, a LifeStone factor of 2 and 800 summed health the maximum
    // is 2400. Regeneration is rounded up, so a small positive value does not vanish. Without a
    // definition both come out as 0.
    const CovenantDefinition* definition = getDefinition();
    const float regenMult = definition ? definition->LifestoneRegenMult : 0.0f;
    const float healthMult = definition ? definition->LifestoneHealthMult : 0.0f;
    lifestoneRegen = static_cast<int32_t>(std::ceil(regenMult * static_cast<float>(lifestoneRegen)));
    const auto newMax = static_cast<int32_t>(
        std::floor(healthMult * getFactor(CovenantMultiplier::LifeStone) * static_cast<float>(summedHealth)));
    if (Entity* stone = lifestone.getAs<Entity>())
    {
        // A stone whose maximum was never set starts whole.
        if (stone->maxHealth < 0)
            stone->health = newMax;
        setLifestoneMaxHealth(newMax);
    }
}

// A death costs the stone the member's maximum health, but not below a quarter of its own. At 400
// of 1000 a member of 300 leaves 250 and not 100; at 250 or less nothing is taken. Guards and a
// covenant without a stone are passed over.
void Covenant::onMemberDied(Sentient* member)
{
    if (!member || member->isCovenantGuard() || !lifestone.get())
        return;
    const int32_t maximum = getLifestoneMaxHealth();
    const auto floorHealth = static_cast<int32_t>(std::floor(static_cast<float>(maximum) * 0.25f));
    if (getLifestoneHealth() > floorHealth)
        setLifestoneHealth(std::max(getLifestoneHealth() - member->getMaxHealth(), floorHealth));
}

float Covenant::getMemberRespawnTime(const Sentient* member) const
{
    // The negative answer sets an eliminated covenant apart from the 0 given to those who have no
    // waiting time here.
    if (eliminated)
        return -1.0f;
    if (!member || member->isCovenantGuard())
        return 0.0f;
    const CovenantDefinition* definition = getDefinition();
    if (!definition)
        return 0.0f;
    // The leader is asked for before the member search, because it need not hold a member's place.
    // Its time does not depend on the stone.
    if (member == getLeader())
        return definition->MinRezTime * definition->HeroRezTimeMult;
    // Planets, ships and monsters of its colour are no members: they do not come back.
    if (!findMemberOfActor(member))
        return 0.0f;
    // The weaker the stone, the longer the wait: with limits of 10 and 60, a stone at 0.4 gives 10
    // + 0.6 * 50 = 40. A whole stone gives the minimum.
    return definition->MinRezTime + (1.0f - getLifestoneFraction()) * (definition->MaxRezTime - definition->MinRezTime);
}

// ---- Upkeep


int32_t Covenant::bestTradeRoute()
{
    // The first route found is taken even if it earns nothing, so -1 means there is no route at
    // all. payUpkeep relies on this to know when nothing is left to cancel.
    const int32_t taxes = getTaxes();
    int32_t best = -1;
    int32_t bestIncome = 0;
    for (int32_t index = 0; index < MaxCovenants && index < getRelationCount(); ++index)
    {
        const int32_t route = getTradeRoute(index);
        if (route == TradeRoute::None)
            continue;
        const TimeSpan start = getTradeRouteStart(index);
        const int32_t income = getTradeRouteIncome(taxes, index, route, &start);
        if (best < 0 || income > bestIncome)
        {
            best = index;
            bestIncome = income;
        }
    }
    return best;
}

// Works in passes: the income is asked again after each sale, and the loop ends once the cost can
// be paid or nothing is left to give up. A branch that continues must have removed something, or
// the loop would not end.
void Covenant::payUpkeep()
{
    // A player's side hears of it through its leader's client.
    auto announce = [this](const std::string& text) {
        if (g_game && isPlayerCovenant())
            if (const Sentient* leader = getLeader())
                g_game->sendMessageTo(text, MessageType::Announcement, leader, 1);
    };
    for (;;)
    {
        const int32_t income = getTradeIncome();
        const int32_t money = stats.get(CovenantStat::Money);
        if (income >= 0)
        {
            stats.set(CovenantStat::Money, clampToInt(static_cast<int64_t>(money) + income));
            return;
        }
        // Widened before the sign is turned, as the lowest 32-bit number has no positive
        // counterpart.
        const int64_t cost = -static_cast<int64_t>(income);
        if (money >= cost)
        {
            // Warns when the money covers no more than three payments, this one included: at a
            // cost of 100, 300 warns and 301 does not.
            if (3 * cost >= money)
                announce("$$RunningLowOnCrystals$$");
            stats.set(CovenantStat::Money, static_cast<int32_t>(money - cost));
            return;
        }
        // Guards go first, the dearest of the house, then those in the leader's bags.
        auto sell = [&](ItemBase* item) {
            // Just credits the money: a price of 500 at 0.25 brings 125, and without settings
            // nothing. Removing the item is left to the caller.
            const int32_t price = item->getPrice(true);
            const float percent = g_gameSettings ? g_gameSettings->sellPercent(0) : 0.0f;
            stats.set(CovenantStat::Money,
                      clampToInt(static_cast<int64_t>(stats.get(CovenantStat::Money)) +
                                 static_cast<int64_t>(std::floor(static_cast<float>(price) * percent))));
        };
        const int32_t place = mostValuableGuardPlace();
        if (Actor* guard = guardAt(place))
        {
            // The name and the price are taken while guard and item still exist; after removeGuard
            // and deleteItemAt they could no longer be asked.
            announce(makeLocKey("RanOutOfCrystalsHadToSellXGuard", "%s", g_game->getDisplayName(guard, false, false).c_str()));
            sell(inventory->getItem(InventoryGroupIndex::House, place));
            removeGuard(place);
            inventory->deleteItemAt(InventoryGroupIndex::House, place);
            updateLifestoneStats();
            continue;
        }
        const auto [group, bagPlace] = findBagGuardItem();
        if (bagPlace >= 0)
        {
            // The leader is used without a test, so findBagGuardItem has to answer a negative
            // place when there is no leader.
            InventoryBase* bags = getLeader()->getInventory();
            announce("$$RanOutOfCrystalsHadToSellGuardFromIinv$$");
            sell(bags->getItem(group, bagPlace));
            bags->deleteItemAt(group, bagPlace);
            updateLifestoneStats();
            continue;
        }
        const int32_t route = bestTradeRoute();
        Covenant* partner = route >= 0 && g_game ? g_game->getCovenant(route) : nullptr;
        if (!partner)
        {
            // With nothing left to give up the covenant goes into debt: 50 with an income of -80
            // becomes -30.
            stats.set(CovenantStat::Money, clampToInt(static_cast<int64_t>(money) + income));
            return;
        }
        announce(makeLocKey("RanOutOfCrystalsHadToCancelTradeRoute", "%s", partner->getName().c_str()));
        g_game->setTradeRoute(this, partner, TradeRoute::None, false);
        // The Game leaves a gone covenant's routes alone: this side drops its end, so that the
        // next pass finds another route or none.
        if (getTradeRoute(route) != TradeRoute::None)
            setTradeRouteAt(route, TradeRoute::None, g_game->clock);
    }
}

// ---- Holdings, hostilities and revival

namespace
{
// The civilian ship missions: food, minerals and goods freighters, cruise liners, diplomats.
constexpr int32_t ShipMissionFreighterFood = 5;
constexpr int32_t ShipMissionDiplomat = 9;
// The equipment places of a member whose gear counts.
constexpr int32_t InventoryEquipmentPlaces = 35;
}

// Planets are included here as well, unlike in countOtherHoldings. As in collectPlanets, the list
// is emptied before the early return.
void Covenant::collectHoldings(std::vector<Actor*>& out) const
{
    out.clear();
    if (!g_game || covenantIndex < 0)
        return;
    // The index is looked at first: most of the table belongs to others.
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (Entity* entity = g_game->getEntity(number); entity && entity->covenantIndex == covenantIndex)
            if (auto* actor = dynamic_cast<Actor*>(entity); actor && isHoldingOf(*actor, covenantIndex))
                out.push_back(actor);
}

// Missions 5 to 9 are civilian and do not count: a ship on mission 3 is part of the fleet, one on
// 7 is not. Stations have no mission and so count too.
int32_t Covenant::countFleet() const
{
    std::vector<Actor*> holdings;
    collectHoldings(holdings);
    return static_cast<int32_t>(std::count_if(holdings.begin(), holdings.end(), [](const Actor* actor) {
        return !actor->isPlanet() &&
               (actor->shipMission < ShipMissionFreighterFood || actor->shipMission > ShipMissionDiplomat);
    }));
}

// Squaring makes one strong member worth more than several weak ones: level 10 with 50 of 100 xp
// is 10.5 squared, 110.25. An xpNeeded below 1 counts as no progress and avoids a division by
// zero.
double Covenant::memberPeople(int32_t level, int32_t xp, int32_t xpNeeded)
{
    const double progress = xpNeeded < 1 ? 0.0 : static_cast<double>(xp) / static_cast<double>(xpNeeded);
    const double worth = static_cast<double>(level) + progress;
    return worth * worth;
}

void Covenant::recount()
{
    recountPeople();
    recountItems();
    // Current and maximum health are added, so damage lowers the value without wiping it out: 800
    // of 1000 counts as 1800.
    if (lifestone.get())
        stats.set(CovenantStat::LifeStone,
                  clampToInt(static_cast<int64_t>(getLifestoneHealth()) + getLifestoneMaxHealth()));
    else
        recountLifeStoneFallback();
    // Guard items, relics and the rating of the planets are summed in 64 bits and cut to the
    // stat's range at the end.
    int64_t house = 0;
    if (inventory)
        for (int32_t place = 0; place < GuardPlaces + RelicPlaces; ++place)
            house += Game::itemWorth(inventory->getItem(InventoryGroupIndex::House, place));
    std::vector<Actor*> planets;
    collectPlanets(planets);
    for (const Actor* planet : planets)
        house += static_cast<int64_t>(std::floor(ratePlanet(planet, false, nullptr, false)));
    stats.set(CovenantStat::House, clampToInt(house));
}

void Covenant::recountPeople()
{
    double people = 0.0;
    for (const auto& member : members)
        if (member)
            people += memberPeople(member->getStat(CharacterStat::Level), member->getStat(CharacterStat::Xp),
                                   member->getStat(CharacterStat::XpNeeded));
    std::vector<Actor*> holdings;
    collectHoldings(holdings);
    for (const Actor* holding : holdings)
        people += g_game ? g_game->actorWorth(holding) : 0;
    // The limit is applied before the cast, because converting a double that does not fit the
    // integer type is undefined.
    stats.set(CovenantStat::People, clampToInt(static_cast<int64_t>(std::min(people, 2147483647.0))));
}

// The gear on the living body has precedence; the stored inventory is read when there is no body.
// Empty places and a member with neither are passed on as null, which itemWorth has to accept.
int64_t Covenant::equipmentWorth(const Sentient* body, const InventoryBase* stored)
{
    int64_t worth = 0;
    for (int32_t place = 0; place < InventoryEquipmentPlaces; ++place)
        worth += Game::itemWorth(body     ? body->getInventoryItem(InventoryGroupIndex::Equipment, place)
                                 : stored ? stored->getItem(InventoryGroupIndex::Equipment, place)
                                          : nullptr);
    return worth;
}

// The money comes from whichever purse getMoney reads, then follow the members' gear and the food
// and minerals of the planets. Food is widened first so that the addition itself cannot overflow.
void Covenant::recountItems()
{
    int64_t items = getMoney();
    for (const auto& member : members)
    {
        if (!member)
            continue;
        items += equipmentWorth(member->actor.getAs<Sentient>(), member->inventory.get());
    }
    std::vector<Actor*> planets;
    collectPlanets(planets);
    for (const Actor* planet : planets)
        items += static_cast<int64_t>(planet->getStat(CharacterStat::Food)) + planet->getStat(CharacterStat::Minerals);
    stats.set(CovenantStat::Items, clampToInt(items));
}

int32_t Covenant::getLifestoneStat(const Entity* entity, int32_t stat) const
{
    // Answers for this covenant's own stone alone; any other entity gets 0.
    if (!entity || lifestone.get() != entity)
        return 0;
    if (stat == CharacterStat::Defense)
        return lifestoneDefense;
    if (stat == CharacterStat::Armor)
        return lifestoneArmor;
    // The resistances are addressed by their distance from ResistancePhysical, as
    // updateLifestoneStats fills them, so those stats must keep consecutive numbers.
    const int32_t resistance = stat - CharacterStat::ResistancePhysical;
    return resistance >= 0 && resistance < static_cast<int32_t>(lifestoneResistances.size())
               ? lifestoneResistances[static_cast<size_t>(resistance)]
               : 0;
}

// Works in one direction: this covenant's actors forget the other, while the other's actors need a
// call of their own.
void Covenant::forgetHostilitiesWith(Covenant* other)
{
    if (!other || !g_game || covenantIndex < 0)
        return;
    // Members, guards, ships and planets all carry the covenant's index.
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (Entity* entity = g_game->getEntity(number); entity && entity->covenantIndex == covenantIndex)
            if (auto* actor = dynamic_cast<Actor*>(entity))
                actor->removeOpponentsOfCovenant(other);
}

// The death of one of its own guards refreshes the stone's figures; other deaths change nothing
// here.
void Covenant::onEntityKilled(Entity* victim, Entity* /*killer*/)
{
    const auto* guard = dynamic_cast<const Actor*>(victim);
    if (guard && guard->covenantIndex == covenantIndex && guard->isCovenantGuard())
        updateLifestoneStats();
}

WorldPosition Covenant::getPositionNearLifestone() const
{
    const Entity* stone = lifestone.getAs<Entity>();
    // The spot lies 200 to the side of the stone, or of the remembered position when there is no
    // stone entity.
    WorldPosition spot = WorldPosition::offsetCopy(stone ? stone->position : lifestonePosition, Vector2{200.0f, 0.0f});
    if (g_gameSettings && g_gameSettings->useCollision)
    {
        Vector2 point{spot.x, spot.y};
        snapToTileGrid(point);
        spot.x = point.x;
        spot.y = point.y;
        // Snapping can move the point over the zone's edge, so it is wrapped back afterwards.
        spot.wrapToZone();
    }
    return spot;
}

// If no free spot is found, the position of the lifestone itself is the answer, so callers get a
// place in any case.
WorldPosition Covenant::homeSpotFor(const Actor* actor) const
{
    WorldPosition spot;
    if (g_game && g_game->findFreeSpot(lifestonePosition, spot, 4, actor, false, false, false, 0))
        return spot;
    return lifestonePosition;
}

WorldPosition Covenant::respawnPositionFor(Actor* actor) const
{
    WorldPosition base;
    const Sentient* leader = getLeader();
    // The order decides. Someone marked as a raid enemy during a raid returns beside the stone,
    // before group membership is considered. A companion of a living player leader comes back at
    // its own move destination, and the rest go home. The cast is there because getTreaty is not a
    // const method.
    if (raidTarget >= 0 && raidTarget < getRelationCount() &&
        const_cast<Covenant*>(this)->getTreaty(raidTarget) == CovenantTreaty::Raid && isRaidEnemy(actor))
        base = getPositionNearLifestone();
    else if (actor && dynamic_cast<const Player*>(leader) && actor->isInGroupOf(leader) &&
             (leader->maxHealth < 1 || leader->health >= 1))
        base = actor->moveDestination;
    else
        base = homeSpotFor(actor);
    WorldPosition spot;
    // The base may be occupied, so a free spot around it is looked for; if there is none, the base
    // itself is used.
    if (g_game && g_game->findFreeSpot(base, spot, 5, actor, false, false, false, 0))
        return spot;
    return base;
}

// Gives out the place and the permission, but does not touch the member's health. Just the leader
// and members qualify, and out is left unwritten when the answer is false.
bool Covenant::reviveMember(Actor* member, WorldPosition& out)
{
    if (!member || (member != getLeader() && !findMemberOfActor(member)))
        return false;
    out = respawnPositionFor(member);
    return true;
}
