// A covenant's house and its offers: the pedestals beside the lifestone with the relics shown on
// them, the guards of House places 0-3, and the offer it keeps pending with each other covenant.
#include "server/covenants/Covenant.h"

#include "core/Database.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/game/GameTunables.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/covenants/Recruit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The rarity a guard is made with.
constexpr int32_t GuardRarity = MonsterRarity::Rare;
}

// ---- Pending offers

PendingOffer* Covenant::pendingOfferAt(int32_t index)
{
    // An index outside 0 to MaxCovenants - 1 gives null, so callers test the returned pointer
    // instead of checking the index themselves.
    return index >= 0 && index < MaxCovenants ? &pendingOffers[static_cast<size_t>(index)] : nullptr;
}

// Replaces the offer pending with the covenant at index and restarts its timer. Records are kept
// by covenant index, so one other covenant has at most one pending offer here. An index without a
// record changes nothing.
void Covenant::storePendingOffer(int32_t index, const TradeOffer& offer, float duration, Entity* entity)
{
    PendingOffer* record = pendingOfferAt(index);
    if (!record)
        return;
    // This has to come before the record is overwritten: withdrawPendingOffer compares the old
    // offer's entity with the new one, and after the assignments below the two would match.
    // Without a game or a covenant at the index it receives null and does nothing, yet the new
    // offer is still stored.
    withdrawPendingOffer(g_game ? g_game->getCovenant(index) : nullptr, false, entity);
    record->items = offer.getItems();
    record->kind = offer.offerKind;
    record->goodsOnly = offer.goodsOnly;
    record->duration = duration;
    record->lastDuration = duration;
    record->remaining = duration;
    record->timerRunning = true;
    record->repeatsLeft = 4;
    // Kept apart from the pointer so that withdrawPendingOffer can tell an offer made without an
    // entity from one whose entity no longer resolves.
    record->boundToEntity = entity != nullptr;
    record->entity.assign(entity);
}

// Empties the pending items, but sends the target an empty offer only when forced or when an offer
// bound to one entity gives way to another entity. With an offer bound to A, passing A or null
// sends nothing, while passing B sends the empty offer.
void Covenant::withdrawPendingOffer(Covenant* target, bool force, Entity* entity)
{
    PendingOffer* record = target ? pendingOfferAt(target->covenantIndex) : nullptr;
    if (!record)
        return;
    record->items.clear();
    Entity* bound = record->entity.getAs<Entity>();
    if (force || (record->boundToEntity && entity && entity != bound))
        target->receiveOffer(this, TradeOffer(), nullptr);
}

// ---- Guards

WorldPosition Covenant::guardPosition(int32_t place) const
{
    // Offsets from the lifestone in tiles, one corner for each guard place. With tiles 10 wide and
    // 10 high, place 1 stands at (+30, +30) and place 2 at (-20, -30). A bad place or absent
    // settings yields the lifestone's own position.
    static constexpr float offsets[GuardPlaces][2] = {{-2.0f, 3.0f}, {3.0f, 3.0f}, {-2.0f, -3.0f}, {3.0f, -3.0f}};
    if (place < 0 || place >= GuardPlaces || !g_gameSettings)
        return lifestonePosition;
    const auto& offset = offsets[place];
    return WorldPosition::offsetCopy(lifestonePosition, Vector2{offset[0] * g_gameSettings->tileWidth,
                                                                offset[1] * g_gameSettings->tileHeight});
}

Actor* Covenant::guardAt(int32_t place) const
{
    // Null covers three cases alike: a place out of range, a place with no guard, and a pointer
    // that resolves to no Actor.
    return place >= 0 && place < GuardPlaces ? guards[static_cast<size_t>(place)].getAs<Actor>() : nullptr;
}

// Makes the living guard for a House item. The item supplies the monster type through its
// archetype entry, the guard's level and, through its stack count, the health it starts with. The
// place is filled only after the guard has entered the world, so any failure leaves guards
// unchanged.
void Covenant::spawnGuard(const ItemBase* item, int32_t place)
{
    if (!item || !item->archetypeEntry || eliminated || place < 0 || place >= GuardPlaces || !g_spawnSystem ||
        !g_game)
        return;
    const MonsterType* type = SpawnSystem::monsterTypeOfEntry(item->archetypeEntry);
    if (!type)
        return;
    Actor* guard = g_spawnSystem->createMonster(type, GuardRarity, item->getGuardLevel(), false, true, false, -1);
    if (!guard)
        return;
    // Ownership, flags and position are all set before addEntity, so the guard enters the world
    // already belonging to this covenant and standing at its post.
    guard->setCovenantIndex(covenantIndex);
    guard->flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
    guard->covenantGuard = true;
    // The house makes its guards again whenever it is read back.
    guard->dontSave = true;
    const WorldPosition spot = guardPosition(place);
    guard->setPosition(spot);
    guard->setDestination(spot);
    // The stack count doubles as the guard's stored health, which checkGuards writes back. A count
    // of 120 on a guard with 200 maximum health starts it at 120; a count of 500 leaves the health
    // createMonster gave it.
    if (item->stackCount < guard->maxHealth)
        guard->health = item->stackCount;
    // A negative result means the world did not take the guard, so it still belongs to this method
    // and must be deleted here.
    if (g_game->addEntity(guard, 0, false) < 0)
    {
        delete guard;
        return;
    }
    guards[static_cast<size_t>(place)].assign(guard);
}

// Takes the guard out of the world but leaves its House item alone. The entity goes through a
// Delete event instead of being deleted on the spot, and the place is cleared at once, so guardAt
// no longer finds it while the event is pending.
void Covenant::removeGuard(int32_t place)
{
    if (Actor* guard = guardAt(place))
        guard->postEvent(EntityEvent::Delete, 0.0f);
    if (place >= 0 && place < GuardPlaces)
        guards[static_cast<size_t>(place)].assign(nullptr);
}

// ---- Pedestals and relics

void Covenant::createPedestals()
{
    // Old pedestals go first, even if one of the checks below then stops new ones from being made.
    // Calling this again therefore does not leave two sets standing.
    for (SafePointer& old : pedestals)
    {
        if (Entity* pedestal = old.getAs<Entity>())
            pedestal->postEvent(EntityEvent::Delete, 0.0f);
        old.assign(nullptr);
    }
    // A negative zone means the lifestone has no place in the world to set pedestals around.
    if (!g_database || !g_game || lifestonePosition.zone < 0)
        return;
    DatabaseEntry* entry = g_database->findEntry("ObjectPedestal", "", DatabaseEntryType::Object);
    if (!entry || entry->getType() != DatabaseEntryType::Object)
        return;
    const std::vector<Vector2>& offsets = g_game->getTunables().pedestalOffsets;
    for (int32_t k = 0; k < RelicPlaces; ++k)
    {
        // A tunables list shorter than RelicPlaces is allowed: the remaining pedestals get a zero
        // offset and stand on the lifestone's position.
        const Vector2 offset = static_cast<size_t>(k) < offsets.size() ? offsets[static_cast<size_t>(k)] : Vector2{};
        auto* pedestal = new Entity();
        pedestal->setEntry(entry);
        const WorldPosition spot = WorldPosition::offsetCopy(lifestonePosition, offset);
        pedestal->setPosition(spot);
        pedestal->setDestination(spot);
        pedestal->setCovenantIndex(covenantIndex);
        pedestal->dontSave = true;
        // The first failure ends the loop. Pedestals already placed stay, and the later places
        // remain null, which showRelic treats as nowhere to show a relic.
        if (g_game->addEntity(pedestal, 0, true) < 0)
        {
            delete pedestal;
            return;
        }
        pedestals[static_cast<size_t>(k)].assign(pedestal);
    }
}

// Puts a display copy of the relic's look on its pedestal, so createPedestals must have run first.
// The display is a separate entity; the relic itself stays where it is.
void Covenant::showRelic(ItemBase* item, int32_t place)
{
    // House places count guards and relics together, while pedestals and relicDisplays start at 0.
    // The place FirstRelicPlace + 1 therefore maps to k = 1, and a guard place gives a negative k
    // and is refused.
    const int32_t k = place - FirstRelicPlace;
    if (eliminated || k < 0 || k >= RelicPlaces || !g_game)
        return;
    Entity* pedestal = pedestals[static_cast<size_t>(k)].getAs<Entity>();
    auto* relic = dynamic_cast<Item*>(item);
    if (!pedestal || !relic)
        return;
    auto* display = new ItemGround();
    display->showItem(relic);
    display->dontSave = true;
    display->setPosition(pedestal->position);
    display->setDestination(pedestal->position);
    if (g_game->addEntity(display, 0, false) < 0)
    {
        delete display;
        return;
    }
    // Attached only once the display is in the world; the position set earlier is just where it
    // enters.
    display->attachTo(pedestal, "tag_relic");
    relicDisplays[static_cast<size_t>(k)].assign(display);
}

// Removes only the display, through a Delete event, and leaves the relic in the inventory. Unlike
// showRelic it does not test eliminated, so displays can still be cleared after the covenant has
// fallen.
void Covenant::hideRelic(int32_t place)
{
    const int32_t k = place - FirstRelicPlace;
    if (k < 0 || k >= RelicPlaces)
        return;
    if (Entity* display = relicDisplays[static_cast<size_t>(k)].getAs<Entity>())
        display->postEvent(EntityEvent::Delete, 0.0f);
    relicDisplays[static_cast<size_t>(k)].assign(nullptr);
}

// The place placeRelic gives up for a new relic. The first empty place wins outright, before any
// later price is looked at; otherwise the lowest price wins, and the earliest on a tie. Prices 50,
// 30, 30 choose the second place.
int32_t Covenant::cheapestRelicPlace() const
{
    int32_t cheapest = FirstRelicPlace;
    int64_t lowest = 0;
    for (int32_t place = FirstRelicPlace; place < FirstRelicPlace + RelicPlaces; ++place)
    {
        const ItemBase* relic = inventory ? inventory->getItem(InventoryGroupIndex::House, place) : nullptr;
        if (!relic)
            return place;
        const int64_t worth = relic->getPrice(true);
        // The first place always sets the starting price, so the initial 0 in lowest is never
        // compared with a real price.
        if (place == FirstRelicPlace || worth < lowest)
        {
            cheapest = place;
            lowest = worth;
        }
    }
    return cheapest;
}

// Puts a relic in the cheapest place and deletes the one that was there. On false nothing has
// changed and the relic has not been placed.
bool Covenant::placeRelic(Item* relic)
{
    // The group must reach past the last relic place, since cheapestRelicPlace may return any of
    // them.
    if (!relic || !inventory || inventory->getGroupSize(InventoryGroupIndex::House) < FirstRelicPlace + RelicPlaces)
        return false;
    const int32_t place = cheapestRelicPlace();
    // The old display goes before the new one is made: showRelic overwrites the display pointer,
    // and a display still standing would then be lost to hideRelic.
    hideRelic(place);
    inventory->deleteItemAt(InventoryGroupIndex::House, place);
    inventory->placeItem(place, InventoryGroupIndex::House, relic, 0, true);
    showRelic(relic, place);
    // Lifestone and members are restatted last, when the inventory already holds the new relic,
    // because addMemberStatBonus reads the relics from there.
    updateLifestoneStats();
    restatMembers(nullptr);
    return true;
}

// Adds the summed contribution of the House relics to a stat of the leader or a recruited member.
// Other actors and other passes leave value as it was. An empty place fails the cast and adds
// nothing.
void Covenant::addMemberStatBonus(const Sentient* member, int32_t stat, int32_t pass, double& value) const
{
    if ((pass != StatPass::Base && pass != StatPass::Derived) || !inventory || !member ||
        (member != getLeader() && !findMemberOfActor(member)))
        return;
    float sum = 0.0f;
    for (int32_t place = FirstRelicPlace; place < FirstRelicPlace + RelicPlaces; ++place)
        if (const auto* relic = dynamic_cast<const Item*>(inventory->getItem(InventoryGroupIndex::House, place)))
            relic->addStatContribution(stat, pass, nullptr, sum);
    value += sum;
}

void Covenant::restatMembers(const Sentient* except)
{
    // The leader is held back from the loop and updated last, so a leader who is also listed as a
    // member is updated once.
    Sentient* leader = getLeader();
    for (const auto& member : members)
        if (Sentient* body = member ? member->actor.getAs<Sentient>() : nullptr; body && body != except && body != leader)
            body->updateStats(false);
    if (leader && leader != except)
        leader->updateStats(false);
}

// ---- Guard upkeep and losses

void Covenant::fadeGuard(int32_t place)
{
    if (Actor* guard = guardAt(place))
        guard->fadeRemove(5.0f);
    // The place is given up while the guard is still fading, so it can take a new guard at once
    // and guardAt no longer reports the old one.
    if (place >= 0 && place < GuardPlaces)
        guards[static_cast<size_t>(place)].assign(nullptr);
}

void Covenant::removeAllGuards()
{
    for (int32_t place = 0; place < GuardPlaces; ++place)
    {
        if (inventory)
            inventory->deleteItemAt(InventoryGroupIndex::House, place);
        removeGuard(place);
    }
}

// Lets the guard go without removing it: it stays in the world with no covenant, its item is
// marked permanently broken, and the place forgets it. Later calls to removeGuard for this place
// cannot reach it.
void Covenant::releaseGuard(int32_t place)
{
    if (Actor* guard = guardAt(place))
    {
        guard->setCovenantIndex(-1);
        guard->covenantGuard = false;
    }
    if (ItemBase* item = inventory && place >= 0 && place < GuardPlaces ? inventory->getItem(InventoryGroupIndex::House, place)
                                                                         : nullptr)
        item->permanentlyBroken = true;
    if (place >= 0 && place < GuardPlaces)
        guards[static_cast<size_t>(place)].assign(nullptr);
}

namespace
{
bool isUsableGuardItem(const ItemBase* item)
{
    return item && item->archetypeEntry && !item->isBroken();
}
}

// The guard place to reuse first. A place with an empty, archetype-less or broken item is returned
// at once; otherwise the lowest price wins. Prices 40, 25, 60, 25 give place 1.
int32_t Covenant::cheapestGuardPlace() const
{
    int32_t cheapest = 0;
    int32_t lowest = 0;
    for (int32_t place = 0; place < GuardPlaces; ++place)
    {
        const ItemBase* item = inventory ? inventory->getItem(InventoryGroupIndex::House, place) : nullptr;
        if (!isUsableGuardItem(item))
            return place;
        const int32_t price = item->getPrice(true);
        if (place == 0 || price < lowest)
        {
            cheapest = place;
            lowest = price;
        }
    }
    return cheapest;
}

// Skips unusable items instead of returning them, and gives -1 when no guard item is usable. Equal
// prices keep the earlier place.
int32_t Covenant::mostValuableGuardPlace() const
{
    int32_t best = -1;
    int32_t highest = 0;
    for (int32_t place = 0; place < GuardPlaces; ++place)
    {
        const ItemBase* item = inventory ? inventory->getItem(InventoryGroupIndex::House, place) : nullptr;
        if (!isUsableGuardItem(item))
            continue;
        const int32_t price = item->getPrice(true);
        if (best < 0 || price > highest)
        {
            best = place;
            highest = price;
        }
    }
    return best;
}

// Finds the first item with an archetype entry, going bag by bag and place by place. A place of -1
// is the sign that none was found; the group beside it then has no meaning.
std::pair<int32_t, int32_t> Covenant::findBagGuardItem() const
{
    const Sentient* leader = getLeader();
    const InventoryBase* bags = leader ? leader->getInventory() : nullptr;
    if (bags)
        for (int32_t group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
            for (int32_t place = 0; place < bags->getGroupSize(group); ++place)
                if (const ItemBase* item = bags->getItem(group, place); item && item->archetypeEntry)
                    return {group, place};
    return {InventoryGroupIndex::Bag1, -1};
}

// Totals the upkeep of unbroken guard items in both the leader's four bags and the House places,
// so a guard item costs crystals even while it is carried.
void Covenant::updateGuardCosts()
{
    int64_t costs = 0;
    auto add = [&costs](const ItemBase* item) {
        if (item && item->archetypeEntry && !item->isBroken())
            costs += item->getCrystalCostPerTaxPeriod();
    };
    const Sentient* leader = getLeader();
    if (const InventoryBase* bags = leader ? leader->getInventory() : nullptr)
        for (int32_t group = InventoryGroupIndex::Bag1; group <= InventoryGroupIndex::Bag4; ++group)
            for (int32_t place = 0; place < bags->getGroupSize(group); ++place)
                add(bags->getItem(group, place));
    if (inventory)
        for (int32_t place = 0; place < GuardPlaces; ++place)
            add(inventory->getItem(InventoryGroupIndex::House, place));
    // The sum is kept in 64 bits and capped here, so a total above INT32_MAX is stored as
    // INT32_MAX instead of wrapping to a negative cost.
    stats.set(CovenantStat::GuardCosts, static_cast<int32_t>(std::min<int64_t>(costs, INT32_MAX)));
}

// Brings the House items in line with their living guards. It returns true only if an item broke
// during this call, since items already broken are skipped.
bool Covenant::checkGuards()
{
    if (!inventory)
        return false;
    bool broke = false;
    for (int32_t place = 0; place < GuardPlaces; ++place)
    {
        ItemBase* item = inventory->getItem(InventoryGroupIndex::House, place);
        if (!item || item->isBroken())
            continue;
        const Actor* guard = guardAt(place);
        // A missing guard counts as a dead one, so the guards must be spawned before this runs or
        // their items break. A guard whose maximum health is 0 is not taken for dead.
        if (!guard || (guard->maxHealth > 0 && guard->health <= 0))
        {
            item->permanentlyBroken = true;
            broke = true;
        }
    }
    for (int32_t place = 0; place < GuardPlaces; ++place)
    {
        ItemBase* item = inventory->getItem(InventoryGroupIndex::House, place);
        const Actor* guard = guardAt(place);
        // Copies the guard's health into the stack count that spawnGuard reads. The cached value
        // and tax cost were worked out for the old count, so both are reset to -1.
        if (item && guard && item->stackCount != guard->health)
        {
            item->stackCount = guard->health;
            item->cachedValue = -1;
            item->cachedTaxCost = -1;
        }
    }
    return broke;
}

// ---- Destruction, alerts and thresholds

void Covenant::onDestroyed(int32_t /*cause*/, int32_t kill, int32_t announce)
{
    // Makes the destruction happen once: later calls, such as further hits on the lifestone, stop
    // here.
    if (eliminated)
        return;
    destroyedBy = nullptr;
    if (announce && g_game)
    {
        Covenant* enemy = getMainEnemy();
        // The announcement goes out while eliminated is still false and before treaties, influence
        // and stats are cleared, so the game sees the covenant as it stood.
        g_game->onCovenantDestroyed(this, enemy, lifestonePosition);
        if (enemy)
            destroyedBy = enemy->getDefinitionEntry();
    }
    eliminated = true;
    for (int32_t stat : {CovenantStat::House, CovenantStat::AbsoluteInfluence, CovenantStat::People,
                         CovenantStat::Items, CovenantStat::LifeStone})
        stats.set(stat, 0);
    influence = InfluenceTally();
    if (g_game)
        for (Covenant* other : g_game->getCovenants())
        {
            if (!other || other == this)
                continue;
            // Either side may hold a different treaty, so both are checked, and one that is not at
            // peace is enough to reset the relation. Trade routes below are treated the same way.
            if (getTreaty(other->covenantIndex) != CovenantTreaty::Peace ||
                other->getTreaty(covenantIndex) != CovenantTreaty::Peace)
                g_game->setCovenantRelation(covenantIndex, other->covenantIndex, CovenantTreaty::Peace, true, nullptr);
            if (getTradeRoute(other->covenantIndex) != TradeRoute::None ||
                other->getTradeRoute(covenantIndex) != TradeRoute::None)
                g_game->setTradeRoute(this, other, TradeRoute::None, true);
        }
    if (kill)
    {
        killMembers();
        removeAllGuards();
        std::vector<Actor*> planets;
        collectPlanets(planets);
        // Planets are not deleted here; their health is set to 0.
        for (Actor* planet : planets)
            planet->health = 0;
    }
    else
        removeMembers();
    // Forcing the withdrawal sends each other covenant an empty offer, whether or not the pending
    // one was bound to an entity.
    for (int32_t index = 0; index < MaxCovenants && g_game; ++index)
        if (Covenant* other = g_game->getCovenant(index); other && other != this)
            withdrawPendingOffer(other, true, nullptr);
    setLifestoneLight(0.0f);
    stats.set(CovenantStat::Money, 0);
    updateLifestoneStats();
}

float Covenant::getWarThreshold(int32_t /*covenantIndex*/) const
{
    const CovenantDefinition* definition = getDefinition();
    // Difficulty indexes the definition's table, so it is checked against Count first; out of
    // range, or without a definition, the threshold is 0.
    if (!definition || difficulty < 0 || difficulty >= CovenantDifficultyLevel::Count)
        return 0.0f;
    return definition->RelationForPeaceTreaty[static_cast<size_t>(difficulty)];
}

float Covenant::getDefinitionValue(int32_t treaty) const
{
    const CovenantDefinition* definition = getDefinition();
    return definition ? definition->cancelledTreatyRelationChange(treaty) : 0.0f;
}

void Covenant::raiseAlert()
{
    // Each call sets the end to ten seconds from now, so repeated attacks prolong the alert and
    // isOnAlert needs no timer of its own.
    if (g_game)
        alertUntil = g_game->clock.addSeconds(10.0f);
}
