// A computer covenant's construction and set-up for a new world or a galaxy event: home, level,
// lifestone, pedestals, colony, starting ships, money, items, relics, timers, faction, and the
// relations it starts with.
#include "server/covenants/ActorCovenant.h"

#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/CovenantTrait.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/player/PersistentWorld.h"
#include "server/covenants/Recruit.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ship missions of the starting fleet.
constexpr int32_t MissionScout = 1;
constexpr int32_t MissionColonize = 2;
constexpr int32_t MissionGuard = 3;
// The most relics a covenant starts with: one per pedestal.
constexpr int32_t MaxStartingRelics = Covenant::RelicPlaces;

// Without a world this is 0, and setUp then makes its lists of zones empty.
int32_t zoneCount()
{
    return g_world ? g_world->getLevelCount() : 0;
}

bool gameIsInAdventureMode()
{
    return g_game && g_game->isAdventureMode();
}
}

ActorCovenant::ActorCovenant()
{
    // There is one place more than the settings allow recruits, and at least one even without
    // settings or with a negative number. The size is fixed from the settings present at
    // construction.
    members.resize(static_cast<size_t>(std::max(0, g_gameSettings ? g_gameSettings->maxRecruits : 0) + 1));
    // The stash group starts without any places.
    inventory->setGroupSize(InventoryGroupIndex::Stash, 0);
}

ActorCovenant::~ActorCovenant() = default;

// Brings the covenant to its starting state. The order matters: level and home come first because
// the lifestone, research and money are worked out from them, the research bases come before the
// ships, and the timers come after the difficulty. With skipColony the covenant gets no planet,
// ships or possessions here, but its research bases and timers are still set.
void ActorCovenant::setUp(int32_t newLevel, int32_t newDifficulty, const WorldPosition& home, bool skipColony,
                          bool recordEmergence)
{
    const CovenantDefinition* definition = getDefinition();
    // The boost is added after the level is raised to at least 1: a newLevel of 0 with a boost of
    // 2 gives 3.
    level = std::max(1, newLevel) + (definition ? definition->StartingLevelBoost : 0);
    lifestonePosition = home;
    // A negative zone means no home. Such a position is left as it is, so the tests on the zone
    // further down still recognise it.
    if (lifestonePosition.zone >= 0)
        lifestonePosition.snapAndWrap();
    eliminated = false;
    destroyedBy = nullptr;
    difficulty = newDifficulty;
    // A random point between the two bounds: from 0.8 to 1.2 a draw of 0.5 gives 1.0.
    // setUpTimersAndFaction divides by it, so a higher modifier brings the simulated battles
    // closer together.
    if (definition && g_randomSystem)
        difficultyModifier = definition->MinDifficultyModifier +
                             g_randomSystem->nextFloat(0) * (definition->MaxDifficultyModifier - definition->MinDifficultyModifier);

    // Made before the planet is looked up, because createLifestone writes the stone's position
    // back to lifestonePosition. Both health values are only placeholders until the stone's stats
    // are known further down.
    createLifestone(-1, -1);
    createPedestals();
    const size_t zones = static_cast<size_t>(zoneCount());
    fullyExploredZones.assign(zones, false);
    exploredZones.assign(zones, false);
    // The outer list has one place per zone, while each inner list of systems starts empty.
    exploredSystems.assign(zones, std::vector<bool>());

    chooseTraits();
    if (definition)
    {
        desiredScoutGuardPower = definition->InitialDesiredScoutShipGuardPower;
        desiredColonyGuardPower = definition->InitialDesiredColonyShipGuardPower;
        desiredAttackGuardPower = definition->InitialDesiredAttackShipGuardPower;
    }

    // The research bases come from the definition: the starting ships are fitted from them.
    loadResearchBases();
    if (!skipColony)
    {
        // The planet may be null, when there is no game, no home or no planet there. Ships and
        // possessions are still handed out in that case.
        Actor* planet = g_game && lifestonePosition.zone >= 0 ? g_game->findPlanetAt(lifestonePosition) : nullptr;
        if (planet)
            g_game->colonizePlanet(planet, this, true);
        launchStartingShips(planet);
        giveStartingPossessions();
        // Only now, after colony, ships and possessions, are the stone's stats brought up to date
        // and its health filled to the maximum. The stats have to come first, since the maximum is
        // read straight after them.
        if (lifestone.get())
        {
            updateLifestoneStats();
            setLifestoneHealth(getLifestoneMaxHealth());
        }
    }

    visitedZones.assign(zones, false);
    // Needs the difficulty and its modifier set above, as both enter the time between battles.
    setUpTimersAndFaction();

    // A covenant without a home is put through onDestroyed at once and is not reported to the
    // persistent world as having appeared.
    if (lifestonePosition.zone == -1)
        onDestroyed(0, 1, 0);
    else if (g_persistentWorld)
        g_persistentWorld->onCovenantAppeared(*this, !recordEmergence);
}

// Hands out money, a first research target, items and relics. It relies on setUp having settled
// the level and loaded the research bases.
void ActorCovenant::giveStartingPossessions()
{
    const CovenantDefinition* definition = getDefinition();
    const GameSettings* settings = g_gameSettings;
    if (!definition || !settings)
        return;

    // Average money for the level times the drops for that level, rounded down before the
    // covenant's factor is applied. An average of 100 and 2 * 5 + 10 = 20 drops give 2000, and a
    // factor of 1.25 makes it 2500. updateResearch builds its cap on money from the same formula.
    const int32_t drops = static_cast<int32_t>(std::floor(settings->averageMoneyForLevel(level) *
                                                          (definition->StartMoneyDropsPerLevel * static_cast<float>(level) +
                                                           definition->StartMoneyDropsBase)));
    const float money = static_cast<float>(drops) * getFactor(CovenantMultiplier::StartingMoney);
    const float modified = g_game ? g_game->getModifiedValue(-1, money, ModifiedChanceType::CovenantMoney) : money;
    // A new covenant has no member yet: its starting money waits in its purse.
    gainMoneyKeptWithoutLeader(static_cast<int32_t>(std::floor(modified)), settings->maxMoney);

    // Chosen already here so that the target and its cost stand before the first update of
    // research.
    chooseResearchTarget();
    stats.set(CovenantStat::Technology,
              static_cast<int32_t>(std::ceil(static_cast<float>(researchedTechs.size()) * definition->InitialResearchedTechs)));

    // Without a spawn system the covenant still has its money and research target; only the items
    // and relics fall away.
    if (!g_spawnSystem)
        return;
    for (const auto& member : members)
    {
        const Sentient* body = member ? member->actor.getAs<Sentient>() : nullptr;
        if (!body)
            continue;
        // Made at the level of the member's body, not at the covenant's. Null entries in the
        // definition's list are passed over.
        for (const DatabaseEntry* entry : definition->BaseStartItem)
            if (entry)
                if (Item* item = g_spawnSystem->createItem(entry, body->getStat(CharacterStat::Level), 0))
                    storeItem(item, nullptr);
    }
    // Random items begin at level 6; up to level 5 the covenant gets none, whatever number the
    // definition gives.
    if (level > 5)
        for (int32_t i = 0; i < definition->StartNumRandomItems; ++i)
            if (Item* item = g_spawnSystem->createRandomItem(level, false, 0, definition->StartRandomItemMagicChance,
                                                             definition->StartRandomItemMinSpread,
                                                             definition->StartRandomItemMaxSpread, -1.0f, -1, nullptr,
                                                             -1, -1, false, false, -1))
            {
                item->identified = true;
                storeItem(item, nullptr);
            }
    // Rounded down and held to the number of pedestals: 0.25 per level at level 9 is 2.25, so 2
    // relics.
    const int32_t relics =
        std::min(MaxStartingRelics, static_cast<int32_t>(std::floor(definition->StartNumRelicsPerLevel * static_cast<float>(level))));
    for (int32_t i = 0; i < relics; ++i)
    {
        // Splits the draw into near thirds: below 0.33 the first kind, below 0.67 the second,
        // otherwise the third. Without a random system the draw is 0 and the first kind is taken
        // each time.
        const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
        const char* name = draw < 0.33f ? "Relic1" : (draw < 0.67f ? "Relic2" : "Relic3");
        DatabaseEntry* entry = g_database ? g_database->findEntry(name) : nullptr;
        Item* relic = entry ? g_spawnSystem->createRandomItem(level, false, 0, 0, -1, -1, -1.0f, -1, entry, -1, -1, false,
                                                              false, -1)
                            : nullptr;
        if (!relic)
            continue;
        relic->identified = true;
        // A relic that found no place still belongs to this loop and must be deleted here, or it
        // would be lost in memory.
        if (!placeRelic(relic))
            delete relic;
    }
}

// Sets the bounds between which the timers run. The bounds for battles and adventures come from
// the definition and keep their former values without one.
void ActorCovenant::setUpTimersAndFaction()
{
    // The spread is a share of the base to either side: a base of 100 with 0.1 gives 90 to 110.
    auto bound = [](RandomTimer& timer, float base, float spread) {
        timer.minTime = base * (1.0f - spread);
        timer.maxTime = base * (1.0f + spread);
    };
    if (const CovenantDefinition* definition = getDefinition())
    {
        // A difficulty outside the table gives 0, which makes both bounds of the battle timer 0
        // instead of reading past the table.
        const float battles = difficulty >= 0 && difficulty < CovenantDifficultyLevel::Count
                                  ? definition->TimeBetweenSimilatedBattles[static_cast<size_t>(difficulty)]
                                  : 0.0f;
        // With 600 from the table, a factor of 1 and a modifier of 1.2 the base is 500, so battles
        // come after 450 to 550.
        bound(battleTimer, battles * getFactor(CovenantMultiplier::Adventure) / difficultyModifier, 0.1f);
        bound(adventureTimer, definition->TimePerAdventure, 0.25f);
        bound(adventureCooldownTimer, definition->TimeBetweenAdventures, 0.25f);
        bound(thinkTimer, definition->TimeBetweenRandomRelationChanges, 0.1f);
        bound(adventureTypeTimer, definition->AdventureTypeTime, 0.1f);
        bound(stopRaidTimer, definition->StopRaidTime, 0.1f);
        bound(guardChangeTimer, definition->TimeBetweenGuardChanges, 0.1f);
        // The faction is added if it does not exist yet, so covenants that share a faction name
        // end up with the same index. Without a name factionIndex stays as it was.
        if (g_factionSystem && !definition->FactionName.empty())
            factionIndex = g_factionSystem->getOrAddFaction(definition->FactionName)->index;
    }
    // Independent of the definition, so these bounds are set for every covenant that gets here.
    recountTimer.minTime = 0.9f;
    recountTimer.maxTime = 1.1f;
}

// Replaces the covenant's lifestone by a new one at lifestonePosition. It can be called again at
// any time: the former stone is let go first, even if no new one can then be made.
void ActorCovenant::createLifestone(int32_t health, int32_t maxHealth)
{
    // The old stone is removed by an event and not deleted directly, since it is still part of the
    // game at this moment.
    if (Entity* old = lifestone.getAs<Entity>())
        old->postEvent(EntityEvent::Delete, 0.0f);
    // The reference is dropped at once, without waiting for the event, so that lifestone is null
    // on the early returns below.
    lifestone.assign(nullptr);
    DatabaseEntry* entry = g_database ? g_database->findEntry("ObjectLifestone") : nullptr;
    // A covenant without a home (a spare slot) has nowhere to put one.
    if (!entry || !g_game || lifestonePosition.zone < 0)
        return;
    auto* stone = new Entity();
    stone->setEntry(entry);
    stone->setPosition(lifestonePosition);
    stone->setDestination(lifestonePosition);
    stone->maxHealth = maxHealth;
    // Health is held to the maximum, so the two values handed in cannot contradict each other.
    stone->health = std::min(health, maxHealth);
    stone->setCovenantIndex(covenantIndex);
    // The covenant makes its lifestone again whenever it is read back.
    stone->dontSave = true;
    // A negative result means the game did not take the stone. It is then still owned here and has
    // to be deleted, and lifestone stays null.
    if (g_game->addEntity(stone, 0, true) < 0)
    {
        delete stone;
        return;
    }
    lifestone.assign(stone);
    // Read back from the stone after it was added, so that the covenant and its stone agree on the
    // place if adding has shifted it.
    lifestonePosition = stone->position;
    stone->movable = false;
}

// Sends out one scout and two guards, and a colony ship unless the game is in adventure mode. The
// planet may be null and is passed on as it is.
void ActorCovenant::launchStartingShips(Actor* planet)
{
    if (eliminated)
        return;
    launchShip(planet, MissionScout, false);
    launchShip(planet, MissionGuard, false);
    launchShip(planet, MissionGuard, false);
    if (!gameIsInAdventureMode())
        launchShip(planet, MissionColonize, false);
}

// ---- Relations at the start

float ActorCovenant::startingRelationToward(int32_t index) const
{
    // The index runs from 0 to the number of covenants, and the number itself stands for the
    // players' side. The covenant's relation to itself is 100.
    if (index == covenantIndex)
        return 100.0f;
    const CovenantDefinition* definition = getDefinition();
    const int32_t count = g_game ? g_game->getCovenantCount() : 0;
    const Covenant* other = g_game ? g_game->getCovenant(index) : nullptr;
    const CovenantDefinition* otherDefinition = other ? other->getDefinition() : nullptr;
    // The neutral value is kept when either definition is not available.
    float base = 50.0f;
    if (definition && index == count)
    {
        // The player's side is no covenant kind of the list: its key names the race "RacePlayer".
        const DatabaseEntry* own = definition->getEntry();
        // The key is looked for before it is read, so that a written 0 counts as a real relation
        // and only an absent key falls back to the general StartingRelation.
        base = own && own->findValue("StartingRelationRacePlayer") ? own->getFloat("StartingRelationRacePlayer", 0.0f)
                                                                   : definition->StartingRelation;
    }
    else if (definition && otherDefinition)
        base = definition->startingRelationWith(otherDefinition->getIndex());
    // Earlier sectors of the persistent world colour the start, the players' side as the race
    // "RacePlayer".
    const CovenantDefinition* remembered = otherDefinition;
    // The players' side has no definition of its own in the game's list, so the one that earlier
    // sectors are remembered under is fetched by name.
    if (index == count && g_gameSettings)
        remembered = g_gameSettings->covenantDefinitions().findExact("RacePlayer");
    if (g_persistentWorld && definition && remembered)
        base += g_persistentWorld->getRaceRelationAdjustment(*definition, *remembered);
    return base;
}

// Sets this covenant's relation, treaty and natural hate toward one other covenant. The players'
// side, whose index equals the count, is turned away here, although startingRelationToward can
// answer for it. Only this covenant's own view is set; the other's view needs a call of its own.
void ActorCovenant::initRelationWith(int32_t index)
{
    if (!g_game || index < 0 || index >= g_game->getCovenantCount() || index == covenantIndex)
        return;
    const bool adventure = gameIsInAdventureMode();
    float relation = 0.0f;
    // In adventure mode covenants start at relation 0 and at war. Otherwise the relation is drawn
    // around the base, from 40 to 60 for a base of 50 and a range of 10, and the treaty starts as
    // Unknown.
    if (!adventure)
    {
        const float base = startingRelationToward(index);
        const float range = getDefinition() ? getDefinition()->StartingRelationRange : 0.0f;
        relation = g_randomSystem ? g_randomSystem->randomFloatRange(base - range, base + range, 0) : base;
    }
    setRelation(index, relation);
    g_game->setCovenantRelation(covenantIndex, index, adventure ? CovenantTreaty::War : CovenantTreaty::Unknown, true,
                                nullptr);
    const CovenantDefinition* definition = getDefinition();
    CovenantOpinion* opinion = opinionOf(index);
    if (!definition || !opinion)
        return;
    float hate = definition->NaturalHateMult * definition->MaxNaturalHate;
    // Read back after it was set, so the hate follows the relation as stored and not the value
    // that was drawn.
    const float set = getRelation(index);
    // From 49 to 51 counts as neutral and leaves the hate unscaled. With a multiplier of 0.5 and a
    // maximum of 40 the hate is 20; at a relation of 30 with an enemy multiplier of 1.5 it is 30,
    // and the draw below puts it somewhere between 0 and 30.
    if (set < 49.0f)
        hate *= definition->EnemyNaturalHateMult;
    else if (set > 51.0f)
        hate *= definition->FriendNaturalHateMult;
    opinion->naturalHate = hate * (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f);
}

void ActorCovenant::initRelationWith(Covenant* other)
{
    setUpRelationWith(other);
}

// The covenant's own index is in the range too, but initRelationWith turns it away.
void ActorCovenant::initRelationsWithAll()
{
    const int32_t count = g_game ? g_game->getCovenantCount() : 0;
    for (int32_t index = 0; index < count; ++index)
        initRelationWith(index);
}

// Gives this covenant the contacts of the reference, for example when one covenant arises from
// another. Being known is inherited, not the kind of treaty: whoever knows the reference starts at
// peace with this covenant, even if at war with the reference.
void ActorCovenant::inheritContacts(const Covenant* reference, bool initialise)
{
    if (!g_game || !reference)
        return;
    // Must come before the contacts, because initRelationWith sets the treaty anew and would undo
    // the peace made below. It runs in both directions, since every computer covenant keeps its
    // own relation and hate.
    if (initialise)
    {
        initRelationsWithAll();
        for (Covenant* other : g_game->getCovenants())
            if (auto* computer = dynamic_cast<ActorCovenant*>(other); computer && computer != this)
                computer->initRelationWith(covenantIndex);
    }
    auto* known = const_cast<Covenant*>(reference);
    const int32_t count = g_game->getCovenantCount();
    // Runs up to and including the count, so the players' side is covered as well.
    for (int32_t index = 0; index <= count; ++index)
    {
        Covenant* other = g_game->getCovenant(index);
        if (!other || other == this || other == reference)
            continue;
        // One side knowing the other is enough for a contact; only if both treaties are Unknown is
        // the covenant skipped.
        if (known->getTreaty(index) == CovenantTreaty::Unknown &&
            other->getTreaty(reference->covenantIndex) == CovenantTreaty::Unknown)
            continue;
        g_game->setCovenantRelation(covenantIndex, index, CovenantTreaty::Peace, false, nullptr);
    }
}

// Puts relations back to their starting values without the random spread that initRelationWith
// adds. Unlike there, the players' side is included, and the limit of MaxCovenants keeps the index
// inside the tables.
void ActorCovenant::resetRelations()
{
    const int32_t count = g_game ? g_game->getCovenantCount() : 0;
    for (int32_t index = 0; index <= count && index < MaxCovenants; ++index)
    {
        if (index == covenantIndex)
            continue;
        setRelation(index, startingRelationToward(index));
        // Pacts fall back to peace, while other treaties, war among them, stay as they are.
        if (hasPact(index) && g_game)
            g_game->setCovenantRelation(covenantIndex, index, CovenantTreaty::Peace, false, nullptr);
    }
}

// ---- Plain questions

CovenantOpinion* ActorCovenant::opinionOf(int32_t index)
{
    // Gives a pointer into the covenant's own table, so changes through it take effect directly.
    // Null outside the table, which initRelationWith tests for.
    return index >= 0 && index < MaxCovenants ? &opinions[static_cast<size_t>(index)] : nullptr;
}

int32_t ActorCovenant::powerStat(int32_t power)
{
    // The order is the meaning: power 0 is House and power 4 is LifeStone. Moving a row would
    // change which stat a given power number stands for. Any other number gives -1.
    static constexpr int32_t stats[] = {CovenantStat::House, CovenantStat::AbsoluteInfluence, CovenantStat::People,
                                        CovenantStat::Items, CovenantStat::LifeStone};
    return power >= 0 && power < static_cast<int32_t>(std::size(stats)) ? stats[power] : -1;
}

std::string ActorCovenant::vendorSkewEntry(int32_t index) const
{
    const CovenantDefinition* definition = getDefinition();
    // A negative or too high index, or a covenant without a definition, gives an empty string and
    // no error.
    if (!definition || index < 0 || index >= static_cast<int32_t>(definition->VendorItemSkew.size()))
        return std::string();
    return definition->VendorItemSkew[static_cast<size_t>(index)];
}

// Turns the trait at this place into its index in the settings' list of traits. The two are
// compared by address, so the trait must be the very record held by the settings, not an equal
// copy. An empty place, a place out of range or a trait not in the list gives -1.
int32_t ActorCovenant::getTrait(int32_t place) const
{
    if (place < 0 || place >= getTraitCount() || !traits[static_cast<size_t>(place)] || !g_gameSettings)
        return -1;
    const auto& records = g_gameSettings->covenantTraits().records();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].get() == traits[static_cast<size_t>(place)])
            return static_cast<int32_t>(i);
    return -1;
}
