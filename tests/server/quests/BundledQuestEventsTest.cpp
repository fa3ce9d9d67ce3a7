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
#include "tests/server/quests/BundledQuestWorld.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TranslatedLines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

TEST(BundledQuestEventsTest, TheObjectEventAndNpcQuestsAreMadeQuietly)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    Player* player = testing_support::startBundledWorldWithAda(app);
    ASSERT_NE(player, nullptr);
    app.runFrames(2);

    const std::set<int32_t> types = {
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
    const auto& definitions = g_gameSettings->questDefinitions();
    int32_t tried = 0;
    for (int i = 0; i < definitions.size(); ++i)
    {
        const QuestDefinition& d = *definitions.get(i);
        if (!types.count(d.questType) || !d.getEntry() || d.getEntry()->getBool("BaseOnly"))
            continue;
        bool eventRan = false;
        g_game->tryCreateQuest(d.getEntry(), nullptr, nullptr, false, eventRan);
        ++tried;
        app.runFrames(1);
    }
    EXPECT_GE(tried, static_cast<int32_t>(types.size()));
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
