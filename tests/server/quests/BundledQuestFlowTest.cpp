// The bundled quests in a real game: a new world of the bundled content makes its first quests
// once a player is in, without a warning or an error, and the player takes one with the
// "acceptQuest" line its client sends.
#include "core/CommandSystem.h"
#include "core/LocalizationSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/QuestDefinition.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "net/transport/NetAddress.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "tests/server/quests/BundledQuestWorld.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A quest any new player may take: no stake, no slot to fill, no giver to face.
bool isPlainToTake(const Quest& quest)
{
    const QuestDefinition* d = quest.definition;
    return d && !quest.isHidden && !d->betNoDeath && !d->canOnlyAcceptInPerson &&
           d->requiresEmptySlotType == ItemSlotType::None;
}
}

TEST(BundledQuestFlowTest, ANewWorldMakesItsQuestsQuietlyAndAPlayerTakesOneByItsCommand)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ServerClient* client = nullptr;
    Player* player = testing_support::startBundledWorldWithAda(app, &client);
    ASSERT_NE(player, nullptr);

    const Quest* offered = nullptr;
    int32_t made = 0;
    for (int32_t frame = 0; frame < 60 && made == 0; ++frame)
    {
        app.runFrames(1);
        for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
            if (const Quest* quest = g_game->getQuest(id))
            {
                ++made;
                if (!offered && isPlainToTake(*quest))
                    offered = quest;
            }
    }
    EXPECT_GT(made, 0) << "the new world's first quests";
    // Every announcement the new quests sent reads whole in English.
    for (const QueuedCommand& command : client->commands)
        if (command.line.rfind("msg ", 0) == 0 && command.line.find("Announce") != std::string::npos)
        {
            const std::string shown = g_localizationSystem->translateLine(command.line);
            EXPECT_EQ(shown.find("##"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("$$"), std::string::npos) << shown;
        }
    ASSERT_NE(offered, nullptr);
    const int32_t id = offered->questId;
    EXPECT_TRUE(g_commandSystem->executeFromPeer("acceptQuest " + std::to_string(id), client, player));
    EXPECT_GE(player->findQuestSlot(id), 0);
    app.runFrames(3);
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
