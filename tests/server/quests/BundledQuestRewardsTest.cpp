// The bundled quests whose rewards reach beyond the player, in a new world of the bundled content:
// a lost freighter's rescue is asked for by a planet of the freighter's covenant and gives that
// covenant a free freighter when solved, and the proof of a theft has the thief punished before
// the town; all without a warning or an error.
#include "core/Database.h"
#include "net/server/ServerClient.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "tests/server/quests/BundledQuestWorld.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const DatabaseEntry* questEntry(const char* name)
{
    return g_database ? g_database->findEntry(name, "", DatabaseEntryType::Quest) : nullptr;
}

// The first computer covenant with a planet.
ActorCovenant* computerCovenantWithPlanet()
{
    for (int32_t index = 0; index < g_game->getCovenantCount(); ++index)
        if (auto* race = dynamic_cast<ActorCovenant*>(g_game->getCovenant(index));
            race && !race->eliminated && race->getFirstPlanet())
            return race;
    return nullptr;
}

// Two different living town NPCs: the one robbed and the thief.
bool twoTownNpcs(Actor*& robbed, Actor*& thief)
{
    robbed = thief = nullptr;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount() && !thief; ++slot)
        if (Actor* npc = g_game->getTownNpc(slot); npc && !npc->isDead() && !npc->isPetrified())
            (robbed ? thief : robbed) = npc;
    return thief != nullptr;
}
}

TEST(BundledQuestRewardsTest, ARescuedFreighterAndAProvenTheftReachTheirCovenantAndTown)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ServerClient* client = nullptr;
    Player* player = testing_support::startBundledWorldWithAda(app, &client);
    ASSERT_NE(player, nullptr);
    app.runFrames(2);

    // The wreck of a freighter of a computer covenant, out by one of its planets.
    ActorCovenant* race = computerCovenantWithPlanet();
    ASSERT_NE(race, nullptr);
    auto* wreck = new Actor();
    wreck->position = race->getFirstPlanet()->position;
    wreck->position.x += 300.0f;
    wreck->covenantIndex = race->covenantIndex;
    ASSERT_GE(g_game->addEntity(wreck, 0, false), 0);
    bool eventRan = false;
    Quest* rescue = g_game->tryCreateQuest(questEntry("QuestRescueEngine"), wreck, nullptr, false, eventRan);
    ASSERT_NE(rescue, nullptr);
    const Entity* giver = rescue->getPrimaryEntity();
    ASSERT_NE(giver, nullptr);
    EXPECT_TRUE(giver->isPlanet());
    EXPECT_EQ(giver->getCovenant(), race);
    const int32_t credits = race->freeShipCredits[0];
    rescue->giveRewards(player);
    EXPECT_EQ(race->freeShipCredits[0], credits + 1);

    // The theft's evidence: the stash lies by the thief's home; once found, the thief is punished.
    Actor* robbed = nullptr;
    Actor* thief = nullptr;
    ASSERT_TRUE(twoTownNpcs(robbed, thief));
    Quest* evidence = g_game->tryCreateQuest(questEntry("QuestEvidenceTheft"), robbed, thief, false, eventRan);
    ASSERT_NE(evidence, nullptr);
    EXPECT_EQ(evidence->getPrimaryEntity(), robbed);
    EXPECT_EQ(evidence->getSecondaryEntity(), thief);
    EXPECT_NE(evidence->getQuestObject(), nullptr) << "the stash";
    evidence->giveRewards(player);
    int32_t told = 0;
    for (const QueuedCommand& command : client->commands)
        told += command.line.find("$$CrimeTheft~<") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1);

    app.runFrames(3);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
