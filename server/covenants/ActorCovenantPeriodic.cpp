// A computer covenant's smaller duties at its turn and think: quests for the players at its
// planets, the fleet it sends to an allied player's beacon, the side treaties it promised in
// accepted offers, the statements it made lately, and the recount of its power.
#include "server/covenants/ActorCovenant.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DeltaMessage.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/PersistentWorld.h"

#include <algorithm>

namespace
{
// Ships near a player are not sent away from it.
constexpr float BeaconPlayerRange = 500.0f;

// A chance of 0 or less fails before the draw, so it uses up no random number.
bool drawBelow(float chance)
{
    return chance > 0.0f && g_randomSystem && g_randomSystem->nextFloat(0) < chance;
}

const DatabaseEntry* questEntry(const std::string& name)
{
    const DatabaseEntry* entry =
        g_database && !name.empty() ? g_database->findEntry(name, "", DatabaseEntryType::Quest) : nullptr;
    // The type is checked again on the entry found, so callers get either a quest entry or null.
    // Null may be passed straight on to createQuestAt, which ignores it.
    return entry && entry->getType() == DatabaseEntryType::Quest ? entry : nullptr;
}

// A quest of the entry given by the planet (none: nothing).
void createQuestAt(const DatabaseEntry* entry, Actor* planet)
{
    if (!entry || !planet || !g_game)
        return;
    bool eventRan = false;
    g_game->createQuestFromDefinition(entry, planet, nullptr, 0, false, eventRan);
}

bool isPlanetActor(const Sentient* sentient)
{
    // A null sentient casts to null and counts as no planet, so callers can pass a missing leader.
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    return actor && actor->isPlanet();
}
}

// ---------------------------------------------------------------------------------------------
// Quests

bool ActorCovenant::isExcludedFor(const DatabaseEntry* entry) const
{
    if (!entry)
        return true;
    const DatabaseEntry* own = getDefinitionEntry();
    if (!own)
        return false;
    std::vector<std::string> names;
    entry->getStringList("ExcludeCovenant", names, true, false);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return name == own->name(); });
}

void ActorCovenant::createCovenantQuests()
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !g_game)
        return;
    for (size_t i = 0; i < d->RandomQuestName.size(); ++i)
    {
        // The chance list may be shorter than the name list; a name without a chance gets 0 and
        // isn't drawn.
        const float chance = i < d->RandomQuestChance.size() ? d->RandomQuestChance[i] : 0.0f;
        if (!drawBelow(chance))
            continue;
        const DatabaseEntry* entry = questEntry(d->RandomQuestName[i]);
        // A quest that excludes this covenant isn't lost: it is given at a planet of a randomly
        // chosen covenant instead of one of its own.
        if (entry && isExcludedFor(entry))
            createQuestAt(entry, randomPlanetOfRandomCovenant());
        else
            createQuestAt(entry, getRandomPlanet(nullptr));
    }

    if (d->MinQuestAtAllTimes > 0 && !d->ImprovementQuestName.empty())
    {
        std::vector<Quest*> open;
        g_game->collectQuestsOfCovenant(this, open);
        // Adds at most one quest a call, so a larger shortage is made up over several calls. With
        // a minimum of 3 and none open, it takes at least three.
        if (static_cast<int32_t>(open.size()) < d->MinQuestAtAllTimes && g_randomSystem)
        {
            const int32_t pick =
                g_randomSystem->randomInt(static_cast<int32_t>(d->ImprovementQuestName.size()), 0);
            createQuestAt(questEntry(d->ImprovementQuestName[static_cast<size_t>(pick)]), getRandomPlanet(nullptr));
        }
    }

    // A chosen raid target is enough for war quests, even without a war.
    if (isAtWarWithAnyone() || raidTarget >= 0)
        for (size_t i = 0; i < d->WarQuestName.size(); ++i)
            if (drawBelow(i < d->WarQuestChance.size() ? d->WarQuestChance[i] : 0.0f))
                createQuestAt(questEntry(d->WarQuestName[i]), getRandomPlanet(nullptr));
}

// ---------------------------------------------------------------------------------------------
// The beacon fleet

void ActorCovenant::setBeacon(SafeClass* object)
{
    // Setting the same beacon again must change nothing; otherwise its timer would restart and its
    // fleet would be recycled.
    if (allyBeacon.get() == object)
        return;
    if (Entity* old = allyBeacon.getAs<Entity>())
    {
        old->fadeRemove(1.0f);
        std::vector<Actor*> holdings;
        collectHoldings(holdings);
        // Ships summoned to the old beacon have neither leader nor planet left to return to, so
        // they are recycled rather than sent back.
        for (Actor* ship : holdings)
            if (!ship->isPlanet() && ship->shipMission == ShipMission::BeaconFleet)
                recycleShip(ship);
    }
    allyBeacon.assign(object);
    beaconTimer = 0.0f;
    beaconFleetComplete = false;
}

void ActorCovenant::updateBeacon(float dt)
{
    if (!allyBeacon.get() || !g_game)
        return;
    const Covenant* players = g_game->getPlayerCovenant();
    // The beacon holds only while the alliance with the players does. Dropping the reference here,
    // unlike setBeacon, neither fades the beacon nor recycles its ships.
    if (!players || getTreaty(players->covenantIndex) != CovenantTreaty::Alliance)
    {
        allyBeacon.assign(nullptr);
        beaconTimer = 0.0f;
        return;
    }
    beaconTimer += dt;
    const float delay = g_gameSettings ? g_gameSettings->beaconDelay : 0.0f;
    // The timer restarts from 0 and the excess is dropped. With a delay of 10 and steps of 4 the
    // fleet is called at 12, and counting begins again at 0, not 2. Without settings the delay is
    // 0 and every update calls it.
    if (beaconTimer >= delay)
    {
        summonBeaconFleet(false);
        beaconTimer = 0.0f;
    }
}

// Moves ships of this covenant to the beacon until the fleet reaches its limit. The first pass
// takes scouts and attack ships, the second takes guards if the caller allows it. Without settings
// the limit is 0, so the fleet counts as complete at once.
void ActorCovenant::summonBeaconFleet(bool includeGuards)
{
    const Entity* beaconEntity = allyBeacon.getAs<Entity>();
    if (!beaconEntity)
        return;
    const int32_t limit = g_gameSettings ? static_cast<int32_t>(g_gameSettings->maxBeaconFleet) : 0;
    int32_t count = countShipsWithMission(ShipMission::BeaconFleet);
    beaconFleetComplete = count >= limit;
    if (beaconFleetComplete)
        return;

    std::vector<Actor*> holdings;
    collectHoldings(holdings);
    for (const bool guards : {false, true})
    {
        if (guards && !includeGuards)
            break;
        bool summoned = false;
        for (Actor* ship : holdings)
        {
            if (ship->isPlanet() || ship->isBeingRemoved())
                continue;
            bool qualifies = false;
            if (!guards)
            {
                const Sentient* leader = ship->getLeader();
                const Sentient* leadersLeader = leader ? leader->getLeader() : nullptr;
                // Scouts go unless a player is near enough to see them leave. Attack ships go only
                // while they are still led by a planet, directly or through one other ship, and
                // have no followers who would lose their leader.
                qualifies = (ship->shipMission == ShipMission::Scout && g_game &&
                             g_game->distanceToNearestPlayer(ship->position) > BeaconPlayerRange) ||
                            (ship->shipMission == ShipMission::AttackPlanet &&
                             (isPlanetActor(leader) || isPlanetActor(leadersLeader)) && !ship->getFirstFollower());
            }
            else if (ship->shipMission == ShipMission::Guard)
            {
                auto* planet = dynamic_cast<Actor*>(ship->getLeader());
                if (planet && planet->isPlanet())
                {
                    std::vector<Sentient*> followers;
                    planet->getFollowers(followers);
                    // A planet keeps at least one guard. A summoned guard changes its mission at
                    // once, so the next count is already lower: with three guards the counts are
                    // 3, 2 and 1, and the third stays.
                    qualifies = std::count_if(followers.begin(), followers.end(), [](const Sentient* follower) {
                                    const auto* actor = dynamic_cast<const Actor*>(follower);
                                    return actor && actor->shipMission == ShipMission::Guard;
                                }) >= 2;
                }
            }
            if (!qualifies)
                continue;
            ship->warpNear(beaconEntity->position);
            // The home must be set after the warp, since it is taken from the ship's new position.
            ship->setHome(ship->position);
            ship->setLeader(nullptr);
            ship->shipMission = ShipMission::BeaconFleet;
            summoned = true;
            if (++count >= limit)
            {
                beaconFleetComplete = true;
                return;
            }
        }
        // Guards go only when no scout or attack ship could.
        if (summoned)
            return;
    }
}

void ActorCovenant::onDestroyed(int32_t cause, int32_t kill, int32_t announce)
{
    // Clears the beacon first, so it fades and its fleet is recycled before the base class handles
    // the destruction.
    setBeacon(nullptr);
    // Read before the base call, which may set the flag; a covenant that was already eliminated
    // isn't reported to the persistent world again.
    const bool wasEliminated = eliminated;
    Covenant::onDestroyed(cause, kill, announce);
    if (announce && !wasEliminated && g_persistentWorld)
        g_persistentWorld->onCovenantEliminated(*this);
}

// ---------------------------------------------------------------------------------------------
// Side treaties

void ActorCovenant::addSideTreaty(int32_t first, int32_t second, int32_t kind, bool active, bool flag)
{
    const CovenantDefinition* d = getDefinition();
    SideTreaty treaty;
    treaty.first = first;
    treaty.second = second;
    treaty.kind = kind;
    treaty.active = active;
    treaty.flag = flag;
    const TimeSpan now = g_game ? g_game->clock : TimeSpan();
    // Without a definition the term is 0, and the entry goes as soon as the clock has moved on and
    // expireSideTreaties runs.
    treaty.expiry = now.addSeconds(d ? d->ThirdPartyTreatyTime : 0.0f);
    sideTreaties.push_back(treaty);
}

void ActorCovenant::recordAgreement(Covenant* with, Covenant* about, int32_t treaty, bool active, bool flag)
{
    if (with && about)
        addSideTreaty(with->covenantIndex, about->covenantIndex, treaty, active, flag);
}

void ActorCovenant::expireSideTreaties()
{
    if (!g_game)
        return;
    const TimeSpan now = g_game->clock;
    // An entry whose expiry equals the current time is kept; it goes only once the clock is past
    // it.
    std::erase_if(sideTreaties, [&](const SideTreaty& treaty) { return TimeSpan::isLess(treaty.expiry, now); });
}

// The order of the two covenants matters: a treaty stored for 2 and 5 isn't found when asked for 5
// and 2. Expiry isn't looked at here, so a lapsed entry still counts until expireSideTreaties
// removes it.
bool ActorCovenant::hasSideTreaty(int32_t kind, int32_t first, int32_t second) const
{
    return std::any_of(sideTreaties.begin(), sideTreaties.end(), [&](const SideTreaty& treaty) {
        return treaty.first == first && treaty.second == second && treaty.kind == kind && treaty.active;
    });
}

// Writes the number of side treaties, then nine values for each. The order and types are the
// format, so whatever reads this state has to match any change made here.
void ActorCovenant::writeKindState(BitStream& stream) const
{
    constexpr bool Reliable = true;
    DeltaMessage* message = stream.isRecordingMessage() ? stream.getMessage() : nullptr;
    const auto count = static_cast<int32_t>(sideTreaties.size());
    // A recorded message takes the count as the start of an element, which endChild must close
    // after the loop; a plain stream gets the count as an integer.
    if (message)
        message->beginElement(count);
    else
        stream.writeInt(32, count, Reliable);
    for (const SideTreaty& treaty : sideTreaties)
    {
        stream.writeInt(32, treaty.first, Reliable);
        stream.writeInt(32, treaty.second, Reliable);
        stream.writeInt(32, treaty.kind, Reliable);
        stream.writeInt(32, treaty.expiry.days, Reliable);
        stream.writeInt(32, treaty.expiry.hours, Reliable);
        stream.writeInt(32, treaty.expiry.minutes, Reliable);
        stream.writeFloat(treaty.expiry.seconds, Reliable);
        stream.writeBool(treaty.active, Reliable);
        stream.writeBool(treaty.flag, Reliable);
    }
    if (message)
        message->endChild();
}

// ---------------------------------------------------------------------------------------------
// Statements

bool ActorCovenant::rememberStatement(const std::string& key, const std::string& first, const std::string& second)
{
    const CovenantDefinition* d = getDefinition();
    const float time = d ? d->StatementMinRepeatTime : 0.0f;
    for (const auto& statement : recentStatements)
        if (statement->key == key && statement->first == first && statement->second == second)
        {
            // A repeat restarts the wait. With a time of 30, trying again after 20 sets it back to
            // 30, so a statement tried over and over stays silent until it has been left alone for
            // the full time.
            statement->remaining = time;
            return false;
        }
    auto statement = std::make_unique<StatementRecord>();
    statement->key = key;
    statement->first = first;
    statement->second = second;
    statement->remaining = time;
    recentStatements.push_back(std::move(statement));
    return true;
}

void ActorCovenant::countDownStatements(float dt)
{
    for (auto& statement : recentStatements)
        statement->remaining -= dt;
    // Records are removed once their time is used up, after which rememberStatement accepts the
    // same statement again.
    std::erase_if(recentStatements, [](const auto& statement) { return statement->remaining <= 0.0f; });
}

// ---------------------------------------------------------------------------------------------
// Recount

bool ActorCovenant::isRecountDue() const
{
    // A timer that isn't running counts as due, so the first recount doesn't have to wait for one
    // to be started.
    return !recountTimer.active || recountTimer.remaining <= 0.0f;
}

void ActorCovenant::recount()
{
    Covenant::recount();
    // Starting the timer again is what makes isRecountDue false until the next interval has
    // passed.
    recountTimer.start();
}
