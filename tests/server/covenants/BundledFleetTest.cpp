// The covenant fleets on the bundled content with the expansion data: a new world's computer
// covenants have launched their first ships, their planets' turns build ships and a station,
// research learns a technology from the bundled families, and the game runs a while on it
// without a warning or an error line. Each civilian kind of station is a station of its own, and
// a covenant's purse, trimmed by research to what it may keep, still pays for a station. Research
// goes on up to the highest level, with the money cap at every level on the way.
#include "core/DatabaseEntry.h"
#include "core/LocalizationSystem.h"
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
// The bundled game with the expansion data, in one world, not one of the clock's: in some worlds
// every covenant is at war from the start and its planet turns go to attack ships before any
// station.
void startTheWorld(testing_support::AppHarness& app)
{
    app.addExpansion();
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true; // only the mode: the world is made below
    g_game->startAdventure(params);
    for (int32_t stream = 0; stream < RandomSystem::streamCount; ++stream)
        g_randomSystem->setState(stream, 1u + static_cast<uint32_t>(stream));
    g_game->createWorld(5, 3, 1, 0, 0, "World");
}
} // namespace

TEST(BundledFleetTest, CovenantsLaunchShipsBuildStationsAndResearchOnTheBundledContent)
{
    testing_support::AppHarness app;
    ASSERT_NO_FATAL_FAILURE(startTheWorld(app));

    std::vector<ActorCovenant*> computers;
    for (int32_t i = 0; i < g_game->getCovenantCount(); ++i)
        if (auto* covenant = dynamic_cast<ActorCovenant*>(g_game->getCovenant(i)); covenant && !covenant->eliminated)
            computers.push_back(covenant);
    ASSERT_FALSE(computers.empty());

    int32_t scouts = 0;
    int32_t colonyShips = 0;
    int32_t stations = 0;
    int32_t researched = 0;
    for (ActorCovenant* covenant : computers)
    {
        scouts += covenant->countShipsWithMission(ShipMission::Scout);
        colonyShips += covenant->countShipsWithMission(ShipMission::Colonize);
        EXPECT_NE(covenant->getCurrentTech("BaseEngine"), nullptr) << "every covenant knows an engine";

        // Rich planet turns: the cascade launches what the planet wants and, with the expansion,
        // a station.
        Actor* home = covenant->getFirstPlanet();
        if (!home)
            continue;
        for (int turn = 0; turn < 12; ++turn)
        {
            home->setStat(CharacterStat::Minerals, 100000);
            covenant->stats.set(CovenantStat::Money, 100000);
            covenant->thinkForPlanet(home);
        }
        stations += ActorCovenant::hasFollowerOfType(home, nullptr, false) ? 1 : 0;

        // Technology enough for the target: research succeeds or loses a share, step by step.
        const std::size_t before = covenant->researchedTechs.size();
        for (int step = 0; step < 20 && covenant->getResearchTarget(); ++step)
        {
            covenant->stats.set(CovenantStat::Technology, 1000000);
            covenant->updateResearch(1.0f);
        }
        researched += covenant->researchedTechs.size() > before ? 1 : 0;
    }
    EXPECT_GT(scouts, 0);
    EXPECT_GT(colonyShips, 0);
    EXPECT_GT(stations, 0);
    EXPECT_GT(researched, 0);

    // The fleets fly on for a while.
    for (int frame = 0; frame < 600; ++frame)
        g_game->update(0.1f);
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
    app.quit();
}

TEST(BundledFleetTest, EachCivilianKindOfStationIsBuiltAsItsOwnStation)
{
    testing_support::AppHarness app;
    ASSERT_NO_FATAL_FAILURE(startTheWorld(app));

    // A computer covenant left with its home planet alone.
    ActorCovenant* covenant = nullptr;
    for (int32_t i = 0; i < g_game->getCovenantCount() && !covenant; ++i)
        if (auto* c = dynamic_cast<ActorCovenant*>(g_game->getCovenant(i)); c && !c->eliminated && c->getFirstPlanet())
            covenant = c;
    ASSERT_NE(covenant, nullptr);
    std::vector<Actor*> held;
    covenant->collectPlanets(held);
    for (Actor* planet : held)
        if (planet != covenant->getFirstPlanet())
            planet->setCovenantIndex(-1);
    ASSERT_EQ(covenant->countPlanets(), 1);
    ASSERT_FALSE(ActorCovenant::hasFollowerOfType(covenant->getFirstPlanet(), nullptr, false));
    const CovenantDefinition* d = covenant->getDefinition();
    ASSERT_NE(d, nullptr);

    // Its home, then free planets joining it one at a time, each a rich planet that thinks of a
    // station at once: the food, minerals, technology and money stations in turn, then a military
    // one, since each civilian kind stands once for the whole covenant.
    std::vector<Actor*> planets{covenant->getFirstPlanet()};
    for (int32_t number = 0; number < Game::EntityTableSize && planets.size() < 5; ++number)
        if (auto* planet = dynamic_cast<Actor*>(g_game->getEntity(number));
            planet && planet->isPlanet() && planet->getCovenantIndex() == -1 && !planet->isDead())
            planets.push_back(planet);
    ASSERT_EQ(planets.size(), 5u);
    const DatabaseEntry* const civilian[] = {d->StarbaseFood, d->StarbaseMinerals, d->StarbaseTech, d->StarbaseMoney};
    std::vector<std::string> names;
    for (size_t i = 0; i < planets.size(); ++i)
    {
        Actor* planet = planets[i];
        planet->setCovenantIndex(covenant->covenantIndex);
        planet->setStat(CharacterStat::Minerals, 100000);
        covenant->stats.set(CovenantStat::Money, 100000);
        ASSERT_TRUE(covenant->tryStarbase(planet)) << "planet " << i;
        const Actor* station = planet->getStarbase();
        ASSERT_TRUE(station && station->monsterType && station->archetype) << "planet " << i;
        if (i < 4)
        {
            EXPECT_EQ(station->monsterType->getEntry(), civilian[i]) << "planet " << i;
            EXPECT_FALSE(station->archetype->starbaseMilitary) << "planet " << i;
            names.push_back(station->monsterType->getEntry()->getString("Name"));
        }
        else
            EXPECT_TRUE(station->archetype->starbaseMilitary) << "the civilian kinds are taken";
    }
    // Four stations the players tell apart by name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
    app.quit();
}

// Research turns the money a covenant holds beyond its cap into technology. The bundled cap must
// leave a station's price in the purse: below it, a covenant's planets never reach a station.
TEST(BundledFleetTest, ThePurseResearchLeavesPaysForAStation)
{
    testing_support::AppHarness app;
    ASSERT_NO_FATAL_FAILURE(startTheWorld(app));

    int32_t stations = 0;
    for (int32_t i = 0; i < g_game->getCovenantCount(); ++i)
    {
        auto* covenant = dynamic_cast<ActorCovenant*>(g_game->getCovenant(i));
        Actor* home = covenant && !covenant->eliminated ? covenant->getFirstPlanet() : nullptr;
        if (!home || !covenant->getResearchTarget() || ActorCovenant::hasFollowerOfType(home, nullptr, false))
            continue;
        SCOPED_TRACE("covenant " + std::to_string(i) + " level " + std::to_string(covenant->getLevel()));
        covenant->stats.set(CovenantStat::Money, 1000000);
        covenant->stats.set(CovenantStat::Technology, 0);
        covenant->researchCost = 2000000000; // no research step: only the cap is taken
        covenant->updateResearch(1.0f);
        const int32_t kept = covenant->stats.get(CovenantStat::Money);
        ASSERT_LT(kept, 1000000) << "the surplus became technology";

        home->setStat(CharacterStat::Minerals, 100000);
        const int32_t price = static_cast<int32_t>(std::ceil(
            static_cast<float>(ActorCovenant::starbaseCost(*covenant->getDefinition(), covenant->getLevel(), false)) *
            g_gameSettings->raceShipCreditsCostMult));
        EXPECT_GE(kept, price);
        if (covenant->tryStarbase(home))
        {
            ++stations;
            EXPECT_EQ(covenant->stats.get(CovenantStat::Money), kept - price);
        }
    }
    EXPECT_GT(stations, 0);
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
    app.quit();
}

// A covenant's level rises only by what it learns, so the bundled technology families must reach
// the highest level. On them a covenant that learns only its research targets finds one at every
// level up to the highest, and at each level the money beyond the cap turns into technology. Whatever it learns has an English name and description and an icon.
TEST(BundledFleetTest, ResearchGoesOnUpToTheHighestLevel)
{
    testing_support::AppHarness app;
    ASSERT_NO_FATAL_FAILURE(startTheWorld(app));
    ActorCovenant* covenant = nullptr;
    for (int32_t i = 0; i < g_game->getCovenantCount() && !covenant; ++i)
        if (auto* computer = dynamic_cast<ActorCovenant*>(g_game->getCovenant(i)); computer && !computer->eliminated)
            covenant = computer;
    ASSERT_NE(covenant, nullptr);
    const int32_t top = g_gameSettings->maxLevel;
    ASSERT_EQ(top, 50);

    covenant->clearResearchedTechs();
    covenant->researchTarget = nullptr;
    covenant->level = 1;
    std::set<const DatabaseEntry*> learned;
    constexpr int32_t plenty = 100000000;
    for (int32_t step = 0; covenant->getLevel() < top && step < 1000; ++step)
    {
        const int32_t level = covenant->getLevel();
        const DatabaseEntry* target = covenant->getResearchTarget();
        ASSERT_NE(target, nullptr) << "nothing left to research at level " << level;

        const int32_t cost = covenant->researchCost;
        covenant->researchCost = 2000000000; // only the cap is taken
        covenant->stats.set(CovenantStat::Money, plenty);
        covenant->stats.set(CovenantStat::Technology, 0);
        covenant->updateResearch(1.0f);
        EXPECT_LT(covenant->stats.get(CovenantStat::Money), plenty) << "level " << level;
        EXPECT_GT(covenant->stats.get(CovenantStat::Technology), 0) << "level " << level;
        covenant->researchCost = cost;

        ASSERT_TRUE(covenant->takeTechItem(target)) << target->name() << " at level " << level;
        learned.insert(target);
        EXPECT_GE(covenant->getLevel(), level);
    }
    EXPECT_EQ(covenant->getLevel(), top);
    EXPECT_EQ(covenant->getResearchTarget(), nullptr) << "the highest level researches nothing";
    EXPECT_GE(learned.size(), static_cast<size_t>(2 * top)) << "several steps a level in ten families";

    for (const DatabaseEntry* tech : learned)
    {
        SCOPED_TRACE(tech->name());
        for (const char* key : {"Name", "Desc"})
        {
            const std::string token = tech->getString(key);
            ASSERT_FALSE(token.empty()) << key;
            EXPECT_EQ(g_localizationSystem->translateLine(token).find("$$"), std::string::npos) << token;
        }
        const std::string icon = tech->getString("TextureName");
        EXPECT_TRUE(std::filesystem::exists(testing_support::sourceDir() + "/Assets/" + icon + ".tga")) << icon;
    }
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
    app.quit();
}
