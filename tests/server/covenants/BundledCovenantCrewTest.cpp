// The bundled computer covenants find their first crew in a running game: a recruit quest posted
// at one of their planets (the town keeps a free place for the recruit it brings) reaches every
// computer covenant's adventure copy, and one of them takes the recruit, who comes home as its
// leader and sets out on its first adventure. A volunteer nobody takes leaves with its quest's time.
#include "core/Database.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr float BundledCovenantCrewStep = 0.5f;

ActorCovenant* firstCovenantWithMembers()
{
    for (Covenant* each : g_game->getCovenants())
        if (auto* computer = dynamic_cast<ActorCovenant*>(each); computer && computer->countMembers() > 0)
            return computer;
    return nullptr;
}
}

// Each covenant tries a recruit once and one in four joins: when nobody takes a volunteer, its
// quest runs out of time and a new one brings the next volunteer, until a covenant has its crew.
TEST(BundledCovenantCrewTest, ARecruitQuestAtACovenantPlanetGivesACovenantItsLeader)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    // TE_CREW_SEED plays another world: the case holds whatever the draws.
    const char* seedText = std::getenv("TE_CREW_SEED");
    testing_support::startBundledAdventure(seedText ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10))
                                                    : 20261215u);
    ASSERT_NE(testing_support::joinBundledPlayer(), nullptr);
    g_game->gameStarted = true;

    // The covenants post the recruit quest among their own.
    const DatabaseEntry* recruitQuest = g_database->findEntry("QuestRecruit");
    ASSERT_NE(recruitQuest, nullptr);
    ActorCovenant* poster = nullptr;
    for (Covenant* each : g_game->getCovenants())
        if (auto* computer = dynamic_cast<ActorCovenant*>(each); computer && !poster && computer->getFirstPlanet())
            poster = computer;
    ASSERT_NE(poster, nullptr);
    const auto& names = poster->getDefinition()->RandomQuestName;
    const auto listed = std::find(names.begin(), names.end(), "QuestRecruit");
    ASSERT_NE(listed, names.end());
    EXPECT_GT(poster->getDefinition()->RandomQuestChance[static_cast<size_t>(listed - names.begin())], 0.0f);

    ActorCovenant* crewed = nullptr;
    const Entity* recruit = nullptr;
    int32_t refused = 0;
    int32_t timedOut = 0;
    for (int32_t attempt = 0; attempt < 40 && !crewed; ++attempt)
    {
        // As the covenant's quest step makes it: at a planet of the covenant, one try.
        bool eventRan = false;
        Quest* quest = g_game->createQuestFromDefinition(recruitQuest, poster->getFirstPlanet(), nullptr, 0, false,
                                                         eventRan);
        if (!quest)
        {
            ++refused;
            continue;
        }
        ASSERT_NE(quest->getPrimaryEntity(), nullptr);
        const int32_t id = quest->questId;
        const Entity* candidate = quest->getPrimaryEntity();
        const int32_t candidateNumber = candidate->entityNumber;
        for (Covenant* each : g_game->getCovenants())
        {
            if (auto* computer = dynamic_cast<ActorCovenant*>(each))
            {
                EXPECT_EQ(computer->adventureQuest.questId, id);
            }
        }
        for (int32_t step = 0; step < 4 && !crewed; ++step)
            g_game->update(BundledCovenantCrewStep);
        crewed = firstCovenantWithMembers();
        recruit = crewed ? candidate : nullptr;
        if (crewed)
            break;
        // Nobody took the volunteer: every covenant has tried it, and its quest runs out of time.
        for (Covenant* each : g_game->getCovenants())
            if (auto* computer = dynamic_cast<ActorCovenant*>(each); computer && !computer->eliminated)
            {
                EXPECT_EQ(computer->recruitCandidate.get(), candidate)
                    << "covenant " << computer->covenantIndex << " follows quest "
                    << (computer->adventureQuest.definition ? computer->adventureQuest.questId : -1) << " of " << id;
            }
        ASSERT_GT(quest->definition->maxTime, 0.0f) << "a recruit quest waits for ever";
        quest->deadline = g_game->clock;
        for (int32_t step = 0; step < 4 && g_game->getQuest(id) == quest && !quest->failed; ++step)
            g_game->update(BundledCovenantCrewStep);
        const Quest* now = g_game->getQuest(id);
        EXPECT_TRUE(now != quest || quest->failed) << "the quest outlived its time";
        // The volunteer leaves town with it (it fades out for five seconds).
        const Entity* stays = g_game->getEntity(candidateNumber);
        EXPECT_TRUE(stays != candidate || candidate->isBeingRemoved()) << "the volunteer nobody took stays in town";
        ++timedOut;
        for (Covenant* each : g_game->getCovenants())
            if (auto* computer = dynamic_cast<ActorCovenant*>(each))
            {
                EXPECT_FALSE(computer->adventureQuest.definition && computer->adventureQuest.questId == id)
                    << "covenant " << computer->covenantIndex << " still follows the closed quest";
            }
    }
    EXPECT_EQ(refused, 0) << "a recruit quest was refused after " << timedOut << " ran out of time";
    ASSERT_NE(crewed, nullptr) << "no covenant took any of forty recruits";
    auto* leader = dynamic_cast<Actor*>(crewed->getLeader());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader, recruit); // the quest's own recruit
    EXPECT_EQ(crewed->countMembers(), 1);
    EXPECT_EQ(leader->getCovenant(), crewed);
    EXPECT_EQ(leader->position.zone, crewed->homeSpotFor(leader).zone);

    // The new leader sets out at the next choice of adventure ("AdventureTypeTime" 90 s), and the
    // end of its quest did not send it away as it sends away a volunteer nobody took.
    const int32_t leaderNumber = leader->entityNumber;
    for (int32_t step = 0; step < 480 && crewed->adventureState != ActorCovenant::Adventuring; ++step)
        g_game->update(BundledCovenantCrewStep);
    ASSERT_EQ(g_game->getEntity(leaderNumber), leader);
    EXPECT_FALSE(leader->isBeingRemoved()) << "the recruit left with its quest";
    EXPECT_EQ(crewed->getLeader(), leader);
    const Entity* aim = leader->getTarget();
    const std::string aimName = aim ? g_game->getDisplayName(aim, true, false) : std::string("nothing");
    EXPECT_EQ(crewed->adventureState, ActorCovenant::Adventuring)
        << "the leader aims at " << aimName << " in zone " << (aim ? aim->position.zone : -1)
        << ", it stands in zone " << leader->position.zone;

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
