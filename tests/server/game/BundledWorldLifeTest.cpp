// The bundled game for ten game hours with one player joined: the player flies to a home planet of
// every computer covenant and then scans the planets nobody has found, five minutes each, answers
// every covenant it meets, and spends the rest of the run in the town. Planets are found and lost,
// the covenants speak to the player's covenant and go on adventures, all on the server's own tick
// and without a warning or an error line. Thefts and weddings are counted and printed, with the
// ordinary townsfolk of each sex and the best regard between them, not required: a town of men
// alone courts nobody, and they do not come in every run yet.
// The game runs with the bundled expansion folder beside its assets, so covenants build stations.
// The covenants' offers, raids, spy operations, launches, colonised planets, civilian deliveries,
// stations and research are printed each game hour, with the world's size; every offer is printed
// as it is sent, on an "offer" line with its game second, so two runs from one seed compare by diff. Two game hours take
// about a minute and a half in a release build and ten minutes under the sanitizers; the world
// keeps growing, so ten take far longer: it runs only when TE_LIFE_HOURS names the
// game hours to play (10 for the full run; shorter runs only print). With TE_LIFE_AT_HOME set the
// player stays in the town, whose system is then built, so the townsfolk walk to their pastimes.
// Each game hour also prints every computer covenant's planets (minerals, food, followers by
// mission, stations) against the price of a station; TE_LIFE_PLANET_MINUTES prints them more often.
#include "core/DatabaseEntry.h"
#include "core/RandomSystem.h"
#include "definitions/Activity.h"
#include "definitions/CovenantDefinition.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "server/behaviors/BehaviorActivity.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/Level.h"
#include "world/World.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace
{
constexpr float BundledWorldLifeStep = 0.5f;

float hoursToRun()
{
    const char* hours = std::getenv("TE_LIFE_HOURS");
    return hours ? std::strtof(hours, nullptr) : 0.0f;
}

struct Tally
{
    std::set<int32_t> discovered;  // planets no longer hidden from the galaxy map
    std::set<int32_t> destroyed;   // planets that died
    int32_t diplomacyLines = 0;    // lines of a computer covenant's own to the player's covenant
    int32_t adventures = 0;        // adventures set out on
    int32_t weddings = 0;          // weddings announced
    int32_t thefts = 0;            // thefts carried out: a purse taken (evidence left) or caught
    int32_t caught = 0;            // of those, thieves caught in the act (a crime announced)
    std::set<int32_t> evidence;    // the quest ids of the thefts' evidence quests now in the Game
    float activeTownsfolkSeconds = 0.0f; // ordinary townsfolk awake (active), summed
    std::map<std::string, int32_t> lines;
};

bool hiddenPlanet(const Entity& entity)
{
    return entity.isPlanet() && (entity.flags & EntityFlags::GalaxyObject);
}

// The bundled expansion folder beside the run's assets, linked file by file as the harness links
// Assets/: its marker switches on the stations, boarding and the persistent world.
void linkBundledExpansion(const std::string& baseDir)
{
    namespace fs = std::filesystem;
    const fs::path from = fs::path(testing_support::sourceDir()) / "Expansions";
    for (const auto& entry : fs::recursive_directory_iterator(from))
    {
        const fs::path target = fs::path(baseDir) / "Expansions" / fs::relative(entry.path(), from);
        if (entry.is_directory())
            fs::create_directories(target);
        else
            fs::create_symlink(entry.path(), target);
    }
}

// One covenant's counts added to a sum.
void addActivity(ActorCovenant::ActivityCounts& all, const ActorCovenant::ActivityCounts& did)
{
    for (size_t kind = 0; kind < all.offersSent.size(); ++kind)
    {
        all.offersSent[kind] += did.offersSent[kind];
        all.offersCarriedOut[kind] += did.offersCarriedOut[kind];
    }
    all.raids += did.raids;
    all.spyOperations += did.spyOperations;
    all.launches += did.launches;
    for (size_t mission = 0; mission < all.launchesByMission.size(); ++mission)
        all.launchesByMission[mission] += did.launchesByMission[mission];
    for (size_t attempt = 0; attempt < all.turnsEndedBy.size(); ++attempt)
        all.turnsEndedBy[attempt] += did.turnsEndedBy[attempt];
    all.researched += did.researched;
}

// What the computer covenants did so far, summed: offers sent (and carried out) by kind, raids,
// spy operations, ships launched and technologies learned.
ActorCovenant::ActivityCounts sumActivity()
{
    ActorCovenant::ActivityCounts all;
    for (const Covenant* each : g_game->getCovenants())
        if (const auto* computer = dynamic_cast<const ActorCovenant*>(each))
        {
            const ActorCovenant::ActivityCounts& did = computer->activity;
            addActivity(all, did);
        }
    return all;
}

// Stations of the computer covenants standing now, and how many of them are built.
void countStations(int32_t& standing, int32_t& built)
{
    standing = built = 0;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const auto* station = dynamic_cast<const Actor*>(g_game->getEntity(number));
            station && station->isStarbase() && station->getCovenant() && !station->getCovenant()->isPlayerCovenant())
        {
            ++standing;
            built += station->appliesBonuses() ? 1 : 0;
        }
}

// A computer covenant's civilian ship (freighter, liner or diplomat) that leaves the world whole:
// it reached its planet and delivered.
bool deliveredShip(const Entity* entity)
{
    const auto* ship = dynamic_cast<const Actor*>(entity);
    return ship && ship->shipMission >= ShipMission::FoodFreighter && ship->shipMission <= ShipMission::Diplomat &&
           ship->getCovenant() && !ship->getCovenant()->isPlayerCovenant() && ship->isBeingRemoved() &&
           ship->health > 0;
}

// The computer covenants' ships afloat, by mission (none, scout, colony, guard, attack, food,
// minerals, goods, liner, diplomat, beacon, transfer).
std::map<int32_t, int32_t> computerShipsByMission()
{
    std::map<int32_t, int32_t> afloat;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const auto* ship = dynamic_cast<const Actor*>(g_game->getEntity(number));
            ship && !ship->isPlanet() && ship->getCovenant() && !ship->getCovenant()->isPlayerCovenant())
            ++afloat[ship->shipMission];
    return afloat;
}

// Where the computer covenants' attack ships are: still waiting in their planet's group, by one of
// their own covenant's planets, by another's planet, or elsewhere (in flight or stopped on the way);
// and how many of them are awake and carrying out their mission.
void printAttackShips()
{
    int32_t waiting = 0, home = 0, enemy = 0, elsewhere = 0, awake = 0, onMission = 0;
    std::map<int32_t, int32_t> behaviors; // by the current behaviour's type, -1 for none
    int32_t targets[4] = {0, 0, 0, 0};    // whom they fight: a planet, a wild creature, the player's side, a
                                          // computer covenant's ship
    std::vector<const Actor*> planets;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const auto* planet = dynamic_cast<const Actor*>(g_game->getEntity(number)); planet && planet->isPlanet())
            planets.push_back(planet);
    const float near = g_gameSettings->onScreenDistance;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const auto* ship = dynamic_cast<const Actor*>(g_game->getEntity(number));
        if (!ship || ship->isPlanet() || ship->shipMission != ShipMission::AttackPlanet || !ship->getCovenant() ||
            ship->getCovenant()->isPlayerCovenant())
            continue;
        awake += ship->active ? 1 : 0;
        onMission += ship->currentBehavior && ship->currentBehavior->getType() == ActorBehavior::AttackPlanet ? 1 : 0;
        ++behaviors[ship->currentBehavior ? ship->currentBehavior->getType() : -1];
        if (const Entity* target = ship->getTarget())
        {
            const Covenant* theirs = target->getCovenant();
            ++(target->isPlanet()               ? targets[0]
               : !theirs                          ? targets[1]
               : theirs->isPlayerCovenant()       ? targets[2]
                                                  : targets[3]);
        }
        if (ship->getLeader())
        {
            ++waiting;
            continue;
        }
        const Actor* by = nullptr;
        for (const Actor* planet : planets)
            if (planet->position.zone == ship->position.zone &&
                positionDistance(planet->position, ship->position) < near)
                by = planet;
        if (!by)
            ++elsewhere;
        else if (by->covenantIndex == ship->covenantIndex)
            ++home;
        else
            ++enemy;
    }
    std::printf("  attack ships: waiting %d, by their own planets %d, by another's planet %d, elsewhere %d; awake %d, "
                "on their mission %d\n",
                waiting, home, enemy, elsewhere, awake, onMission);
    std::printf("  attack ships by behaviour:");
    for (const auto& [behavior, count] : behaviors)
        std::printf(" %d:%d", behavior, count);
    std::printf("; fighting a planet %d, a wild creature %d, the player's side %d, a computer covenant's %d\n",
                targets[0], targets[1], targets[2], targets[3]);
}

void printPlanets();

void printActivity(const char* label, int32_t colonised, size_t deliveries)
{
    const ActorCovenant::ActivityCounts all = sumActivity();
    int32_t standing = 0;
    int32_t built = 0;
    countStations(standing, built);
    int32_t raiding = 0;
    for (const Covenant* each : g_game->getCovenants())
        raiding += each && !each->isPlayerCovenant() && each->raidTarget >= 0 ? 1 : 0;
    std::printf("%s: trades %d (%d carried out) demands %d (%d) gifts %d (%d) raids %d (%d now) spying %d launches %d "
                "colonised %d deliveries %zu stations %d (%d built) research %d\n",
                label, all.offersSent[TradeOffer::Trade], all.offersCarriedOut[TradeOffer::Trade],
                all.offersSent[TradeOffer::Demand], all.offersCarriedOut[TradeOffer::Demand],
                all.offersSent[TradeOffer::Gift], all.offersCarriedOut[TradeOffer::Gift], all.raids, raiding,
                all.spyOperations, all.launches, colonised, deliveries, standing, built, all.researched);
    std::printf("  launches by mission:");
    for (size_t mission = 0; mission < all.launchesByMission.size(); ++mission)
        std::printf(" %zu:%d", mission, all.launchesByMission[mission]);
    std::printf("\n");
    std::printf("  planet turns ended by (guard, attack escort, attack ship, civilian, scout escort, colony escort, "
                "scout, station, colony ship, guard, transfer, attack escort, attack ship):");
    for (const int32_t count : all.turnsEndedBy)
        std::printf(" %d", count);
    std::printf("\n");
    // The computer covenants' relations toward each other covenant they know (lowest, mean and
    // highest) and how many of those pairs stand at war or raid, at peace, or in a pact.
    float lowest = 100.0f;
    float highest = 0.0f;
    float sum = 0.0f;
    int32_t pairs = 0;
    int32_t treaties[3] = {0, 0, 0}; // war or raid, peace or ceasefire, pact or alliance
    for (int32_t index = 0; index < g_game->getCovenantCount(); ++index)
        if (auto* computer = dynamic_cast<ActorCovenant*>(g_game->getCovenant(index)))
            for (int32_t other = 0; other < g_game->getCovenantCount(); ++other)
                if (other != index && computer->knowsCovenant(other))
                {
                    const float relation = computer->getRelation(other);
                    lowest = std::min(lowest, relation);
                    highest = std::max(highest, relation);
                    sum += relation;
                    ++pairs;
                    ++treaties[computer->isAtWar(other, false) ? 0 : (computer->hasPact(other) ? 2 : 1)];
                }
    std::printf("  relations of %d pairs: lowest %.1f mean %.1f highest %.1f; war %d peace %d pact %d\n", pairs,
                pairs ? lowest : 0.0f, pairs ? sum / static_cast<float>(pairs) : 0.0f, highest, treaties[0], treaties[1],
                treaties[2]);
    // The computer covenants' ships by mission and the levels whose maps are built now.
    const std::map<int32_t, int32_t> afloat = computerShipsByMission();
    std::printf("  ships by mission:");
    for (const auto& [mission, count] : afloat)
        std::printf(" %d:%d", mission, count);
    int32_t builtLevels = 0;
    for (int32_t level = 0; level < g_world->getLevelCount(); ++level)
        builtLevels += g_world->isLevelLoaded(level) ? 1 : 0;
    std::printf("; levels built %d of %d\n", builtLevels, g_world->getLevelCount());
    printAttackShips();
    for (const Covenant* each : g_game->getCovenants())
        if (const auto* computer = dynamic_cast<const ActorCovenant*>(each))
            std::printf("  covenant %d level %d planets %d fleet %d at war %d money %d technology %d target %s "
                        "cost %d\n",
                        computer->covenantIndex, computer->getLevel(), computer->countPlanets(), computer->fleetSize,
                        computer->isAtWarWithAnyone() ? 1 : 0,
                        computer->stats.get(CovenantStat::Money), computer->stats.get(CovenantStat::Technology),
                        computer->researchTarget ? computer->researchTarget->name().c_str() : "-",
                        computer->researchCost);
    printPlanets();
}

// Each computer covenant's planets: their minerals and food, their followers by mission and
// stations, against what a station and the last ships of each price class cost.
void printPlanets()
{
    for (const Covenant* each : g_game->getCovenants())
        if (const auto* computer = dynamic_cast<const ActorCovenant*>(each))
        {
            const CovenantDefinition* d = computer->getDefinition();
            const int32_t stationCost = d ? ActorCovenant::starbaseCost(*d, computer->getLevel(), false) : 0;
            std::printf("  covenant %d station cost %d, last ship costs %d %d %d %d (minerals and money x %.2f %.2f)\n",
                        computer->covenantIndex, stationCost, computer->lastShipCost[0], computer->lastShipCost[1],
                        computer->lastShipCost[2], computer->lastShipCost[3],
                        g_gameSettings->raceShipMineralCostMult, g_gameSettings->raceShipCreditsCostMult);
            std::printf("    its planet turns ended by:");
            for (const int32_t count : computer->activity.turnsEndedBy)
                std::printf(" %d", count);
            std::printf("; money %d at war %d level %d planets %d fleet %d technology %d target %s\n",
                        computer->stats.get(CovenantStat::Money), computer->isAtWarWithAnyone() ? 1 : 0,
                        computer->getLevel(), computer->countPlanets(), computer->fleetSize,
                        computer->stats.get(CovenantStat::Technology),
                        computer->researchTarget ? computer->researchTarget->name().c_str() : "-");
            std::vector<Actor*> owned;
            computer->collectPlanets(owned);
            for (const Actor* planet : owned)
            {
                std::vector<Sentient*> followers;
                planet->getFollowers(followers);
                std::map<int32_t, int32_t> byMission;
                int32_t stations = 0;
                for (const Sentient* follower : followers)
                    if (const auto* ship = dynamic_cast<const Actor*>(follower))
                    {
                        stations += ship->isStarbase() ? 1 : 0;
                        ++byMission[ship->shipMission];
                    }
                std::printf("    planet %d minerals %d food %d stations %d followers by mission:", planet->entityNumber,
                            planet->getStat(CharacterStat::Minerals), planet->getStat(CharacterStat::Food), stations);
                for (const auto& [mission, count] : byMission)
                    std::printf(" %d:%d", mission, count);
                std::printf("\n");
            }
        }
    std::fflush(stdout);
}

// Each trade offer a computer covenant sent since the last step, as it was sent: from and to whom,
// the sender's treaty and relation toward it, its items (side, kind, amount), what a computer
// addressee makes of it (gain against cost, its view of the side it receives) and whether a trade
// was carried out in the same step (a computer covenant answers at once, a player within a minute,
// repeated four times).
void printNewTrades(std::map<const ActorCovenant*, std::pair<int32_t, int32_t>>& seen)
{
    for (const Covenant* each : g_game->getCovenants())
        if (auto* computer = dynamic_cast<ActorCovenant*>(const_cast<Covenant*>(each)))
        {
            const ActorCovenant::ActivityCounts& did = computer->activity;
            auto& [sent, done] = seen[computer];
            const int32_t fresh = did.offersSent[TradeOffer::Trade] - sent;
            const int32_t carried = did.offersCarriedOut[TradeOffer::Trade] - done;
            if (carried > 0 && fresh <= 0)
                std::printf("  trade of covenant %d carried out (%d)\n", computer->covenantIndex, carried);
            sent = did.offersSent[TradeOffer::Trade];
            done = did.offersCarriedOut[TradeOffer::Trade];
            if (fresh <= 0)
                continue;
            int32_t left = fresh;
            for (auto offer = did.recentOffers.rbegin(); offer != did.recentOffers.rend() && left > 0; ++offer)
            {
                if (offer->kind != TradeOffer::Trade)
                    continue;
                --left;
                Covenant* to = g_game->getCovenant(offer->to);
                std::printf("  trade sent by covenant %d to %d%s: treaty %d relation %.1f items", computer->covenantIndex,
                            offer->to, to && to->isPlayerCovenant() ? " (player)" : "",
                            computer->getTreaty(offer->to), computer->getRelation(offer->to));
                TradeOffer sentOffer;
                sentOffer.offerKind = TradeOffer::Trade;
                for (const TradeOfferItem& item : offer->items)
                {
                    std::printf(" %d/%d/%d", item.side, item.kind, item.amount);
                    sentOffer.getItems().push_back(item);
                }
                if (to && !to->isPlayerCovenant())
                {
                    float gain = 0.0f;
                    float cost = 0.0f;
                    to->rateOffer(sentOffer, computer, 1, 0, gain, cost);
                    std::printf("; addressee's gain %.2f cost %.2f", gain, cost);
                }
                std::printf("; carried out now %d\n", carried);
            }
        }
    std::fflush(stdout);
}

// Every offer a computer covenant sent since the last step, of every kind, with the game second of
// the step, so that two runs from one seed can be compared line by line ("offer" lines): the
// seconds, sender, addressee, kind (trade, demand, gift) and items (side, kind, amount).
void printNewOffers(float seconds, std::map<const ActorCovenant*, int32_t>& seen)
{
    for (const Covenant* each : g_game->getCovenants())
        if (const auto* computer = dynamic_cast<const ActorCovenant*>(each))
        {
            const ActorCovenant::ActivityCounts& did = computer->activity;
            int32_t sent = 0;
            for (const int32_t count : did.offersSent)
                sent += count;
            int32_t& before = seen[computer];
            const auto fresh = static_cast<size_t>(std::max(0, sent - before));
            before = sent;
            const size_t shown = std::min(fresh, did.recentOffers.size());
            for (size_t index = did.recentOffers.size() - shown; index < did.recentOffers.size(); ++index)
            {
                const ActorCovenant::ActivityCounts::SentOffer& offer = did.recentOffers[index];
                std::printf("offer %.1f from %d to %d kind %d items", seconds, computer->covenantIndex, offer.to,
                            offer.kind);
                for (const TradeOfferItem& item : offer.items)
                    std::printf(" %d/%d/%d", item.side, item.kind, item.amount);
                std::printf("\n");
            }
        }
}

// The ordinary townsfolk now: sex, happiness, money against the average for their level, the best
// regard each has of one of the other sex, and a spouse; then each computer covenant's members,
// whether one of them is flagged its leader and whether that leader stands in the world.
void printTownAndCrews()
{
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        if (const Actor* npc = g_game->getTownNpc(slot); npc && npc->getNpcType() == NpcType::Normal)
        {
            float best = 0.0f;
            for (const ReputationRecord& record : npc->reputations)
                if (const auto* other = record.entity.getAs<Actor>();
                    other && other->getNpcType() == NpcType::Normal && other->isMale() != npc->isMale())
                    best = std::max(best, record.value);
            std::printf("  townsfolk %d %s happiness %d money %d (average %.0f) best regard %.0f%s\n", slot,
                        npc->isMale() ? "man" : "woman", npc->getHappiness(), npc->getStat(CharacterStat::Money),
                        g_gameSettings->averageMoneyForLevel(npc->getStat(CharacterStat::Level)), best,
                        npc->getSpouse() ? " married" : "");
        }
    for (const Covenant* each : g_game->getCovenants())
        if (const auto* computer = dynamic_cast<const ActorCovenant*>(each))
            std::printf("  covenant %d members %d leader flag %d leader present %d\n", computer->covenantIndex,
                        computer->countMembers(), computer->getLeaderRecord() ? 1 : 0, computer->getLeader() ? 1 : 0);
    std::fflush(stdout);
}
}

TEST(BundledWorldLifeTest, TenGameHoursWithOnePlayer)
{
    const float hours = hoursToRun();
    if (hours <= 0.0f)
        GTEST_SKIP() << "set TE_LIFE_HOURS to play the long run";
    testing_support::AppHarness app;
    linkBundledExpansion(app.baseDir());
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(g_platform->expansionPresent());
    testing_support::startBundledAdventure(20261214u);

    ServerClient* client = nullptr;
    Player* player = testing_support::joinBundledPlayer(&client);
    ASSERT_NE(player, nullptr);
    PlayerCovenant* covenant = client->playerCovenant;

    std::set<int32_t> hiddenAtStart;
    std::set<int32_t> planets;
    std::map<int32_t, int32_t> owners; // each planet's covenant index as last seen
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const Entity* entity = g_game->getEntity(number); entity && entity->isPlanet())
        {
            planets.insert(number);
            owners[number] = entity->covenantIndex;
            if (hiddenPlanet(*entity))
                hiddenAtStart.insert(number);
        }
    int32_t colonised = 0;           // free planets a computer covenant took
    // Civilian ships that arrived: a ship fades out for five seconds once it delivered, so it is
    // counted in the first look that sees it fading. Entity numbers, not addresses, tell the ships
    // apart: a freed ship's memory may hold the next one, and how often differs between runs.
    size_t delivered = 0;
    std::set<int32_t> fading; // delivered ships seen fading at the last look

    Tally tally;
    std::map<const ActorCovenant*, int32_t> states;
    std::map<const Actor*, const Activity*> running;
    std::map<const ActorCovenant*, std::pair<int32_t, int32_t>> tradesSeen; // trades sent and carried out
    std::map<const ActorCovenant*, int32_t> offersSeen;                     // offers of every kind sent
    size_t problemsSeen = app.problemLines().size();                        // warning and error lines
    const char* planetEvery = std::getenv("TE_LIFE_PLANET_MINUTES");
    const int32_t planetMinutes = planetEvery ? std::atoi(planetEvery) : 0;
    // First a home planet of every computer covenant, then the planets nobody has found.
    std::vector<int32_t> toVisit;
    std::set<const Covenant*> homes;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const Entity* entity = g_game->getEntity(number); entity && entity->isPlanet() && entity->getCovenant() &&
                                                              homes.insert(entity->getCovenant()).second)
            toVisit.push_back(number);
    toVisit.insert(toVisit.end(), hiddenAtStart.begin(), hiddenAtStart.end());
    if (std::getenv("TE_LIFE_AT_HOME")) // the player stays in the town the whole run
        toVisit.clear();
    size_t visited = 0;
    std::set<int32_t> greeted;
    int32_t sequence = 0;
    const auto steps = static_cast<int32_t>(hours * 3600.0f / BundledWorldLifeStep);
    const auto began = std::chrono::steady_clock::now();
    for (int32_t step = 0; step < steps; ++step)
    {
        // Every game hour: how many entities the world holds and how long the hour took.
        if (step > 0 && step % static_cast<int32_t>(3600.0f / BundledWorldLifeStep) == 0)
        {
            int32_t entities = 0;
            for (int32_t number = 0; number < Game::EntityTableSize; ++number)
                entities += g_game->getEntity(number) ? 1 : 0;
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;
            const int hour = static_cast<int>(step * BundledWorldLifeStep / 3600.0f);
            std::printf("game hour %d: %d entities, %.0f s so far\n", hour, entities, wall.count());
            printActivity(("  by game hour " + std::to_string(hour)).c_str(), colonised, delivered);
            std::printf("  by game hour %d: discovered %zu destroyed %zu diplomacy %d adventures %d married %d "
                        "thefts %d (caught %d)\n",
                        hour, tally.discovered.size(), tally.destroyed.size(), tally.diplomacyLines, tally.adventures,
                        tally.weddings, tally.thefts, tally.caught);
            printTownAndCrews();
            if (hour == 2)
            {
                // Within two game hours the covenants have sent scouts and colony ships out, taken
                // free planets, delivered goods, raised a station and learnt a technology.
                const ActorCovenant::ActivityCounts all = sumActivity();
                int32_t standing = 0;
                int32_t built = 0;
                countStations(standing, built);
                EXPECT_GT(all.launchesByMission[ShipMission::Scout], 0);
                EXPECT_GT(all.launchesByMission[ShipMission::Colonize], 0);
                EXPECT_GT(colonised, 0);
                EXPECT_GT(delivered, 0u);
                EXPECT_GT(standing, 0);
                EXPECT_GT(all.researched, 0);
            }
        }
        // With TE_LIFE_PLANET_MINUTES the covenants' planets are printed that often as well.
        if (planetMinutes > 0 && step > 0 && step % (planetMinutes * 120) == 0)
        {
            std::printf("planets at %.0f s:\n", static_cast<float>(step) * BundledWorldLifeStep);
            printPlanets();
        }
        // A warning or error line is printed in the step that logged it, with the game second.
        if (const std::vector<std::string> problems = app.problemLines(); problems.size() > problemsSeen)
        {
            for (size_t index = problemsSeen; index < problems.size(); ++index)
                std::printf("problem at %.1f s: %s\n", static_cast<float>(step) * BundledWorldLifeStep,
                            problems[index].c_str());
            problemsSeen = problems.size();
        }
        // The player flies from planet to planet every five minutes and scans each.
        if (step % 600 == 0 && visited == toVisit.size())
        {
            // Then home to the town for the rest of the run.
            player->warp(g_game->getStartPosition(), 1);
            player->setAction(0, 0);
            ++visited;
        }
        if (step % 600 == 0 && visited < toVisit.size())
        {
            const int32_t number = toVisit[visited++];
            if (Entity* planet = g_game->getEntity(number); planet && planet->isPlanet())
            {
                player->warp(planet->position, 1);
                player->setAction(PlayerAction::UseEntity, static_cast<uint32_t>(number));
            }
        }
        player->health = player->maxHealth;
        // A covenant met is answered: the player's covenant settles its treaty with it.
        for (const Covenant* each : g_game->getCovenants())
            if (each && each != covenant && !each->isPlayerCovenant() &&
                covenant->getTreaty(each->covenantIndex) != CovenantTreaty::Unknown &&
                greeted.insert(each->covenantIndex).second)
            {
                ++sequence;
                g_serverSystem->runClientCommands(
                    *client, player, {{sequence, "cancelTreaty " + std::to_string(each->covenantIndex)}}, sequence);
            }
        g_game->update(BundledWorldLifeStep);
        testing_support::buildLevelsOnceRead();
        printNewTrades(tradesSeen);
        printNewOffers(static_cast<float>(step + 1) * BundledWorldLifeStep, offersSeen);
        for (const QueuedCommand& command : client->commands)
        {
            const std::string& line = command.line;
            if (line.find("\"$$Diplomacy") != std::string::npos)
                ++tally.diplomacyLines;
            if (line.find("\"$$NpcMarriage") != std::string::npos)
                ++tally.weddings;
            if (line.find("\"$$CrimeTheft") != std::string::npos)
            {
                ++tally.thefts;
                ++tally.caught;
            }
            const size_t key = line.find("$$");
            if (key != std::string::npos)
                ++tally.lines[line.substr(key, line.find("$$", key + 2) - key + 2)];
        }
        client->commands.clear();
        for (const Covenant* each : g_game->getCovenants())
            if (const auto* computer = dynamic_cast<const ActorCovenant*>(each))
            {
                int32_t& before = states[computer];
                if (computer->adventureState == ActorCovenant::Adventuring && before != ActorCovenant::Adventuring)
                    ++tally.adventures;
                before = computer->adventureState;
            }
        for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        {
            const Actor* npc = g_game->getTownNpc(slot);
            const auto* pastime = npc ? dynamic_cast<const BehaviorActivity*>(npc->currentBehavior) : nullptr;
            const Activity* now = pastime && !pastime->finished ? pastime->activity : nullptr;
            if (now && running[npc] != now)
                ++tally.lines["start " + now->getEntryName()];
            if (npc)
                running[npc] = now;
            if (npc && npc->getNpcType() == NpcType::Normal && npc->active)
                tally.activeTownsfolkSeconds += BundledWorldLifeStep;
        }
        // A theft carried out leaves its evidence quest, or its thief is caught in the act and the
        // crime announced (the player, who never finds the evidence, reports none).
        for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
        {
            const Quest* quest = g_game->getQuest(id);
            const DatabaseEntry* entry = quest ? quest->getDefinitionEntry() : nullptr;
            if (!entry || entry->name() != "QuestEvidenceTheft")
                tally.evidence.erase(id);
            else if (tally.evidence.insert(id).second)
                ++tally.thefts;
        }
        // A ship fades out for five seconds once it delivered.
        if (step % 4 == 0)
        {
            std::set<int32_t> now;
            for (int32_t number = 0; number < Game::EntityTableSize; ++number)
                if (deliveredShip(g_game->getEntity(number)) && now.insert(number).second && !fading.contains(number))
                    ++delivered;
            fading = std::move(now);
        }
        if (step % 120 == 0)
            for (int32_t number : planets)
            {
                const Entity* entity = g_game->getEntity(number);
                if (entity && hiddenAtStart.contains(number) && entity->isPlanet() &&
                    !(entity->flags & EntityFlags::GalaxyObject))
                    tally.discovered.insert(number);
                // A destroyed planet keeps no maximum health until its stats are computed again.
                if (const auto* planet = dynamic_cast<const Actor*>(entity);
                    planet && (planet->isDeadActor() || planet->timesDestroyed > 0))
                    tally.destroyed.insert(number);
                int32_t& owner = owners[number];
                const Covenant* now = entity ? entity->getCovenant() : nullptr;
                if (owner < 0 && now && !now->isPlayerCovenant())
                    ++colonised;
                owner = entity ? entity->covenantIndex : -1;
            }
    }
    // How far the town's ordinary folk came toward a courtship (it needs MinReputationForMarriage).
    float bestRegard = 0.0f;
    int32_t folk[2] = {0, 0}; // ordinary townsfolk: women, men
    for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        if (const Actor* npc = g_game->getTownNpc(slot))
        {
            if (npc->getNpcType() != NpcType::Normal)
                continue;
            ++folk[npc->isMale() ? 1 : 0];
            for (const ReputationRecord& record : npc->reputations)
                if (const auto* other = record.entity.getAs<Actor>();
                    other && other->getNpcType() == NpcType::Normal && other->isMale() != npc->isMale())
                    bestRegard = std::max(bestRegard, record.value);
        }
    std::printf("ordinary townsfolk: %d women, %d men; best regard between them %.0f\n", folk[0], folk[1],
                bestRegard);
    printTownAndCrews();
    // What the computer covenants did: offers sent (and carried out) by kind, raids, spy
    // operations, ships launched and technologies learned.
    ActorCovenant::ActivityCounts all;
    for (const Covenant* each : g_game->getCovenants())
        if (const auto* computer = dynamic_cast<const ActorCovenant*>(each))
        {
            const ActorCovenant::ActivityCounts& did = computer->activity;
            std::printf("covenant %d members %d leader %d state %d started %d level %d planets %d money %d\n",
                        computer->covenantIndex, computer->countMembers(), computer->getLeader() ? 1 : 0,
                        computer->adventureState, g_game->gameStarted ? 1 : 0, computer->getLevel(),
                        computer->countPlanets(), computer->stats.get(CovenantStat::Money));
            std::printf("  trades %d (%d) demands %d (%d) gifts %d (%d) raids %d spying %d launches %d research %d\n",
                        did.offersSent[TradeOffer::Trade], did.offersCarriedOut[TradeOffer::Trade],
                        did.offersSent[TradeOffer::Demand], did.offersCarriedOut[TradeOffer::Demand],
                        did.offersSent[TradeOffer::Gift], did.offersCarriedOut[TradeOffer::Gift], did.raids,
                        did.spyOperations, did.launches, did.researched);
            addActivity(all, did);
        }
    // The covenants' ships afloat at the end, by mission.
    const std::map<int32_t, int32_t> afloat = computerShipsByMission();
    std::printf("covenant ships afloat by mission:");
    for (const auto& [mission, count] : afloat)
        std::printf(" %d:%d", mission, count);
    std::printf("\n");
    printAttackShips();
    std::printf("all covenants: trades %d (%d carried out) demands %d (%d) gifts %d (%d) raids %d spying %d "
                "launches %d research %d\n",
                all.offersSent[TradeOffer::Trade], all.offersCarriedOut[TradeOffer::Trade],
                all.offersSent[TradeOffer::Demand], all.offersCarriedOut[TradeOffer::Demand],
                all.offersSent[TradeOffer::Gift], all.offersCarriedOut[TradeOffer::Gift], all.raids, all.spyOperations,
                all.launches, all.researched);
    std::printf("met %zu visited %zu\n", greeted.size(), visited);
    std::printf("discovered %zu destroyed %zu diplomacy %d adventures %d married %d thefts %d (caught %d)\n",
                tally.discovered.size(), tally.destroyed.size(), tally.diplomacyLines, tally.adventures,
                tally.weddings, tally.thefts, tally.caught);
    for (const auto& [key, count] : tally.lines)
        std::printf("  %s %d\n", key.c_str(), count);
    // Townsfolk think of pastimes only while awake.
    int32_t starts = 0;
    for (const auto& [key, count] : tally.lines)
        starts += key.starts_with("start ") ? count : 0;
    std::printf("pastimes started %d in %.2f awake townsfolk hours\n", starts,
                tally.activeTownsfolkSeconds / 3600.0f);
    if (hours >= 10.0f)
    {
        EXPECT_FALSE(tally.discovered.empty());
        EXPECT_FALSE(tally.destroyed.empty());
        EXPECT_GT(tally.diplomacyLines, 0);
        EXPECT_GT(tally.adventures, 0);
    }

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
