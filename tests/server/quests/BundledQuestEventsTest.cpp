// The bundled quests of the object, event and NPC types made on a new world of the bundled
// content: each is set up (or quietly refused) without a warning or an error, and the news lines
// of these quests read in English with every parameter in place.
#include "core/Database.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "net/transport/NetAddress.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "tests/server/quests/BundledQuestWorld.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"
#include "tests/support/TranslatedLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The quest types that are objects, events or NPCs rather than a player's task.
const std::set<int32_t> eventTypes = {
        QuestType::TreasureMap, QuestType::Traps, QuestType::Siege, QuestType::Trigger, QuestType::TownAttack,
        QuestType::NeededItem, QuestType::NewNpc, QuestType::CovenantStatChange, QuestType::PopulationChange,
        QuestType::PlanetEnhancementChange, QuestType::GangUpOnLeader, QuestType::Reinforcements,
        QuestType::GuardBreaksFree, QuestType::RescueNpc, QuestType::Delivery, QuestType::Colonize,
        QuestType::Escort, QuestType::Meeting, QuestType::Kidnapping, QuestType::InfluenceGain,
        QuestType::InfluenceLoss, QuestType::CovenantRelationChange, QuestType::PlanetStatChange,
        QuestType::PlanetTypeChange, QuestType::Defection, QuestType::UseSkill, QuestType::SpawnSomething,
        QuestType::LevelQuestItem, QuestType::PoisonedSupply, QuestType::Evidence, QuestType::DestroyPlanet,
        QuestType::TechnologyBreakthrough, QuestType::TechStolenSold, QuestType::Plague, QuestType::MonsterQuest,
        QuestType::Thief, QuestType::PlanetKnowledge, QuestType::TechnologyKnowledge, QuestType::DestroyCovenant,
        QuestType::ProtectCovenant, QuestType::AllyCovenant, QuestType::StartWar, QuestType::StartAlliance,
        QuestType::StopWar, QuestType::MostPowerfulCovenant, QuestType::NotMostPowerfulCovenant,
        QuestType::ActivateAllGates, QuestType::Uprising, QuestType::Sabotage, QuestType::Propaganda,
        QuestType::WanderingVendor, QuestType::UniqueMonsterSpotted};

// Tries to make one quest of every bundled entry of those types, with a step of the game after
// each; how many were tried.
int32_t createEventQuests(const std::function<void()>& step)
{
    const auto& definitions = g_gameSettings->questDefinitions();
    int32_t tried = 0;
    for (int i = 0; i < definitions.size(); ++i)
    {
        const QuestDefinition& d = *definitions.get(i);
        if (!eventTypes.count(d.questType) || !d.getEntry() || d.getEntry()->getBool("BaseOnly"))
            continue;
        bool eventRan = false;
        g_game->tryCreateQuest(d.getEntry(), nullptr, nullptr, false, eventRan);
        ++tried;
        step();
    }
    return tried;
}
}

TEST(BundledQuestEventsTest, TheObjectEventAndNpcQuestsAreMadeQuietly)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    Player* player = testing_support::startBundledWorldWithAda(app);
    ASSERT_NE(player, nullptr);
    app.runFrames(2);

    EXPECT_GE(createEventQuests([&app] { app.runFrames(1); }), static_cast<int32_t>(eventTypes.size()));
    app.runFrames(3);

    const std::vector<std::pair<const char*, int>> keys = {
        {"QuestAnnounceCovenantStatChange", 4}, {"QuestAnnouncePopulationChange", 3},
        {"QuestAnnouncePlanetEnhancementChange", 3}, {"QuestAnnounceGangUpOnLeader", 0},
        {"QuestAnnounceReinforcements", 3}, {"QuestAnnounceGuardBreaksFree", 2}, {"QuestAnnounceNewNpc", 2},
        {"QuestTownAttackHouse", 2}, {"NewRaceTrick", 2}, {"QuestRescueNotSafe", 0}, {"PlanetEnhancementNormal", 0},
        {"DontHavePackageForX", 1}, {"NoFreeQuestSlots", 0}, {"QuestAnnounceInfluenceGain", 2},
        {"QuestAnnounceInfluenceLoss", 2}, {"QuestAnnounceTechnologyBreakthrough", 2},
        {"QuestAnnounceTechStolenSold", 4}, {"FallenHeroChestName", 1}};
    testing_support::expectLinesReadWhole(keys);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// The same quests open on the server's tick with a player's covenant in the game: their event
// steps run (each restarts the quest's event timer), their news reaches the player, and nothing
// logs a warning or an error. Eight game minutes by default (long under the sanitizers);
// TE_QUEST_MINUTES=30 for the full half hour.
TEST(BundledQuestEventsTest, OpenQuestsRunTheirEventsQuietly)
{
    const char* minutesText = std::getenv("TE_QUEST_MINUTES");
    const float minutes = minutesText ? std::strtof(minutesText, nullptr) : 8.0f;
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    testing_support::startBundledAdventure(20261214u);
    ServerClient* client = nullptr;
    Player* player = testing_support::joinBundledPlayer(&client);
    ASSERT_NE(player, nullptr);

    constexpr float step = 0.5f;
    std::map<std::string, int32_t> events; // event steps by quest entry
    std::map<std::string, int32_t> news;   // event news by text key
    std::map<const Quest*, float> left;    // each open quest's event time left before the step
    const auto run = [&] {
        left.clear();
        for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
            if (const Quest* quest = g_game->getQuest(id); quest && quest->eventTimer.active)
                left[quest] = quest->eventTimer.remaining;
        player->health = player->maxHealth;
        g_game->update(step);
        for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
            if (const Quest* quest = g_game->getQuest(id); quest && quest->getDefinitionEntry())
                if (const auto before = left.find(quest);
                    before != left.end() && quest->eventTimer.remaining > before->second)
                    ++events[quest->getDefinitionEntry()->name()];
        for (const QueuedCommand& command : client->commands)
            for (const char* kind : {"$$QuestEvent", "$$QuestThief", "$$QuestInvasionWave", "$$DiscoveredQuestLate"})
                if (const size_t at = command.line.find(kind); at != std::string::npos)
                    ++news[command.line.substr(at, command.line.find_first_of("~$", at + 2) - at)];
        client->commands.clear();
    };
    createEventQuests(run);
    for (int32_t tick = 0; tick < static_cast<int32_t>(minutes * 60.0f / step); ++tick)
        run();
    int32_t total = 0;
    for (const auto& [name, count] : events)
    {
        std::printf("events of %s: %d\n", name.c_str(), count);
        total += count;
    }
    for (const auto& [key, count] : news)
        std::printf("%s: %d\n", key.c_str(), count);
    EXPECT_GE(events.size(), 2u) << "quests of more than one kind have events";
    EXPECT_GT(total, 2) << "events came";
    EXPECT_FALSE(news.empty()) << "the player heard of them";
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
