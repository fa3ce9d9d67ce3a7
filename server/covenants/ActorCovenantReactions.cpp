// How a computer covenant speaks to the players and reacts to what others do around it: its
// diplomacy lines, first contact, protection of its entities, quests others solve, planets they
// take, the rival it would most like to see beaten, and the questions its ships, planets and
// stations ask at their tick.
#include "server/covenants/ActorCovenant.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/PeerText.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/MonsterType.h"
#include "model/DiplomacyText.h"
#include "server/behaviors/BehaviorMission.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <cmath>

namespace
{
// Why a relation changed (RelationCause).
constexpr int32_t ReactionsCauseTrade = 1;
constexpr int32_t CauseQuestPraise = 2;
constexpr int32_t CauseQuestJealousy = 3;
constexpr int32_t CauseProtection = 6;
constexpr int32_t CauseStolenPlanet = 9;
// No rival is sought in the first minutes of a game.
constexpr float LeaderGraceSeconds = 900.0f;
// A ship with an enemy this near is busy.
constexpr float SpareShipEnemyRange = 300.0f;
// A recycled ship fades out over this long.
constexpr float RecycleFadeSeconds = 1.0f;
// A ship a quest takes from a planet fades out over this long.
constexpr float RemovedShipFadeSeconds = 1.0f;

std::string covenantName(const Covenant* covenant)
{
    std::string name;
    if (covenant && g_game)
        g_game->getCovenantName(name, covenant->covenantIndex);
    return name;
}

bool isAliveAtAll(const Covenant* covenant)
{
    return covenant && !covenant->eliminated;
}
}

// ---------------------------------------------------------------------------------------------
// Diplomacy texts

void ActorCovenant::sendDiplomacyText(Covenant* to, const std::string& key, Covenant* first, Covenant* second)
{
    // A missing covenant becomes an empty name, which the overload below reads as one placeholder
    // fewer.
    sendDiplomacyText(to, key, first ? covenantName(first) : std::string(),
                      second ? covenantName(second) : std::string());
}

void ActorCovenant::sendDiplomacyText(Covenant* to, const std::string& key, const std::string& first,
                                      const std::string& second)
{
    // Lines go only to a player covenant this one already knows; any other receiver is dropped
    // silently, so callers need not check first.
    if (!g_game || !to || !to->isPlayerCovenant() || eliminated || !knowsCovenant(to->covenantIndex))
        return;
    // Asked after the checks above, so a line that could not be sent is not remembered. A false
    // answer drops the line.
    if (!rememberStatement(key, first, second))
        return;
    const std::string line = stripLocMarkers(pickDiplomacyLineWithSuffix(this, key, getMoodName(to->covenantIndex)));
    if (line.empty())
        return;
    // The names are the players' and generated ones: shown as text, never as mark-up.
    std::string text;
    // The number of names picks the format. A second name without a first is ignored, so a single
    // name must be passed as first.
    if (first.empty())
        text = makeLocKey(line);
    else if (second.empty())
        text = makeLocKey(line, "%s", escapePeerText(first).c_str());
    else
        text = makeLocKey(line, "%s %s", escapePeerText(first).c_str(), escapePeerText(second).c_str());
    std::vector<Player*> players;
    g_game->collectPlayers(players);
    for (const Player* player : players)
        if (player && player->getCovenant() == to)
            g_game->sendCovenantStatement(text, this, player);
}

// The other covenant must already be known when this is called, or sendDiplomacyText drops the
// greeting.
void ActorCovenant::onFirstContact(Covenant* other)
{
    sendDiplomacyText(other, "DiplomacyTextFirstContact", std::string(), std::string());
}

// ---------------------------------------------------------------------------------------------
// Reactions

void ActorCovenant::onEnemyNearPlanet(Entity* enemy, Entity* protector, Entity* guarded)
{
    const CovenantDefinition* d = getDefinition();
    if (!enemy || !protector || !guarded || !d || !g_randomSystem)
        return;
    Covenant* saviour = protector->getCovenant();
    // Help earns nothing from a covenant that is at war with this one or in a raid with it in
    // either direction, nor when the protector belongs to the enemy's own side.
    if (!saviour || saviour == this || saviour == enemy->getCovenant() || atWarWith(*this, saviour->covenantIndex) ||
        raidTarget == saviour->covenantIndex || saviour->raidTarget == covenantIndex)
        return;
    const auto* foe = dynamic_cast<const Actor*>(enemy);
    const auto* ward = dynamic_cast<const Sentient*>(guarded);
    if (!foe || !ward || !g_factionSystem)
        return;
    const int32_t attitude = g_factionSystem->getAttitude(ward, enemy);
    if (attitude != 0 && attitude != 1)
        return;
    const auto* wardActor = dynamic_cast<const Actor*>(guarded);
    // Anything guarded that is not an actor with a monster type gets 0, which makes the whole
    // change 0 and ends the method below.
    const float mult = wardActor && wardActor->monsterType ? wardActor->monsterType->savedRelationMult : 0.0f;
    const float low = d->RelationChangeMinKilledThreateningMonster;
    const float high = d->RelationChangeMaxKilledThreateningMonster;
    // The draw picks a point between low and high, scaled by the enemy's experience value: from
    // 0.01 to 0.03 a draw of 0.5 gives 0.02, so a foe worth 100 with a mult of 1 brings 2.
    const float change = mult * (low + g_randomSystem->nextFloat(0) * (high - low)) * foe->getXpValue();
    if (change == 0.0f)
        return;
    changeRelationBy(saviour->covenantIndex, change, true, protector, CauseProtection);
    saviour->printRelationChange(this, change, "$$RelationChangeNearbyEnemy$$");
    // The relation has changed by now either way; only the spoken thanks is left to chance, and
    // only for planets.
    if (wardActor && wardActor->isPlanet() && g_randomSystem->nextFloat(0) < d->PraiseStatementChance)
        sendDiplomacyText(saviour, "DiplomacyTextProtectingPlanet", g_game->getDisplayName(guarded, false, false),
                          std::string());
}

// The sign of amount sets the direction: a positive sum improves the relation with the source's
// covenant, a negative one worsens it by the same rule.
void ActorCovenant::onMoneyExchange(int32_t amount, bool isDonation, Entity* source)
{
    const CovenantDefinition* d = getDefinition();
    Covenant* other = source ? source->getCovenant() : nullptr;
    if (amount == 0 || !d || !other || other == this)
        return;
    const bool taking = amount < 0;
    // Widened before the sign is dropped, because the lowest int32_t has no positive counterpart
    // in its own type.
    const double paid = std::fabs(static_cast<double>(amount));
    const int64_t wealth = goldComparisonWealth(taking ? static_cast<int64_t>(paid) : 0);
    float change = 0.0f;
    // What counts is the share of the wealth: 500 out of 10000 is 0.05, which with multipliers of
    // 100 and 1 makes 5. Without wealth the change stays 0, which also avoids dividing by zero.
    if (wealth > 0)
        change = std::min(d->MaxRelationChangePersistentTrade,
                          static_cast<float>(paid / static_cast<double>(wealth)) * d->RelationChangePersistentTradeMult *
                              d->RelationChangeCrapItemsMult);
    // The sign is turned after the cap, so a loss is bounded by the same maximum as a gain.
    if (taking)
        change = -change;
    changeRelationBy(other->covenantIndex, change, change > 0.0f, source, ReactionsCauseTrade);
    // A donation keeps its own text even when the amount is negative.
    const char* text = isDonation ? "$$RelationChangeDonation$$"
                       : taking   ? "$$RelationChangeBuyBack$$"
                                  : "$$RelationChangeBuyingSelling$$";
    other->printRelationChange(this, change, text);
}

void ActorCovenant::onQuestSolvedBy(bool counts, Covenant* solver)
{
    const CovenantDefinition* d = getDefinition();
    if (!solver || solver == this || !counts || !d)
        return;
    const float relation = getRelation(solver->covenantIndex);
    // Slides from the neutral value toward the friend's or the enemy's as the relation leaves 50.
    // At 75 it is halfway to the friend's: neutral -1 and friend 3 give -1 + 0.5 * 4 = 1. At 100
    // or 0 the end value is reached.
    float k = d->QuestJealousyNeutral;
    if (relation > 50.0f)
        k += (1.0f - (100.0f - relation) / 50.0f) * (d->QuestJealousyFriend - k);
    else if (relation < 50.0f)
        k += ((50.0f - relation) / 50.0f) * (d->QuestJealousyEnemy - k);
    // The sign decides whether this is praise or jealousy, and a value of exactly 0 leaves the
    // relation alone.
    if (k > 0.0f)
        changeRelationBy(solver->covenantIndex, k, true, nullptr, CauseQuestPraise);
    else if (k < 0.0f)
        changeRelationBy(solver->covenantIndex, k, false, nullptr, CauseQuestJealousy);
}

void ActorCovenant::onPlanetTaken(bool taken, Entity* planet)
{
    const CovenantDefinition* d = getDefinition();
    // The planet's present covenant is taken as the one to blame, so this must be called after the
    // planet has changed hands.
    Covenant* owner = planet ? planet->getCovenant() : nullptr;
    Actor* home = getFirstPlanet();
    if (!taken || !owner || owner == this || !home || !d)
        return;
    // Both planets are rated from the first planet, which serves as the measure: one worth half as
    // much, with a multiplier of 10, costs the taker 5 points. A home without worth is skipped, as
    // it could not be divided by.
    const float homeWorth = ratePlanet(home, true, home, false);
    if (homeWorth > 0.0f)
        changeRelationBy(owner->covenantIndex,
                         -d->RelationMultStolenPlanet * ratePlanet(planet, true, home, false) / homeWorth, false,
                         nullptr, CauseStolenPlanet);
}

// ---------------------------------------------------------------------------------------------
// The leading rival

Covenant* ActorCovenant::findLeadingCovenant(bool includeAlways) const
{
    // Scores each eligible covenant by power and relation and returns the highest, or null when
    // there is no rival worth naming. With includeAlways the grace time and the check for present
    // attackers are left out.
    const CovenantDefinition* d = getDefinition();
    if (!g_game || !d)
        return nullptr;
    const int32_t count = g_game->getCovenantCount();
    if (!includeAlways)
    {
        if (g_game->clock.totalSeconds() < LeaderGraceSeconds)
            return nullptr;
        for (int32_t index = 0; index < count; ++index)
        {
            Covenant* other = g_game->getCovenant(index);
            // A covenant at war with this one or raiding it is trouble enough: no further rival is
            // named while it lives.
            if (isAliveAtAll(other) && other != this &&
                (isWarTreaty(other->getTreaty(covenantIndex)) || other->raidTarget == covenantIndex))
                return nullptr;
        }
    }
    const Covenant* leader = g_game->getLeadingCovenant(false);
    const Covenant* players = g_game->getPlayerCovenant();
    const bool fullPlayers = g_gameSettings && g_gameSettings->playerCovenantAFullCovenant;
    const bool alliedWithPlayers = players && players != this &&
                                   treatyToward(players->covenantIndex) == CovenantTreaty::Alliance;
    const float ownPower = static_cast<float>(getPower());
    Covenant* best = nullptr;
    float bestScore = 0.0f;
    int32_t computers = 0;
    for (int32_t index = 0; index < count; ++index)
    {
        Covenant* other = g_game->getCovenant(index);
        if (!isAliveAtAll(other))
            continue;
        // Counted before the filters below, so the total includes this covenant when it is a
        // computer's, and also covenants that cannot be rivals.
        computers += other->isPlayerCovenant() ? 0 : 1;
        if (other == this || (other->isPlayerCovenant() && !fullPlayers))
            continue;
        // While allied with the players, their other allies are not considered as rivals.
        if (alliedWithPlayers && other->getTreaty(players->covenantIndex) == CovenantTreaty::Alliance)
            continue;
        // One unknown candidate ends the whole search, so no rival is named until all candidates
        // are known.
        if (!knowsCovenant(index))
            return nullptr;
        const int32_t treaty = treatyToward(index);
        const float power = static_cast<float>(other->getPower());
        float f = 0.0f;
        // Partners score below zero. The leader scores by how far it is ahead of this covenant,
        // the others by how far they are behind: with own power 100 and multipliers of 1, a leader
        // at 150 gets 50 and a weak one at 60 gets 40.
        if (treaty == CovenantTreaty::MutualProtectionPact || treaty == CovenantTreaty::Alliance)
            f = -power;
        else if (other == leader)
            f = d->DesiredWarLeaderMult * (power - ownPower);
        else
            f = d->DesiredWarWeakRaceMult * (ownPower - power);
        // A relation of 50 is neutral at 1. At 0 the factor is 1.5, squared 2.25; at 100 it is
        // 0.5, squared 0.25. Dislike thus weighs more than proportionally.
        const float mood = 1.5f - relationToward(index) / 100.0f;
        const float score = f * mood * mood;
        if (!best || score > bestScore)
        {
            best = other;
            bestScore = score;
        }
    }
    // A score of zero or less normally means nobody, but with exactly two living computer
    // covenants the best candidate is returned all the same.
    return best && (bestScore > 0.0f || computers == 2) ? best : nullptr;
}

bool ActorCovenant::sharesLeadingCovenant(Covenant* other) const
{
    const auto* computer = dynamic_cast<const ActorCovenant*>(other);
    const Covenant* rival = findLeadingCovenant(true);
    // Both sides search with includeAlways, so neither the early game nor a present war hides the
    // common rival. It must also be at least as strong as this covenant; a player covenant as
    // other fails the cast and shares nothing.
    return rival && computer && rival->getPower() >= getPower() && computer->findLeadingCovenant(true) == rival;
}

bool ActorCovenant::isSharedWarLeader(const Covenant* candidate) const
{
    return sharesLeadingCovenant(const_cast<Covenant*>(candidate));
}

// ---------------------------------------------------------------------------------------------
// A split covenant's plans

void ActorCovenant::copyPlansFrom(const Covenant* other)
{
    const auto* source = dynamic_cast<const ActorCovenant*>(other);
    // The check against itself matters: the exploration targets are cleared before they are read
    // from the source, so copying onto itself would lose them.
    if (!source || source == this)
        return;
    exploredSystems = source->exploredSystems;
    fullyExploredZones = source->fullyExploredZones;
    explorationTargets.clear();
    for (const auto& target : source->explorationTargets)
        if (target)
            explorationTargets.push_back(std::make_unique<ExplorationTarget>(*target));
    desiredScoutGuardPower = source->desiredScoutGuardPower;
    desiredColonyGuardPower = source->desiredColonyGuardPower;
    desiredAttackGuardPower = source->desiredAttackGuardPower;
    // Technologies go through takeTechItem instead of copying the list, and names the database no
    // longer has are skipped. Unlike the exploration plans, those already held here are not
    // cleared.
    for (const std::string& name : source->researchedTechs)
        if (const DatabaseEntry* technology = g_database ? g_database->findEntry(name) : nullptr)
            takeTechItem(technology);
}

// ---------------------------------------------------------------------------------------------
// Holding hooks

bool ActorCovenant::isSpareShip(const Actor* ship) const
{
    if (!ship || ship->isPlanet() || ship->isBeingRemoved())
        return false;
    // Must stand before the member check: once the covenant is eliminated, even its members' ships
    // count as spare.
    if (eliminated)
        return true;
    // A member, the leader first of all, follows nobody while it waits at home: it is the
    // covenant's crew, never a spare ship to scrap.
    if (findMemberOfActor(ship))
        return false;
    // A ship without a current behavior is treated as asleep, so it can still be spare.
    const int32_t behavior = ship->currentBehavior ? ship->currentBehavior->getType() : ActorBehavior::Sleep;
    if (behavior != ActorBehavior::Sleep && behavior != ActorBehavior::Idle)
        return false;
    // The questions about the ship's own group come before the look around for enemies: each answer
    // that keeps the ship is final, and most ships of a fleet follow a planet or a ship of their own.
    const Sentient* leader = ship->getLeader();
    if (leader && leader->getCovenant() == this)
        return false;
    // A ship waiting by its planet for its escort is still the planet's, as a follower would be.
    if (const Actor* planet = BehaviorMission::waitingBy(*ship); planet && planet->getCovenant() == this)
        return false;
    // Left until late because it searches the surroundings. A ship with a target or with enemies
    // in sight is needed where it is.
    if (ship->getTarget() || (g_game && g_game->countVisibleEnemies(ship, SpareShipEnemyRange)))
        return false;
    // A ship of the beacon fleet is kept for as long as the ally's beacon exists.
    return !(ship->shipMission == ShipMission::BeaconFleet && allyBeacon.get());
}

void ActorCovenant::recycleShip(Actor* ship)
{
    if (!ship)
        return;
    // An eliminated covenant gets nothing back, but the ship is still removed at the end.
    if (!eliminated && g_game && g_gameSettings)
    {
        const float worth = static_cast<float>(g_game->actorWorth(ship));
        if (worth > 0.0f)
        {
            // The minerals go to one random planet and are lost if there is none, while the money
            // is paid back regardless. Both are rounded up: a worth of 101 at 0.5 returns 51.
            if (Actor* planet = getRandomPlanet(nullptr))
                planet->setStat(CharacterStat::Minerals,
                                planet->getStat(CharacterStat::Minerals) +
                                    static_cast<int32_t>(std::ceil(worth * g_gameSettings->raceShipMineralCostMult)));
            // Back into the purse its launch was paid from.
            stats.addClamped(CovenantStat::Money,
                             static_cast<int32_t>(std::ceil(worth * g_gameSettings->raceShipCreditsCostMult)), -1);
        }
    }
    ship->fadeRemove(RecycleFadeSeconds);
}

bool ActorCovenant::isEliminatedPlanet(const Actor* entity) const
{
    return entity && entity->isPlanet() && eliminated;
}

void ActorCovenant::destroyPlanet(Actor* planet)
{
    if (planet && planet->isPlanet())
        planet->onPlanetDestroyed();
}

bool ActorCovenant::isSpareStarbase(const Actor* actor) const
{
    if (!actor || !actor->isStarbase() || actor->isBeingRemoved())
        return false;
    if (eliminated)
        return true;
    const Sentient* leader = actor->getLeader();
    // A starbase is spare once it follows nobody of this covenant; unlike a ship, it is not asked
    // about its behavior or nearby enemies.
    return !(leader && leader->getCovenant() == this);
}

void ActorCovenant::dismissStarbase(Actor* entity)
{
    if (entity)
        entity->fadeRemove(RecycleFadeSeconds);
}

// ---------------------------------------------------------------------------------------------
// Small services for the Game, the quests and the other steps

float ActorCovenant::getGuardWaitTime(Actor* planet)
{
    // Returns seconds. Zero stands for a guard that could come now as well as for one that is not
    // wanted or not possible, so callers cannot tell these apart.
    if (!planet || !planet->isPlanet() || !g_game || !g_gameSettings)
        return 0.0f;
    if (getDesiredGuardPower(planet) * getFactor(CovenantMultiplier::InitialPlanetGuardPowerDesired) <=
        getGuardPower(planet))
        return 0.0f;
    const int32_t guards = g_game->countGroupMembersOfType(planet, ShipMission::Guard);
    if (guards >= guardLimit(true))
        return 0.0f;
    // A planet without a guard starts with a smaller one, as its turn does.
    const bool smaller = guards == 0;
    const size_t costClass = smaller ? LastCostSmaller : LastCostNormal;
    // A cost of 0 means none was recorded yet. The launch is made for its side effect of filling
    // in the cost; if it fails, the cost stays 0 and the minerals cause no wait.
    if (lastShipCost[costClass] == 0)
    {
        // Nothing of the size was built yet: a trial ship, never paid or kept, tells the price.
        if (Actor* trial = launchShip(planet, planet, ShipMission::Guard, false, true, true, smaller))
        {
            // The trial must leave no trace: it is taken from the planet's followers and deleted,
            // and both launch counters are set back.
            Sentient::removeFollower(trial, planet);
            g_game->deleteEntity(trial, true);
            --activity.launches;
            --activity.launchesByMission[ShipMission::Guard];
        }
    }
    const float needed = std::ceil(static_cast<float>(lastShipCost[costClass]) * g_gameSettings->raceShipMineralCostMult);
    const float minerals = static_cast<float>(planet->getStat(CharacterStat::Minerals));
    const float production = planet->getMineralsProduction(planet->getPopulationThousands(), true);
    float wait = 0.0f;
    // Production is per planetResourcesTime, so it is first brought to a minute: 200 missing at 50
    // per 60 seconds is 4 minutes, or 240 seconds. Without production no wait is reckoned, and
    // only the turn timer counts.
    if (minerals < needed && production > 0.0f && g_gameSettings->planetResourcesTime > 0.0f)
        wait = (needed - minerals) / (production * 60.0f / g_gameSettings->planetResourcesTime) * 60.0f;
    const float turnLeft = planet->productionTimer.active ? planet->productionTimer.remaining : 0.0f;
    // Minerals gather while the turn runs down, so the longer of the two decides, not their sum.
    return std::max(wait, turnLeft);
}

Actor* ActorCovenant::randomPlanetOfRandomCovenant()
{
    return g_game ? g_game->pickPlanetOfRandomCovenant(nullptr, false, false, this) : nullptr;
}

int32_t ActorCovenant::getLastShipCost(int32_t mission) const
{
    // Relies on the civilian missions lying side by side in ShipMission, from FoodFreighter to
    // Diplomat; a new one must be placed between them. The result can be 0 when no such ship has
    // set a cost yet.
    const bool civilian = mission >= ShipMission::FoodFreighter && mission <= ShipMission::Diplomat;
    return lastShipCost[civilian ? LastCostCivilian : LastCostNormal];
}

// Takes away at most one ship a call and returns whether there was one, so a caller wanting
// several must repeat it.
bool ActorCovenant::removeOneShipOfPlanet(Actor* planet)
{
    if (!planet)
        return false;
    std::vector<Sentient*> followers;
    planet->getFollowers(followers);
    for (Sentient* ship : followers)
    {
        if (!ship || ship->isStarbase() || ship->isBeingRemoved())
            continue;
        // An escort goes before the ship it follows, so a group shrinks from its end. If the
        // escort is already fading, the ship itself is taken.
        Sentient* escort = ship->getFirstFollower();
        (escort && !escort->isBeingRemoved() ? escort : ship)->fadeRemove(RemovedShipFadeSeconds);
        return true;
    }
    return false;
}

void ActorCovenant::addRelationCauseTotal(int32_t cause, float amount)
{
    // Causes outside the table are ignored, so a new cause is counted only once RelationCauseCount
    // covers it.
    if (cause >= 0 && cause < RelationCauseCount)
        relationCauses[static_cast<size_t>(cause)] += amount;
}

void ActorCovenant::setUpRelationWith(Covenant* other)
{
    if (other)
        initRelationWith(other->covenantIndex);
}

void ActorCovenant::markZoneFullyExplored(int32_t zone)
{
    if (zone < 0 || !g_worldServices || zone >= g_worldServices->getLevelCount())
        return;
    // The list grows on demand, and zones skipped on the way are entered as not explored.
    if (static_cast<size_t>(zone) >= fullyExploredZones.size())
        fullyExploredZones.resize(static_cast<size_t>(zone) + 1, false);
    fullyExploredZones[static_cast<size_t>(zone)] = true;
    // The flags of the single systems are not needed once the whole zone is done. Swapping with an
    // empty vector gives up the memory, which clear() would not have to do.
    if (static_cast<size_t>(zone) < exploredSystems.size())
        std::vector<bool>().swap(exploredSystems[static_cast<size_t>(zone)]);
}
