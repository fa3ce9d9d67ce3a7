// Every bundled quest that a new world of the bundled content can make is written with the world
// and read back into a record of the same bytes.
#include "core/BitStream.h"
#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "tests/server/quests/BundledQuestWorld.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
std::map<int32_t, std::vector<uint8_t>> questRecords()
{
    std::map<int32_t, std::vector<uint8_t>> records;
    for (int32_t id = 0; id < g_game->getQuestListSize(); ++id)
        if (const Quest* quest = g_game->getQuest(id))
        {
            BitStream stream;
            quest->writeSave(stream);
            records[id] = std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
        }
    return records;
}

bool saveAndLoad()
{
    BitStream file;
    g_game->writeWorldSave(file);
    BitStream reading;
    reading.assignBytes(file.data(), static_cast<size_t>(file.size()));
    return g_game->readWorldSave(reading);
}
}

TEST(BundledQuestSaveTest, EveryBundledQuestRoundTripsThroughTheWorldSave)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    Player* player = testing_support::startBundledWorldWithAda(app);
    ASSERT_NE(player, nullptr);
    app.runFrames(2);
    const auto& definitions = g_gameSettings->questDefinitions();
    for (int i = 0; i < definitions.size(); ++i)
    {
        const QuestDefinition& d = *definitions.get(i);
        if (!d.getEntry() || d.getEntry()->getBool("BaseOnly"))
            continue;
        bool eventRan = false;
        g_game->tryCreateQuest(d.getEntry(), nullptr, nullptr, false, eventRan);
    }
    app.runFrames(2);
    // The world's entities take new numbers when a file is read; after one load they stand in the
    // file's order, and the next load gives each the number it had.
    ASSERT_TRUE(saveAndLoad());
    const std::map<int32_t, std::vector<uint8_t>> before = questRecords();
    EXPECT_GE(before.size(), 20u);
    ASSERT_TRUE(saveAndLoad());
    const std::map<int32_t, std::vector<uint8_t>> after = questRecords();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [id, bytes] : before)
    {
        const Quest* quest = g_game->getQuest(id);
        ASSERT_NE(quest, nullptr) << id;
        EXPECT_EQ(after.at(id), bytes) << quest->getDefinitionEntry()->name();
    }
}
