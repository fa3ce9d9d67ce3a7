// The world save file: a bundled world written, read back and written again gives the same bytes;
// a newer, damaged or short file is refused whole.
#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "tests/support/AppHarness.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> bytesOf(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

BitStream streamOf(const std::vector<uint8_t>& bytes)
{
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    return stream;
}

std::string savedEntityNames()
{
    std::string names;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const Entity* entity = g_game->getEntity(number); entity && entity->isSaved())
            names += entity->getEntryName() + " ";
    return names;
}

int32_t wordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
}

TEST(GameSaveTest, ALoadedWorldSavedAgainGivesTheSameBytesAndDamagedFilesAreRefused)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true;
    g_game->startAdventure(params);
    g_randomSystem->setState(0, 20240611u);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    ASSERT_GT(g_world->getLevelCount(), 0);
    g_game->day = 120;
    g_game->bestQuestScore = 7;
    g_game->bestQuestTitle = "$$QuestNeededItemTitle$$";

    BitStream first;
    g_game->writeWorldSave(first);
    const std::vector<uint8_t> saved = bytesOf(first);
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(wordAt(saved, 0), 150) << "the version comes first";
    const int32_t levels = g_world->getLevelCount();
    const int32_t entities = g_game->countEntities();

    const std::string before = savedEntityNames();
    BitStream reading = streamOf(saved);
    ASSERT_TRUE(g_game->readWorldSave(reading));
    EXPECT_EQ(reading.getCursor(), reading.size());
    EXPECT_EQ(g_world->getLevelCount(), levels);
    EXPECT_EQ(g_game->day, 120);
    EXPECT_EQ(g_game->bestQuestTitle, "$$QuestNeededItemTitle$$");
    EXPECT_GT(g_game->countEntities(), 0);
    EXPECT_LE(g_game->countEntities(), entities) << "gates and stashes come again, players never";

    EXPECT_EQ(savedEntityNames(), before);
    // A loaded world saved with no tick in between, loaded and saved again, gives the same bytes.
    BitStream second;
    g_game->writeWorldSave(second);
    const std::vector<uint8_t> loadedSave = bytesOf(second);
    EXPECT_EQ(loadedSave.size(), saved.size());
    BitStream readingAgain = streamOf(loadedSave);
    ASSERT_TRUE(g_game->readWorldSave(readingAgain));
    BitStream third;
    g_game->writeWorldSave(third);
    EXPECT_TRUE(bytesOf(third) == loadedSave) << "no tick between a load and a save changes a byte";

    // A newer file and a file cut short anywhere are refused.
    std::vector<uint8_t> newer = saved;
    newer[0] = 151;
    BitStream newerStream = streamOf(newer);
    EXPECT_FALSE(g_game->readWorldSave(newerStream));
    for (const size_t cut : {size_t{3}, saved.size() / 3, saved.size() / 2, saved.size() - 1})
    {
        BitStream shortStream = streamOf(std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<long>(cut)));
        EXPECT_FALSE(g_game->readWorldSave(shortStream)) << cut;
    }
    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
